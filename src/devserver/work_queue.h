#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devserver {

// Threads that run queued work in order. `threads` start at once; when work waits and no thread is
// free, another starts, up to `maxThreads`. Threads stay until stop().
class WorkQueue {
public:
    explicit WorkQueue(size_t threads, size_t maxThreads = 0);
    ~WorkQueue();
    WorkQueue(const WorkQueue &) = delete;
    WorkQueue &operator=(const WorkQueue &) = delete;

    void post(std::function<void()> work);
    // Queues the work unless `limit` are already waiting; answers whether it was queued.
    bool tryPost(std::function<void()> work, size_t limit);
    // Runs what is queued, then ends the threads.
    void stop();

private:
    void enqueue(std::function<void()> work); // with m_mutex held
    void run();

    const size_t m_max;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    std::vector<std::thread> m_threads;
    size_t m_idle = 0;
    bool m_stopping = false;
};

} // namespace devserver
