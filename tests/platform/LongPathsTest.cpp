/*
 * Exercises the path-based file calls on a folder whose full name is longer than PATH_MAX, so that
 * handing the whole name to the system in one call fails. The fixture builds the folder level by
 * level and keeps a descriptor on the deepest one. Tests then work from two ends: the code under
 * test gets the long name, while the same leaf is planted, read back or checked through the
 * descriptor, so a mistake in handling long names cannot hide itself.
 */
#include "TestSupport.h"
#include "platform/AtomicReplace.h"
#include "platform/ByteSource.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"
#include "platform/PathCalls.h"
#include "platform/Streams.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emblo {
namespace {

    // A folder deeper than PATH_MAX, made and read here with the system's own *at calls,
    // apart from the code under test. rm -rf removes it; QTemporaryDir cannot.
    class LongPaths : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(temp_.isValid());
            temp_.setAutoRemove(false);
            deep_ = temp_.path();
            int folder = ::open(QFile::encodeName(deep_).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            const QByteArray part(200, 'd');
            // Each level is made relative to its parent's descriptor, so the system sees only a
            // 200-byte name. With the slash a level adds 201 bytes, and 25 levels add 5025, past a
            // PATH_MAX of 4096.
            for (int i = 0; i < 25; ++i) {
                ASSERT_EQ(::mkdirat(folder, part.constData(), 0700), 0);
                const int next = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                ::close(folder);
                ASSERT_GE(next, 0);
                folder = next;
                deep_ += QLatin1Char('/') + QString::fromLatin1(part);
            }
            // Set only once every level exists; a setup that stops earlier leaves -1, which
            // TearDown's close merely rejects.
            deepFolder_ = folder;
            ASSERT_GT(bytesOfFileName(deep_).size(), PATH_MAX);
        }

        void TearDown() override
        {
            ::close(deepFolder_);
            QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-rf"), temp_.path() });
        }

        // O_EXCL makes planting fail if the leaf is already there, so a test cannot mistake older
        // content for its own.
        void plant(const char* leaf, const QByteArray& bytes)
        {
            const int descriptor = ::openat(deepFolder_, leaf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(descriptor, 0);
            ASSERT_EQ(::write(descriptor, bytes.constData(), size_t(bytes.size())), bytes.size());
            ::close(descriptor);
        }

        // Gives "(missing)" for any failed open and an empty array for a failed read. At most 256
        // bytes come back, enough for the short texts used here.
        QByteArray planted(const char* leaf)
        {
            const int descriptor = ::openat(deepFolder_, leaf, O_RDONLY | O_CLOEXEC);
            if (descriptor < 0)
                return "(missing)";
            char buffer[256];
            const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            ::close(descriptor);
            return QByteArray(buffer, qsizetype(std::max<ssize_t>(got, 0)));
        }

        QTemporaryDir temp_;
        QString deep_;
        int deepFolder_ = -1;
    };

    TEST_F(LongPaths, AFileDeeperThanPathMaxIsRead)
    {
        // The byte 0xE9 followed by a dot is not valid UTF-8, so the name only matches if
        // fileNameFromBytes and the calls below keep the raw bytes intact.
        plant("caf\xe9.ico", "icon bytes");
        const QString name = deep_ + fileNameFromBytes("/caf\xe9.ico");
        const std::shared_ptr<FileSource> source = FileSource::open(name);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->read(0, 10), std::optional<QByteArray>("icon bytes"));
        EXPECT_EQ(ReadWholeFile(name), QByteArray("icon bytes"));
        struct stat status { };
        ASSERT_EQ(fileStatus(name, status), 0);
        EXPECT_EQ(status.st_size, 10);
    }

    // A missing file deep down is missing, not "too long"; a part longer than NAME_MAX is.
    TEST_F(LongPaths, FailuresGiveTheRealReason)
    {
        EXPECT_EQ(openFailureReason(deep_ + QStringLiteral("/missing.ico")),
            QStringLiteral("there is no such file"));
        // 300 characters exceed NAME_MAX (255), so no splitting of the path can make this part
        // acceptable.
        EXPECT_EQ(openFailureReason(deep_ + QLatin1Char('/') + QString(300, u'n')),
            QStringLiteral("its name is longer than the system allows"));
        EXPECT_EQ(openFailureReason(deep_), QStringLiteral("it is a folder"));
        test::expectError<ENotRegularFile>(
            [&] { openSource(deep_); }, QStringLiteral("Cannot open file %1: it is a folder.").arg(deep_));
    }

    TEST_F(LongPaths, FilesAreWrittenReplacedAndRemoved)
    {
        const QString name = deep_ + fileNameFromBytes("/out\xe9.ico");
        SaveBytesAtomically(name, "first");
        EXPECT_EQ(planted("out\xe9.ico"), QByteArray("first"));
        SaveBytesAtomically(name, "second");
        EXPECT_EQ(planted("out\xe9.ico"), QByteArray("second"));
        EXPECT_EQ(replaceAtomically(name, "third", FlushFirst::No), 0);
        EXPECT_EQ(planted("out\xe9.ico"), QByteArray("third"));
        EXPECT_EQ(removeFile(name), 0);
        EXPECT_EQ(planted("out\xe9.ico"), QByteArray("(missing)"));
    }

    TEST_F(LongPaths, FoldersAreMadeDownToTheLastPart)
    {
        const QString folder = deep_ + fileNameFromBytes("/new\xe9/inner");
        ASSERT_EQ(makeFolders(folder), 0);
        EXPECT_EQ(makeFolders(folder), 0); // there already
        struct stat status { };
        ASSERT_EQ(::fstatat(deepFolder_, "new\xe9/inner", &status, 0), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        plant("plain", "x");
        // Cleared first so that the value checked below comes from makeFolders: a plain file
        // stands where a parent folder is needed.
        errno = 0;
        EXPECT_NE(makeFolders(deep_ + QStringLiteral("/plain/sub")), 0);
        EXPECT_EQ(errno, ENOTDIR);
    }

} // namespace
} // namespace emblo
