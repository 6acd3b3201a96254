#pragma once

#include "models/ad_entry.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

// The promotion row of a placement, as geometry and painting, for the lists that show many rows
// and the widget that shows one. Left to right: the placement's picture (ratio x 100, filled), the
// project's cover (100 x 100, corners 4) with its name and, below, its tags ("," shown as " | ")
// in the primary colour; "状态: 在线" or "状态: 离线" in the primary colour; the button "上线"
// (rocket, green) while offline or "下线" (hidden eye, orange) while online; up and down arrows
// (green) and a red delete icon. The pictures and the project do nothing when clicked.
class AdItemRow {
public:
    enum class Part { none, picture, project, state, up, down, remove };

    struct Look {
        QColor background;        // invalid: none
        Part hovered = Part::none; // the part under the mouse
        Part pressed = Part::none; // the part held down
        bool current = false;      // the keyboard's row while the list has the focus
    };

    static constexpr int kPictureHeight = 100;
    static constexpr int kPadding = 8; // above and below the pictures
    static constexpr int kHeight = kPictureHeight + 2 * kPadding;

    explicit AdItemRow(double ratio = 3.0) : m_ratio(ratio) {}

    double ratio() const { return m_ratio; }
    int pictureWidth() const { return qRound(m_ratio * kPictureHeight); }
    // Where a part stands in a row drawn at rowRect.
    QRect rect(Part part, const QRect &rowRect) const;
    // The part of a row drawn at rowRect at pos; only the buttons count, pictures and texts are none.
    Part partAt(const QPoint &pos, const QRect &rowRect) const;
    // Draws the row; null pictures are drawn as the placeholder.
    void paint(QPainter &p, const QRect &rowRect, const AdEntry &entry, const QImage &picture, const QImage &cover,
               const Look &look) const;

    static QString stateText(const AdEntry &entry);
    static QString buttonText(const AdEntry &entry);
    static QString tagsText(const QString &tags);
    // The placement's picture ("<id>.jpg" in bucket tag) and the project's cover ("<oid>.jpg" in goods).
    static QString pictureUrl(const AdEntry &entry);
    static QString coverUrl(const AdEntry &entry);
    static QColor offlineColor() { return QColor(0xFFFF9800u); }

private:
    double m_ratio;
};
