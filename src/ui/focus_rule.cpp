/*
 * Keeps the keyboard focus inside the page the user works in. currentPage picks the deepest
 * visible PageWidget. settle leaves the focus where it is when it is already acceptable, otherwise
 * restores a remembered control or lets the page take the focus. settleLater defers that to the
 * next event-loop turn through guarded pointers. Title bars are flagged with a dynamic property,
 * and an application-wide FocusWatch filter sends focus that reaches them other than by the user
 * through settleLater; install needs the application object to exist.
 */
#include "ui/focus_rule.h"

#include "ui/page_widget.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {

// Dynamic property set on title bars; isMisplaced looks for it on the widget and up its parent
// chain.
const char kTitleBar[] = "qelTitleBar";

// A read-only text edit or a non-editable combo box does not count, because it takes no typing.
bool takesInput(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    if (auto *edit = qobject_cast<const QTextEdit *>(w))
        return !edit->isReadOnly();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(w))
        return !edit->isReadOnly();
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    return false;
}

bool canFocus(const QWidget *w)
{
    // The Tab bit of the focus policy is required, so a control with click focus only is skipped.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// Counts the widget and each of its ancestors, so a top-level widget has depth 1.
int depth(const QWidget *w)
{
    int d = 0;
    for (; w; w = w->parentWidget())
        ++d;
    return d;
}

} // namespace

QWidget *FocusRule::firstInput(QWidget *scope)
{
    if (!scope)
        return nullptr;
    // The Tab chain is the window's reading order; a line edit inside a read-only box (a spin
    // box's own editor) is reached through its box.
    QWidget *w = scope->nextInFocusChain();
    // guard stops the walk after 100000 steps if the chain never comes back to scope.
    for (int guard = 0; w && w != scope && guard < 100000; ++guard, w = w->nextInFocusChain()) {
        if (!scope->isAncestorOf(w) || !canFocus(w) || !takesInput(w))
            continue;
        // Focus given to a widget with a proxy would go to the proxy instead; the proxy is judged
        // where it appears in the chain.
        if (w->focusProxy())
            continue;
        return w;
    }
    return nullptr;
}

PageWidget *FocusRule::currentPage(QWidget *window)
{
    if (!window)
        return nullptr;
    PageWidget *best = nullptr;
    int bestDepth = -1;
    // Only a strictly greater depth replaces the best, so among visible pages of equal depth the
    // first one findChildren returns wins; a page at depth 5 beats its enclosing page at depth 3.
    for (PageWidget *page : window->findChildren<PageWidget *>()) {
        if (!page->isVisible())
            continue;
        const int d = depth(page);
        if (d > bestDepth) {
            best = page;
            bestDepth = d;
        }
    }
    // With no visible child page, the window itself is used when it is a PageWidget; otherwise the
    // result is null.
    if (!best)
        best = qobject_cast<PageWidget *>(window);
    return best;
}

void FocusRule::markTitleBar(QWidget *bar)
{
    bar->setProperty(kTitleBar, true);
}

bool FocusRule::isMisplaced(const QWidget *focus)
{
    for (const QWidget *w = focus; w; w = w->parentWidget())
        if (w->property(kTitleBar).toBool())
            return true;
    return false;
}

namespace {

// Watches the focus arriving on title-bar buttons. Focus that falls back from a hidden or deleted
// control arrives as if by Tab, so a Tab key being handled tells the two apart.
class FocusWatch final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // m_tabbing stays true until the queued reset runs, which covers the FocusIn events
            // this key press causes; the check avoids queuing a second reset.
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_tabbing) {
                m_tabbing = true;
                QTimer::singleShot(0, this, [this] { m_tabbing = false; });
            }
        } else if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Mouse and shortcut focus always count as the user's; Tab and Backtab reasons count
            // only while a Tab key press was seen in this turn, so focus falling back from a
            // hidden control does not.
            const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                                ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && m_tabbing);
            if (!byUser && FocusRule::isMisplaced(w))
                FocusRule::settleLater(w->window());
        }
        // The filter never consumes an event.
        return false;
    }

private:
    bool m_tabbing = false;
};

} // namespace

void FocusRule::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    const QString name = QStringLiteral("qelFocusWatch");
    // The named direct child of the application shows a watch is already installed, so repeated
    // calls do nothing; without an application nothing is installed.
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *watch = new FocusWatch(app);
    watch->setObjectName(name);
    app->installEventFilter(watch);
}

void FocusRule::settle(QWidget *window, QWidget *remembered)
{
    if (!window)
        return;
    PageWidget *page = currentPage(window);
    if (!page)
        return;
    // The loading overlay is excluded, so focus parked there while input was blocked is moved on.
    const auto stays = [page](QWidget *w) {
        return w && page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && !isMisplaced(w) &&
               w->objectName() != QLatin1String("loadingOverlay");
    };
    QWidget *focus = QApplication::focusWidget();
    if (stays(focus))
        return;
    // The page takes the focus only when neither the current focus widget nor remembered
    // qualifies.
    if (stays(remembered)) {
        remembered->setFocus(Qt::OtherFocusReason);
        return;
    }
    page->takeFocus();
}

void FocusRule::settleLater(QWidget *window, QPointer<QWidget> remembered)
{
    // The QPointer makes the queued call do nothing if the window is deleted first; window as the
    // timer's context also drops the call then.
    QPointer<QWidget> target(window);
    QTimer::singleShot(0, window, [target, remembered] {
        if (target)
            settle(target, remembered.data());
    });
}
