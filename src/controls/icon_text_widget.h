#pragma once

#include "controls/icon_widget.h"
#include "controls/theme_color.h"

#include <QString>
#include <QWidget>

struct IconTextOptions {
    IconWidgetType iconType = IconWidgetType::icon;
    QString icon = QStringLiteral("star"); // a Material name, or a resource path for svg and image
    int iconSize = 12;
    ThemeColor iconColor = ColorRole::primary;
    int gap = 5;
    int textSize = 12;
    int textWeight = 400;
    ThemeColor textColor = ColorRole::onSurface;
};

// An icon followed by a text on one line, aligned left; when the row is narrower than the two
// need, both shrink together to fit.
class IconTextWidget : public QWidget {
    Q_OBJECT
public:
    using Options = IconTextOptions;

    explicit IconTextWidget(const QString &text, Options options = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    const Options &options() const { return m_options; }
    // The factor the content is drawn at (1 when it fits).
    qreal scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Options m_options;
};
