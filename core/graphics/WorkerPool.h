#pragma once
// Threads kept for the parallel passes of a drawing. A film draws dozens of passes
// a frame; starting and ending a dozen threads for each cost more than the work of
// the smaller ones. The threads wait between passes and are never ended; a task
// always finds a thread at once (the pool grows when every thread is busy), so a
// task may itself wait for tasks it posted without ever blocking the pool.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// With low set, the tasks the calling thread posts from now on, and those they
// post in turn, run on threads of their own of the lowest priority: work drawn
// ahead of time fills the cores that the window's thread and its passes leave
// idle, and gives way to them. Unset, they run on the common threads again. For
// a thread that draws ahead, between the tasks it posts.
void PostAtLowPriority(bool low);

// Tasks run on pooled threads, and the wait for all of them to end. The group must
// outlive its tasks: Wait, or the destructor, returns once every one has ended.
class TPooledTasks {
public:
    TPooledTasks() = default;
    TPooledTasks(const TPooledTasks&) = delete;
    TPooledTasks& operator=(const TPooledTasks&) = delete;
    ~TPooledTasks() { Wait(); }

    // Starts task on a pooled thread. What it throws is dropped: a task catches
    // what its caller needs to see.
    void Run(std::function<void()> task);
    void Wait();

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    int32_t running_ = 0;
};
