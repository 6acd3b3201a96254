/*
 * StackNavigator keeps a list of entries (route, page, result slot) whose pages are also the
 * widgets of the QStackedWidget, and the last entry is the page shown. push adds an entry and
 * suspends its caller on that entry's result slot; pop, replace, replaceAll and the destructor
 * finish entries, which completes their slots and deletes their pages later. Router maps navigator
 * ids to registered navigators and forwards each named call to one of them, doing nothing, or
 * returning an empty QVariant, for an unknown id.
 */
#include "ui/router.h"

#include "ui/focus_rule.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <coroutine>
#include <optional>

// Where the result of a closed screen waits for whoever opened it.
struct StackNavigator::ResultSlot {
    // Set at most once: the first complete() wins and later results are ignored.
    std::optional<QVariant> value;
    // The suspended push waiting on this slot; empty while nobody waits or once it has been
    // resumed.
    std::coroutine_handle<> waiter;

    void complete(const QVariant &v)
    {
        if (value)
            return;
        value = v;
        if (waiter) {
            // Clearing the handle first guarantees one resume even if complete() were reached
            // again.
            auto h = std::exchange(waiter, {});
            // Resumed from the event loop, never from inside the navigator's own work.
            QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
        }
    }

    // When the slot already holds a value, await_ready is true and the caller never suspends. The
    // shared_ptr keeps the slot alive after its entry has left the list.
    struct Awaiter {
        std::shared_ptr<ResultSlot> slot;
        bool await_ready() const noexcept { return slot->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { slot->waiter = h; }
        QVariant await_resume() const { return slot->value.value_or(QVariant()); }
    };
};

StackNavigator::StackNavigator(int id, PageFactory factory, QWidget *parent)
    : QStackedWidget(parent), m_id(id), m_factory(std::move(factory))
{
    // For example "navigator0" for the top-level stack.
    setObjectName(QStringLiteral("navigator%1").arg(id));
}

StackNavigator::~StackNavigator()
{
    // Every waiting push resumes, from the event loop, with an empty QVariant.
    for (auto &e : m_entries)
        finish(e, QVariant());
}

StackNavigator::Entry StackNavigator::makeEntry(const QString &route, const QVariantMap &args)
{
    // No factory or an unknown route still yields a page: a centred label showing the route, so
    // the stack never holds a null entry.
    QWidget *page = m_factory ? m_factory(route, args) : nullptr;
    if (!page) {
        auto *missing = new QLabel(route);
        missing->setAlignment(Qt::AlignCenter);
        page = missing;
    }
    page->setProperty("route", route);
    addWidget(page);
    return Entry{route, page, std::make_shared<ResultSlot>()};
}

// The slot is completed before the page goes, and deleteLater defers deletion so code still
// running on the page's stack is not cut off.
void StackNavigator::finish(Entry &entry, const QVariant &result)
{
    entry.result->complete(result);
    if (entry.page) {
        removeWidget(entry.page);
        entry.page->hide();
        entry.page->deleteLater();
    }
}

void StackNavigator::showTop()
{
    // An empty stack neither switches pages nor emits routeChanged.
    if (m_entries.isEmpty())
        return;
    if (QWidget *top = m_entries.last().page) {
        setCurrentWidget(top);
        // Focus is settled only when the navigator is on screen.
        if (isVisible())
            FocusRule::settleLater(window());
    }
    emit routeChanged(m_entries.last().route);
}

QCoro::Task<QVariant> StackNavigator::push(QString route, QVariantMap args)
{
    m_entries.append(makeEntry(route, args));
    // The copied shared_ptr keeps the result reachable after pop or replace has dropped the entry.
    auto slot = m_entries.last().result;
    showTop();
    ResultSlot::Awaiter closed{slot};
    QVariant result = co_await closed;
    co_return result;
}

void StackNavigator::replace(const QString &route, const QVariantMap &args)
{
    QList<Entry> old;
    // On an empty stack replace only adds the new page.
    if (!m_entries.isEmpty())
        old << m_entries.takeLast();
    replaceWith(old, route, args);
}

void StackNavigator::replaceAll(const QString &route, const QVariantMap &args)
{
    QList<Entry> old;
    // After the swap the list is empty, so every previous entry is finished with an empty result.
    old.swap(m_entries);
    replaceWith(old, route, args);
}

void StackNavigator::replaceWith(QList<Entry> &old, const QString &route, const QVariantMap &args)
{
    // The leaving pages are out of the stack before the new one is made, so that the new page
    // sizes the window without their minimum sizes in the way.
    for (auto &e : old)
        if (e.page) {
            removeWidget(e.page);
            e.page->hide();
        }
    m_entries.append(makeEntry(route, args));
    showTop();
    // Finished only after the new page is current; callers waiting on the old pages resume with an
    // empty QVariant.
    for (auto &e : old)
        finish(e, QVariant());
}

void StackNavigator::pop(const QVariant &result)
{
    // The last page is never popped: with depth 1 the call is ignored and its result is lost.
    if (m_entries.size() <= 1)
        return;
    Entry top = m_entries.takeLast();
    // The covered page is shown before the old top is finished and deleted.
    showTop();
    finish(top, result);
}

QString StackNavigator::currentRoute() const
{
    return m_entries.isEmpty() ? QString() : m_entries.last().route;
}

QWidget *StackNavigator::currentPage() const
{
    return m_entries.isEmpty() ? nullptr : m_entries.last().page.data();
}

QStringList StackNavigator::routes() const
{
    QStringList r;
    for (const auto &e : m_entries)
        r << e.route;
    return r;
}

Router::Router(QObject *parent) : QObject(parent) {}

Router::~Router()
{
    // Only clears the shared navigation when it still points at this router.
    if (Navigation::current() == this)
        Navigation::setCurrent(nullptr);
}

void Router::registerNavigator(StackNavigator *navigator)
{
    // A second navigator with the same id replaces the first; the QPointer turns null if the
    // navigator is destroyed.
    m_navigators.insert(navigator->id(), navigator);
}

StackNavigator *Router::navigator(int id) const
{
    return m_navigators.value(id).data();
}

QCoro::Task<QVariant> Router::toNamed(QString route, QVariantMap args, int id)
{
    QPointer<StackNavigator> nav = navigator(id);
    // An unregistered or destroyed navigator gives an empty QVariant at once.
    if (!nav)
        co_return QVariant();
    QVariant result = co_await nav->push(std::move(route), std::move(args));
    co_return result;
}

void Router::offNamed(const QString &route, const QVariantMap &args, int id)
{
    if (auto *nav = navigator(id))
        nav->replace(route, args);
}

void Router::offAllNamed(const QString &route, const QVariantMap &args, int id)
{
    if (auto *nav = navigator(id))
        nav->replaceAll(route, args);
}

void Router::back(const QVariant &result, int id)
{
    if (auto *nav = navigator(id))
        nav->pop(result);
}
