// What a writing command does to what already stands at its output name: a link
// planted there is replaced as a link, never written through; a file-size limit
// makes the write fail with a message instead of ending the tool silently.

#include "CliTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace emblo::test {
namespace {

    // The ASSERT macros return from this helper alone, so after a failure here the calling test
    // still runs on. The file is closed when the function returns, so its bytes are in place
    // before a test starts the tool.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // One writing command: its arguments given the output folder, and the name it writes there.
    struct Writer {
        // Becomes the last part of the generated test name, so it has to be unique and made of
        // characters GoogleTest accepts there.
        const char* name;
        // A plain function pointer: the lambdas in the table can capture nothing, and the test's
        // own folder reaches them as the argument.
        QStringList (*arguments)(const QString& folder);
        // Has to match what `arguments` makes the command write, or the tests plant their link at
        // a name the command does not touch. For extract the name follows from the input, A.ico.
        const char* output;
    };

    // `--force` stands as an element of its own in each list, because the test without force takes
    // it out again by comparing whole elements.
    const Writer kWriters[] = {
        { "extract",
            [](const QString& folder) {
                return QStringList { "extract", "--force", "-o", folder, ownIcon("A.ico") };
            },
            "A.ico" },
        { "pack",
            [](const QString& folder) {
                return QStringList { "pack", "--force", folder + "/out.icl", ownIcon("A.ico") };
            },
            "out.icl" },
        { "convert",
            [](const QString& folder) {
                return QStringList { "convert", "--force", fixturePath("pe/groups32.dll"),
                    folder + "/out.icl" };
            },
            "out.icl" },
    };

    class OutputLink : public CliTest, public testing::WithParamInterface<Writer> { };

    // The link text is relative and is resolved from the folder the link lies in: out/A.ico
    // pointing to ../victim reaches the victim file beside out, not one inside it.
    TEST_P(OutputLink, ForceReplacesALinkToAFileOutsideTheFolderAndLeavesTheFile)
    {
        ASSERT_TRUE(QDir(folder()).mkdir("out"));
        const QByteArray victim = "not to be overwritten";
        writeFile(path("victim"), victim);
        const QString output = path("out/") + GetParam().output;
        ASSERT_TRUE(QFile::link("../victim", output));

        const ToolRun run = runTool(GetParam().arguments(path("out")));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // A tool that opened the output name for writing would follow the link and change this
        // file.
        EXPECT_EQ(readFile(path("victim")), victim);
        EXPECT_FALSE(QFileInfo(output).isSymLink());
        // Listing at least one icon shows that a real result took the link's place; a link merely
        // removed would pass the two checks before.
        EXPECT_FALSE(listJson({ output }).at(0).toObject().value("icons").toArray().isEmpty());
    }

    // Nothing stands at the link's target here. Opening such a link for writing normally creates
    // the target, so a file named planted would show that the link was followed.
    TEST_P(OutputLink, ForceReplacesADanglingLinkWithoutCreatingItsTarget)
    {
        ASSERT_TRUE(QDir(folder()).mkdir("out"));
        const QString output = path("out/") + GetParam().output;
        ASSERT_TRUE(QFile::link("../planted", output));

        const ToolRun run = runTool(GetParam().arguments(path("out")));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("planted")));
        EXPECT_FALSE(QFileInfo(output).isSymLink());
        // isFile() follows links while isSymLink() asks about the name itself, so the two checks
        // together say that a regular file stands here.
        EXPECT_TRUE(QFileInfo(output).isFile());
    }

    // Runs the same commands with `--force` taken out: the link alone counts as something that
    // already exists, and neither it nor the file behind it may change.
    TEST_P(OutputLink, WithoutForceTheLinkAndItsTargetAreKept)
    {
        ASSERT_TRUE(QDir(folder()).mkdir("out"));
        writeFile(path("victim"), "kept");
        const QString output = path("out/") + GetParam().output;
        ASSERT_TRUE(QFile::link("../victim", output));

        QStringList arguments = GetParam().arguments(path("out"));
        arguments.removeAll("--force");
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("already exists")) << run.err.toStdString();
        EXPECT_EQ(readFile(path("victim")), "kept");
        // symLinkTarget() gives an absolute path although the link was made with a relative one,
        // so the other side is made absolute too.
        EXPECT_EQ(QFileInfo(output).symLinkTarget(), QFileInfo(path("victim")).absoluteFilePath());
    }

    // Each of the three tests above runs once for each of the three writers, nine runs, named
    // after the writer's `name`.
    INSTANTIATE_TEST_SUITE_P(EveryWriter, OutputLink, testing::ValuesIn(kWriters),
        [](const testing::TestParamInfo<Writer>& testCase) { return std::string(testCase.param.name); });

    // Every writer, given an output that is one of its inputs under the same name or
    // another (a hard link), even with --force.
    TEST_F(CliTest, AnOutputThatIsAnInputIsNeverWritten)
    {
        // The cases work on copies in the test's folder, so a tool that did overwrite its input
        // would not damage the shared fixtures.
        QFile::copy(fixturePath("pe/groups32.dll"), path("x.dll"));
        QFile::copy(ownIcon("A.ico"), path("A.ico"));
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(path("in.png")));
        // A hard link is a second name for the same file, so comparing paths would not notice it.
        // Each link ends in the extension its command writes, so that the extension gives no other
        // reason to refuse.
        ASSERT_EQ(::link(QFile::encodeName(path("x.dll")).constData(), QFile::encodeName(path("x-link.png")).constData()), 0);
        ASSERT_EQ(::link(QFile::encodeName(path("in.png")).constData(), QFile::encodeName(path("in-link.ico")).constData()), 0);
        ASSERT_EQ(::link(QFile::encodeName(path("A.ico")).constData(), QFile::encodeName(path("A-link.icl")).constData()), 0);
        struct Case {
            QStringList arguments;
            QString input;
        };
        // The commands order their paths differently: thumbnail and convert take the input first,
        // make and pack the output. extract is given just the folder, and arrives at its input
        // because A.ico is written there under its own name. thumbnail has no `--force` here, as
        // it replaces an existing picture without it.
        const Case cases[] = {
            { { "thumbnail", path("x.dll"), path("x.dll") }, path("x.dll") },
            { { "thumbnail", path("x.dll"), path("x-link.png") }, path("x.dll") },
            { { "make", "--force", path("in-link.ico"), path("in.png") }, path("in.png") },
            { { "pack", "--force", path("A-link.icl"), path("A.ico") }, path("A.ico") },
            { { "convert", "--force", path("x.dll"), path("x.dll") }, path("x.dll") },
            { { "extract", "--force", "-o", folder(), path("A.ico") }, path("A.ico") },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.arguments.join(' ').toStdString());
            // Read anew for each case, since several cases share a file and each has to be judged
            // by its own run.
            const QByteArray before = readFile(c.input);
            const ToolRun run = runTool(c.arguments);
            EXPECT_EQ(run.exitCode, 1);
            // For a hard link the message has to give the input's path as it was typed, not the
            // link's name.
            EXPECT_TRUE(run.err.contains("is also the input " + c.input + "; it was kept and nothing was written to it."))
                << run.err.toStdString();
            EXPECT_EQ(readFile(c.input), before);
        }
    }

    // The signal keeps its default disposition in the child, as a shell's ulimit -f
    // leaves it; only the tool itself may decide to ignore it.
    TEST_F(CliTest, AWriteBeyondTheFileSizeLimitFailsWithAMessageAndKeepsTheOldFile)
    {
        // The old file's 300 bytes differ from whatever the tool would write, so even a partly
        // written result shows up in the comparison at the end.
        const QByteArray old(300, 'x');
        writeFile(path("out.icl"), old);
        const ToolRun run
            = runToolWith({ "convert", "--force", fixturePath("pe/groups32.dll"), path("out.icl") }, [] {
                  // By default this signal ends the process at the first write past the limit, and
                  // no message could follow.
                  std::signal(SIGXFSZ, SIG_DFL);
                  // Soft and hard limit are both 512 bytes, so the converted library has to be
                  // larger than that for the test to reach the limit.
                  const rlimit small { 512, 512 };
                  setrlimit(RLIMIT_FSIZE, &small);
              });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errorLines(),
            QStringList { "emblo-lib: Cannot create file " + path("out.icl")
                + ": it would be larger than the system allows a file to be." });
        EXPECT_EQ(readFile(path("out.icl")), old);
        // The folder holds the old file and nothing else, so a temporary file left behind by the
        // failed write would fail the test.
        EXPECT_EQ(filesIn(folder()), QStringList { "out.icl" });
    }

} // namespace
} // namespace emblo::test
