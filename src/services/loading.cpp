#include "services/loading.h"

#include "api/fail_text.h"
#include "services/services.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace {

struct OverlayState {
    LoadingView *view = nullptr;
    Loading::Timings timings;
    Loading::Shown shown = Loading::Shown::Nothing;
    quint64 generation = 0; // raised each time something new is shown
    quint64 lastBusyId = 0;
    QList<quint64> live; // busy scopes not ended yet, oldest first
    QString busyText;    // the text under the busy ring
    quint64 cancelId = 0; // the scope that onCancel cancels
    std::function<void()> onCancel;
    QElapsedTimer clock;
    QHash<quint64, qint64> shownSince;                          // live scope -> when it began, on clock
    QHash<quint64, std::vector<std::weak_ptr<CallWait>>> calls; // live scope -> the calls started under it
    int waiting = 0;     // ended scopes in their dismiss wait
    bool blocked = false;
    QObject timers; // context of every pending timer: they go with the state
};

OverlayState &state()
{
    return Services::to("Loading").local<OverlayState>();
}

// A call starting now belongs to the newest live scope.
void attachCall(std::shared_ptr<CallWait> call)
{
    Services *services = Services::current();
    OverlayState *s = services ? services->find<OverlayState>() : nullptr;
    if (!s || s->live.isEmpty())
        return;
    auto &calls = s->calls[s->live.last()];
    // Calls already answered go, so a long operation does not pile them up.
    std::erase_if(calls, [](const std::weak_ptr<CallWait> &c) {
        const auto held = c.lock();
        return !held || !held->waiting();
    });
    calls.push_back(std::move(call));
}

bool waitsOnCall(const OverlayState &s, quint64 id)
{
    const auto it = s.calls.constFind(id);
    if (it == s.calls.constEnd())
        return false;
    for (const auto &c : *it)
        if (const auto held = c.lock(); held && held->waiting())
            return true;
    return false;
}

void setBlocked(bool blocked)
{
    auto &s = state();
    if (s.blocked == blocked)
        return;
    s.blocked = blocked;
    if (s.view)
        s.view->setInputBlocked(blocked);
}

// Shows one message now and hides it after the display time unless something replaced it.
void present(Loading::Shown kind, const QString &text)
{
    auto &s = state();
    const quint64 gen = ++s.generation;
    s.shown = kind;
    if (s.view) {
        switch (kind) {
        case Loading::Shown::Success:
            s.view->showSuccess();
            break;
        case Loading::Shown::Error:
            s.view->showError(text);
            break;
        case Loading::Shown::Toast:
            s.view->showToast(text);
            break;
        default:
            break;
        }
    } else {
        qInfo("%s", qPrintable(text));
    }
    QTimer::singleShot(s.timings.displayMs, &s.timers, [gen] {
        auto &st = state();
        if (st.generation != gen)
            return;
        // A busy ring replaced by a message comes back while a scope still needs it.
        st.shown = Loading::Shown::Nothing;
        if (st.view)
            st.view->clear();
    });
}

void presentLater(Loading::Shown kind, const QString &text)
{
    auto &s = state();
    QTimer::singleShot(s.timings.markDelayMs, &s.timers, [kind, text] { present(kind, text); });
}

void showRing(const QString &text)
{
    auto &s = state();
    ++s.generation;
    s.shown = Loading::Shown::Busy;
    s.busyText = text;
    if (s.view)
        s.view->showBusy(text.isEmpty() ? QStringLiteral("Loading...") : text);
}

// The scope ended: input comes back after the dismiss wait unless another scope still holds it.
void release(quint64 id)
{
    auto &s = state();
    if (!s.live.removeOne(id))
        return;
    s.shownSince.remove(id);
    s.calls.remove(id);
    if (s.cancelId == id) {
        s.cancelId = 0;
        s.onCancel = nullptr;
    }
    ++s.waiting;
    // Precise, so that finish(), waiting as long from a moment later, always completes after this.
    QTimer::singleShot(s.timings.dismissWaitMs, Qt::PreciseTimer, &s.timers, [] {
        auto &st = state();
        --st.waiting;
        if (!st.live.isEmpty() || st.waiting > 0)
            return;
        setBlocked(false);
        if (st.shown == Loading::Shown::Busy) {
            st.shown = Loading::Shown::Nothing;
            if (st.view)
                st.view->clear();
        }
    });
}

} // namespace

// ---------------------------------------------------------------- Busy

Loading::Busy::Busy(Busy &&other) noexcept : m_id(other.m_id)
{
    other.m_id = 0;
}

Loading::Busy::~Busy()
{
    // A scope that outlives the services (a coroutine frame freed late) has nothing left to end.
    if (m_id != 0 && Services::current())
        end();
}

void Loading::Busy::setText(const QString &text)
{
    if (m_id != 0 && !state().live.isEmpty() && state().live.last() == m_id)
        showRing(text);
}

void Loading::Busy::setCancel(std::function<void()> onCancel)
{
    auto &s = state();
    if (m_id == 0 || !s.live.contains(m_id))
        return;
    s.cancelId = m_id;
    s.onCancel = std::move(onCancel);
    // The overlay shows that the user can cancel.
    if (s.live.last() == m_id && s.shown == Loading::Shown::Busy)
        showRing(s.busyText);
}

void Loading::Busy::success()
{
    if (m_id == 0)
        return;
    Loading::success();
    end();
}

void Loading::Busy::error(const QString &message)
{
    if (m_id == 0)
        return;
    Loading::error(message);
    end();
}

void Loading::Busy::fail(const Failure &failure)
{
    if (m_id == 0)
        return;
    if (!failure.silent())
        Loading::error(failure.text());
    end();
}

void Loading::Busy::toast(const QString &message)
{
    if (m_id == 0)
        return;
    Loading::toast(message);
    end();
}

void Loading::Busy::end()
{
    if (m_id == 0)
        return;
    const quint64 id = m_id;
    m_id = 0;
    release(id);
}

QCoro::Task<> Loading::Busy::finish()
{
    const int wait = state().timings.dismissWaitMs;
    end();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(std::chrono::milliseconds(wait));
    co_await timer;
}

// ---------------------------------------------------------------- Loading

void Loading::setView(LoadingView *view)
{
    Services *services = Services::current();
    if (!services)
        return;
    auto &s = services->local<OverlayState>();
    s.view = view;
    if (view)
        view->setInputBlocked(s.blocked);
}

LoadingView *Loading::view()
{
    return state().view;
}

void Loading::setTimings(const Timings &timings)
{
    state().timings = timings;
}

Loading::Timings Loading::timings()
{
    return state().timings;
}

Loading::Busy Loading::busy(const QString &status)
{
    auto &s = state();
    const quint64 id = ++s.lastBusyId;
    s.live.append(id);
    if (!s.clock.isValid()) {
        s.clock.start();
        RpcEvents::instance().setCallWatcher(&attachCall);
    }
    s.shownSince.insert(id, s.clock.elapsed());
    setBlocked(true);
    showRing(status);
    return Busy(id);
}

void Loading::success()
{
    presentLater(Shown::Success, QString());
}

void Loading::error(const QString &message)
{
    presentLater(Shown::Error, message);
}

void Loading::toast(const QString &message)
{
    present(Shown::Toast, message);
}

void Loading::toast(const Failure &failure)
{
    if (failure && !failure.silent())
        toast(failure.text());
}

bool Loading::cancellable()
{
    const auto &s = state();
    if (s.live.isEmpty())
        return false;
    const quint64 newest = s.live.last();
    if (s.onCancel && newest == s.cancelId)
        return true;
    return s.clock.elapsed() - s.shownSince.value(newest) >= s.timings.cancelAfterMs && waitsOnCall(s, newest);
}

bool Loading::cancel()
{
    if (!cancellable())
        return false;
    auto &s = state();
    const quint64 newest = s.live.last();
    const std::vector<std::weak_ptr<CallWait>> calls = s.calls.value(newest);
    if (s.onCancel && newest == s.cancelId) {
        std::function<void()> onCancel = std::move(s.onCancel);
        s.onCancel = nullptr;
        s.cancelId = 0;
        onCancel();
    }
    // Each resumes later, from the event loop, not inside this call.
    for (const auto &c : calls)
        if (const auto held = c.lock(); held && held->waiting())
            held->stopWaiting();
    return true;
}

Loading::Shown Loading::shown()
{
    return state().shown;
}

bool Loading::inputBlocked()
{
    return state().blocked;
}

int Loading::busyScopes()
{
    auto &s = state();
    return int(s.live.size()) + s.waiting;
}
