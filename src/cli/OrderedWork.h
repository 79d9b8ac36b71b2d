#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace emblo {

// Runs pieces of work on worker threads while the caller goes on, and takes the step
// each piece gives back on the caller's thread, in the order the work was given: the
// caller decodes the next pictures while earlier ones are encoded and written, and
// failures are still reported exactly as one thread would report them.
class OrderedWork {
public:
    // What a piece of work leaves to do on the caller's thread: for example reporting
    // its failure. May be empty.
    using Step = std::function<void()>;
    // Runs on a worker. An exception it throws is thrown again by its step.
    using Work = std::function<Step()>;

    // Up to `workers` threads; when none can be started the work is done on the
    // caller's thread, as it is given.
    explicit OrderedWork(int workers = defaultWorkers());
    ~OrderedWork();
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The work, holding about `bytes` of memory until it has run, then its step in turn.
    void add(Work work, int64_t bytes = 0);
    // A step to take once every earlier one has been taken.
    void then(Step step);
    // Takes every step still waiting, waiting for their work.
    void finish();

    int workers() const { return int(threads_.size()); }

    // A worker for each core beyond the caller's, at most three: past that the caller's
    // own decoding is what is left.
    static int defaultWorkers();

    // Work given but not yet done: at most so many pieces and so many bytes, so memory
    // stays near what one thread would hold.
    static constexpr size_t kMaxWaiting = 64;
    static constexpr int64_t kMaxWaitingBytes = int64_t(32) << 20;

private:
    struct Task {
        Work work;
        Step step;
        int64_t bytes = 0;
        bool done = false;
    };

    static void run(Task& task);
    void work();
    // Takes the finished steps at the front; with `wait`, waits for the front one first.
    void takeFinished(bool wait);
    bool full() const;

    std::vector<std::thread> threads_;
    std::deque<std::unique_ptr<Task>> inOrder_; // only the caller's thread changes it
    std::deque<Task*> toRun_;
    int64_t waitingBytes_ = 0;
    bool stopping_ = false;
    mutable std::mutex mutex_;
    std::condition_variable workArrived_;
    std::condition_variable workDone_;
};

} // namespace emblo
