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
#include <utility>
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

        // Parts of one item's work that other threads may run (shareWork()).
        struct Lent {
            const std::function<void(size_t)>* part = nullptr;
            size_t count = 0;
            size_t next = 0; // the next part to hand out
            size_t running = 0; // handed out and not yet ended
            std::condition_variable ended;
        };

        // What a thread does next: a part lent by an item in work, else the next item
        // while the window has room; nothing once every item is taken and none is in work.
        struct Task {
            enum class Kind { Item, Part, End } kind = Kind::End;
            size_t index = 0;
            Lent* lent = nullptr;
        };
        Task next()
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                if (auto part = lentPart())
                    return *part;
                if (next_ < count_ && next_ - finished_ < limit_) {
                    ++inWork_;
                    return { Task::Kind::Item, next_++, nullptr };
                }
                if (next_ >= count_ && inWork_ == 0)
                    return {};
                room_.wait(lock);
            }
        }

        // Runs the parts here and on any thread that has nothing else to do; returns once
        // all have ended.
        void share(size_t count, const std::function<void(size_t)>& part)
        {
            Lent lent;
            lent.part = &part;
            lent.count = count;
            std::unique_lock lock(mutex_);
            lent_.push_back(&lent);
            room_.notify_all();
            while (lent.next < lent.count) {
                const size_t index = lent.next++;
                ++lent.running;
                if (lent.next == lent.count)
                    lent_.erase(std::find(lent_.begin(), lent_.end(), &lent));
                lock.unlock();
                part(index);
                lock.lock();
                --lent.running;
            }
            lent.ended.wait(lock, [&] { return lent.running == 0; });
        }

        void partEnded(Lent& lent)
        {
            const std::lock_guard lock(mutex_);
            // Told under the lock: once it sees none running, the sharer returns and its
            // Lent is gone.
            if (--lent.running == 0 && lent.next == lent.count)
                lent.ended.notify_all();
        }

        // Marks the item done, then finishes every item that may be finished now, unless
        // another thread is finishing already (it will see this one before it stops).
        void markDone(size_t item, const std::function<void(size_t)>& finish)
        {
            std::unique_lock lock(mutex_);
            if (--inWork_ == 0 && next_ >= count_)
                room_.notify_all(); // the threads waiting for more learn that none will come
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
        std::optional<Task> lentPart()
        {
            if (lent_.empty())
                return std::nullopt;
            Lent* lent = lent_.front();
            const size_t index = lent->next++;
            ++lent->running;
            if (lent->next == lent->count)
                lent_.pop_front();
            return Task { Task::Kind::Part, index, lent };
        }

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
        size_t inWork_ = 0; // items taken whose work has not returned
        std::deque<Lent*> lent_; // lent parts not all handed out, oldest first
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

    // The batch the thread works for, so that an item's work can lend parts of itself.
    thread_local Schedule* currentSchedule = nullptr;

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
    // One thread beyond the items, so that even one item's work can lend parts of itself;
    // not every job, whose stacks would take address space a command under a limit needs.
    const size_t threads = std::min(size_t(plan.jobs), count + 1);
    if (threads <= 1)
        return runInline(count, work, finish); // one at a time needs no thread
    Schedule schedule(count, plan);
    const auto workOnItems = [&] {
        // A batch may run inside an item of another (extract encodes a file's pictures
        // so): the thread goes back to the outer batch after this one.
        Schedule* const outer = std::exchange(currentSchedule, &schedule);
        for (auto task = schedule.next(); task.kind != Schedule::Task::Kind::End; task = schedule.next()) {
            if (task.kind == Schedule::Task::Kind::Part) {
                (*task.lent->part)(task.index);
                schedule.partEnded(*task.lent);
                continue;
            }
            work(task.index);
            schedule.markDone(task.index, finish);
        }
        currentSchedule = outer;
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

void shareWork(size_t count, const std::function<void(size_t)>& part)
{
    if (currentSchedule == nullptr || count < 2) {
        for (size_t i = 0; i < count; ++i)
            part(i);
        return;
    }
    currentSchedule->share(count, part);
}

} // namespace emblo
