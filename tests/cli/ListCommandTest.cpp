/*
 * Checks the list command through its JSON and its text output, on fixture modules, single icon
 * files and files altered or written by the tests. Most tests run the tool and compare names,
 * image counts and picture fields with fixed values; iconNames and imageCounts reduce a file's
 * record to lists that compare in one step. The failure tests also look at the exit code and the
 * error lines, since a run goes on past a bad file or group and reports it at the end through exit
 * code 1. Files made by a test live in a temporary folder and are closed before the tool reads
 * them.
 */
#include "CliTestSupport.h"
#include "library/16BitWriter.h"
#include "library/IconLibrary.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace emblo::test {
namespace {

    // Gives the names in listing order, repeats included, so a group listed once per language
    // shows up as often as it is listed.
    QStringList iconNames(const QJsonObject& file)
    {
        QStringList names;
        for (const QJsonValue& icon : file.value("icons").toArray())
            names << icon.toObject().value("name").toString();
        return names;
    }

    // Runs parallel to iconNames: position i in both lists belongs to the same icon.
    QList<int> imageCounts(const QJsonObject& file)
    {
        QList<int> counts;
        for (const QJsonValue& icon : file.value("icons").toArray())
            counts << int(icon.toObject().value("images").toArray().size());
        return counts;
    }

    TEST(ListCommand, JsonGivesKindNamesAndImagesOfEachModule)
    {
        struct Case {
            QString file;
            QString kind;
        };
        // The two modules hold the same groups, so only the kind differs and one set of expected
        // values serves both.
        for (const Case& c : { Case { fixturePath("pe/groups32.dll"), "pe32" },
                 Case { fixturePath("pe/groups64.dll"), "pe32+" } }) {
            SCOPED_TRACE(c.file.toStdString());
            const QJsonArray files = listJson({ c.file });
            ASSERT_EQ(files.size(), 1);
            const QJsonObject file = files.at(0).toObject();
            EXPECT_EQ(file.value("file").toString(), c.file);
            EXPECT_EQ(file.value("kind").toString(), c.kind);
            EXPECT_FALSE(file.contains("error"));
            EXPECT_EQ(iconNames(file), QStringList({ "MAINICON", "7", "100" }));
            EXPECT_EQ(imageCounts(file), QList<int>({ 1, 6, 1 }));
            // The group "7" is HELP.ico: 16, 32, 48 at 4 bits, then at 8 bits.
            const QJsonArray help = file.value("icons").toArray().at(1).toObject().value("images").toArray();
            // The 296 bytes add up from the picture's parts: a header of 40, 16 colours of 4
            // bytes, 16 rows of 8 bytes and 16 mask rows of 4, or 40 + 64 + 128 + 64.
            const QJsonObject first = help.at(0).toObject();
            EXPECT_EQ(first.value("width").toInt(), 16);
            EXPECT_EQ(first.value("height").toInt(), 16);
            EXPECT_EQ(first.value("bits").toInt(), 4);
            EXPECT_EQ(first.value("stored_bits").toInt(), 4);
            EXPECT_EQ(first.value("colors").toInt(), 16);
            EXPECT_EQ(first.value("bytes").toInt(), 296);
            EXPECT_FALSE(first.value("png").toBool());
            // Index 5 is the last of the six. Its 3752 bytes are 40 for the header, 256 * 4 = 1024
            // for the colours, 48 * 48 = 2304 for the pixels and 48 mask rows of 8 bytes, 384. A
            // mask row needs 6 bytes but is padded to a multiple of 4.
            const QJsonObject last = help.at(5).toObject();
            EXPECT_EQ(last.value("width").toInt(), 48);
            EXPECT_EQ(last.value("bits").toInt(), 8);
            EXPECT_EQ(last.value("colors").toInt(), 256);
            EXPECT_EQ(last.value("bytes").toInt(), 3752);
        }
    }

    TEST(ListCommand, EveryLanguageOfAGroupAndEveryNameOfASharedOneIsListed)
    {
        // The three lists run in parallel, one position per listed icon.
        struct Case {
            const char* file;
            QStringList names;
            QList<int> languages;
            QList<int> widths;
        };
        // The two MAIN entries differ in width, 16 and 32, which shows that each language is
        // listed with its own picture and not with the first one found.
        const Case cases[] = {
            { "modules/two_languages.dll", { "MAIN", "MAIN", "OTHER" }, { 1031, 1033, 1033 }, { 16, 32, 16 } },
            { "modules/shared_language.dll", { "FIRST", "SECOND" }, { 1033, 1033 }, { 16, 16 } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const QJsonObject file = listJson({ fixturePath(QLatin1String(c.file)) }).at(0).toObject();
            EXPECT_EQ(iconNames(file), c.names);
            QList<int> languages;
            QList<int> widths;
            for (const QJsonValue& icon : file.value("icons").toArray()) {
                // A missing language reads as -1 and so cannot pass for a real value.
                languages << icon.toObject().value("language").toInt(-1);
                widths << icon.toObject().value("images").toArray().at(0).toObject().value("width").toInt();
            }
            EXPECT_EQ(languages, c.languages);
            EXPECT_EQ(widths, c.widths);
        }
        const QJsonObject ico = listJson({ ownIcon("A.ico") }).at(0).toObject();
        EXPECT_FALSE(ico.value("icons").toArray().at(0).toObject().contains("language")) << "only modules have languages";

        // The text output gives the language only where it is needed to tell entries apart: both
        // MAIN lines carry it, while OTHER, listed once, does not.
        const ToolRun run = runTool({ "list", fixturePath("modules/two_languages.dll") });
        for (const char* line : { "  MAIN (language 1031): 1 image\n", "  MAIN (language 1033): 1 image\n",
                 "  OTHER: 1 image\n" })
            EXPECT_TRUE(run.out.contains(QLatin1String(line))) << run.out.toStdString();
    }

    TEST(ListCommand, AnIcoFileIsOneIconNamedAfterTheFileFoundByItsHeader)
    {
        // The kind comes from the content: an icon under another extension is still one.
        const QTemporaryDir temp;
        // The name has two dots, and only the last suffix is cut: help.d.dat lists as "help.d".
        const QString renamed = temp.filePath("help.d.dat");
        ASSERT_TRUE(QFile::copy(ownIcon("HELP.ico"), renamed));
        const QJsonArray files = listJson({ renamed });
        ASSERT_EQ(files.size(), 1);
        const QJsonObject file = files.at(0).toObject();
        EXPECT_EQ(file.value("kind").toString(), "ico");
        EXPECT_EQ(iconNames(file), QStringList({ "help.d" }));
        EXPECT_EQ(imageCounts(file), QList<int>({ 6 }));
    }

    TEST(ListCommand, TheRealSizeComesFromThePictureNotTheDirectory)
    {
        // A directory entry that claims 0x0 (256) at 0 bits for a 32x32 8-bit picture.
        QByteArray ico = readFile(ownIcon("A.ico"));
        // The file header takes 6 bytes, so the first directory entry starts at offset 6 with its
        // width and height bytes. Its bit count lies 6 bytes further on, at 12, low byte first.
        ico[6] = 0;
        ico[7] = 0;
        ico[12] = 0;
        const QTemporaryDir temp;
        const QString lying = temp.filePath("lying.ico");
        QFile file(lying);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ico);
        // Closing flushes the buffered bytes; the tool is another reader and would otherwise find
        // the file short.
        file.close();
        const QJsonObject image = listJson({ lying })
                                      .at(0)
                                      .toObject()
                                      .value("icons")
                                      .toArray()
                                      .at(0)
                                      .toObject()
                                      .value("images")
                                      .toArray()
                                      .at(0)
                                      .toObject();
        // Width, height and bits have to come from the picture's own header, as the directory now
        // says something else. The claim itself is still reported, as stored_bits.
        EXPECT_EQ(image.value("width").toInt(), 32);
        EXPECT_EQ(image.value("height").toInt(), 32);
        EXPECT_EQ(image.value("bits").toInt(), 8);
        EXPECT_EQ(image.value("stored_bits").toInt(), 0);
    }

    TEST(ListCommand, AFileThatFailsGetsAnErrorAndTheOthersAreStillListed)
    {
        const QTemporaryDir temp;
        const QString text = temp.filePath("notes.txt");
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an icon at all");
        file.close();
        const QString missing = temp.filePath("missing.dll");
        // The two bad files stand in the middle, at 1 and 2, so A.ico at 3 is listed only if the
        // run goes on after both.
        const QStringList inputs { fixturePath("pe/groups32.dll"), text, missing, ownIcon("A.ico") };

        const ToolRun run = runTool(QStringList { "list", "--json" } + inputs);
        EXPECT_EQ(run.exitCode, 1);
        const QJsonArray files = QJsonDocument::fromJson(run.out.toUtf8()).array();
        ASSERT_EQ(files.size(), 4);
        EXPECT_TRUE(files.at(0).toObject().contains("icons"));
        // A failed file keeps its place in the array, with an error in place of its icons, so
        // results can be matched to the arguments by position.
        for (int i : { 1, 2 }) {
            const QJsonObject failed = files.at(i).toObject();
            EXPECT_EQ(failed.value("file").toString(), inputs.at(i));
            EXPECT_FALSE(failed.contains("icons"));
            EXPECT_FALSE(failed.value("error").toString().isEmpty());
        }
        EXPECT_EQ(iconNames(files.at(3).toObject()), QStringList({ "A" }));
        // One line per failure, each naming its file.
        const QStringList lines = run.errorLines();
        ASSERT_EQ(lines.size(), 2);
        // The error lines come in the order of the inputs: the text file first, then the missing
        // one.
        EXPECT_TRUE(lines.at(0).startsWith("emblo-lib: ") && lines.at(0).contains(text))
            << lines.at(0).toStdString();
        EXPECT_TRUE(lines.at(1).contains(missing)) << lines.at(1).toStdString();
    }

    TEST(ListCommand, AFileThatCannotBeOpenedSaysWhy)
    {
        const QTemporaryDir temp;
        const QString locked = temp.filePath("locked.ico");
        ASSERT_TRUE(QFile::copy(ownIcon("A.ico"), locked));
        // Leaves the owner the right to write but not to read, which makes the open fail while the
        // file plainly exists.
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        struct Case {
            QString file;
            const char* reason;
        };
        const Case cases[] = {
            { temp.path(), "it is a folder" },
            { temp.filePath("missing.dll"), "there is no such file" },
            { locked, "there is no permission to read it" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.reason);
            // Permissions do not bind every user, so the test tries the open itself and leaves
            // this one case out if it succeeds.
            if (c.file == locked && QFile(locked).open(QIODevice::ReadOnly))
                continue; // the superuser reads it all the same
            const ToolRun run = runTool({ "list", c.file });
            EXPECT_EQ(run.exitCode, 1);
            ASSERT_EQ(run.errorLines().size(), 1) << run.err.toStdString();
            // Both places are filled in one call, so a "%2" within the path would not be taken for
            // the second one.
            EXPECT_TRUE(run.errorLines().at(0).endsWith(QStringLiteral("Cannot open file %1: %2.").arg(c.file, c.reason)))
                << run.err.toStdString();
        }
    }

    TEST(ListCommand, AModuleWithoutIconGroupsListsAsNoIcons)
    {
        // An .icl whose only group block is retyped as something else, as a 16-bit DLL without
        // icons has; and a 32-bit module whose resource directory is empty.
        const QTemporaryDir temp;
        // The library is built in memory with a single icon, so its resource table holds one group
        // block to retype.
        TIconLibrary library;
        auto icon = std::make_unique<TAdvancedIcon>();
        icon->LoadFromFile(ownIcon("A.ico"));
        library.Icons.AddIcon(QStringLiteral("A"), std::move(icon));
        QByteArray ne = T16BitWriter(library).Build(QStringLiteral("plain.icl"));
        // In a 16-bit resource table the high bit marks a type given as a number, and 0x0E is 14,
        // the type of icon groups. The check guards the fixed offset: if the writer's layout
        // shifts, the test ends here and does not patch some other field.
        ASSERT_EQ(qFromLittleEndian<uint16_t>(ne.constData() + 194), 0x800E);
        qToLittleEndian(uint16_t(0x8005), ne.data() + 194);
        const QString plain = temp.filePath("plain.dll");
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ne);
        file.close();
        for (const QString& module : { plain, fixturePath("cli/no_icons.dll") }) {
            SCOPED_TRACE(module.toStdString());
            // Having no icons is no failure: the exit code is 0 and nothing goes to the error
            // output.
            const ToolRun run = runTool({ "list", module });
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            EXPECT_TRUE(run.out.endsWith(", 0 icons\n")) << run.out.toStdString();
        }
    }

    TEST(ListCommand, AGroupNamingAnAbsentPictureIsLeftOutAndTheOthersListed)
    {
        // A fault in one group counts against the exit code just as a bad file does, yet the JSON
        // stays complete enough to parse and holds the good group.
        const ToolRun run = runTool({ "list", "--json", fixturePath("pe/missingicon32.dll") });
        EXPECT_EQ(run.exitCode, 1);
        const QJsonObject file = QJsonDocument::fromJson(run.out.toUtf8()).array().at(0).toObject();
        EXPECT_EQ(iconNames(file), QStringList({ "GOOD" }));
        ASSERT_EQ(run.errorLines().size(), 1);
        // The message has to name both the module and the group, since the listing itself no
        // longer shows that the group was there.
        EXPECT_TRUE(
            run.errorLines().at(0).contains("missingicon32.dll") && run.errorLines().at(0).contains("LOST"))
            << run.err.toStdString();
    }

    TEST(ListCommand, TextOutputNamesEveryIconAndImage)
    {
        const ToolRun run = runTool({ "list", fixturePath("pe/groups32.dll") });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.isEmpty());
        // The heading ends in the number of icons; checking the start of the output makes sure
        // nothing is printed before it.
        EXPECT_TRUE(run.out.startsWith(fixturePath("pe/groups32.dll") + ": pe32, 3 icons\n"))
            << run.out.toStdString();
        // The count decides the wording: "6 images" here, but "1 image" for a group with a single
        // picture.
        EXPECT_TRUE(run.out.contains("  7: 6 images\n"));
        EXPECT_TRUE(run.out.contains("    48x48, 8 bits per pixel (stored 8), 256 colors, 3752 bytes\n"));
    }

    TEST(ListCommand, HostileNamesCannotReachTheTerminalAsControlCharacters)
    {
        const ToolRun run = runTool({ "list", fixturePath("cli/hostile_names.icl") });
        EXPECT_EQ(run.exitCode, 0);
        // The icon must still be listed, with a question mark in its name. Without this check,
        // output that dropped the icon altogether would pass the next one.
        EXPECT_TRUE(run.out.contains("  bell? line: 1 image\n")) << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(QChar(0x07)));
    }

} // namespace
} // namespace emblo::test
