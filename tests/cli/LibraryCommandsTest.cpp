/*
 * Runs the pack and convert commands and reads the libraries they write back through list and
 * extract. The pack tests follow names and bytes through a round trip and check what is left on
 * disk when some inputs, or all of them, fail. The convert tests compare the listing of a module
 * with the listing of the library made from it. Both suites are other names for the CliTest
 * fixture, and path() gives them the places for the files they write.
 */
#include "CliTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace emblo::test {
namespace {

    using PackCommand = CliTest;
    using ConvertCommand = CliTest;

    // Keeps the order of the listing. An icon without a name adds an empty string, so it still
    // shows up as a difference in the comparison.
    QStringList iconNames(const QJsonObject& file)
    {
        QStringList names;
        for (const QJsonValue& icon : file.value("icons").toArray())
            names << icon.toObject().value("name").toString();
        return names;
    }

    TEST_F(PackCommand, IconsAreNamedAfterTheirFilesAndComeBackByteForByte)
    {
        // The copy has two dots in its name. Only the last suffix is cut, so help.v2.ico becomes
        // the icon "help.v2", and extract adds .ico to that again.
        ASSERT_TRUE(QFile::copy(ownIcon("HELP.ico"), path("help.v2.ico")));
        const ToolRun run = runTool(
            { "pack", path("set.icl"), ownIcon("A.ico"), path("help.v2.ico"), ownIcon("WORLD.ico") });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

        const QJsonObject listed = listJson({ path("set.icl") }).at(0).toObject();
        EXPECT_EQ(listed.value("kind").toString(), "ne");
        EXPECT_EQ(iconNames(listed), QStringList({ "A", "help.v2", "WORLD" }));

        const ToolRun extracted = runTool({ "extract", "-o", path("out"), path("set.icl") });
        EXPECT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
        EXPECT_EQ(readFile(path("out/A.ico")), readFile(ownIcon("A.ico")));
        EXPECT_EQ(readFile(path("out/help.v2.ico")), readFile(ownIcon("HELP.ico")));
        EXPECT_EQ(readFile(path("out/WORLD.ico")), readFile(ownIcon("WORLD.ico")));
    }

    TEST_F(PackCommand, AnUnreadableInputIsReportedAndTheOthersArePacked)
    {
        // The two bad inputs stand between the good ones, so the last icon is packed only if the
        // run goes on after each failure. The exit code is 1 even though a library is written.
        const ToolRun run = runTool({ "pack", path("set.icl"), ownIcon("A.ico"), path("absent.ico"),
            fixturePath("pe/groups32.dll"), ownIcon("WORLD.ico") });
        EXPECT_EQ(run.exitCode, 1);
        const QStringList lines = run.errorLines();
        // The lines are read by position below, so a different count has to end the test first.
        ASSERT_EQ(lines.size(), 2) << run.err.toStdString();
        EXPECT_TRUE(lines.at(0).contains(path("absent.ico")));
        // A module is not an .ico file, whatever it holds.
        EXPECT_TRUE(lines.at(1).contains(fixturePath("pe/groups32.dll")));
        EXPECT_EQ(iconNames(listJson({ path("set.icl") }).at(0).toObject()), QStringList({ "A", "WORLD" }));
    }

    TEST_F(PackCommand, NothingReadableWritesNoLibrary)
    {
        const ToolRun run = runTool({ "pack", path("set.icl"), path("absent.ico") });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(QFileInfo::exists(path("set.icl")));
        EXPECT_TRUE(run.err.contains("Unable to write Iconlibrary with no icons")) << run.err.toStdString();
    }

    TEST_F(PackCommand, AnExistingLibraryIsKeptWithoutForce)
    {
        // The classic slip: the output forgotten, so the first icon would be overwritten.
        ASSERT_TRUE(QFile::copy(ownIcon("A.ico"), path("a.ico")));
        // pack takes its output first, so a.ico is the library to write here and HELP.ico the only
        // input.
        const ToolRun slip = runTool({ "pack", path("a.ico"), ownIcon("HELP.ico") });
        EXPECT_EQ(slip.exitCode, 1);
        EXPECT_EQ(readFile(path("a.ico")), readFile(ownIcon("A.ico")));

        // With --force the same path does become a library. The listing goes by content, so it
        // says "ne" in spite of the .ico extension.
        const ToolRun forced = runTool({ "pack", "--force", path("a.ico"), ownIcon("HELP.ico") });
        EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
        EXPECT_EQ(listJson({ path("a.ico") }).at(0).toObject().value("kind").toString(), "ne");
    }

    TEST_F(ConvertCommand, EveryIconOfAModuleGoesIntoTheLibraryWithItsName)
    {
        for (const QString& module :
            { QStringLiteral("pe/groups32.dll"), QStringLiteral("pe/groups64.dll") }) {
            SCOPED_TRACE(module.toStdString());
            // Each module gets an output of its own, groups32.icl and groups64.icl, so the second
            // run does not meet the file of the first.
            const QString out = path(QFileInfo(module).baseName() + ".icl");
            const ToolRun run = runTool({ "convert", fixturePath(module), out });
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            const QJsonObject source = listJson({ fixturePath(module) }).at(0).toObject();
            const QJsonObject converted = listJson({ out }).at(0).toObject();
            EXPECT_EQ(converted.value("kind").toString(), "ne");
            // A library has no languages; all else is kept.
            QJsonArray icons = source.value("icons").toArray();
            // The reference writes through to the array, but toObject gives a copy, so the changed
            // object has to be assigned back.
            for (QJsonValueRef icon : icons) {
                QJsonObject object = icon.toObject();
                EXPECT_TRUE(object.contains("language"));
                object.remove("language");
                icon = object;
            }
            // Comparing the whole arrays holds the order, the names and every image field to the
            // source.
            EXPECT_EQ(converted.value("icons"), icons);
        }
    }

    TEST_F(ConvertCommand, AFileWithoutIconsOrThatDoesNotReadWritesNothing)
    {
        // The first input reads but holds no icons, the second does not exist. Both count as
        // failures here, although list accepts a module without icons and exits with 0.
        for (const QString& input : { fixturePath("cli/no_icons.dll"), path("absent.dll") }) {
            SCOPED_TRACE(input.toStdString());
            const ToolRun run = runTool({ "convert", input, path("out.icl") });
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.errorLines().size(), 1) << run.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(path("out.icl")));
        }
    }

} // namespace
} // namespace emblo::test
