/*
 * Runs the tool with wrong and right command lines and looks at the exit code and at which stream
 * the text goes to. Wrong usage gives 2 with a message on the error stream, while help and version
 * give 0 with their text on standard output. The last two tests cover output that scripts rely on:
 * no progress text when the streams are captured, and file names that begin with a dash.
 */
#include "CliTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace emblo::test {
namespace {

    TEST(Usage, WrongCommandLinesExitWithTwoAndSayWhy)
    {
        // The cases cover missing and unknown commands, too few or too many paths, and options
        // that do not fit each other or the output's extension. The named files are not created
        // here, so exit code 2 instead of 1 also shows that the command line is judged before a
        // missing file is.
        const std::vector<QStringList> cases {
            {},
            { "frobnicate" },
            { "help", "frobnicate" },
            { "list" },
            { "list", "--bogus", "x.ico" },
            { "extract" },
            { "pack", "only.icl" },
            { "convert", "in.dll" },
            { "convert", "a", "b", "c" },
            { "thumbnail", "in.ico" },
            { "make", "only.ico" },
            { "make", "out.png", "in.png" },
            { "make", "--depth", "16", "out.ico", "in.png" },
            { "make", "--sizes", "16,512", "out.ico", "in.png" },
            { "make", "--sizes", "16,,32", "out.ico", "in.png" },
            { "make", "--name", "N", "out.ico", "in.png" },
            { "make", "--preset", "linux", "out", "in.svg" },
            { "make", "--preset", "macos", "out.ico", "in.svg" },
            { "make", "--preset", "windows", "out.icns", "in.svg" },
            { "make", "--preset", "windows", "--sizes", "16", "out.ico", "in.svg" },
            { "make", "--preset", "favicon", "--classic", "out", "in.svg" },
            { "make", "--classic", "out.ico", "in.svg" },
            { "make", "--palette", "web", "out.ico", "in.png" },
            { "make", "--palette", "vga", "--dither", "out.ico", "in.png" },
        };
        for (const QStringList& arguments : cases) {
            SCOPED_TRACE(arguments.join(' ').toStdString());
            const ToolRun run = runTool(arguments);
            EXPECT_EQ(run.exitCode, 2);
            // Nothing may reach standard output, where a script reading the result would take the
            // message for data.
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_TRUE(run.err.startsWith("emblo-lib: ")) << run.err.toStdString();
        }
    }

    TEST(Usage, HelpForTheToolAndEachCommandAndTheVersion)
    {
        const ToolRun tool = runTool({ "--help" });
        EXPECT_EQ(tool.exitCode, 0);
        EXPECT_TRUE(tool.out.startsWith("Usage: emblo-lib COMMAND"));
        // A new command has to be added to this list by hand, or its help goes unchecked.
        for (const QString& command :
            QStringList { "list", "extract", "pack", "convert", "thumbnail", "make" }) {
            SCOPED_TRACE(command.toStdString());
            // The blanks around the name match its entry in the command list, not a mention of the
            // word inside a sentence.
            EXPECT_TRUE(tool.out.contains("  " + command + " "));
            // Both spellings, `list --help` and `help list`, have to lead to the same kind of
            // help.
            for (const QStringList& arguments :
                { QStringList { command, "--help" }, QStringList { "help", command } }) {
                const ToolRun run = runTool(arguments);
                EXPECT_EQ(run.exitCode, 0);
                EXPECT_TRUE(run.out.startsWith("Usage: emblo-lib " + command + " ")) << run.out.toStdString();
            }
        }
        const ToolRun version = runTool({ "--version" });
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_TRUE(version.out.startsWith("emblo-lib ")) << version.out.toStdString();
    }

    TEST(Usage, NoProgressLineGoesIntoAPipe)
    {
        QStringList files;
        // Twelve inputs, two icon files in turn, give the tool several steps on which it could
        // report progress.
        for (int i = 0; i < 12; ++i)
            files << ownIcon(i % 2 ? "HELP.ico" : "A.ico");
        const ToolRun run = runTool(QStringList { "list" } + files);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }

    TEST(Usage, AFileNamedLikeAnOptionIsTakenAfterTheSeparator)
    {
        const QTemporaryDir temp;
        ASSERT_TRUE(QFile::copy(ownIcon("A.ico"), temp.filePath("-rf.ico")));
        // The second argument is the folder the tool runs in. The file has to be named without a
        // path, since a folder in front would hide the leading dash that the test is about.
        const ToolRun run = runTool({ "list", "--", "-rf.ico" }, temp.path());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith("-rf.ico: ico, 1 icon\n")) << run.out.toStdString();
    }

} // namespace
} // namespace emblo::test
