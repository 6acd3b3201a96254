#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <QtTest/QTest>

#include <optional>
#include <type_traits>

namespace task_runner_detail {

// Spins loop until done is set, for at most timeoutMs. A test that waits longer stops the whole
// run: a suspended coroutine cannot be abandoned safely.
inline void spinUntilDone(const bool &done, QEventLoop &loop, int timeoutMs, const char *what)
{
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done)
        qFatal("%s did not finish within %d ms", what, timeoutMs);
}

} // namespace task_runner_detail

// Runs an awaitable (a call, say) to completion inside a test, spinning an event loop meanwhile
// (see spinUntilDone for the time limit).
template <class Awaitable>
auto runAwait(Awaitable awaitable, int timeoutMs = 20000)
{
    using Result = decltype(awaitable.await_resume());
    QEventLoop loop;
    bool done = false;
    std::optional<Result> result;
    auto runner = [](Awaitable a, std::optional<Result> &out, bool &finished, QEventLoop &l) -> QCoro::Task<> {
        Result r = co_await a;
        out.emplace(std::move(r));
        finished = true;
        l.quit();
    };
    auto task = runner(std::move(awaitable), result, done, loop);
    task_runner_detail::spinUntilDone(done, loop, timeoutMs, "an awaited operation");
    return std::move(*result);
}

// Runs a QCoro::Task to completion (see runAwait).
template <class T>
T runTask(QCoro::Task<T> task, int timeoutMs = 20000)
{
    QEventLoop loop;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        auto runner = [](QCoro::Task<T> t, bool &finished, QEventLoop &l) -> QCoro::Task<> {
            co_await t;
            finished = true;
            l.quit();
        };
        auto r = runner(std::move(task), done, loop);
        task_runner_detail::spinUntilDone(done, loop, timeoutMs, "a task");
    } else {
        std::optional<T> result;
        auto runner = [](QCoro::Task<T> t, std::optional<T> &out, bool &finished, QEventLoop &l) -> QCoro::Task<> {
            T value = co_await t;
            out.emplace(std::move(value));
            finished = true;
            l.quit();
        };
        auto r = runner(std::move(task), result, done, loop);
        task_runner_detail::spinUntilDone(done, loop, timeoutMs, "a task");
        return std::move(*result);
    }
}
