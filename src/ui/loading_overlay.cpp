/*
 * Implements the loading view as a child widget covering its whole window. Each show call sets a
 * mode and text, then calls refresh, which shows the overlay while a mode is set or input is
 * blocked and keeps it on top at full size. Blocking makes it catch the mouse and take the focus,
 * while an application-wide event filter swallows input for the window beneath and routes Esc to
 * Loading::cancel when the operation can be cancelled. Unblocking hands the focus back through
 * FocusRule. paintEvent draws either a toast near the bottom or a centred box holding a ring, tick
 * or cross.
 */
#include "ui/loading_overlay.h"

#include "i18n/fixed_texts.h"
#include "ui/app_theme.h"
#include "ui/focus_rule.h"
#include "utils/text_quote.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

// Ring side, ring pen width and box corner radius, in pixels.
constexpr int kRingSize = 35;
constexpr int kRingWidth = 2;
constexpr int kRadius = 10;
// Black at 70% opacity: int(178.5) gives alpha 178.
const QColor kBackground(0, 0, 0, int(255 * 0.7));
const QColor kForeground(Qt::white);

} // namespace

LoadingOverlay::LoadingOverlay(QWidget *window) : QWidget(window), m_window(window), m_spin(new QTimer(this))
{
    setObjectName(QStringLiteral("loadingOverlay"));
    // Starts transparent to the mouse; only setInputBlocked(true) makes it catch clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
    // Strong focus lets it hold the focus while blocking, keeping keys away from the controls
    // beneath.
    setFocusPolicy(Qt::StrongFocus);
    // 16 ms ticks of 8 degrees each: one turn takes 45 ticks, about 0.72 s.
    m_spin->setInterval(16);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 8) % 360;
        update();
    });
    // The window filter tracks resizes; the application filter sees input aimed at any widget.
    window->installEventFilter(this);
    qApp->installEventFilter(this);
    setGeometry(window->rect());
    hide();
    // The destructor unregisters only while this overlay is still the registered view, so a later
    // overlay's registration is not cleared.
    Loading::setView(this);
}

LoadingOverlay::~LoadingOverlay()
{
    if (Loading::view() == this)
        Loading::setView(nullptr);
}

void LoadingOverlay::showBusy(const QString &text)
{
    m_mode = Mode::Busy;
    m_text = TextQuote::quote(text);
    m_spin->start();
    refresh();
}

void LoadingOverlay::showSuccess()
{
    m_mode = Mode::Success;
    m_text.clear();
    // Success clears the text and stops the spinner, so only the tick is drawn.
    m_spin->stop();
    refresh();
}

void LoadingOverlay::showError(const QString &text)
{
    m_mode = Mode::Error;
    m_text = TextQuote::quote(text); // a message may quote what the backend or a record holds
    m_spin->stop();
    refresh();
}

void LoadingOverlay::showToast(const QString &text)
{
    m_mode = Mode::Toast;
    m_text = TextQuote::quote(text);
    m_spin->stop();
    refresh();
}

void LoadingOverlay::clear()
{
    m_mode = Mode::None;
    m_text.clear();
    m_spin->stop();
    refresh();
}

void LoadingOverlay::setInputBlocked(bool blocked)
{
    const bool was = m_blocked;
    m_blocked = blocked;
    // Mouse transparency is always the inverse of the blocked state.
    setAttribute(Qt::WA_TransparentForMouseEvents, !blocked);
    // Runs only on the change from unblocked to blocked, and never records the overlay itself, so
    // repeated block calls keep the original focus holder.
    if (blocked && !was) {
        QWidget *focus = QApplication::focusWidget();
        if (focus != this)
            m_focusBefore = focus;
        setFocus(Qt::OtherFocusReason);
    }
    refresh();
    // Runs only on the change back to unblocked; the next turn gives the focus back to
    // m_focusBefore if it is still inside the current page, and settle moves focus off the overlay
    // because it excludes the overlay by name.
    if (!blocked && was && m_window)
        FocusRule::settleLater(m_window, m_focusBefore);
}

void LoadingOverlay::refresh()
{
    // Blocking alone also shows it; with Mode::None paintEvent draws nothing, yet the overlay
    // still catches clicks.
    setVisible(m_mode != Mode::None || m_blocked);
    if (isVisible()) {
        setGeometry(m_window ? m_window->rect() : rect());
        // Raising keeps it above siblings added to the window after it.
        raise();
    }
    update();
}

bool LoadingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Window resizes are followed whether or not input is blocked.
    if (watched == m_window && event->type() == QEvent::Resize) {
        setGeometry(m_window->rect());
    } else if (m_blocked) {
        // Esc cancels an operation that can be cancelled.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
            Loading::cancellable()) {
            auto *w = qobject_cast<QWidget *>(watched);
            // Esc is consumed only when aimed at the overlay or a widget inside the window;
            // isAncestorOf stops at window boundaries, so dialogs keep their Esc.
            if (w && (w == this || (m_window && m_window->isAncestorOf(w)))) {
                Loading::cancel();
                return true;
            }
        }
        // Keys and clicks aimed at the window beneath are swallowed while the busy ring is up.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: {
            auto *w = qobject_cast<QWidget *>(watched);
            // The overlay's own events pass, and so do those of separate windows such as dialogs,
            // which are not inside m_window.
            if (w && w != this && m_window && m_window->isAncestorOf(w))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString LoadingOverlay::shownText() const
{
    // Under the busy ring of an operation that can be cancelled, how to cancel it.
    if (m_mode == Mode::Busy && Loading::cancellable())
        return m_text + QLatin1Char('\n') + fixedText("按 Esc 取消");
    return m_text;
}

void LoadingOverlay::paintEvent(QPaintEvent *)
{
    if (m_mode == Mode::None)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = AppTextStyles::font(14);
    p.setFont(font);
    const QFontMetrics fm(font);
    // Text wraps at 420 px, or narrower to keep 40 px free on each side of a small overlay.
    const int maxTextWidth = qMin(width() - 80, 420);

    const QString text = shownText();
    // The 2000-px tall area lets boundingRect report the full wrapped height; empty text gives a
    // rectangle of width and height 0.
    const QRect textBounds =
        text.isEmpty() ? QRect()
                       : fm.boundingRect(QRect(0, 0, maxTextWidth, 2000), Qt::AlignCenter | Qt::TextWordWrap, text);

    if (m_mode == Mode::Toast) {
        // Toast box: 16 px either side of the text and 10 above and below, centred horizontally,
        // 48 px above the bottom edge.
        const QSize box(textBounds.width() + 32, textBounds.height() + 20);
        const QRect r(QPoint((width() - box.width()) / 2, height() - box.height() - 48), box);
        QPainterPath path;
        path.addRoundedRect(r, kRadius, kRadius);
        p.fillPath(path, kBackground);
        p.setPen(kForeground);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, m_text);
        return;
    }

    const int iconBlock = kRingSize + 8;
    // Worked case: text 100 wide and 30 tall gives w = 100 + 40 = 140 and h = 43 + 38 + 32 = 113;
    // with no text, w = 75 and h = 75.
    const int w = qMax(textBounds.width(), kRingSize) + 40;
    const int h = iconBlock + (text.isEmpty() ? 0 : textBounds.height() + 8) + 32;
    const QRect box((width() - w) / 2, (height() - h) / 2, w, h);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(path, kBackground);

    // The ring sits 16 px below the box top, centred horizontally.
    const QRect icon(box.center().x() - kRingSize / 2, box.top() + 16, kRingSize, kRingSize);
    QPen pen(kForeground, kRingWidth);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    if (m_mode == Mode::Busy) {
        // Angles are in sixteenths of a degree; the 270-degree arc starts at minus m_angle, so its
        // gap turns clockwise as m_angle grows.
        p.drawArc(icon.adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    } else if (m_mode == Mode::Success) {
        p.drawEllipse(icon.adjusted(2, 2, -2, -2));
        QPainterPath tick;
        tick.moveTo(icon.left() + 10, icon.center().y() + 1);
        tick.lineTo(icon.left() + 15, icon.center().y() + 6);
        tick.lineTo(icon.right() - 9, icon.center().y() - 6);
        p.drawPath(tick);
    } else if (m_mode == Mode::Error) {
        p.drawEllipse(icon.adjusted(2, 2, -2, -2));
        // The cross fills the 11-px square left after 12 px come off each side of the 35-px icon.
        const QRect x = icon.adjusted(12, 12, -12, -12);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
    }
    if (!text.isEmpty()) {
        p.setPen(kForeground);
        // Text starts 12 px below the icon, inset 20 px from the box sides.
        const QRect tr(box.left() + 20, icon.bottom() + 12, box.width() - 40, textBounds.height());
        p.drawText(tr, Qt::AlignCenter | Qt::TextWordWrap, text);
    }
}
