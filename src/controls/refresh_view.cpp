#include "controls/refresh_view.h"

#include "i18n/fixed_texts.h"
#include "controllers/refresh_controller.h"
#include "ui/app_theme.h"

#include <QAbstractItemView>
#include <QKeyEvent>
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
    m_view->installEventFilter(this);
    QScrollBar *bar = m_view->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &RefreshView::checkEnd);
    connect(bar, &QScrollBar::rangeChanged, this, &RefreshView::checkEnd);
    // The wheel, a drag or a click on the bar.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_userMoved = true; });
    if (QAbstractItemModel *model = m_view->model())
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_userMoved = false; });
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
        // A failure's text, held to one line.
        m_footer->setText(m_state->note().isEmpty()
                              ? fixedText("没有更多数据了")
                              : m_footer->fontMetrics().elidedText(m_state->note().left(300), Qt::ElideRight, 600));
        m_footer->setToolTip(m_state->note());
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
        if (bar->maximum() - bar->value() > kEndMargin)
            return;
        // The user scrolled to the end, or the end is in view by itself.
        const bool byUser = m_userMoved && bar->maximum() > bar->minimum();
        m_userMoved = false;
        m_state->requestLoad(byUser ? RefreshController::Asked::user : RefreshController::Asked::quiet);
    });
}

void RefreshView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back on screen (after the page over it closed): the end may be in view.
    checkEnd();
}

bool RefreshView::eventFilter(QObject *watched, QEvent *event)
{
    // The keys that move through the list scroll it as the user.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_End:
        case Qt::Key_Home:
            m_userMoved = true;
            break;
        default:
            break;
        }
    }
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel && m_state) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QScrollBar *bar = m_view->verticalScrollBar();
        if (wheel->angleDelta().y() > 0 && bar->value() == bar->minimum())
            m_state->requestRefresh();
    }
    return QWidget::eventFilter(watched, event);
}
