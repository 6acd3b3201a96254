#pragma once

#include <QWidget>

class TextWidget;

// A title right-aligned in a box of titleWidth, a gap of 10, then the value in a box of valueWidth
// (wrapping inside it); both 15 pixels, weight 500, with 5 above the row.
class TitleTextWidget : public QWidget {
    Q_OBJECT
public:
    TitleTextWidget(const QString &title, int titleWidth, const QString &value, int valueWidth,
                    QWidget *parent = nullptr);

    TextWidget *title() const { return m_title; }
    TextWidget *value() const { return m_value; }
    void setValue(const QString &value);

private:
    TextWidget *m_title;
    TextWidget *m_value;
};
