/*
 * Compares emblo-lib with wrestool in both directions. The fixture finds the program, runs it and
 * turns its listing into resource names. The first test extracts the icons of two modules with
 * both tools and compares them group by group; the second packs .ico files into a library and has
 * wrestool list and extract it. Without wrestool the tests are skipped.
 */
#include "CliTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

// icoutils' wrestool reads the same modules independently: what emblo-lib extracts
// must be what it extracts, and what emblo-lib packs it must read.
namespace emblo::test {
namespace {

    class WrestoolInterop : public CliTest {
    protected:
        void SetUp() override
        {
            CliTest::SetUp();
            wrestool_ = QStandardPaths::findExecutable("wrestool");
            // GTEST_SKIP returns from SetUp and keeps the test body from running, so the helpers
            // never start an empty program name.
            if (wrestool_.isEmpty())
                GTEST_SKIP() << "wrestool (icoutils) is not installed";
        }

        // A timeout or a failing status is recorded without stopping, so the caller still gets
        // whatever output there was.
        QString wrestool(const QStringList& arguments)
        {
            QProcess process;
            process.start(wrestool_, arguments);
            EXPECT_TRUE(process.waitForFinished(60000));
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
            return QString::fromUtf8(process.readAllStandardOutput());
        }

        // "--type=14 --name=7 ..." lines: type and name of each resource, in order.
        QStringList resources(const QString& file, int type)
        {
            QStringList names;
            // The name runs to the next space. Quotes around it are removed below, so 'MAINICON'
            // and 7 both come out bare; lines that do not match are passed over.
            const QRegularExpression line(QStringLiteral("^--type=%1 --name=(\\S+)").arg(type));
            for (const QString& text : wrestool({ "-l", file }).split('\n')) {
                const QRegularExpressionMatch match = line.match(text);
                if (match.hasMatch())
                    names << match.captured(1).remove('\'');
            }
            return names;
        }

    private:
        QString wrestool_;
    };

    TEST_F(WrestoolInterop, ExtractWritesWhatWrestoolWritesIconForIcon)
    {
        for (const QString& module : QStringList { "groups32.dll", "groups64.dll" }) {
            SCOPED_TRACE(module.toStdString());
            const QString input = fixturePath("pe/" + module);
            const QString ours = path(module + "-ours");
            const QString theirs = path(module + "-wrestool");
            // wrestool gets a folder that exists already, while emblo-lib has to create its own.
            ASSERT_TRUE(QDir().mkpath(theirs));
            const ToolRun run = runTool({ "extract", "-o", ours, input });
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            wrestool({ "-x", "-t14", "-o", theirs, input });

            const QStringList groups = resources(input, 14);
            // Type 14 is a Windows icon group and type 3 a single icon image. Named resources come
            // before numbered ones.
            ASSERT_EQ(groups, QStringList({ "MAINICON", "7", "100" }));
            // Equal counts rule out extra files, which the loop over the groups would not notice.
            EXPECT_EQ(filesIn(ours).size(), groups.size());
            for (const QString& group : groups) {
                SCOPED_TRACE(group.toStdString());
                const std::vector<IcoImage> mine = icoImages(readFile(ours + "/" + group + ".ico"));
                const std::vector<IcoImage> reference
                    = icoImages(readFile(theirs + "/" + module + "_14_" + group + ".ico"));
                // Two files that both failed to parse would compare equal, so an empty result has
                // to fail first.
                ASSERT_FALSE(mine.empty());
                EXPECT_EQ(mine, reference);
            }
        }
    }

    TEST_F(WrestoolInterop, WrestoolListsWhatPackWrote)
    {
        const QStringList inputs { ownIcon("A.ico"), ownIcon("HELP.ico"), ownIcon("WORLD.ico") };
        const ToolRun run = runTool(QStringList { "pack", path("set.icl") } + inputs);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

        // Icons are numbered 1..n and images 1..m across the library.
        EXPECT_EQ(resources(path("set.icl"), 14), QStringList({ "1", "2", "3" }));
        QStringList imageIds;
        for (int id = 1; id <= 13; ++id)
            imageIds << QString::number(id);
        // Image numbers run on from one icon to the next: the 13 pictures of the three files get 1
        // to 13 without a gap or a restart.
        EXPECT_EQ(resources(path("set.icl"), 3), imageIds);

        // Each group, as wrestool rebuilds it, holds the pictures of its .ico file.
        const QString theirs = path("wrestool");
        ASSERT_TRUE(QDir().mkpath(theirs));
        wrestool({ "-x", "-t14", "-o", theirs, path("set.icl") });
        for (int i = 0; i < inputs.size(); ++i) {
            SCOPED_TRACE(inputs.at(i).toStdString());
            // Groups count from 1 and inputs from 0, so the first input, A.ico, is compared with
            // set.icl_14_1.ico.
            const auto reference
                = icoImages(readFile(QStringLiteral("%1/set.icl_14_%2.ico").arg(theirs).arg(i + 1)));
            const auto original = icoImages(readFile(inputs.at(i)));
            // This has to stop the test, since the loop below indexes both lists with the same k.
            ASSERT_EQ(reference.size(), original.size());
            for (size_t k = 0; k < original.size(); ++k)
                EXPECT_EQ(reference[k].data, original[k].data);
        }
    }

} // namespace
} // namespace emblo::test
