#pragma once

#include "controls/theme_color.h"

#include <QStyledItemDelegate>

// Draws a line of AweBarListModel as the bar of AweBarWidget: a bordered bar with the kind's icon
// and the label (light blue when selected), optional up and down arrows, and a red delete button.
class AweBarDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Part { none, bar, up, down, remove };

    static constexpr int kHeight = 36;
    static constexpr int kButtonWidth = 36;

    explicit AweBarDelegate(QObject *parent = nullptr);

    void setColor(ThemeColor color) { m_color = color; }
    void setShowArrows(bool show) { m_showArrows = show; }
    bool showArrows() const { return m_showArrows; }
    // The part under the mouse (drawn highlighted) and the line with the keyboard focus ring.
    void setHover(int row, Part part);
    void setFocusRow(int row) { m_focusRow = row; }

    // The part of a line at a point, and where a part lies.
    Part partAt(const QRect &line, const QPoint &pos) const;
    QRect partRect(const QRect &line, Part part) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ThemeColor m_color = ColorRole::primary;
    bool m_showArrows = true;
    int m_hoverRow = -1;
    Part m_hoverPart = Part::none;
    int m_focusRow = -1;
};
