// Every writer replaces its target in one step. Two ways of breaking a save prove it:
// the saving process is killed at random moments, and the process may not write more
// than a few bytes (RLIMIT_FSIZE). Afterwards the target holds the old bytes or the
// complete new ones, and a refused save says so and leaves nothing behind.

#include "TestSupport.h"

#include "cli/OutputFile.h"
#include "editor/EditorIcoWriter.h"
#include "editor/IconComposer.h"
#include "icons/AdvancedIcon.h"
#include "library/IconLibrary.h"
#include "platform/IniFile.h"
#include "platform/Streams.h"
#include "shared/Bitmap.h"
#include "shared/GifExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace emblo {
namespace {

    // Fills a picture with a pattern, so the saved bytes are not all alike.
    TBitmap patterned(int width, int height)
    {
        TBitmap picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.Image().setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x ^ y) * 3) & 0xFF));
        // The pixels went straight into the image and not through the canvas, so the bitmap has to
        // be told of the change.
        picture.Modified();
        return picture;
    }

    // The same seed gives the same bytes in each call and in each process. The tests rely on this:
    // a save in a child must produce exactly the bytes of the reference save made in the parent.
    QByteArray pseudoRandomBytes(qsizetype size, uint32_t seed)
    {
        std::mt19937 random(seed);
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random() & 0xFF);
        return bytes;
    }

    // Four images of 400000 bytes make an icon of about 1.6 MB, so writing it takes long enough
    // for a kill to land in the middle. The image number is the seed, which makes the four differ
    // from each other yet come out the same on each call.
    std::unique_ptr<TAdvancedIcon> bigIcon()
    {
        auto icon = std::make_unique<TAdvancedIcon>();
        for (uint32_t i = 0; i < 4; ++i) {
            TIconImageInfo info;
            info.Width = info.Height = 0;
            info.BytesInRes = 400000;
            icon->Images().Add(std::make_unique<TIconImage>(info, pseudoRandomBytes(400000, i)));
        }
        return icon;
    }

    // The save under test changes only Left, from 1 to 42; the other lines have to come through.
    // With 40000 lines the text is about 1.8 MB. One arg() call fills both places marked %1.
    QString iniText(int lines)
    {
        QString text = QStringLiteral("[EWindow]\nLeft=1\nTop=2\n[Kept]\n");
        for (int i = 0; i < lines; ++i)
            text += QStringLiteral("Key%1=value number %1 that must survive\n").arg(i);
        return text;
    }

    // One writer: what the target holds before, and the save that replaces it.
    struct Writer {
        const char* name;
        std::function<QByteArray()> oldBytes;
        std::function<void(const QString&)> save;
        const char* refusal; // the error of a save that cannot be stored; %1: the path
    };

    // Shared by the writers whose refusal reads alike; the INI writer has its own sentence.
    const char* const kBeyondTheLimit
        = "Cannot create file %1: it would be larger than the system allows a file to be.";

    // The index in this list is the test parameter, and the list is built afresh wherever it is
    // needed, so its order and content must not vary between calls. A new writer must save more
    // than the 512 bytes the limit test allows, or its save would not be refused there. The
    // lambdas capture the old bytes by copy because they outlive this function.
    std::vector<Writer> writers()
    {
        const QByteArray someOldFile = pseudoRandomBytes(3000, 99);
        return {
            { "icon .ico", [=] { return someOldFile; },
                [](const QString& path) { bigIcon()->SaveToFile(path); }, kBeyondTheLimit },
            { "editor .ico", [=] { return someOldFile; },
                [](const QString& path) { SaveEditorIcon(path, ComposeIcon(patterned(32, 32)), true); },
                kBeyondTheLimit },
            { ".icl", [=] { return someOldFile; },
                [](const QString& path) {
                    TIconLibrary library;
                    library.Icons.AddIcon(QStringLiteral("big"), bigIcon());
                    library.SaveToFile(path);
                },
                kBeyondTheLimit },
            { "BMP", [=] { return someOldFile; },
                [](const QString& path) { patterned(700, 700).SaveToFile(path); }, kBeyondTheLimit },
            { "GIF", [=] { return someOldFile; },
                [](const QString& path) { SaveAsGif(patterned(500, 500), path, true); }, kBeyondTheLimit },
            { "INI", [] { return iniText(40000).toUtf8(); },
                [](const QString& path) {
                    // Unlike the other entries, this one changes a part of what it finds, so its
                    // old bytes have to be real INI text and not random ones.
                    TIniFile(path).WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 42);
                },
                "Unable to write to %1" },
            { "emblo-lib output", [=] { return someOldFile; },
                [](const QString& path) { writeOutputBytes(path, true, pseudoRandomBytes(2000000, 7)); },
                kBeyondTheLimit },
        };
    }

    // Hidden and System are asked for too, because a leftover temporary file could have a name
    // starting with a dot, which a plain listing leaves out.
    QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Works out the old and the new content of one writer, so that a test only has to compare the
    // target with these two.
    class InterruptedSave : public testing::TestWithParam<size_t> {
    protected:
        void SetUp() override
        {
            writer_ = writers()[GetParam()];
            ASSERT_TRUE(folder_.isValid());
            target_ = folder_.filePath(QStringLiteral("target"));
            old_ = writer_.oldBytes();
            // The bytes a save that finishes leaves, from a save that nothing disturbs.
            const QString reference = folder_.filePath(QStringLiteral("reference"));
            // The reference starts from the old bytes, as the target will, because the INI result
            // depends on what was in the file before.
            SaveBytesAtomically(reference, old_);
            writer_.save(reference);
            new_ = ReadWholeFile(reference);
            // The limit test expects the target to be the only file in the folder, so the
            // reference must be gone by then.
            QFile::remove(reference);
            // With equal contents nobody could tell a save that happened from one that did not.
            ASSERT_NE(new_, old_);
        }

        void restoreOld() { SaveBytesAtomically(target_, old_); }

        // Runs the save in a child process; returns its pid.
        pid_t startSave(const std::function<void()>& beforeSave = {})
        {
            // The child inherits the fixture as it stands, and leaves through _exit on both paths.
            // A normal exit would run the test program's exit handlers a second time. The caller
            // has to wait for the returned pid, or the ended child stays in the process table.
            const pid_t child = fork();
            if (child == 0) {
                if (beforeSave)
                    beforeSave();
                try {
                    writer_.save(target_);
                } catch (...) {
                    _exit(1);
                }
                _exit(0);
            }
            return child;
        }

        Writer writer_;
        QTemporaryDir folder_;
        QString target_;
        QByteArray old_;
        QByteArray new_;
    };

    TEST_P(InterruptedSave, AKilledSaveLeavesTheOldFileOrTheWholeNewOne)
    {
        // How long one undisturbed save takes in a child; the kills fall within that.
        restoreOld();
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        waitpid(startSave(), &status, 0);
        const auto took
            = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        // If the undisturbed save failed, the old file would survive each kill and the loop would
        // prove nothing.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        std::mt19937 random(uint32_t(GetParam()) + 1);
        // The range goes a fifth beyond the measured time: a save that took 10000 microseconds
        // gets delays from 0 to 12000. Some kills can thus come after the save is done. At least 1
        // keeps the range from being empty.
        std::uniform_int_distribution<long> delay(0, std::max<long>(1, long(took.count()) * 6 / 5));
        int keptOld = 0, gotNew = 0;
        constexpr int kKills = 29; // about 200 over all writers
        for (int i = 0; i < kKills; ++i) {
            restoreOld();
            const pid_t child = startSave();
            usleep(useconds_t(delay(random)));
            kill(child, SIGKILL);
            // Waiting comes before reading, so the child is surely gone and cannot change the
            // target any more. A child that had already finished keeps its pid until this call, so
            // the kill cannot hit some other process.
            waitpid(child, &status, 0);
            const QByteArray now = ReadWholeFile(target_);
            ASSERT_TRUE(now == old_ || now == new_)
                << writer_.name << ": kill " << i << " left " << now.size() << " bytes";
            (now == old_ ? keptOld : gotNew)++;
        }
        // Recorded but not checked, since how the kills divide depends on the machine's timing.
        RecordProperty("kept_old", keptOld);
        RecordProperty("got_new", gotNew);
    }

    TEST_P(InterruptedSave, ASaveBeyondTheFileSizeLimitFailsClearlyAndKeepsTheOldFile)
    {
        restoreOld();
        // The child cannot report through test assertions, as those would be recorded in its own
        // copy of the program; it sends the error text through this pipe.
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            // Over the limit a write fails with EFBIG instead of ending the process.
            signal(SIGXFSZ, SIG_IGN);
            // Far below what the writers produce. It is set in the child only, so the parent can
            // still write files of any size, and it applies to files, so the message still fits
            // through the pipe.
            const rlim_t limit = 512;
            const rlimit small { limit, limit };
            setrlimit(RLIMIT_FSIZE, &small);
            QByteArray message;
            // A save that wrongly succeeds leaves the message empty, which the parent's comparison
            // then reports.
            try {
                writer_.save(target_);
            } catch (const Exception& error) {
                message = error.message().toUtf8();
            }
            [[maybe_unused]] const ssize_t written
                = write(pipeEnds[1], message.constData(), size_t(message.size()));
            _exit(0);
        }
        // The parent's copy of the writing end has to be closed, or the read loop below would wait
        // forever for the end of the data.
        close(pipeEnds[1]);
        QByteArray message;
        char buffer[512];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            message.append(buffer, got);
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);

        EXPECT_EQ(QString::fromUtf8(message),
            QString::fromUtf8(writer_.refusal).arg(QDir::toNativeSeparators(target_)));
        EXPECT_EQ(ReadWholeFile(target_), old_);
        EXPECT_EQ(filesIn(folder_.path()), QStringList { QStringLiteral("target") });
    }

    INSTANTIATE_TEST_SUITE_P(EveryWriter, InterruptedSave, testing::Range(size_t(0), writers().size()),
        [](const testing::TestParamInfo<size_t>& testCase) {
            // Test names may hold only letters, digits and underscores, so "icon .ico" becomes
            // "icon__ico". The results must stay different from one another, or the suite cannot
            // be registered.
            std::string name = writers()[testCase.param].name;
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c)))
                    c = '_';
            return name;
        });

} // namespace
} // namespace emblo
