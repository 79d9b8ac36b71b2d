#include "CliTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace emblo::test {
namespace {

    TEST(Usage, WrongCommandLinesExitWithTwoAndSayWhy)
    {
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
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_TRUE(run.err.startsWith("emblo-lib: ")) << run.err.toStdString();
        }
    }

    TEST(Usage, HelpForTheToolAndEachCommandAndTheVersion)
    {
        const ToolRun tool = runTool({ "--help" });
        EXPECT_EQ(tool.exitCode, 0);
        EXPECT_TRUE(tool.out.startsWith("Usage: emblo-lib COMMAND"));
        for (const QString& command :
            QStringList { "list", "extract", "pack", "convert", "thumbnail", "make" }) {
            SCOPED_TRACE(command.toStdString());
            EXPECT_TRUE(tool.out.contains("  " + command + " "));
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
        const ToolRun run = runTool({ "list", "--", "-rf.ico" }, temp.path());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith("-rf.ico: ico, 1 icon\n")) << run.out.toStdString();
    }

    // A Latin-1 name, made here, handed over as the bytes it is (QProcess would encode
    // it as UTF-8): as text it would name another file, so the command line is refused
    // with the name, not answered with "there is no such file".
    TEST(Usage, ANameThatIsNotUtf8IsRefusedAsSuch)
    {
        QTemporaryDir dir;
        const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xe9.ico";
        QFile file(dir.filePath(QStringLiteral("x")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_EQ(::rename(QFile::encodeName(file.fileName()).constData(), name.constData()), 0);
        QProcess shell;
        shell.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        shell.start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("exec \"$0\" list \"$(printf '%s\\351.ico' \"$1\")\""),
                QStringLiteral(EMBLO_BIN_DIR "/emblo-lib"), dir.path() + QStringLiteral("/caf") });
        ASSERT_TRUE(shell.waitForFinished(60000));
        EXPECT_EQ(shell.exitCode(), 2);
        const QString err = QString::fromUtf8(shell.readAllStandardError());
        EXPECT_TRUE(err.startsWith(
            QStringLiteral("emblo-lib: The name %1 is not UTF-8 text").arg(QFile::decodeName(name))))
            << err.toStdString();
    }

} // namespace
} // namespace emblo::test
