#include "controls/refresh_view.h"

#include "i18n/fixed_texts.h"
#include "controllers/refresh_controller.h"
#include "ui/app_theme.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// The end counts as in view this close to it.
constexpr int kEndMargin = 120;
} // namespace

RefreshView::RefreshView(QAbstractItemView *view, RefreshController *state, QWidget *parent)
    : QWidget(parent), m_view(view), m_state(state)
{
    setObjectName(QStringLiteral("refreshView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QProgressBar;
    m_header->setObjectName(QStringLiteral("refreshHeader"));
    m_header->setRange(0, 0);
    m_header->setTextVisible(false);
    m_header->setFixedHeight(3);
    m_header->hide();
    column->addWidget(m_header);

    column->addWidget(m_view, 1);

    m_footer = new QLabel;
    m_footer->setObjectName(QStringLiteral("refreshFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setFixedHeight(28);
    m_footer->hide();
    column->addWidget(m_footer);

    m_view->viewport()->installEventFilter(this);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &RefreshView::checkEnd);
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &RefreshView::checkEnd);
    if (m_state)
        connect(m_state, &RefreshController::changed, this, &RefreshView::sync);
    connect(&AppTheme::instance(), &AppTheme::changed, this, &RefreshView::sync);
    sync();
}

void RefreshView::sync()
{
    if (!m_state)
        return;
    m_header->setVisible(m_state->header() == RefreshController::Header::refreshing);
    QPalette pal = m_footer->palette();
    pal.setColor(QPalette::WindowText, AppColors::outline());
    m_footer->setPalette(pal);
    switch (m_state->footer()) {
    case RefreshController::Footer::idle:
        m_footer->hide();
        // More can be loaded again: the end may be in view already.
        checkEnd();
        break;
    case RefreshController::Footer::loading:
        m_footer->setText(fixedText("加载中..."));
        m_footer->show();
        break;
    case RefreshController::Footer::noMore:
        m_footer->setText(fixedText("没有更多数据了"));
        m_footer->show();
        break;
    }
}

void RefreshView::checkEnd()
{
    // Asked once per turn of the event loop, after the layout has settled.
    if (m_endCheckQueued || !m_state)
        return;
    m_endCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_endCheckQueued = false;
        if (!m_state || !isVisible() || !m_view->model())
            return;
        // The view lays out new rows later; until then its scroll range is stale.
        const int rows = m_view->model()->rowCount();
        if (rows != m_laidOutRows) {
            m_laidOutRows = rows;
            m_view->doItemsLayout();
        }
        if (rows == 0)
            return;
        const QScrollBar *bar = m_view->verticalScrollBar();
        if (bar->maximum() - bar->value() <= kEndMargin)
            m_state->requestLoad();
    });
}

bool RefreshView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel && m_state) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QScrollBar *bar = m_view->verticalScrollBar();
        if (wheel->angleDelta().y() > 0 && bar->value() == bar->minimum())
            m_state->requestRefresh();
    }
    return QWidget::eventFilter(watched, event);
}
