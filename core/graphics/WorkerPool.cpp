#include "core/graphics/WorkerPool.h"

#include <sys/resource.h>
#include <sched.h>

#include <deque>
#include <thread>
#include <utility>
#include <vector>

namespace {

class TWorkerPool;
// The pool of the calling thread's tasks: null for the common one.
thread_local TWorkerPool* threadPool = nullptr;

// The calling thread yields to every thread of normal priority.
void LowerThisThread()
{
    sched_param none{};
    if (sched_setscheduler(0, SCHED_IDLE, &none) != 0)
        (void)setpriority(PRIO_PROCESS, 0, 19);
}

class TWorkerPool {
public:
    explicit TWorkerPool(bool low = false) : low_(low) {}

    void Post(std::function<void()> task)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(task));
        if (idle_ < queue_.size()) {
            // The pool is never destroyed: its threads end with the process.
            threads_.emplace_back([this] { Serve(); });
            ++idle_;
        }
        posted_.notify_one();
    }

private:
    void Serve()
    {
        if (low_) {
            LowerThisThread();
            threadPool = this;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            posted_.wait(lock, [this] { return !queue_.empty(); });
            std::function<void()> task = std::move(queue_.front());
            queue_.pop_front();
            --idle_;
            lock.unlock();
            try {
                task();
            } catch (...) {
            }
            task = nullptr;
            lock.lock();
            ++idle_;
        }
    }

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    const bool low_;
};

TWorkerPool& Pool()
{
    if (threadPool)
        return *threadPool;
    // Never destroyed: a pass may still run while static objects go at the end.
    static TWorkerPool* const pool = new TWorkerPool;
    return *pool;
}

TWorkerPool& LowPriorityPool()
{
    static TWorkerPool* const pool = new TWorkerPool(true);
    return *pool;
}

} // namespace

void PostAtLowPriority(bool low) { threadPool = low ? &LowPriorityPool() : nullptr; }

void TPooledTasks::Run(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++running_;
    }
    Pool().Post([this, task = std::move(task)]() mutable {
        try {
            task();
        } catch (...) {
        }
        // What the task holds goes while its caller still waits for it.
        task = nullptr;
        // Notified under the lock: the group may be destroyed as soon as Wait sees 0.
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        ended_.notify_all();
    });
}

void TPooledTasks::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return running_ == 0; });
}
