#include "ui/page_widget.h"

#include <QShortcut>
#include <QTimer>

PageWidget::PageWidget(QWidget *parent) : QWidget(parent)
{
    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, [this] {
        if (m_controller)
            m_controller->onKeyRefresh();
    });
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
    if (m_readySent || !m_controller)
        return;
    m_readySent = true;
    QTimer::singleShot(0, m_controller.data(), [c = m_controller] {
        if (c)
            c->onReady();
    });
}
