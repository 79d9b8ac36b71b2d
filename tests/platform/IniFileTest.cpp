/*
 * Tests number parsing on its own and then TIniFile against real files in a temporary folder. Most
 * file tests write exact bytes, change a value or two through TIniFile and compare the whole file
 * afterwards, so a disturbed comment, blank line or line break counts as a failure. No call
 * separates a write from the check of the file, which means that a write must reach the disk
 * before it returns.
 */
#include "platform/IniFile.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace emblo {
namespace {

    // An empty optional means the text is no integer, which keeps a bad value apart from a genuine
    // 0.
    struct IntegerCase {
        const char* text;
        std::optional<int> expected;
    };

    class IniIntegerTest : public ::testing::TestWithParam<IntegerCase> { };

    TEST_P(IniIntegerTest, ReadsHexAfter0xAndDecimalOtherwise)
    {
        const IntegerCase& c = GetParam();
        EXPECT_EQ(parseIniInteger(QString::fromLatin1(c.text)), c.expected) << c.text;
    }

    // The limits of int are accepted and one step beyond is refused. Hex follows the same range:
    // 0xFFFFFFFF is 4294967295 and gives no value instead of wrapping to -1. Blanks around a
    // number are allowed, but a sign after 0x is not.
    INSTANTIATE_TEST_SUITE_P(Cases, IniIntegerTest,
        ::testing::Values(IntegerCase { "0x20", 32 }, IntegerCase { "0X1f", 31 },
            IntegerCase { "0x", std::nullopt }, IntegerCase { "0x-5", std::nullopt },
            IntegerCase { "0x1G", std::nullopt }, IntegerCase { "12", 12 }, IntegerCase { "-12", -12 },
            IntegerCase { " 7 ", 7 }, IntegerCase { "abc", std::nullopt }, IntegerCase { "", std::nullopt },
            IntegerCase { "1.5", std::nullopt },
            IntegerCase { "2147483647", std::numeric_limits<int>::max() },
            IntegerCase { "-2147483648", std::numeric_limits<int>::min() },
            IntegerCase { "2147483648", std::nullopt },
            IntegerCase { "0x7FFFFFFF", std::numeric_limits<int>::max() },
            IntegerCase { "0xFFFFFFFF", std::nullopt },
            IntegerCase { "99999999999999999999999", std::nullopt }));

    // GoogleTest builds a new fixture object for each test, so each starts with an empty folder of
    // its own and no test.ini.
    class IniFileTest : public ::testing::Test {
    protected:
        QString path() const { return dir.filePath(QStringLiteral("test.ini")); }

        // A failed ASSERT leaves just this function, and it requires a void return type. The file
        // is closed on return, so the text is on disk before a TIniFile looks at it.
        void writeText(const QByteArray& text) const
        {
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }

        // A file that cannot be opened reads as empty, so a comparison with the expected text
        // fails instead of the helper.
        QByteArray readText() const
        {
            QFile file(path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }

        QTemporaryDir dir;
    };

    TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt)
    {
        TIniFile ini(path());
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 207), 207);
        EXPECT_EQ(
            ini.ReadString(QStringLiteral("EWindow"), QStringLiteral("Left"), QStringLiteral("d")), u"d");
        ini.WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 5);
        // The write creates both the section and the file, with "\n" as the break when there is no
        // earlier text to take one from.
        EXPECT_EQ(readText(), QByteArray("[EWindow]\nLeft=5\n"));
    }

    // Blanks around the equals sign are not part of key or value, and a bool may be written as
    // hex. A missing key and a missing section both give the caller's default.
    TEST_F(IniFileTest, SectionsAndKeysAreFoundWithoutRegardToCase)
    {
        writeText("[ewindow]\nLEFT = 12\nState=0x1\n");
        const TIniFile ini(path());
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 0), 12);
        EXPECT_TRUE(ini.ReadBool(QStringLiteral("EWINDOW"), QStringLiteral("state"), false));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("EWindow"), QStringLiteral("Top"), -3), -3);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("Left"), 9), 9);
    }

    // The existing key keeps its spelling, so left=3 becomes left=40, and the Left in [Other] is
    // not touched. A new key goes after the section's last entry but before the blank line that
    // closes it. A new section goes to the end with a blank line in front.
    TEST_F(IniFileTest, WritesChangeOnlyTheirOwnLine)
    {
        writeText("; kept comment\n[Other]\nLeft=1\n\n[EWindow]\nSTATE=0\nleft=3\n\n[Last]\nx=y\n");
        TIniFile ini(path());
        ini.WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 40);
        ini.WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Top"), 50);
        ini.WriteString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v"));
        EXPECT_EQ(readText(),
            QByteArray(
                "; kept comment\n[Other]\nLeft=1\n\n[EWindow]\nSTATE=0\nleft=40\nTop=50\n\n[Last]\nx=y\n"
                "\n[New]\nKey=v\n"));
        // A second object sees what the first one stored.
        EXPECT_EQ(TIniFile(path()).ReadInteger(QStringLiteral("ewindow"), QStringLiteral("TOP"), 0), 50);
    }

    TEST_F(IniFileTest, KeepsWindowsLineBreaks)
    {
        writeText("[EWindow]\r\nLeft=1\r\n");
        TIniFile ini(path());
        // The carriage return belongs to the break: left in the value, it would make the text
        // "1\r".
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 0), 1);
        ini.WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Top"), 2);
        EXPECT_EQ(readText(), QByteArray("[EWindow]\r\nLeft=1\r\nTop=2\r\n"));
    }

    // Untouched lines keep their own breaks in a file that mixes them; new lines take the
    // file's first break.
    TEST_F(IniFileTest, KeepsEachLinesBreakInAFileOfMixedBreaks)
    {
        writeText("[EWindow]\r\nLeft=1\r\n\r\n[Other]\nA=1\nB=2\r\n");
        TIniFile ini(path());
        ini.WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 7);
        // Top goes above the blank line and takes "\r\n", the first break in the file, although a
        // later line ends in "\n".
        ini.WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Top"), 8);
        EXPECT_EQ(readText(), QByteArray("[EWindow]\r\nLeft=7\r\nTop=8\r\n\r\n[Other]\nA=1\nB=2\r\n"));
    }

    TEST_F(IniFileTest, AFailedWriteReportsTheFileAndChangesNothing)
    {
        // A folder that is a regular file cannot hold the settings file, whoever runs the test.
        writeText("[EWindow]\nLeft=1\n");
        const QString unreachable = path() + QStringLiteral("/settings.ini");
        TIniFile ini(unreachable);
        test::expectError<EIniFileException>(
            [&] { ini.WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 2); },
            QStringLiteral("Unable to write to ") + unreachable);
        // The default comes back, not the 2 that failed to be stored, so the object does not hold
        // on to a value that never reached the disk.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 7), 7);
        EXPECT_EQ(readText(), QByteArray("[EWindow]\nLeft=1\n"));
    }

} // namespace
} // namespace emblo
