#include "ui/page_widget.h"

#include <QKeyEvent>
#include <QTimer>

PageWidget::PageWidget(QWidget *parent) : QWidget(parent) {}

// F5 reaches the innermost page around the focus first (a tab page inside an editor page), since
// an unhandled key goes up the parents; a shortcut would be ambiguous between nested pages.
void PageWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier && m_controller) {
        m_controller->onKeyRefresh();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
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
