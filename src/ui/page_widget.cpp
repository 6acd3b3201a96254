#include "ui/page_widget.h"

#include "controllers/unsaved_guard.h"
#include "ui/focus_rule.h"

#include <QKeyEvent>
#include <QTimer>

PageWidget::PageWidget(QWidget *parent) : QWidget(parent)
{
    // A page can hold the focus itself when it has no input, so that the focus never falls back
    // to a title-bar button.
    setFocusPolicy(Qt::ClickFocus);
}

// F5 reaches the innermost page around the focus first (a tab page inside an editor page), since
// an unhandled key goes up the parents; a shortcut would be ambiguous between nested pages.
void PageWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier && m_controller) {
        refreshAsked();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> PageWidget::refreshAsked()
{
    QPointer<Controller> controller = m_controller;
    if (!controller->reloadsOnKey())
        co_return;
    const bool free = co_await UnsavedGuard::mayLeave(controller.data());
    if (free && controller)
        controller->onKeyRefresh();
}

PageWidget::~PageWidget()
{
    if (m_controller)
        m_controller->onClose();
}

void PageWidget::setController(Controller *controller)
{
    m_controller = controller;
    controller->setParent(this);
    connect(controller, &Controller::updated, this, &PageWidget::redraw);
}

QList<QPointer<Controller>> PageWidget::controllersIn(QWidget *scope)
{
    QList<QPointer<Controller>> found;
    if (!scope)
        return found;
    QList<PageWidget *> pages;
    if (auto *self = qobject_cast<PageWidget *>(scope))
        pages << self;
    pages << scope->findChildren<PageWidget *>();
    for (PageWidget *page : pages)
        if (page->controller())
            found << QPointer<Controller>(page->controller());
    return found;
}

QCoro::Task<bool> PageWidget::mayLeave(QWidget *scope)
{
    const bool free = co_await UnsavedGuard::mayLeave(controllersIn(scope));
    co_return free;
}

QWidget *PageWidget::focusTarget()
{
    if (QWidget *input = FocusRule::firstInput(this))
        return input;
    return this;
}

void PageWidget::takeFocus()
{
    if (QWidget *target = focusTarget())
        target->setFocus(Qt::OtherFocusReason);
}

void PageWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    makeReady();
}

void PageWidget::makeReady()
{
    if (m_readySent || !m_controller)
        return;
    m_readySent = true;
    QTimer::singleShot(0, m_controller.data(), [c = m_controller] {
        if (c)
            c->onReady();
    });
}
