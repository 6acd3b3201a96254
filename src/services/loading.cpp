#include "services/loading.h"

#include <QCoreApplication>
#include <QCoroTimer>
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
    bool blocked = false;
};

OverlayState &state()
{
    static OverlayState s;
    return s;
}

void setBlocked(bool blocked)
{
    auto &s = state();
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
    QTimer::singleShot(s.timings.displayMs, QCoreApplication::instance(), [gen] {
        auto &st = state();
        if (st.generation != gen)
            return;
        st.shown = Loading::Shown::Nothing;
        if (st.view)
            st.view->clear();
    });
}

void presentLater(Loading::Shown kind, const QString &text)
{
    QTimer::singleShot(state().timings.markDelayMs, QCoreApplication::instance(),
                       [kind, text] { present(kind, text); });
}

} // namespace

void Loading::setView(LoadingView *view)
{
    state().view = view;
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

void Loading::show(const QString &status)
{
    auto &s = state();
    ++s.generation;
    s.shown = Shown::Busy;
    setBlocked(true);
    if (s.view)
        s.view->showBusy(status.isEmpty() ? QStringLiteral("Loading...") : status);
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

QCoro::Task<> Loading::dismiss()
{
    const quint64 calledAt = state().generation;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::chrono::milliseconds(state().timings.dismissWaitMs));
    co_await timer;
    auto &s = state();
    // A busy ring shown after this dismiss was asked for belongs to a newer operation.
    if (s.shown == Shown::Busy && s.generation != calledAt)
        co_return;
    setBlocked(false);
    if (s.shown == Shown::Busy) {
        s.shown = Shown::Nothing;
        if (s.view)
            s.view->clear();
    }
}

Loading::Shown Loading::shown()
{
    return state().shown;
}

bool Loading::inputBlocked()
{
    return state().blocked;
}
