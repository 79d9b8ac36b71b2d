/*
 * Runs the extract command as a whole and judges it by its exit code, its error lines and the
 * files it leaves behind. Inputs are fixture modules and icons, or files the tests prepare in
 * their own folder. The tests cover how output names are formed, what happens when a name is taken
 * or an input cannot be read, and whether pictures come out unchanged. Where only some of the
 * inputs fail, the expected result is exit code 1 with the rest still written.
 */
#include "CliTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

namespace emblo::test {
namespace {

    using ExtractCommand = CliTest;

    // A failed ASSERT_TRUE leaves only this helper, not the calling test, which carries on without
    // the file. The data is flushed when the QFile goes out of scope, so the tool can read it
    // afterwards.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Equal where visible; the colour of a fully transparent pixel does not count.
    bool sameVisiblePixels(const QImage& a, const QImage& b)
    {
        // Comparing sizes first keeps every b.pixel() call below within range.
        if (a.size() != b.size())
            return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                // 0x00FFFFFF and 0x00000000 count as equal because both have alpha 0, while
                // 0xFF000000 and 0x00000000 differ by their alpha alone.
                if (qAlpha(p) != qAlpha(q) || (qAlpha(p) != 0 && p != q))
                    return false;
            }
        return true;
    }

    TEST_F(ExtractCommand, HostileNamesLandAsSafeUniqueFilesInsideTheFolder)
    {
        // The folder sits one level down so that anything escaping it would show.
        const QString out = path("out");
        const ToolRun run = runTool({ "extract", "-o", out, fixturePath("cli/hostile_names.icl") });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

        // The comparison is positional, so the entries stand in the order filesIn returns them. In
        // "..\..\evil" the two ".." and the two backslashes account for the four underscores; two
        // icons with the same name get dup.ico and dup-2.ico; an empty name becomes icon.
        const QStringList expected {
            QString(120, 'A') + ".ico",
            "_.ico", // ".."
            "____evil.ico", // "..\..\evil"
            "__x.ico", // "../x"
            "a_b.ico", "bell__line.ico", "dup-2.ico", "dup.ico",
            "hidden.ico", // ".hidden"
            "icon.ico", // ""
            "rf.ico", // "-rf"
        };
        EXPECT_EQ(filesIn(out), expected);
        EXPECT_EQ(filesIn(folder()), QStringList({ "out" }));
        // Every file is a whole icon of the one 16x16 picture.
        for (const QString& name : filesIn(out)) {
            const std::vector<IcoImage> images = icoImages(readFile(QDir(out).filePath(name)));
            ASSERT_EQ(images.size(), 1u) << name.toStdString();
            // A 16x16 picture at one bit per pixel takes a 40-byte header, 8 bytes of palette and
            // two bitmaps of 16 rows padded to 4 bytes: 40 + 8 + 64 + 64 = 176.
            EXPECT_EQ(images[0].data.size(), 176);
        }
    }

    TEST_F(ExtractCommand, EveryLanguageOfAGroupGetsAFileOfItsOwn)
    {
        // MAIN in German (a 16x16 picture) and in English (32x32), then OTHER.
        const ToolRun run = runTool({ "extract", "-o", folder(), fixturePath("modules/two_languages.dll") });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The first language keeps the plain group name; the second has its language identifier
        // appended, 1033 being US English.
        EXPECT_EQ(filesIn(folder()), QStringList({ "MAIN-1033.ico", "MAIN.ico", "OTHER.ico" }));
        struct Case {
            const char* file;
            int side;
        };
        for (const Case& c :
            { Case { "MAIN.ico", 16 }, Case { "MAIN-1033.ico", 32 }, Case { "OTHER.ico", 16 } }) {
            SCOPED_TRACE(c.file);
            QFile file(path(QLatin1String(c.file)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const std::vector<IcoImage> images = icoImages(file.readAll());
            ASSERT_EQ(images.size(), 1u);
            // The first byte of a directory entry is the width. The cast matters because char may
            // be signed, which would turn widths from 128 up negative.
            EXPECT_EQ(uint8_t(images[0].info[0]), c.side);
            // Offset 4 skips the header's own size field and reaches the width. The width is
            // compared rather than the height, since an icon's DIB header gives the height doubled
            // to include the mask. Agreement with the directory entry shows that entry and picture
            // belong together.
            EXPECT_EQ(qFromLittleEndian<int32_t>(images[0].data.constData() + 4), c.side)
                << "each language takes the picture of its own language";
        }
    }

    TEST_F(ExtractCommand, AnExistingFileIsKeptWithoutForceAndReplacedWithIt)
    {
        // The placeholder text cannot be mistaken for an icon, so the content alone tells whether
        // the file was replaced.
        writeFile(path("A.ico"), "keep me");
        const ToolRun kept = runTool({ "extract", "-o", folder(), ownIcon("A.ico"), ownIcon("HELP.ico") });
        EXPECT_EQ(kept.exitCode, 1);
        EXPECT_EQ(readFile(path("A.ico")), QByteArray("keep me"));
        ASSERT_EQ(kept.errorLines().size(), 1);
        EXPECT_TRUE(kept.errorLines().at(0).contains(path("A.ico"))) << kept.err.toStdString();
        // The other file is still done.
        EXPECT_EQ(readFile(path("HELP.ico")), readFile(ownIcon("HELP.ico")));

        // A.ico still holds the placeholder from the first run, so this run has a file to replace.
        const ToolRun forced = runTool({ "extract", "--force", "-o", folder(), ownIcon("A.ico") });
        EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
        EXPECT_EQ(readFile(path("A.ico")), readFile(ownIcon("A.ico")));
    }

    TEST_F(ExtractCommand, ALinkPlantedUnderAnOutputNameIsNotWrittenThrough)
    {
        writeFile(path("target"), "precious");
        ASSERT_TRUE(QDir().mkpath(path("out")));
        ASSERT_TRUE(QFile::link(path("target"), path("out/A.ico")));
        const ToolRun run = runTool({ "extract", "-o", path("out"), ownIcon("A.ico") });
        EXPECT_EQ(run.exitCode, 1);
        // Both the target and the link are checked: replacing the link with a regular file would
        // leave the target intact, yet still break the rule that existing names are kept without
        // --force.
        EXPECT_EQ(readFile(path("target")), QByteArray("precious"));
        EXPECT_TRUE(QFileInfo(path("out/A.ico")).isSymLink());
    }

    TEST_F(ExtractCommand, OneUnreadableFileAmongGoodOnesGivesExitOneAndTheOthersAreDone)
    {
        // The file has the "MZ" signature and, at 102 bytes, is longer than the 64-byte DOS
        // header. The offset of the PE header reads as zero, though, which leads back to "MZ"
        // instead of a PE signature.
        writeFile(path("broken.dll"), QByteArray("MZ") + QByteArray(100, '\0'));
        const ToolRun run = runTool({ "extract", "-o", path("out"), ownIcon("A.ico"), path("broken.dll"),
            path("absent.ico"), fixturePath("pe/groups32.dll") });
        EXPECT_EQ(run.exitCode, 1);
        // The three files besides A.ico come from groups32.dll, which is named after both bad
        // inputs, so their presence shows that the run went on past the failures.
        EXPECT_EQ(filesIn(path("out")), QStringList({ "100.ico", "7.ico", "A.ico", "MAINICON.ico" }));
        const QStringList lines = run.errorLines();
        ASSERT_EQ(lines.size(), 2) << run.err.toStdString();
        EXPECT_TRUE(lines.at(0).contains(path("broken.dll")));
        EXPECT_TRUE(lines.at(1).contains(path("absent.ico")));
    }

    TEST_F(ExtractCommand, AnIconFileComesOutByteForByte)
    {
        const ToolRun run = runTool({ "extract", "-o", folder(), ownIcon("HELP.ico"), ownIcon("WORLD.ico") });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Comparing raw bytes rather than decoded pictures also catches a reordered directory or a
        // picture that was encoded again.
        EXPECT_EQ(readFile(path("HELP.ico")), readFile(ownIcon("HELP.ico")));
        EXPECT_EQ(readFile(path("WORLD.ico")), readFile(ownIcon("WORLD.ico")));
    }

    TEST_F(ExtractCommand, PngNamesGiveSizeAndDepthAndThePicturesMatch)
    {
        const ToolRun run = runTool({ "extract", "--png", "-o", folder(), ownIcon("HELP.ico") });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Without --largest or --size, --png writes the icon file as well as one PNG per image,
        // here three sizes at two depths.
        EXPECT_EQ(filesIn(folder()),
            QStringList({ "HELP-16x16-4.png", "HELP-16x16-8.png", "HELP-32x32-4.png", "HELP-32x32-8.png",
                "HELP-48x48-4.png", "HELP-48x48-8.png", "HELP.ico" }));
        // Qt's own ICO reader is the independent decoder of the same picture.
        QImage fromIco;
        // Only one picture is loaded from the icon, so the comparison depends on Qt picking the
        // 16x16 one with 4 bits; another size would fail in sameVisiblePixels.
        ASSERT_TRUE(fromIco.load(ownIcon("HELP.ico"), "ICO"));
        const QImage png(path("HELP-16x16-4.png"));
        ASSERT_EQ(png.size(), QSize(16, 16));
        EXPECT_TRUE(sameVisiblePixels(png, fromIco));
    }

    // A '%' in an icon's name is part of the name, never a place for the size or depth.
    TEST_F(ExtractCommand, PngNamesKeepAPercentSignOfTheIconsName)
    {
        // "%2" is also a place marker for QString::arg. If "%1-%2" were filled with this name
        // first and "16x16" second, the result would be "5016x16 off-16x16".
        const QString input = path("50%2 off.ico");
        ASSERT_TRUE(QFile::copy(ownIcon("HELP.ico"), input));
        const ToolRun run = runTool({ "extract", "--png", "-o", path("out"), input });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(filesIn(path("out")),
            QStringList({ "50%2 off-16x16-4.png", "50%2 off-16x16-8.png", "50%2 off-32x32-4.png",
                "50%2 off-32x32-8.png", "50%2 off-48x48-4.png", "50%2 off-48x48-8.png", "50%2 off.ico" }));
    }

    TEST_F(ExtractCommand, NamesMadeFromAFileNameKeepItsPercentSign)
    {
        struct Case {
            const char* fixture;
            const char* copy;
            const char* firstOutput;
        };
        const Case cases[] = {
            { "modules/spinner.ani", "50%2 off.ani", "50%2 off-1.cur" },
            { "modules/cursors16.exe", "50%2 off.exe", "50%2 off 001.ico" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.copy);
            const QString input = path(QString::fromUtf8(c.copy));
            ASSERT_TRUE(QFile::copy(fixturePath(QString::fromUtf8(c.fixture)), input));
            // The folder is named after the fixture, for example out-spinner.ani, because both
            // copies share the base name "50%2 off".
            const QString out = path(QStringLiteral("out-") + QString::fromUtf8(c.fixture).section('/', 1));
            const ToolRun run = runTool({ "extract", "-o", out, input });
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_TRUE(filesIn(out).contains(QString::fromUtf8(c.firstOutput)))
                << filesIn(out).join(' ').toStdString();
        }
    }

    // Pictures are encoded and written on worker threads; what is reported still comes in
    // the order of the files, as one thread would write them.
    TEST_F(ExtractCommand, FailuresAreReportedInTheOrderOfTheFiles)
    {
        const QStringList icons { "A", "HELP", "WORLD" };
        QStringList arguments { "extract", "--png", "-o", folder() };
        for (const QString& icon : icons)
            arguments << ownIcon(icon + ".ico");
        ASSERT_EQ(runTool(arguments).exitCode, 0);
        // The first run fills the folder, and its file count is the number of errors the second
        // run must report, one for each name already taken.
        const int written = int(filesIn(folder()).size());

        const ToolRun again = runTool(arguments); // every name is taken now
        EXPECT_EQ(again.exitCode, 1);
        const QStringList lines = again.errorLines();
        ASSERT_EQ(lines.size(), written) << again.err.toStdString();
        // This index moves through the error lines across all icons and is not reset between them,
        // so a line out of place fails a check below.
        qsizetype line = 0;
        for (const QString& icon : icons) {
            ASSERT_LT(line, lines.size());
            EXPECT_TRUE(lines.at(line).contains(path(icon + ".ico"))) << lines.at(line).toStdString();
            // For A, the line naming A.ico comes first, then those containing "A-", which are its
            // PNGs. The loop stops at the first line of the next icon.
            for (++line; line < lines.size() && lines.at(line).contains(path(icon + "-")); ++line)
                EXPECT_TRUE(lines.at(line).contains(".png already exists")) << lines.at(line).toStdString();
        }
        // Lines left over here belong to none of the expected groups.
        EXPECT_EQ(line, lines.size()) << again.err.toStdString();
    }

    TEST_F(ExtractCommand, AnIconWithoutImagesIsReportedAndTheRestWritten)
    {
        const ToolRun run = runTool({ "extract", "-o", folder(), fixturePath("pe/badheader32.dll") });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(filesIn(folder()), QStringList({ "GOOD.ico" }));
        ASSERT_EQ(run.errorLines().size(), 1);
        // The message has to name the icon within the module, since the same file also yields
        // GOOD.ico.
        EXPECT_TRUE(run.errorLines().at(0).contains("BAD")) << run.err.toStdString();
    }

} // namespace
} // namespace emblo::test
