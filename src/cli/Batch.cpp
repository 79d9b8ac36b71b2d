#include "Batch.h"

#include "Commands.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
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
    // Whichever thread ends the item that is next to be finished finishes it, and any done
    // after it, one thread at a time; no result waits for a sleeping thread to wake, which
    // with many small files would cost more than the files themselves.
    class Schedule {
    public:
        Schedule(size_t count, const BatchPlan& plan)
            : count_(count)
            , limit_(size_t(plan.jobs) + size_t(std::max(plan.waiting, 0)))
            , unordered_(plan.unordered)
            , done_(count, false)
        {
        }

        // The next item to work on, or count when none is left; waits while the window is full.
        size_t take()
        {
            std::unique_lock lock(mutex_);
            room_.wait(lock, [&] { return next_ >= count_ || next_ - finished_ < limit_; });
            if (next_ >= count_)
                return count_;
            return next_++;
        }

        // Marks the item done, then finishes every item that may be finished now, unless
        // another thread is finishing already (it will see this one before it stops).
        void markDone(size_t item, const std::function<void(size_t)>& finish)
        {
            std::unique_lock lock(mutex_);
            done_[item] = true;
            if (unordered_)
                ready_.push_back(item);
            if (finishing_)
                return;
            finishing_ = true;
            for (auto next = nextFinishable(); next; next = nextFinishable()) {
                lock.unlock();
                const bool finished = finishOne(*next, finish);
                lock.lock();
                if (!finished)
                    break;
                ++finished_;
                room_.notify_one();
            }
            finishing_ = false;
        }

        // The first exception a finish threw; nothing more is handed out or finished after it.
        std::exception_ptr failure()
        {
            const std::lock_guard lock(mutex_);
            return failure_;
        }

    private:
        std::optional<size_t> nextFinishable()
        {
            if (failure_)
                return std::nullopt;
            if (unordered_) {
                if (ready_.empty())
                    return std::nullopt;
                const size_t item = ready_.front();
                ready_.pop_front();
                return item;
            }
            if (finishedInOrder_ >= count_ || !done_[finishedInOrder_])
                return std::nullopt;
            return finishedInOrder_++;
        }

        bool finishOne(size_t item, const std::function<void(size_t)>& finish)
        {
            try {
                finish(item);
                return true;
            } catch (...) {
                const std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
                next_ = count_; // else the others would wait for room that never comes
                room_.notify_all();
                return false;
            }
        }

        std::mutex mutex_;
        std::condition_variable room_;
        const size_t count_;
        const size_t limit_;
        const bool unordered_;
        size_t next_ = 0;
        size_t finished_ = 0;
        size_t finishedInOrder_ = 0;
        bool finishing_ = false; // one thread is finishing items
        std::exception_ptr failure_;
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
    const auto workOnItems = [&] {
        for (size_t item = schedule.take(); item < count; item = schedule.take()) {
            work(item);
            schedule.markDone(item, finish);
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(threads - 1);
        try {
            for (size_t t = 0; t + 1 < threads; ++t)
                workers.emplace_back(workOnItems);
        } catch (const std::system_error&) {
            // Out of threads (a limit on processes or address space): go on with those
            // made, or with the calling thread alone.
        }
        workOnItems();
    }
    if (const auto failure = schedule.failure())
        std::rethrow_exception(failure);
}

} // namespace emblo
