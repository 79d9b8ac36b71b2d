/*
 * Tests how emblo-lib works through many inputs at once, first as a built command and then through
 * runBatch and shareWork called directly. The FileLists tests put input files, lists and links
 * into a scratch folder, run the tool and compare exit status, headings and error lines. The
 * direct tests pass a work callback, which runs on several threads and so keeps its counts in
 * atomics or under a mutex, and a finish callback, which appends to a plain vector and so relies
 * on finishes not overlapping. Waits for another thread have a time limit, so a scheduling mistake
 * shows as a failure.
 */
#include "cli/Batch.h"
#include "CliTestSupport.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <thread>

namespace emblo::test {
namespace {

    QString groups32()
    {
        return fixturePath("pe/groups32.dll");
    }

    // The "FILE: kind, N icons" heading lines of a text listing, in order.
    QStringList headings(const QString& out)
    {
        QStringList found;
        // Detail lines are indented, so a line starting with anything but a space is a heading.
        // The name is cut at the first colon and space, so a path holding that pair would come
        // back short.
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (!line.isEmpty() && !line.startsWith(QLatin1Char(' ')))
                found << line.section(QStringLiteral(": "), 0, 0);
        return found;
    }

    void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    class FileLists : public CliTest { };

    TEST_F(FileLists, AFailingFileInTheMiddleIsReportedAndTheRestGoOn)
    {
        const QString missing = path("missing.ico");
        const QString icon = ownIcon("A.ico");
        struct Case {
            const char* what;
            QByteArray list;
            QStringList extra;
        };
        // The second case shows that a last name counts without its line break. The third needs
        // -0, which makes NUL the separator in place of the line break.
        const Case cases[] = {
            { "lines", (groups32() + "\n" + missing + "\n" + icon + "\n").toUtf8(), {} },
            { "last line without its break", (groups32() + "\n" + missing + "\n" + icon).toUtf8(), {} },
            { "NUL-separated", (groups32() + '\0' + missing + '\0' + icon + '\0').toUtf8(), { "-0" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            writeBytes(path("list"), c.list);
            for (const char* jobs : { "1", "3" }) {
                const ToolRun run
                    = runTool(QStringList { "list", "-j", jobs, "--files-from", path("list") } + c.extra);
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(headings(run.out), QStringList({ groups32(), icon }));
                EXPECT_EQ(run.errorLines(),
                    QStringList { "emblo-lib: Cannot open file " + missing + ": there is no such file." });
            }
        }
    }

    TEST_F(FileLists, StandardInputAndNulListsReachNamesWithLineBreaks)
    {
        const QString odd = path("two\nlines.ico");
        ASSERT_TRUE(QFile::copy(ownIcon("HELP.ico"), odd));
        // NUL cannot occur in a path, so a list separated by it can carry this name. The second
        // name has no NUL after it and must still be read.
        const ToolRun nul = runToolWithInput(
            { "list", "--json", "--files-from", "-", "-0" }, (odd + '\0' + groups32()).toUtf8());
        EXPECT_EQ(nul.exitCode, 0) << nul.err.toStdString();
        const QJsonArray files = QJsonDocument::fromJson(nul.out.toUtf8()).array();
        ASSERT_EQ(files.size(), 2);
        EXPECT_EQ(files.at(0).toObject().value("file").toString(), odd);
        EXPECT_EQ(files.at(1).toObject().value("kind").toString(), "pe32");

        // Without -0 the same name is two names, neither of them a file.
        const ToolRun lines = runToolWithInput({ "list", "--files-from", "-" }, odd.toUtf8());
        EXPECT_EQ(lines.exitCode, 1);
        // The break cuts the name into a path ending in "two" and the relative name "lines.ico",
        // and each gets its own error line.
        EXPECT_EQ(lines.errorLines().size(), 2);
    }

    TEST_F(FileLists, AnEmptyListDoesNothingAndSucceeds)
    {
        // Two line breaks hold nothing but empty names. These must be passed over without an
        // error, as the status below is 0.
        writeBytes(path("list"), "\n\n");
        const ToolRun run = runTool({ "list", "--files-from", path("list") });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.isEmpty());
    }

    TEST_F(FileLists, AListThatCannotBeReadFailsTheCommand)
    {
        const ToolRun run = runTool({ "list", "--files-from", path("no-list"), groups32() });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(headings(run.out), QStringList { groups32() });
        ASSERT_EQ(run.errorLines().size(), 1);
        EXPECT_TRUE(run.err.contains("The file list " + path("no-list") + " cannot be read"))
            << run.err.toStdString();
    }

    TEST_F(FileLists, AFolderInAListIsAFailureWithoutRAndWalkedWithIt)
    {
        QDir(folder()).mkpath("icons/deeper");
        ASSERT_TRUE(QFile::copy(ownIcon("A.ico"), path("icons/b.ico")));
        // As bare names a.ico would sort before b.ico, but the folder deeper sorts after b.ico.
        // The order expected below thus tells a walk folder by folder from a sort of bare names.
        ASSERT_TRUE(QFile::copy(ownIcon("HELP.ico"), path("icons/deeper/a.ico")));
        writeBytes(path("list"), (path("icons") + "\n" + groups32() + "\n").toUtf8());

        const ToolRun plain = runTool({ "list", "--files-from", path("list") });
        EXPECT_EQ(plain.exitCode, 1);
        EXPECT_EQ(headings(plain.out), QStringList { groups32() });
        EXPECT_TRUE(plain.err.contains("it is a folder")) << plain.err.toStdString();

        const ToolRun walked = runTool({ "list", "-r", "--files-from", path("list") });
        EXPECT_EQ(walked.exitCode, 0) << walked.err.toStdString();
        // Depth first in name order.
        EXPECT_EQ(headings(walked.out),
            QStringList({ path("icons/b.ico"), path("icons/deeper/a.ico"), groups32() }));
    }

    TEST_F(FileLists, RecursionFollowsNoLinksSoALoopEndsAndNothingOutsideIsRead)
    {
        QDir(folder()).mkpath("tree/sub");
        QDir(folder()).mkpath("outside");
        ASSERT_TRUE(QFile::copy(ownIcon("A.ico"), path("tree/sub/a.ico")));
        ASSERT_TRUE(QFile::copy(ownIcon("HELP.ico"), path("outside/secret.ico")));
        // This link leads back to its own ancestor, so a walk that followed it would go through
        // tree/sub/loop/sub/loop and on. The next two lead outside the tree, one to a folder and
        // one to a file.
        ASSERT_TRUE(QFile::link(path("tree"), path("tree/sub/loop")));
        ASSERT_TRUE(QFile::link(path("outside"), path("tree/away")));
        ASSERT_TRUE(QFile::link(path("outside/secret.ico"), path("tree/secret.ico")));
        // The empty function changes nothing in the child; this call is used for its shorter
        // limit, which turns a walk caught in the loop into a failure after 20 seconds.
        const ToolRun run = runToolWith(
            { "list", "-r", path("tree") }, [] {}, 20000);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(headings(run.out), QStringList { path("tree/sub/a.ico") });
    }

    TEST_F(FileLists, ExtractAndThumbnailTakeListsAndNameOutputsInInputOrderWhateverEndsFirst)
    {
        // Two modules with the same group names: the second file's icons take the suffixes.
        QStringList files;
        for (int i = 0; i < 6; ++i)
            files << (i % 2 == 0 ? fixturePath("pe/groups32.dll") : fixturePath("pe/groups64.dll"));
        writeBytes(path("list"), (files.join('\n') + "\n" + path("missing.dll") + "\n").toUtf8());
        // The run with one job fills out1, which then serves as the reference for four jobs, where
        // a later module may well end before the first. Were names given out as the work ended,
        // MAINICON.ico could hold the 64-bit module's icon.
        for (const char* jobs : { "1", "4" }) {
            SCOPED_TRACE(jobs);
            const QString out = path(QStringLiteral("out%1").arg(jobs));
            const ToolRun run = runTool({ "extract", "-j", jobs, "-o", out, "--files-from", path("list") });
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.errorLines().size(), 1);
            EXPECT_EQ(filesIn(out).size(), 18);
            // The first file's MAINICON keeps its name, the second's (64-bit) takes -2.
            EXPECT_EQ(readFile(out + "/MAINICON.ico"), readFile(path("out1/MAINICON.ico")));
            EXPECT_EQ(readFile(out + "/MAINICON-2.ico"), readFile(path("out1/MAINICON-2.ico")));
        }

        const ToolRun thumbnails = runTool({ "thumbnail", "-s", "16", "-j", "3", "-o", path("thumbs"),
            ownIcon("A.ico"), fixturePath("pe/groups32.dll"), path("missing.dll"), ownIcon("HELP.ico") });
        EXPECT_EQ(thumbnails.exitCode, 1);
        // This is the sorting of filesIn, capitals before small letters, not the order of the
        // inputs. The missing file leaves no picture and does not stop HELP.ico after it.
        EXPECT_EQ(filesIn(path("thumbs")), QStringList({ "A.png", "HELP.png", "groups32.png" }));
        EXPECT_EQ(QImage(path("thumbs/HELP.png")).size(), QSize(16, 16));
    }

    TEST(BatchUsage, WrongCommandLinesGiveStatusTwo)
    {
        // Among the cases are job counts of 0 and 257 and one that is no number, -0 without a list
        // to apply to, both JSON forms at once, and -r with nothing to walk.
        const QStringList cases[] = {
            { "list", "-j", "0", fixturePath("pe/groups32.dll") },
            { "list", "-j", "many", fixturePath("pe/groups32.dll") },
            { "list", "-j", "257", fixturePath("pe/groups32.dll") },
            { "list", "-0", fixturePath("pe/groups32.dll") },
            { "list", "--json", "--jsonl", fixturePath("pe/groups32.dll") },
            { "list", "--hashes", fixturePath("pe/groups32.dll") },
            { "list", "-r" },
            { "extract", "-j", "0", fixturePath("pe/groups32.dll") },
            { "thumbnail", "--files-from", "-", "out.png" },
            { "thumbnail", "-o", "", fixturePath("pe/groups32.dll") },
        };
        for (const QStringList& arguments : cases) {
            SCOPED_TRACE(arguments.join(' ').toStdString());
            const ToolRun run = runTool(arguments);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.out.isEmpty());
        }
    }

    TEST(BatchOutput, ParallelOutputKeepsTheInputOrderUnlessUnorderedAndShowsNoProgressInAPipe)
    {
        const QStringList kinds = { fixturePath("pe/groups32.dll"), ownIcon("HELP.ico"),
            fixturePath("pe/groups64.dll"), fixturePath("modules/two_languages.dll"), ownIcon("WORLD.ico") };
        QStringList files;
        for (int i = 0; i < 30; ++i)
            files << kinds.at(i % kinds.size());
        const ToolRun one = runTool(QStringList { "list", "-j", "1" } + files);
        const ToolRun four = runTool(QStringList { "list", "-j", "4" } + files);
        ASSERT_EQ(one.exitCode, 0);
        EXPECT_EQ(four.exitCode, 0);
        EXPECT_EQ(headings(one.out), files);
        EXPECT_EQ(four.out, one.out);
        EXPECT_TRUE(four.err.isEmpty()) << "progress went into a pipe: " << four.err.toStdString();

        const ToolRun unordered
            = runTool(QStringList { "list", "--jsonl", "-j", "4", "--unordered" } + files);
        EXPECT_EQ(unordered.exitCode, 0);
        QStringList seen;
        for (const QString& line : unordered.out.split('\n', Qt::SkipEmptyParts))
            seen << QJsonDocument::fromJson(line.toUtf8()).object().value("file").toString();
        // Sorting both lists drops the order but keeps the repeats, so a file listed five or seven
        // times instead of six still fails. The checks that need the input order have to come
        // before this, as files is sorted in place.
        seen.sort();
        files.sort();
        EXPECT_EQ(seen, files);
    }

    TEST(RunBatch, AtMostNItemsAreInFlightAndOrderedFinishesFollowTheItems)
    {
        for (const bool unordered : { false, true }) {
            SCOPED_TRACE(unordered ? "unordered" : "ordered");
            constexpr size_t kItems = 60;
            const BatchPlan plan { 3, unordered };
            std::atomic<int> inFlight = 0;
            std::atomic<int> most = 0;
            std::vector<size_t> finished;
            runBatch(
                kItems, plan,
                [&](size_t i) {
                    // An item counts as in flight from here until its finish has run, so a result
                    // waiting for its turn counts too.
                    const int now = ++inFlight;
                    int seen = most.load();
                    // Raises most to now unless another thread has put it as high already. A
                    // failed exchange loads the present value into seen, so the loop ends as soon
                    // as now is stored or is no longer the greater.
                    while (now > seen && !most.compare_exchange_weak(seen, now)) { }
                    // Uneven work, so that later items often end before earlier ones.
                    std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 13 * 100));
                },
                [&](size_t i) {
                    finished.push_back(i);
                    --inFlight;
                });
            EXPECT_LE(most.load(), 3);
            EXPECT_GE(most.load(), 2); // the work did run side by side
            ASSERT_EQ(finished.size(), kItems);
            std::vector<size_t> sorted = finished;
            std::sort(sorted.begin(), sorted.end());
            for (size_t i = 0; i < kItems; ++i)
                EXPECT_EQ(sorted[i], i);
            // Item 6 sleeps 1200 microseconds and item 7 just 100, so with an ordered plan item 7
            // is likely to be done first and has to wait for the finish of item 6.
            if (!unordered) {
                EXPECT_EQ(finished, sorted);
            }
        }
    }

    TEST(RunBatch, AFinishThatThrowsStopsTheBatchAndIsThrownToTheCaller)
    {
        for (const bool unordered : { false, true }) {
            SCOPED_TRACE(unordered ? "unordered" : "ordered");
            constexpr size_t kItems = 200;
            const BatchPlan plan { 4, unordered };
            std::atomic<size_t> started = 0;
            std::vector<size_t> finished;
            EXPECT_THROW(runBatch(
                             kItems, plan,
                             [&](size_t) {
                                 ++started;
                                 std::this_thread::sleep_for(std::chrono::microseconds(200));
                             },
                             [&](size_t i) {
                                 finished.push_back(i);
                                 if (finished.size() == 5)
                                     throw std::runtime_error("disk full");
                             }),
                std::runtime_error);
            EXPECT_EQ(finished.size(), 5u); // nothing is finished after the failure
            // Five items may have been finished and each of the four jobs may have taken one more:
            // at most 9 of the 200.
            EXPECT_LE(started.load(), 5u + 4u); // nor much started
        }
    }

    TEST(RunBatch, ResultsMayWaitForALongItemWhileTheOtherJobsGoOn)
    {
        // Item 0 ends only once items 1 to 7 are done: with room for six results to wait
        // beyond the two jobs that happens; without it, the batch would stand still.
        const BatchPlan plan { 2, false, 6 };
        std::mutex lock;
        std::condition_variable changed;
        size_t worked = 0;
        bool released = false;
        std::atomic<int> inFlight = 0;
        std::atomic<int> most = 0;
        std::vector<size_t> finished;
        runBatch(
            20, plan,
            [&](size_t i) {
                const int now = ++inFlight;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) { }
                std::unique_lock guard(lock);
                // The wait gives up the lock, so the other items can count themselves meanwhile.
                // After ten seconds it returns false, which leaves released false and fails the
                // test instead of hanging it.
                if (i == 0)
                    released = changed.wait_for(guard, std::chrono::seconds(10), [&] { return worked >= 7; });
                ++worked;
                changed.notify_all();
            },
            [&](size_t i) {
                finished.push_back(i);
                --inFlight;
            });
        EXPECT_TRUE(released);
        // Two jobs and six waiting results allow 8. That is just enough here: one job holds item 0
        // while the other works through items 1 to 7.
        EXPECT_LE(most.load(), 8);
        std::vector<size_t> inOrder(20);
        std::iota(inOrder.begin(), inOrder.end(), size_t(0));
        EXPECT_EQ(finished, inOrder);
    }

    TEST(RunBatch, OneItemSharesItsPartsWithTheIdleJobs)
    {
        // One long item and a few short ones: the long one's first part waits until a
        // second thread has run a part of it, which only the sharing makes possible.
        std::mutex lock;
        std::condition_variable changed;
        std::set<std::thread::id> threads;
        std::vector<int> ran(40, 0);
        bool shared = false;
        runBatch(
            3, BatchPlan { 3, false },
            [&](size_t item) {
                if (item != 0)
                    return;
                const auto sharer = std::this_thread::get_id();
                shareWork(ran.size(), [&](size_t part) {
                    std::unique_lock guard(lock);
                    ++ran[part];
                    threads.insert(std::this_thread::get_id());
                    if (std::this_thread::get_id() != sharer)
                        shared = true;
                    changed.notify_all();
                    // Part 0 holds out until a part has run on another thread, giving up the lock
                    // so that such a part can get in. If part 0 itself runs elsewhere, shared is
                    // already true and the wait ends at once.
                    if (part == 0)
                        changed.wait_for(guard, std::chrono::seconds(10), [&] { return shared; });
                });
            },
            [](size_t) {});
        EXPECT_TRUE(shared);
        EXPECT_GE(threads.size(), 2u);
        EXPECT_EQ(ran, std::vector<int>(40, 1)); // each part once
    }

    TEST(RunBatch, OutsideABatchThePartsRunInOrderOnTheCallingThread)
    {
        std::vector<size_t> order;
        const auto caller = std::this_thread::get_id();
        bool elsewhere = false;
        // No batch is running, so there are no other jobs to share with. The callback changes a
        // plain vector and a plain bool without a lock, which holds because the parts run on the
        // caller before shareWork returns.
        shareWork(5, [&](size_t part) {
            order.push_back(part);
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
        });
        EXPECT_EQ(order, (std::vector<size_t> { 0, 1, 2, 3, 4 }));
        EXPECT_FALSE(elsewhere);
    }

} // namespace
} // namespace emblo::test
