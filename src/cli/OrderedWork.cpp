/*
 * Each piece given to a worker sits in two queues: inOrder_ owns it and fixes the order of the
 * steps, while toRun_ points at it until a worker picks it up. The worker runs it without the
 * mutex and then marks it done under the mutex, which hands the step over to the caller's thread.
 * Steps run only inside add, then and finish, so finish has to come before destruction, or steps
 * still waiting are dropped.
 */
#include "OrderedWork.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace emblo {

OrderedWork::OrderedWork(int workers)
{
    for (int i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Under a tight address-space limit a thread's stack may not fit; the
            // threads started, or the caller alone, do the work.
            break;
        }
    }
}

OrderedWork::~OrderedWork()
{
    {
        // Set under the mutex, so a worker about to sleep cannot miss the wake-up.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workArrived_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

int OrderedWork::defaultWorkers()
{
    const int cores = int(std::thread::hardware_concurrency());
    // An unknown core count is 0, which clamps from -1 to 0 workers; 4 cores or more give 3.
    return std::clamp(cores - 1, 0, 3);
}

void OrderedWork::run(Task& task)
{
    try {
        task.step = task.work();
    } catch (...) {
        task.step = [error = std::current_exception()] { std::rethrow_exception(error); };
    }
    task.work = nullptr; // what it held goes as soon as it has run
}

void OrderedWork::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        workArrived_.wait(lock, [this] { return stopping_ || !toRun_.empty(); });
        // Checked instead of stopping_, so work already queued is still run before the threads
        // end.
        if (toRun_.empty())
            return;
        Task* task = toRun_.front();
        toRun_.pop_front();
        lock.unlock();
        run(*task);
        lock.lock();
        task->done = true;
        waitingBytes_ -= task->bytes;
        workDone_.notify_all();
    }
}

void OrderedWork::add(Work work, int64_t bytes)
{
    auto task = std::make_unique<Task>();
    task->work = std::move(work);
    task->bytes = bytes;
    Task& added = *task;
    if (threads_.empty()) {
        run(added);
        added.done = true;
        inOrder_.push_back(std::move(task));
        takeFinished(false);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        inOrder_.push_back(std::move(task));
        toRun_.push_back(&added);
        waitingBytes_ += bytes;
    }
    workArrived_.notify_one();
    takeFinished(false);
    // A single piece of 40 MiB passes the byte limit alone, so add returns only once it has run.
    while (full())
        takeFinished(true);
}

void OrderedWork::then(Step step)
{
    auto task = std::make_unique<Task>();
    task->step = std::move(step);
    task->done = true;
    {
        const std::lock_guard lock(mutex_);
        inOrder_.push_back(std::move(task));
    }
    takeFinished(false);
}

void OrderedWork::finish()
{
    while (!inOrder_.empty())
        takeFinished(true);
}

bool OrderedWork::full() const
{
    const std::lock_guard lock(mutex_);
    return !inOrder_.empty() && (inOrder_.size() > kMaxWaiting || waitingBytes_ > kMaxWaitingBytes);
}

void OrderedWork::takeFinished(bool wait)
{
    for (;;) {
        std::unique_ptr<Task> task;
        {
            std::unique_lock lock(mutex_);
            if (inOrder_.empty())
                return;
            if (wait)
                workDone_.wait(lock, [this] { return inOrder_.front()->done; });
            if (!inOrder_.front()->done)
                return;
            // Taken off the queue before its step runs, so after a step throws, the next call goes
            // on with the following task.
            task = std::move(inOrder_.front());
            inOrder_.pop_front();
        }
        // Only the first task is waited for; later ones are taken if already done.
        wait = false;
        // Outside the lock: a step may report, or throw what its work threw.
        if (task->step)
            task->step();
    }
}

} // namespace emblo
