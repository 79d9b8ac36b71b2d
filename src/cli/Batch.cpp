#include "Batch.h"

#include "Commands.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace emblo {

namespace {

    int defaultJobs()
    {
        const unsigned cores = std::thread::hardware_concurrency();
        return cores == 0 ? 1 : int(std::min<unsigned>(cores, BatchOptions::kMaxJobs));
    }

    // The items handed out, the ones done and not yet finished, and how many are in flight.
    class Schedule {
    public:
        Schedule(size_t count, const BatchPlan& plan)
            : count_(count)
            , limit_(size_t(plan.jobs))
            , unordered_(plan.unordered)
            , done_(count, false)
        {
        }

        // The next item to work on, or count when none is left; waits while the window is full.
        size_t take()
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return next_ >= count_ || next_ - finished_ < limit_; });
            return next_ < count_ ? next_++ : count_;
        }

        void markDone(size_t item)
        {
            {
                const std::lock_guard lock(mutex_);
                done_[item] = true;
                ready_.push_back(item);
            }
            changed_.notify_all();
        }

        // The next item the caller may finish: in order, the lowest not finished once it is done.
        size_t nextToFinish()
        {
            std::unique_lock lock(mutex_);
            if (unordered_) {
                changed_.wait(lock, [&] { return !ready_.empty(); });
                const size_t item = ready_.front();
                ready_.pop_front();
                return item;
            }
            changed_.wait(lock, [&] { return done_[finishedInOrder_]; });
            return finishedInOrder_++;
        }

        // No more items are handed out; those under way still end.
        void stop()
        {
            {
                const std::lock_guard lock(mutex_);
                next_ = count_;
            }
            changed_.notify_all();
        }

        void markFinished()
        {
            {
                const std::lock_guard lock(mutex_);
                ++finished_;
            }
            changed_.notify_all();
        }

    private:
        std::mutex mutex_;
        std::condition_variable changed_;
        const size_t count_;
        const size_t limit_;
        const bool unordered_;
        size_t next_ = 0;
        size_t finished_ = 0;
        size_t finishedInOrder_ = 0;
        std::vector<bool> done_;
        std::deque<size_t> ready_;
    };

} // namespace

BatchOptions::BatchOptions()
    : jobs_(QStringList { QStringLiteral("j"), QStringLiteral("jobs") }, QString(), QStringLiteral("N"))
    , unordered_(QStringLiteral("unordered"))
{
}

void BatchOptions::addTo(QCommandLineParser& parser) const
{
    parser.addOptions({ jobs_, unordered_ });
}

BatchPlan BatchOptions::plan(const QCommandLineParser& parser) const
{
    BatchPlan plan { defaultJobs(), parser.isSet(unordered_) };
    if (parser.isSet(jobs_)) {
        bool ok = false;
        plan.jobs = parser.value(jobs_).toInt(&ok);
        if (!ok || plan.jobs < 1 || plan.jobs > kMaxJobs)
            throw EUsage(QStringLiteral("The number of jobs must be a whole number from 1 to %1, not '%2'.")
                             .arg(kMaxJobs)
                             .arg(parser.value(jobs_)));
    }
    return plan;
}

namespace {

    void runInline(
        size_t count, const std::function<void(size_t)>& work, const std::function<void(size_t)>& finish)
    {
        for (size_t i = 0; i < count; ++i) {
            work(i);
            finish(i);
        }
    }

} // namespace

void runBatch(size_t count, const BatchPlan& plan, const std::function<void(size_t)>& work,
    const std::function<void(size_t)>& finish)
{
    const size_t threads = std::min(size_t(plan.jobs), count);
    if (threads <= 1)
        return runInline(count, work, finish); // one at a time needs no thread
    Schedule schedule(count, plan);
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    try {
        for (size_t t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (size_t item = schedule.take(); item < count; item = schedule.take()) {
                    work(item);
                    schedule.markDone(item);
                }
            });
    } catch (const std::system_error&) {
        // Out of threads (a limit on processes or address space): go on with those made.
        if (workers.empty())
            return runInline(count, work, finish);
    }
    try {
        for (size_t i = 0; i < count; ++i) {
            finish(schedule.nextToFinish());
            schedule.markFinished();
        }
    } catch (...) {
        schedule.stop(); // else the workers would wait for room that never comes
        throw;
    }
}

} // namespace emblo
