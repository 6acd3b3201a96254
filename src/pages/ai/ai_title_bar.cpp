/*
 * Builds the title bar for the assistant screens, with two flat icon buttons whose tips serve as
 * both tooltip and accessible name. The save callback is wired twice: to the button and to a
 * Save-key shortcut.
 */
#include "pages/ai/ai_title_bar.h"

#include "controls/button_flat_widget.h"
#include "i18n/fixed_texts.h"
#include "ui/app_bar_widget.h"

#include <QShortcut>

namespace {

ButtonFlatWidget *action(const QString &icon, const QString &tip, const QString &name, SurfaceButton::Tap onTap)
{
    auto *button = new ButtonFlatWidget(QString(), icon, std::move(onTap));
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

} // namespace

AppBarWidget *aiTitleBar(QWidget *page, const QString &title, const QString &name, std::function<void()> refresh,
                         std::function<void()> save)
{
    auto *bar = new AppBarWidget(title, AppBarWidget::Look::theme);
    bar->addAction(action(QStringLiteral("refresh"), fixedText("刷新"), name + QStringLiteral("_refresh"), refresh));
    bar->addAction(action(QStringLiteral("save"), fixedText("保存"), name + QStringLiteral("_save"), save));
    bar->setTrailingSpace(16);
    // WidgetWithChildrenShortcut fires only while focus is inside the page, so pages that each
    // install this shortcut do not clash. With the bar as context, the connection ends when the
    // bar is destroyed.
    auto *shortcut = new QShortcut(QKeySequence::Save, page, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, bar, std::move(save));
    return bar;
}
