#pragma once

#include <QWidget>

class TextWidget;

// A list row with inner spacing 16 across and 10 down: a leading control, a gap (5 unless given),
// then a column of a title, a subtitle and an optional third line, spread from top to bottom.
class ListTileWidget : public QWidget {
    Q_OBJECT
public:
    // Any of the controls may be null; the tile takes ownership of the others.
    ListTileWidget(QWidget *leading, QWidget *title, QWidget *subtitle, QWidget *third = nullptr, int gap = 5,
                   QWidget *parent = nullptr);
    // Texts in the usual styles: title 15 pixels weight 500, the others 13 pixels in the outline colour.
    ListTileWidget(QWidget *leading, const QString &title, const QString &subtitle, const QString &third = {},
                   int gap = 5, QWidget *parent = nullptr);

    QWidget *leading() const { return m_leading; }
    QWidget *title() const { return m_title; }
    QWidget *subtitle() const { return m_subtitle; }
    QWidget *third() const { return m_third; }

private:
    QWidget *m_leading;
    QWidget *m_title;
    QWidget *m_subtitle;
    QWidget *m_third;
};
