#pragma once

#include "controls/theme_color.h"

#include <QString>
#include <QWidget>

// The label of a form field: the title right-aligned in a box of the given width (15 pixels, weight
// 500), a gap of 7, and an optional value in a box of its own (its natural width when valueWidth is
// 0). Aligned left; when narrower than it needs, the row shrinks to fit.
class TitleWidget : public QWidget {
    Q_OBJECT
public:
    TitleWidget(const QString &title, int titleWidth, const QString &value = {}, int valueWidth = 0,
                QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString value() const { return m_value; }
    void setValue(const QString &value);
    void setTitleColor(ThemeColor color);
    void setValueColor(ThemeColor color);
    qreal scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int valueBoxWidth() const;

    QString m_title;
    int m_titleWidth;
    QString m_value;
    int m_valueWidth;
    ThemeColor m_titleColor = ColorRole::onSurface;
    ThemeColor m_valueColor = ColorRole::onSurface;
};
