/*
 * Hosts a page's controller: the page owns it, redraws on its updates, tells it once on first show
 * that the page is ready, and tells it on destruction that it closes.
 */
#include "pages/page_widget.h"

#include <QTimer>

PageWidget::PageWidget(QWidget *parent) : QWidget(parent) {}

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

void PageWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_readySent || !m_controller)
        return;
    m_readySent = true;
    // Posted to the event loop, so onReady runs after this show event returns; the guarded copy
    // skips the call if the controller is gone by then.
    QTimer::singleShot(0, m_controller.data(), [c = m_controller] {
        if (c)
            c->onReady();
    });
}
