// What the commands make of hostile files (tests/fixtures/hostile/, written by
// make_hostile.py there): the part that can be read is, the rest is reported by
// name, and nothing unreadable is written.

#include "CliTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <sys/stat.h>

namespace emblo::test {
namespace {

    QString hostile(const QString& relative)
    {
        return fixturePath("hostile/" + relative);
    }

    // True if the text holds an embedding or override (U+202A to U+202E) or an isolate (U+2066 to
    // U+2069). They all fit in one UTF-16 unit, so looking at single QChars is enough.
    bool holdsBidiControl(const QString& text)
    {
        for (const QChar c : text)
            if ((c.unicode() >= 0x202A && c.unicode() <= 0x202E)
                || (c.unicode() >= 0x2066 && c.unicode() <= 0x2069))
                return true;
        return false;
    }

    TEST(HostileInputs, AGroupCutShortIsLeftOutAndReportedAndTheOthersAreRead)
    {
        const QString file = hostile("pe/group_cut_short.dll");
        const ToolRun run = runTool({ "list", file });
        EXPECT_EQ(run.exitCode, 1);
        // The whole list is compared, so a second complaint about the same file would fail as
        // well.
        EXPECT_EQ(run.errorLines(),
            QStringList { "emblo-lib: " + file + ": icon \"CUT\" was left out: its group is cut short." });
        // The count covers only the icons that were read: the one left out is not part of "1
        // icon".
        EXPECT_TRUE(run.out.contains(file + ": pe32, 1 icon\n  7: 1 image\n")) << run.out.toStdString();
    }

    TEST(HostileInputs, BidirectionalControlsInNamesAreShownAsControlCharacters)
    {
        const QString file = hostile("pe/bidi_names.dll");
        const ToolRun run = runTool({ "list", file });
        EXPECT_EQ(run.exitCode, 1);
        // Each control becomes one question mark and the letters keep their stored order. Shown
        // raw, a right-to-left override before "gnp.exe" would make the name look like
        // "photoexe.png".
        EXPECT_TRUE(run.out.contains("  photo?gnp.exe: 1 image\n")) << run.out.toStdString();
        // Error messages replace the controls in the same way. The missing resource is the only
        // thing reported, so a control in a name is not an error in itself.
        EXPECT_EQ(run.errorLines(),
            QStringList { "emblo-lib: " + file + ": icon \"?tail?\" was left out: Resource 9 not found." });
        EXPECT_FALSE(holdsBidiControl(run.out + run.err));
    }

    // Values that cannot be true are shown with a mark rather than reported as errors, so the
    // status stays 0.
    TEST(HostileInputs, ImpossibleHeaderValuesAreMarkedInvalid)
    {
        const QString file = hostile("ico/impossible_header_values.ico");
        const ToolRun run = runTool({ "list", file });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("    16x1073741824 (invalid), 4 bits per pixel (stored 8), 16 colors,"))
            << run.out.toStdString();
        // The mark follows the value it concerns: the size in the first picture, the bit count in
        // this one.
        EXPECT_TRUE(run.out.contains("    4x4, 65535 bits per pixel (invalid) (stored 8), 0 colors,"))
            << run.out.toStdString();

        // Walks to the pictures of the first icon of the first file. A step that is missing yields
        // an empty value instead of a crash, and the size check below then catches it.
        const QJsonArray images = listJson({ file })
                                      .at(0)
                                      .toObject()
                                      .value("icons")
                                      .toArray()
                                      .at(0)
                                      .toObject()
                                      .value("images")
                                      .toArray();
        ASSERT_EQ(images.size(), 2);
        // In JSON the mark is a list of the fields concerned, and the two pictures must not share
        // or mix them.
        EXPECT_EQ(images.at(0).toObject().value("invalid").toArray(), QJsonArray { "size" });
        EXPECT_EQ(images.at(1).toObject().value("invalid").toArray(), QJsonArray { "bits" });
        // A picture whose header is true carries no mark.
        const QJsonObject whole = listJson({ ownIcon("A.ico") }).at(0).toObject();
        // The key has to be absent; an empty list would fail here too.
        EXPECT_FALSE(whole.value("icons")
                         .toArray()
                         .at(0)
                         .toObject()
                         .value("images")
                         .toArray()
                         .at(0)
                         .toObject()
                         .contains("invalid"));
    }

    // A library of icons without images would be written and then read by nothing.
    TEST_F(CliTest, InputsThatAreNotRegularFilesAreRefusedAtOnce)
    {
        const QString fifo = path(QStringLiteral("pipe.ico"));
        // The pipe never gets a writer, so a plain blocking open for reading would wait forever.
        // encodeName turns the path into the bytes the system call takes.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The error is the message without its "emblo-lib: " prefix, which the loop adds.
        struct Case {
            QStringList arguments;
            QString error;
        };
        // The same refusal is expected from list, extract and make, so the check has to hold for
        // each command that opens inputs here.
        const Case cases[] = {
            { { "list", "/dev/zero" }, "Cannot open file /dev/zero: it is a device, not a regular file." },
            { { "list", fifo }, "Cannot open file " + fifo + ": it is a pipe, not a regular file." },
            { { "extract", "-o", folder(), "/dev/zero" },
                "Cannot open file /dev/zero: it is a device, not a regular file." },
            { { "make", path(QStringLiteral("out.ico")), "/dev/zero" },
                "Cannot open file /dev/zero: it is a device, not a regular file." },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.arguments.join(' ').toStdString());
            // A pipe without a writer, or a device read whole, would never end: the run is cut off.
            const ToolRun run = runToolWith(c.arguments, limitToolMemory, 10000);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains("emblo-lib: " + c.error)) << run.err.toStdString();
        }
    }

    // A file list cannot read fails with a reason that says what the file is and where it
    // went wrong: never "0 icons" with status 0.
    TEST_F(CliTest, AFileThatCannotBeListedSaysWhatItIsAndWhere)
    {
        // The name is also the file name, extension included. The error is what follows the path
        // in the message, hence its leading space.
        struct Case {
            const char* name;
            QByteArray bytes;
            QString error;
        };
        // The module is cut to 0x900 = 2304 bytes, before the resource directory at 0xa00 = 2560.
        // The cursor file is a 6-byte header and one 16-byte entry, 22 bytes in all; the entry
        // claims 0x64 = 100 bytes at offset 0x16 = 22, exactly where the file ends. The lengths
        // are passed to QByteArray because the literals hold zero bytes, at which it would
        // otherwise stop.
        const Case cases[] = {
            { "cut.dll", readFile(fixturePath(QStringLiteral("pe/groups32.dll"))).left(0x900),
                " is not a readable 32-bit or 64-bit Windows module. The resource directory at 0xa00 lies beyond "
                "the end of the file (2304 bytes)." },
            // Cursors are read now; one whose entry points beyond its end fails as an icon does.
            { "arrow.cur",
                QByteArray("\0\0\x02\0\x01\0", 6) + QByteArray(8, '\0')
                    + QByteArray("\x64\0\0\0\x16\0\0\0", 8),
                " is cut short: its directory names pictures beyond its end." },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QString file = path(QString::fromLatin1(c.name));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
            // Closing flushes the buffered bytes, which the tool would otherwise not find.
            out.close();
            const ToolRun run = runTool({ "list", file });
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.errorLines(), QStringList { "emblo-lib: " + file + c.error });
            EXPECT_FALSE(run.out.contains(QStringLiteral("0 icons")));
        }
    }

    // Both commands that write a library are tried, one with an .ico and one with a module, and
    // the folder is looked at only after both.
    TEST_F(CliTest, IconsWithoutImagesAreRefusedBeforeAnythingIsWritten)
    {
        const ToolRun pack = runTool({ "pack", path("packed.icl"), hostile("ico/no_images.ico") });
        EXPECT_EQ(pack.exitCode, 1);
        EXPECT_EQ(pack.errorLines(),
            QStringList { "emblo-lib: " + path("packed.icl")
                + " was not written: no icon to put in it has images (\"no_images\"), and a library of "
                  "icons without images cannot be read." });

        const ToolRun convert
            = runTool({ "convert", hostile("pe/group_without_images.dll"), path("converted.icl") });
        EXPECT_EQ(convert.exitCode, 1);
        ASSERT_EQ(convert.errorLines().size(), 1) << convert.err.toStdString();
        // The message names the icon as the module does, where pack above used the base name of
        // the .ico file.
        EXPECT_TRUE(convert.err.contains("(\"EMPTY\")")) << convert.err.toStdString();
        // Comparing with an empty list, rather than testing for emptiness, prints the names of
        // leftover files on failure.
        EXPECT_EQ(filesIn(folder()), QStringList {});
    }

    TEST_F(CliTest, ThousandsOfPicturesOfOneNameGetNumberedNames)
    {
        const ToolRun run
            = runTool({ "extract", "--png", "-o", folder(), hostile("ico/many_alike_pictures.ico") });
        EXPECT_EQ(run.exitCode, 0) << run.err.left(500).toStdString();
        const QStringList files = filesIn(folder());
        // 8000 pictures and the .ico itself. The first picture has no number and the last has
        // 8000, so numbering counts the pictures from 1 and merely leaves out the 1.
        EXPECT_EQ(files.size(), 8001);
        EXPECT_TRUE(files.contains("many_alike_pictures-1x1-32.png"));
        EXPECT_TRUE(files.contains("many_alike_pictures-1x1-32-8000.png"));
    }

    TEST_F(CliTest, PicturesWhoseTextChunkLiesDoNotDecode)
    {
        const ToolRun run = runTool(
            { "thumbnail", hostile("ico/png_text_claims_2gib_50_times.ico"), path("thumbnail.png") });
        EXPECT_EQ(run.exitCode, 1);
        // One line is expected for the whole icon, not one for each picture that fails.
        EXPECT_EQ(run.errorLines().size(), 1) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("thumbnail.png")));
    }

    TEST_F(CliTest, ManyEntriesNamingOneHugePictureThumbnailByDecodingOnlyTheOneShown)
    {
        // 100 entries name one 2048 x 2048 PNG of 10 KB; decoding each would take 100
        // times 16 MiB.
        const ToolRun run = runToolWith(
            { "thumbnail", hostile("ico/png_2048_named_100_times.ico"), path("thumb.png") }, limitToolMemory);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // No size is asked for, so this also fixes the default side of 128.
        EXPECT_EQ(QImage(path("thumb.png"), "PNG").size(), QSize(128, 128));
    }

    TEST_F(CliTest, PicturesBeyondTheDecodeBudgetAreRefusedOnceNamingTheFile)
    {
        // Far more to decode than a file of 12 KB allows: the icon is still written, and
        // the pictures decoded before the budget ran out.
        const QString file = hostile("ico/png_2048_named_100_times.ico");
        const ToolRun run = runToolWith({ "extract", "--png", "-o", folder(), file }, limitToolMemory);
        EXPECT_EQ(run.exitCode, 1);
        // The refusal is reported once for the file, however many pictures it affects.
        ASSERT_EQ(run.errorLines().size(), 1) << run.err.toStdString();
        EXPECT_TRUE(run.errorLines().at(0).contains(file)) << run.err.toStdString();
        EXPECT_TRUE(run.errorLines().at(0).contains("claim more memory")) << run.err.toStdString();
        const QStringList written = filesIn(folder());
        EXPECT_TRUE(written.contains("png_2048_named_100_times.ico"));
        // Number 8 shows that decoding got at least as far as the eighth picture before the budget
        // ran out. It is an ASSERT because the next check opens the file.
        ASSERT_TRUE(written.contains("png_2048_named_100_times-2048x2048-8.png")) << written.join(' ').toStdString();
        EXPECT_EQ(QImage(path("png_2048_named_100_times-2048x2048-8.png")).size(), QSize(2048, 2048));
        // With all 100 pictures and the .ico there would be 101 files, so fewer than 100 means
        // that some pictures were left out.
        EXPECT_LT(written.size(), 100);
    }

    TEST_F(CliTest, AnIcoNamingOnePictureThousandsOfTimesIsRefusedByEveryCommand)
    {
        // 4000 entries name one 64 KB picture: 250 MB of copies from a file of 64 KB.
        const QString file = hostile("ico/same_picture_many_times.ico");
        // All outputs go to the test's folder, so the check after the loop covers every command at
        // once.
        const QList<QStringList> commands { { "list", file }, { "thumbnail", file, path("thumb.png") },
            { "extract", "--png", "-o", folder(), file }, { "convert", file, path("out.icl") } };
        for (const QStringList& command : commands) {
            SCOPED_TRACE(command.join(' ').toStdString());
            const ToolRun run = runToolWith(command, limitToolMemory);
            EXPECT_EQ(run.exitCode, 1);
            ASSERT_EQ(run.errorLines().size(), 1) << run.err.toStdString();
            // The message has to start its reason right after the path, so the user learns which
            // file is meant.
            EXPECT_TRUE(run.errorLines().at(0).contains(file + " names its pictures more often"))
                << run.err.toStdString();
        }
        EXPECT_TRUE(filesIn(folder()).isEmpty());
    }

} // namespace
} // namespace emblo::test
