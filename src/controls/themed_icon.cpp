/*
 * Creates an icon in the colour its ThemeColor resolves to now and sets that colour again on each
 * theme change; the connection ends when the icon is destroyed.
 */
#include "controls/themed_icon.h"

#include "ui/app_theme.h"

IconWidget *themedIcon(const QString &name, int size, ThemeColor color, QWidget *parent)
{
    auto *icon = IconWidget::icon(name, size, color.resolve(), parent);
    QObject::connect(&AppTheme::instance(), &AppTheme::changed, icon,
                     [icon, color] { icon->setColor(color.resolve()); });
    return icon;
}
