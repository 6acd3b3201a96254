/*
 * Builds the small buttons that the question views and editors share, and empties layouts they
 * rebuild. Each factory returns a new SurfaceButton, without a parent unless one is given, with
 * its content in the button's row and the tap action moved in. removeButton is iconButton with a
 * fixed icon and the danger colour. clearLayout() walks nested layouts depth first.
 */
#include "components/awe_parts.h"

#include "controls/text_widget.h"
#include "controls/themed_icon.h"
#include "ui/app_theme.h"

#include <QLayout>

#include <QWidget>
#include <algorithm>

namespace awe_parts {

ThemeColor blue()
{
    return ThemeColor(AppColors::base().info);
}

SurfaceButton *outlinedButton(const QString &icon, const QString &text, SurfaceButton::Tap onTap, ThemeColor color,
                              int weight, QWidget *parent)
{
    auto *button = new SurfaceButton(parent);
    button->setRadius(4);
    button->setBorder(ColorRole::outline, 1);
    button->setPadding(12, 0);
    button->row()->setSpacing(5);
    button->addContent(themedIcon(icon, 18, color), 0, Qt::AlignVCenter);
    auto *label = new TextWidget(text, 14, weight, color);
    label->setSoftWrap(false);
    button->addContent(label, 0, Qt::AlignVCenter);
    button->setText(text);
    button->setFixedHeight(32);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setOnTap(std::move(onTap));
    return button;
}

SurfaceButton *removeButton(SurfaceButton::Tap onTap, int size, QWidget *parent)
{
    // The button is 10 wider than the icon, so the default size 22 gives a button 32 wide.
    return iconButton(QStringLiteral("remove_circle_outline"), size, size + 10, ColorRole::danger, std::move(onTap),
                      parent);
}

SurfaceButton *iconButton(const QString &icon, int iconSize, int width, ThemeColor color, SurfaceButton::Tap onTap,
                          QWidget *parent)
{
    auto *button = new SurfaceButton(parent);
    button->setRadius(4);
    button->row()->addStretch();
    button->addContent(themedIcon(icon, iconSize, color), 0, Qt::AlignCenter);
    button->row()->addStretch();
    // The height is the icon plus 10 but never under 32: an 18 icon gives 32 and a 30 icon gives
    // 40.
    button->setFixedSize(width, std::max(iconSize + 10, 32));
    button->setOnTap(std::move(onTap));
    return button;
}

void clearLayout(QLayout *layout)
{
    // takeAt(0) returns null once the layout is empty, which ends the loop. Each item is deleted
    // here; its widget is deleted later.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // The widget may be the button whose tap asked for this; it goes once the tap is over.
            widget->hide();
            // Unparenting takes the widget out of its window now, and deleteLater frees it from
            // the event loop.
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout *child = item->layout())
            clearLayout(child);
        delete item;
    }
}

} // namespace awe_parts
