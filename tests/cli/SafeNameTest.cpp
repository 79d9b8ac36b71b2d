/*
 * Checks how icon names are turned into file names. A table compares safeFileName's result with
 * the expected name for one raw name at a time, and two further tests cover names cut at the byte
 * limit. The UniqueNames tests pass a series of names through one object, whose answers depend on
 * the names taken before, so the order of their calls is part of what they check.
 */
#include "cli/SafeName.h"
#include "CliTestSupport.h"

namespace emblo::test {
namespace {

    struct NameCase {
        // Used as the test's name, so it has to be unique and is written with underscores instead
        // of blanks.
        const char* name;
        QString raw;
        QString safe;
    };

    // GoogleTest finds this function by the argument's type and prints the case's name on a
    // failure instead of the struct's raw bytes.
    void PrintTo(const NameCase& c, std::ostream* out)
    {
        *out << c.name;
    }

    class SafeNameCases : public ::testing::TestWithParam<NameCase> { };

    TEST_P(SafeNameCases, BecomesTheExpectedName)
    {
        EXPECT_EQ(safeFileName(GetParam().raw), GetParam().safe);
    }

    // A run of dots inside a name becomes one underscore and each separator another: "../x" gives
    // "__x", and "..\..\evil" gives four underscores before "evil". A single dot or dash in front
    // is dropped instead, and a name with nothing in it becomes "icon".
    INSTANTIATE_TEST_SUITE_P(Names, SafeNameCases,
        ::testing::Values(NameCase { "plain", "MAINICON", "MAINICON" }, NameCase { "number", "7", "7" },
            NameCase { "spaces_inside_stay", "Icon 12", "Icon 12" }, NameCase { "parent", "../x", "__x" },
            NameCase { "only_dots", "..", "_" }, NameCase { "slash", "a/b", "a_b" },
            NameCase { "backslash", "..\\..\\evil", "____evil" }, NameCase { "empty", "", "icon" },
            NameCase { "leading_dash", "-rf", "rf" }, NameCase { "leading_dot", ".hidden", "hidden" },
            NameCase { "dots_inside", "a..b", "a_b" },
            NameCase { "trailing_dots_and_blanks", "name. . ", "name" },
            NameCase { "controls", QStringLiteral("bell\x07\nline\x7f"), "bell__line_" },
            NameCase { "windows_forbidden", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h" },
            NameCase { "letters_kept", QStringLiteral(u"Ünïcode ✓"), QStringLiteral(u"Ünïcode ✓") },
            NameCase { "device_name", "con", "_con" },
            NameCase { "device_name_with_extension", "LPT1.txt", "_LPT1.txt" },
            NameCase { "device_prefix_is_a_plain_name", "CONSOLE", "CONSOLE" },
            NameCase { "lone_surrogate", QString(QChar(0xD800)) + "x", "_x" }),
        [](const ::testing::TestParamInfo<NameCase>& testCase) { return std::string(testCase.param.name); });

    TEST(SafeName, LongNamesAreCutWithinTheByteLimitAtACharacterBoundary)
    {
        // The limit counts UTF-8 bytes, not characters; for plain letters the two are the same.
        EXPECT_EQ(safeFileName(QString(300, QLatin1Char('A'))), QString(kMaxSafeNameBytes, QLatin1Char('A')));
        // Two-byte characters: 60 of them fill 120 bytes exactly.
        const QString umlauts(300, QChar(0x00FC));
        EXPECT_EQ(safeFileName(umlauts), QString(kMaxSafeNameBytes / 2, QChar(0x00FC)));
        // A pair of surrogates is never split: 4 bytes each, so 30 pairs fit.
        QString emoji;
        // 100 characters of 4 bytes make 400 bytes, well past the limit.
        for (int i = 0; i < 100; ++i)
            emoji += QString::fromUcs4(U"\U0001F600", 1);
        const QString cut = safeFileName(emoji);
        EXPECT_EQ(cut.toUtf8().size(), kMaxSafeNameBytes);
        // Ending in a high surrogate would mean that the cut had separated a pair.
        EXPECT_FALSE(cut.back().isHighSurrogate());
    }

    TEST(SafeName, ACutThatEndsInADotLosesIt)
    {
        // 119 letters and ".tail" make 124 bytes. The cut at 120 leaves the dot as the last
        // character, so trailing dots have to be removed after the cut as well.
        const QString name = QString(kMaxSafeNameBytes - 1, QLatin1Char('A')) + QStringLiteral(".tail");
        EXPECT_EQ(safeFileName(name), QString(kMaxSafeNameBytes - 1, QLatin1Char('A')));
    }

    TEST(UniqueNames, TakenNamesGetTheFirstFreeSuffixRegardlessOfCase)
    {
        UniqueNames names;
        EXPECT_EQ(names.take("dup", ".ico"), "dup.ico");
        EXPECT_EQ(names.take("dup", ".ico"), "dup-2.ico");
        // The count goes on across upper and lower case, as some file systems treat both spellings
        // as one name, while the result keeps the spelling asked for.
        EXPECT_EQ(names.take("DUP", ".ico"), "DUP-3.ico");
        // Another extension makes another file name, so "dup" is free again here.
        EXPECT_EQ(names.take("dup", ".png"), "dup.png");
        // A name that looks like a suffixed one is itself taken and then skipped.
        EXPECT_EQ(names.take("dup-4", ".ico"), "dup-4.ico");
        // -2 and -3 were given out and -4 was taken directly, which leaves -5.
        EXPECT_EQ(names.take("dup", ".ico"), "dup-5.ico");
    }

    // Each repeat starts where the last one stopped: 20 000 icons of one name would
    // take minutes if every take searched again from "-2".
    TEST(UniqueNames, ManyRepeatsOfOneNameCountOnwards)
    {
        UniqueNames names;
        names.take("many-3", ".ico");
        QString last;
        for (int i = 0; i < 20000; ++i)
            last = names.take(i % 2 ? "MANY" : "many", ".ico");
        EXPECT_EQ(last, "MANY-20001.ico"); // "many", then -2, -4, ... -20001: -3 was taken first
        // The loop stopped at 20001, so this name is still free; taking it makes the next repeat
        // step over it to 20003.
        EXPECT_EQ(names.take("many-20002", ".ico"), "many-20002.ico");
        EXPECT_EQ(names.take("many", ".ico"), "many-20003.ico");
    }

} // namespace
} // namespace emblo::test
