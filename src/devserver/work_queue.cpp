/*
 * Runs posted callables in order on a pool of threads that all take work from one deque under one
 * mutex. post and tryPost queue through enqueue, which starts a new thread when queued work
 * outnumbers idle threads and the cap allows, and otherwise wakes one sleeper. stop() sets the
 * flag and takes the thread list under the lock, then joins outside it, so workers finish the
 * queue before they return.
 */
#include "work_queue.h"

#include <algorithm>

namespace devserver {

// With the default maxThreads of 0, m_max equals `threads`, so the pool never grows past its
// starting size.
WorkQueue::WorkQueue(size_t threads, size_t maxThreads) : m_max(std::max(threads, maxThreads))
{
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { run(); });
}

WorkQueue::~WorkQueue()
{
    stop();
}

void WorkQueue::enqueue(std::function<void()> work)
{
    m_queue.push_back(std::move(work));
    // Example: with 1 idle thread and 2 queued items, one more thread starts if the count is below
    // m_max. No thread starts once stop() has begun.
    if (m_queue.size() > m_idle && m_threads.size() < m_max && !m_stopping)
        m_threads.emplace_back([this] { run(); });
    else
        m_wake.notify_one();
}

void WorkQueue::post(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    enqueue(std::move(work));
}

bool WorkQueue::tryPost(std::function<void()> work, size_t limit)
{
    std::lock_guard lock(m_mutex);
    if (m_queue.size() >= limit)
        return false;
    enqueue(std::move(work));
    return true;
}

void WorkQueue::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        if (!m_queue.empty()) {
            auto work = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            work();
            lock.lock();
            continue;
        }
        // The stop flag is checked only after the queue is empty, so stopping never drops queued
        // work.
        if (m_stopping)
            return;
        ++m_idle;
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        --m_idle;
    }
}

void WorkQueue::stop()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (auto &t : threads)
        if (t.joinable())
            t.join();
}

} // namespace devserver
