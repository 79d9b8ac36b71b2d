#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstddef>
#include <functional>

namespace emblo {

// How many files are worked on at once, and in which order their results appear.
struct BatchPlan {
    int jobs = 1;
    bool unordered = false;
    // Items done that may wait for their turn to be finished beyond the jobs' own: small
    // results (a listing's record) let the jobs go on past a long file; large ones none.
    int waiting = 0;
};

// -j N (default: the number of cores) and --unordered.
class BatchOptions {
public:
    BatchOptions();
    void addTo(QCommandLineParser& parser) const;
    // Throws EUsage for a number of jobs that is not a whole number from 1 to kMaxJobs.
    BatchPlan plan(const QCommandLineParser& parser) const;

    static constexpr int kMaxJobs = 256;

private:
    QCommandLineOption jobs_;
    QCommandLineOption unordered_;
};

// Works on count items with plan.jobs threads, the calling thread among them: work(i) runs
// on one of them for each item; finish(i) once work(i) is done, in item order or,
// unordered, as the items end, on whichever thread made it the next to finish, one finish
// at a time. At most plan.jobs + plan.waiting items are between the start of work and
// the end of finish at any time, so what their results hold stays bounded. work must not throw and must
// touch only its own item's state; finish may do anything that does not depend on the
// thread it runs on. The first exception a finish throws stops the batch: nothing more is
// started or finished, and it is thrown again once the items under way have ended.
void runBatch(size_t count, const BatchPlan& plan, const std::function<void(size_t)>& work,
    const std::function<void(size_t)>& finish);

// Runs part(0) to part(count - 1) for the work of one item of runBatch: on the calling
// thread and on any of the batch's threads that have nothing else to do, so that one long
// item does not hold the run to one thread. Returns once every part has ended. part must
// not throw and must touch only its own part's state; outside a batch, or with one job,
// the parts run one after another.
void shareWork(size_t count, const std::function<void(size_t)>& part);

} // namespace emblo
