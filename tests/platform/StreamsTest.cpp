/*
 * Checks the memory and file streams, and the save that replaces a file in one step, by the bytes
 * that end up in memory or on disk. The stream tests write, seek and read, then compare bytes and
 * provoke the read, write and open errors with their exact text. The save tests first put
 * something at the target in a temporary folder, save over it, and then look at both the target
 * and its neighbours. Plain QFile reads the results back where it can, so the code under test does
 * not vouch for itself.
 */
#include "platform/Streams.h"
#include "TestSupport.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace emblo {
namespace {

    // Gives empty bytes when the file cannot be opened, so a missing file and an empty one look
    // alike; the tests therefore compare with content that is not empty.
    QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Must return void, because ASSERT_TRUE leaves the function with a bare return. That ends only
    // this helper, not the test that called it. The file is flushed and closed when f goes out of
    // scope.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TEST(MemoryStream, WritesFieldsLittleEndianAndReadsThemBack)
    {
        TMemoryStream s;
        s.WriteU8(0xAB);
        s.WriteU16(0x1234);
        s.WriteU32(0xDEADBEEF);
        // Low byte first: AB, then 0x1234 as 34 12, then 0xDEADBEEF as EF BE AD DE.
        EXPECT_EQ(s.Bytes(), QByteArray::fromHex("ab3412efbeadde"));
        // Skips the single byte AB, so the six bytes left are the two wider fields, and reading
        // them ends at 1 + 6 = 7.
        s.SetPosition(1);
        char back[6] = {};
        s.ReadBuffer(back, 6);
        EXPECT_EQ(QByteArray(back, 6), QByteArray::fromHex("3412efbeadde"));
        EXPECT_EQ(s.Position(), 7);
    }

    TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros)
    {
        TMemoryStream s;
        s.WriteU8(1);
        // Moves from position 1 to 3, beyond the single byte held. The next write lands there, and
        // bytes 1 and 2 have to become zeros.
        s.Seek(2, SeekOrigin::Current);
        s.WriteU8(2);
        EXPECT_EQ(s.Bytes(), QByteArray::fromHex("01000002"));
        // Two back from the end of four bytes is position 2, so the field replaces 00 02 and the
        // size stays 4.
        s.Seek(-2, SeekOrigin::End);
        s.WriteU16(0xFFFF); // overwrites in place
        EXPECT_EQ(s.Bytes(), QByteArray::fromHex("0100ffff"));
    }

    TEST(MemoryStream, ShortReadsThrowTheReadError)
    {
        TMemoryStream s(QByteArray::fromHex("010203"));
        // One byte is left here, so a request for two has to throw rather than hand over half of
        // it.
        s.SetPosition(2);
        char two[2] = {};
        test::expectError<EReadError>([&] { s.ReadBuffer(two, 2); }, QStringLiteral("Stream read error"));
        // After the failed read the stream is still usable: going back to 0 and asking for exactly
        // the three bytes held succeeds, so reading right up to the end is no error.
        s.SetPosition(0);
        char three[3] = {};
        s.ReadBuffer(three, 3);
        EXPECT_EQ(QByteArray(three, 3), QByteArray::fromHex("010203"));
    }

    TEST(FileStream, ReadsAWholeFileAndRefusesWrites)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("in.bin");
        writeFile(path, QByteArray::fromHex("0102030405"));
        TFileStream s(path, TFileStream::Mode::OpenRead);
        EXPECT_EQ(s.Size(), 5);
        s.SetPosition(3);
        char two[2] = {};
        s.ReadBuffer(two, 2);
        EXPECT_EQ(QByteArray(two, 2), QByteArray::fromHex("0405"));
        // A stream opened for reading refuses the write itself, and the file is read again
        // afterwards to show that its bytes did not change.
        test::expectError<EWriteError>([&] { s.WriteU8(1); }, QStringLiteral("Stream write error"));
        EXPECT_EQ(fileBytes(path), QByteArray::fromHex("0102030405"));
    }

    TEST(FileStream, MissingFileGivesTheOpenMessage)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("missing.ico");
        test::expectError<EFOpenError>([&] { TFileStream s(path, TFileStream::Mode::OpenRead); },
            QStringLiteral("Cannot open file ") + path);
    }

    TEST(FileStream, CreatedFileAppearsOnlyOnCommit)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bin");
        writeFile(path, "old");
        {
            TFileStream s(path, TFileStream::Mode::Create);
            // 0x64636261 stored low byte first is 61 62 63 64, the text "abcd" expected after the
            // commit.
            s.WriteU32(0x64636261);
            // Written but not committed: a reader of the path still gets the old content at this
            // point.
            EXPECT_EQ(fileBytes(path), QByteArray("old"));
            s.Commit();
        }
        EXPECT_EQ(fileBytes(path), QByteArray("abcd"));
    }

    TEST(SaveBytesAtomically, ReplacesTheFileOrFailsWithTheCreateMessage)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ico");
        // Longer than the new content on purpose of the check: if the file were overwritten in
        // place without being cut, the tail of the old text would remain.
        writeFile(path, "a much longer old content");
        SaveBytesAtomically(path, "new");
        EXPECT_EQ(fileBytes(path), QByteArray("new"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "a.ico" }); // no temporary left

        const QString unreachable = dir.filePath("no-such-folder/b.ico");
        test::expectError<EFCreateError>([&] { SaveBytesAtomically(unreachable, "x"); },
            QStringLiteral("Cannot create file ") + unreachable
                + QStringLiteral(": there is no such folder."));
    }

    // Each failed save says why, after the create message; what was at the name stays.
    TEST(SaveBytesAtomically, AFailedSaveSaysWhy)
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("plain"), "old");
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
        const QString pipe = dir.filePath("pipe");
        // A named pipe is a case where opening for writing would wait for a reader, so the save
        // has to find out what the target is before it opens it that way.
        ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(pipe, dir.filePath("link-to-pipe")));
        // The names are relative to the temporary folder. The last one, 300 letters, is beyond the
        // 255 bytes that common file systems allow for one name.
        const struct {
            QString name;
            const char* reason;
        } cases[] = {
            { "no-such-folder/a.ico", "there is no such folder" },
            { "plain/a.ico", "a part of its path is not a folder" },
            { "folder", "it is a folder" },
            { "pipe", "it is not a regular file" },
            { "link-to-pipe", "it is not a regular file" },
            { QString(300, u'n'), "its name is longer than the system allows" },
        };
        for (const auto& c : cases) {
            const QString path = dir.filePath(c.name);
            test::expectError<EFCreateError>([&] { SaveBytesAtomically(path, "new"); },
                QStringLiteral("Cannot create file %1: %2.").arg(path, QLatin1String(c.reason)));
        }
        EXPECT_EQ(fileBytes(dir.filePath("plain")), QByteArray("old"));
        // The pipe must still be a pipe, and the link must still lead to it: a rename over either
        // would have put a regular file there.
        struct stat status { };
        ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
        EXPECT_EQ(QFileInfo(dir.filePath("link-to-pipe")).symLinkTarget(), pipe);
    }

    // Qt's save file would write "caf\uFFFD.ico"; the file keeps its own bytes, and a
    // replaced one its permissions.
    TEST(SaveBytesAtomically, ANameThatIsNotTextIsWrittenUnderItsOwnBytes)
    {
        QTemporaryDir dir;
        // The byte E9 followed by a dot is not valid UTF-8, so this name has no exact form as
        // ordinary text. The raw bytes go to the system calls, and the QString made from them goes
        // to the code under test.
        const QByteArray path = QFile::encodeName(dir.path()) + "/caf\xe9.ico";
        const QString name = fileNameFromBytes(path);
        SaveBytesAtomically(name, "first");
        // Set between the two saves, so the mode found after the second one must have been carried
        // over from the replaced file.
        ASSERT_EQ(::chmod(path.constData(), 0640), 0);
        SaveBytesAtomically(name, "second");
        // Qt lists no such name, and cannot remove it; the standard library keeps bytes.
        const std::filesystem::path folder(QFile::encodeName(dir.path()).toStdString());
        // Holds the folder's complete listing, so it proves two things at once: the name kept its
        // byte, and no temporary file stayed beside it.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().native());
        EXPECT_EQ(names, std::vector<std::string> { "caf\xe9.ico" });
        EXPECT_EQ(ReadWholeFile(name), QByteArray("second"));
        struct stat status { };
        ASSERT_EQ(::stat(path.constData(), &status), 0);
        // The mask drops the file type bits and keeps the permission bits, with set-user-ID,
        // set-group-ID and sticky among them.
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        test::expectError<EFCreateError>([&] { SaveBytesAtomically(name + QStringLiteral("/x"), "new"); },
            QStringLiteral("Cannot create file %1/x: a part of its path is not a folder.").arg(name));
        // A link keeps leading to the file, which gets the new bytes.
        const QByteArray link = QFile::encodeName(dir.path()) + "/link\xff.ico";
        // The link's target is relative, so it is resolved from the folder the link lies in, not
        // from the working directory.
        ASSERT_EQ(::symlink("caf\xe9.ico", link.constData()), 0);
        SaveBytesAtomically(fileNameFromBytes(link), "third");
        EXPECT_EQ(ReadWholeFile(name), QByteArray("third"));
        EXPECT_TRUE(std::filesystem::is_symlink(link.toStdString()));
        // Both entries go by hand, so the folder is empty by the time QTemporaryDir deletes it.
        std::filesystem::remove(link.toStdString());
        std::filesystem::remove(path.toStdString());
    }

    // Failures a test cannot bring about on demand, in the words the user reads.
    TEST(SaveBytesAtomically, ReasonsForAFullDiskAndAReadOnlyFolder)
    {
        EXPECT_EQ(createFailureReason(ENOSPC), QStringLiteral("the disk is full"));
        // A used-up quota is told to the user in the same words as a full disk.
        EXPECT_EQ(createFailureReason(EDQUOT), QStringLiteral("the disk is full"));
        EXPECT_EQ(createFailureReason(EROFS), QStringLiteral("the folder is read-only"));
        EXPECT_EQ(
            createFailureReason(EACCES), QStringLiteral("there is no permission to write in the folder"));
        // ENXIO stands for the codes without a sentence of their own: the system's own text is
        // quoted instead.
        EXPECT_EQ(createFailureReason(ENXIO),
            QStringLiteral("the system reported \"%1\"").arg(QString::fromLocal8Bit(strerror(ENXIO))));
    }

    TEST(SaveBytesAtomically, TargetThatCannotBeReplacedStaysWhole)
    {
        // A folder in the file's place cannot be replaced by a file, even by root, who
        // ignores permissions: the save fails and what was there stays.
        QTemporaryDir dir;
        const QString target = dir.filePath("folder.ico");
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ico"));
        // A file inside makes the folder non-empty, and its bytes show afterwards that the folder
        // was not emptied or swapped.
        writeFile(target + "/inside", "old bytes");
        EXPECT_THROW(SaveBytesAtomically(target, "new"), EFCreateError);
        EXPECT_EQ(fileBytes(target + "/inside"), QByteArray("old bytes"));
        // Lists folders as well as files, so a temporary file left beside the target would show up
        // as a second entry.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList { "folder.ico" });
    }

} // namespace
} // namespace emblo
