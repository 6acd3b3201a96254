#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <QtTest/QTest>

#include <optional>
#include <type_traits>

// Runs an awaitable (a call, say) to completion inside a test, spinning an event loop meanwhile.
// A test that waits longer than timeoutMs stops the whole run: a suspended coroutine cannot be
// abandoned safely.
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
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done)
        qFatal("an awaited operation did not finish within %d ms", timeoutMs);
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
        if (!done) {
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!done)
            qFatal("a task did not finish within %d ms", timeoutMs);
    } else {
        std::optional<T> result;
        auto runner = [](QCoro::Task<T> t, std::optional<T> &out, bool &finished, QEventLoop &l) -> QCoro::Task<> {
            T value = co_await t;
            out.emplace(std::move(value));
            finished = true;
            l.quit();
        };
        auto r = runner(std::move(task), result, done, loop);
        if (!done) {
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!done)
            qFatal("a task did not finish within %d ms", timeoutMs);
        return std::move(*result);
    }
}
