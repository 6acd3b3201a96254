/*
 * Builds the title bar of an inner page as one horizontal row: a back button, the title, an
 * optional leading group, a stretch, then the actions. Whether the back button shows is decided
 * each time the bar is shown, by looking up the nearest enclosing StackNavigator and checking that
 * the bar sits on its current page above at least one other page.
 */
#include "app/app_bar_widget.h"

#include "app/router.h"
#include "controls/button_widget.h"
#include "controls/icon_widget.h"
#include "controls/text_widget.h"

#include <QHBoxLayout>

namespace {

// Starts at the parent, so the widget itself is never returned even if it is a navigator; the
// nearest enclosing navigator wins, or nullptr when none encloses it.
StackNavigator *navigatorOf(const QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *nav = qobject_cast<StackNavigator *>(p))
            return nav;
    return nullptr;
}

} // namespace

AppBarWidget::AppBarWidget(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 12, 4);
    row->setSpacing(8);

    m_back = ButtonWidget::icon(IconWidget::icon(QStringLiteral("arrow_back"), 22, ThemeColor::of(ColorRole::outline)),
                                [this] {
                                    // Pops with an empty result; with no enclosing navigator the
                                    // click does nothing.
                                    if (StackNavigator *nav = navigatorOf(this))
                                        nav->pop(QVariant());
                                });
    m_back->setObjectName(QStringLiteral("appBarBack"));
    // Hidden until the first show, where showEvent decides from canGoBack().
    m_back->hide();
    row->addWidget(m_back);

    m_title = new TextWidget(title, 20, 500, ColorRole::onSurface);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setMaxLines(1);
    m_title->setOverflow(TextOverflow::ellipsis);
    row->addWidget(m_title);
    // The leading group stays next to the title because the stretch comes after it; the stretch
    // pushes the actions to the right end.
    m_leading = new QHBoxLayout;
    m_leading->setSpacing(8);
    row->addLayout(m_leading);
    row->addStretch(1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
}

void AppBarWidget::setTitle(const QString &title)
{
    m_title->setText(title);
}

void AppBarWidget::addAction(QWidget *action)
{
    m_actions->addWidget(action);
}

void AppBarWidget::addLeading(QWidget *widget)
{
    m_leading->addWidget(widget);
}

bool AppBarWidget::canGoBack() const
{
    const StackNavigator *nav = navigatorOf(this);
    // A bar on a page lower in the stack, or in a navigator holding a single page, gets no back
    // arrow.
    return nav && nav->depth() > 1 && nav->currentPage() && nav->currentPage()->isAncestorOf(this);
}

void AppBarWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_back->setVisible(canGoBack());
}
