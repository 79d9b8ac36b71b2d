/*
 * Runs the make command on an SVG drawing and on PNG masters, then reads the results back to check
 * sizes, depths, order and some pixels. Successful runs go through make(), which also demands an
 * empty error output, and their files go on to the checking helpers; runs that should be refused
 * call the tool directly and look at its exit code and message. The expected Windows sizes are
 * shared by several tests and are compared by position, so their order matters. The last test
 * needs no icons and compares the help text and the man page with the same lists of names.
 */
#include "CliTestSupport.h"
#include "MakeReaders.h"

#include "platform/IconHandle.h"

#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>
#include <cmath>
#include <set>

namespace emblo::test {
namespace {

    // A master as artists hand it over: a soft-edged disc of a colour ramp on transparency.
    QImage masterArt(int side)
    {
        // Painted in the premultiplied format, which suits QPainter's blending, and converted at
        // the end to the plain ARGB32 that the comparisons and PNG files start from.
        QImage art(side, side, QImage::Format_ARGB32_Premultiplied);
        art.fill(Qt::transparent);
        QPainter painter(&art);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient ramp(side * 0.4, side * 0.4, side * 0.6);
        ramp.setColorAt(0, QColor(250, 220, 40));
        ramp.setColorAt(1, QColor(30, 90, 200));
        painter.setBrush(ramp);
        painter.setPen(Qt::NoPen);
        // The disc leaves a margin of 4 percent on each side: at 1024 pixels it reaches from about
        // 41 to 983, so the corners stay fully transparent.
        painter.drawEllipse(QRectF(side * 0.04, side * 0.04, side * 0.92, side * 0.92));
        painter.end();
        return art.convertToFormat(QImage::Format_ARGB32);
    }

    QImage solid(int side, QRgb colour)
    {
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(colour);
        return picture;
    }

    // Both pictures are compared premultiplied, so fully transparent pixels are equal whatever
    // colour is stored beneath them. Different sizes give -1, which fails a comparison with 0 just
    // as a differing pixel does.
    int differingPixels(const QImage& a, const QImage& b)
    {
        const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (x.size() != y.size())
            return -1;
        int differing = 0;
        for (int row = 0; row < x.height(); ++row)
            for (int column = 0; column < x.width(); ++column)
                differing += x.pixel(column, row) != y.pixel(column, row);
        return differing;
    }

    // One square image expected in an .ico file: the side is compared with both the width and the
    // height.
    struct Wanted {
        int side;
        int bits;
    };

    // In the order the images must have in the file. Tests also index into it: entry 0 is the
    // 16-pixel image and entry 1 the 20-pixel one.
    const std::vector<Wanted> kWindows { { 16, 32 }, { 20, 32 }, { 24, 32 }, { 32, 32 }, { 40, 32 },
        { 48, 32 }, { 64, 32 }, { 96, 32 }, { 256, 32 } };

    class MakeSets : public CliTest {
    protected:
        // A failed save is recorded but the path is returned all the same, so the command that
        // reads it will then fail too.
        QString savePng(const QString& name, const QImage& picture)
        {
            EXPECT_TRUE(picture.save(path(name), "PNG"));
            return path(name);
        }

        QString svgMaster() const { return fixturePath("cli/master.svg"); }

        // The masters every preset is made from: the SVG fixture and a 1024-pixel PNG.
        std::vector<std::pair<const char*, QString>> masters()
        {
            // The PNG is painted and saved again at each call. The first member of each pair goes
            // into the output names, which keeps the results of the two masters apart within one
            // test.
            return { { "svg", svgMaster() }, { "png", savePng("master.png", masterArt(1024)) } };
        }

        // The ASSERT leaves only this helper, not the test that called it, so the checks after a
        // failed run still execute and report their own failures. Even a warning on the error
        // output of a successful run counts as a failure.
        void make(const QStringList& arguments)
        {
            const ToolRun run = runTool(QStringList { "make" } + arguments);
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        }

        // Every independent .ico reader (icotool -l, Qt, Pillow) sees these images in order.
        void expectIco(const QString& ico, const std::vector<Wanted>& expected)
        {
            for (const IcoReader& reader : independentIcoReaders()) {
                SCOPED_TRACE(reader.name);
                const QString missing = reader.missing();
                if (!missing.isEmpty()) {
                    // A missing tool fails the test rather than skipping it, so a machine without
                    // the tools cannot pass unnoticed. The loop goes on, and the remaining readers
                    // still check the file.
                    ADD_FAILURE() << missing.toStdString() << " (scripts/setup.sh installs it)";
                    continue;
                }
                // Each reader gets its own scratch folder beside the icon, such as
                // plain-svg.ico-icotool, so files extracted by one are not mistaken for those of
                // another.
                const std::vector<ReadImage> images = reader.read(ico, ico + "-" + reader.name);
                // The counts must agree before the loop indexes both lists. A mismatch returns
                // from the helper, so the readers after this one are not asked.
                ASSERT_EQ(images.size(), expected.size());
                for (size_t i = 0; i < images.size(); ++i) {
                    SCOPED_TRACE(i);
                    EXPECT_EQ(images[i].width, expected[i].side);
                    EXPECT_EQ(images[i].height, expected[i].side);
                    EXPECT_FALSE(images[i].pixels.isNull());
                    if (images[i].bits != 0) {
                        EXPECT_EQ(images[i].bits, expected[i].bits);
                    }
                }
            }
        }

        static void expectPng(const QString& file, int side)
        {
            SCOPED_TRACE(file.toStdString());
            const QImage picture(file, "PNG");
            // Checked first, because a picture that could not be read has the size 0 by 0 and
            // would only report a misleading size difference.
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), QSize(side, side));
        }
    };

    TEST_F(MakeSets, WindowsIsOneIcoOfTheCurrentSizesAndClassicAddsPaletteImages)
    {
        for (const auto& [kind, master] : masters()) {
            SCOPED_TRACE(kind);
            const QString plain = path(QStringLiteral("plain-%1.ico").arg(kind));
            make({ "--preset", "windows", plain, master });
            expectIco(plain, kWindows);

            const QString classic = path(QStringLiteral("classic-%1.ico").arg(kind));
            make({ "--preset", "windows", "--classic", classic, master });
            std::vector<Wanted> expected = kWindows;
            // The palette images follow the nine 32-bit ones: 16, 32 and 48 at 8 bits, then the
            // same sides at 4 bits, which makes 15 entries. Swapping the loops would change the
            // expected order.
            for (int bits : { 8, 4 })
                for (int side : { 16, 32, 48 })
                    expected.push_back({ side, bits });
            expectIco(classic, expected);
        }
    }

    TEST_F(MakeSets, FaviconIsAFolderOfTheIcoAndTheTouchAndManifestPictures)
    {
        for (const auto& [kind, master] : masters()) {
            SCOPED_TRACE(kind);
            const QString out = path(QStringLiteral("site-%1").arg(kind));
            make({ "--preset", "favicon", out, master });
            // The whole listing is compared, so an extra file fails as surely as a missing one.
            // The names are in alphabetical order here.
            EXPECT_EQ(filesIn(out),
                (QStringList { "apple-touch-icon.png", "favicon.ico", "icon-192.png", "icon-512.png" }));
            expectIco(out + "/favicon.ico", { { 16, 32 }, { 32, 32 }, { 48, 32 } });
            expectPng(out + "/apple-touch-icon.png", 180);
            expectPng(out + "/icon-192.png", 192);
            expectPng(out + "/icon-512.png", 512);
        }
    }

    TEST_F(MakeSets, HicolorIsAThemeTreeWhosePicturesHaveTheSizeTheirFolderNames)
    {
        const std::set<QString> expectedFolders { "16x16", "22x22", "24x24", "32x32", "48x48", "64x64",
            "96x96", "128x128", "256x256", "512x512" };
        for (const auto& [kind, master] : masters()) {
            SCOPED_TRACE(kind);
            const QString out = path(QStringLiteral("theme-%1").arg(kind));
            make({ "--preset", "hicolor", "--name", "org.example.Tool", out, master });

            std::set<QString> folders;
            bool scalable = false;
            // Anchored at both ends with the dots escaped, so only a path such as
            // 48x48/apps/org.example.Tool.png matches. The two numbers are captured separately and
            // compared below, which would catch a folder named 48x32.
            const QRegularExpression sized(QStringLiteral("^(\\d+)x(\\d+)/apps/org\\.example\\.Tool\\.png$"));
            QDirIterator walk(out, QDir::Files, QDirIterator::Subdirectories);
            while (walk.hasNext()) {
                const QString file = walk.next();
                const QString relative = QDir(out).relativeFilePath(file);
                if (relative == "scalable/apps/org.example.Tool.svg") {
                    scalable = true;
                    // The drawing is expected byte for byte as it was given, not rewritten.
                    EXPECT_EQ(readFile(file), readFile(master));
                    continue;
                }
                const QRegularExpressionMatch m = sized.match(relative);
                // Anything in the tree that is neither the drawing nor a sized picture fails here,
                // so stray files are noticed.
                ASSERT_TRUE(m.hasMatch()) << relative.toStdString();
                EXPECT_EQ(m.captured(1), m.captured(2));
                expectPng(file, m.captured(1).toInt());
                // Keeps the first part of the path, 48x48 in the example. Comparing the collected
                // set with the expected one afterwards finds absent folders, which the walk alone
                // could not.
                folders.insert(relative.section('/', 0, 0));
            }
            EXPECT_EQ(folders, expectedFolders);
            // The scalable folder must exist for the SVG master and must be absent for the PNG
            // one.
            EXPECT_EQ(scalable, QString(kind) == "svg");
        }

        // Without --name the icon is named after the master, made safe as a file name.
        const QString odd = savePng("-my..logo.png", masterArt(512));
        make({ "--preset", "hicolor", path("unnamed"), odd });
        expectPng(path("unnamed/512x512/apps/my_logo.png"), 512);
    }

    TEST_F(MakeSets, MacosIsOneIcnsThatPillowReadsAtEverySizeAndScale)
    {
        const QString missing = pillowMissing();
        if (!missing.isEmpty())
            FAIL() << missing.toStdString() << " (scripts/setup.sh installs it)";
        // Points and scale, not pixels: 512 at scale 2 is a picture 1024 pixels wide. There is no
        // entry for 64 at scale 2, and since the sets must be equal, finding one would fail.
        const std::set<std::pair<int, int>> expected { { 16, 1 }, { 16, 2 }, { 32, 1 }, { 32, 2 }, { 64, 1 },
            { 128, 1 }, { 128, 2 }, { 256, 1 }, { 256, 2 }, { 512, 1 }, { 512, 2 } };
        for (const auto& [kind, master] : masters()) {
            SCOPED_TRACE(kind);
            const QString out = path(QStringLiteral("app-%1.icns").arg(kind));
            make({ "--preset", "macos", out, master });
            std::set<std::pair<int, int>> seen;
            for (const IcnsSize& size : readIcnsWithPillow(out)) {
                // Packs both numbers into one for the failure message: 512 at scale 2 shows as
                // 5122.
                SCOPED_TRACE(size.points * 10 + size.scale);
                seen.insert({ size.points, size.scale });
                EXPECT_EQ(size.pixels.size(), QSize(size.points * size.scale, size.points * size.scale));
                // The 1024-pixel master is the 512@2x member as it is.
                if (QString(kind) == "png" && size.points == 512 && size.scale == 2) {
                    EXPECT_EQ(differingPixels(size.pixels, QImage(master)), 0);
                }
            }
            EXPECT_EQ(seen, expected);
        }
    }

    TEST_F(MakeSets, AnInputOfAWantedSizeIsTakenAsItIsAndTheDrawingGivesTheRest)
    {
        // Plain blue, a picture that could not be mistaken for a scaled copy of the drawing, so
        // the pixels tell which input each image came from.
        const QString hand = savePng("hand-16.png", solid(16, qRgba(0, 0, 255, 255)));
        const QString out = path("mixed.ico");
        make({ "--preset", "windows", out, svgMaster(), hand });
        const std::vector<IcoImage> images = icoImages(readFile(out));
        // Guards the fixed positions used below. With the Windows sizes, position 0 must be the
        // bitmap's size and position 1 one that only the drawing can supply.
        ASSERT_EQ(images.size(), kWindows.size());
        const IconHandle small = IconHandle::decode(images[0].data);
        ASSERT_EQ(small.width(), 16);
        EXPECT_EQ(differingPixels(small.colors(), solid(16, qRgba(0, 0, 255, 255))), 0);
        // 20 pixels comes from the drawing: its corners are transparent, its middle is not blue.
        const IconHandle drawn = IconHandle::decode(images[1].data);
        ASSERT_EQ(drawn.width(), 20);
        EXPECT_EQ(qAlpha(drawn.colors().pixel(0, 0)), 0);
        EXPECT_NE(drawn.colors().pixel(10, 10), qRgba(0, 0, 255, 255));
        EXPECT_EQ(qAlpha(drawn.colors().pixel(10, 10)), 255);
    }

    // A drawing 16 units wide whose left half is black: rendered at 256 from the vector its
    // edge falls sharply between columns 127 and 128; a 16-pixel bitmap scaled up would blur it.
    TEST_F(MakeSets, ADrawingIsRenderedAtEachSizeFromTheVector)
    {
        QFile svg(path("half.svg"));
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
                  R"(<rect x="0" y="0" width="8" height="16" fill="#000"/></svg>)");
        // Closed before the command starts, so that the other process finds the whole text on disk
        // and not in this one's buffer.
        svg.close();
        const QString out = path("half.ico");
        make({ out, path("half.svg") });
        const std::vector<IcoImage> images = icoImages(readFile(out));
        ASSERT_EQ(images.size(), kWindows.size()); // a drawing without --sizes gives the windows sizes
        for (size_t i = 0; i < images.size(); ++i) {
            const QImage picture = IconHandle::decode(images[i].data).colors();
            const int side = kWindows[i].side;
            SCOPED_TRACE(side);
            ASSERT_EQ(picture.width(), side);
            // Every side in the list is even, so the edge at 8 of 16 units falls exactly between
            // two pixels: at 20 pixels, column 9 is opaque black and column 10 is transparent. The
            // row, a third of the way down, only has to lie inside the picture.
            EXPECT_EQ(picture.pixel(side / 2 - 1, side / 3), qRgba(0, 0, 0, 255));
            EXPECT_EQ(qAlpha(picture.pixel(side / 2, side / 3)), 0);
        }
    }

    // The favicon set includes a 512-pixel picture, which a 256-pixel master cannot fill. The
    // message must name the size of the picture given, and not even the output folder may be left
    // behind.
    TEST_F(MakeSets, ASizeLargerThanEveryPictureIsRefusedAndNothingIsWritten)
    {
        const QString small = savePng("small.png", masterArt(256));
        const ToolRun run = runTool({ "make", "--preset", "favicon", path("site"), small });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("256x256")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("site")));
    }

    TEST_F(MakeSets, AnExistingFileOfTheSetStopsItWithoutForce)
    {
        const QString out = path("site");
        QDir().mkpath(out);
        QFile kept(out + "/icon-192.png");
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("mine");
        kept.close();
        const ToolRun run = runTool({ "make", "--preset", "favicon", out, svgMaster() });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("icon-192.png")) << run.err.toStdString();
        // Only one file of the set was there beforehand. The other three must not appear either,
        // which shows that the run stopped before writing its first file.
        EXPECT_EQ(filesIn(out), QStringList { "icon-192.png" });
        EXPECT_EQ(readFile(out + "/icon-192.png"), QByteArray("mine"));

        make({ "--preset", "favicon", "--force", out, svgMaster() });
        // The old content was the text "mine", which is no PNG, so reading a 192-pixel picture
        // proves that the file was replaced.
        expectPng(out + "/icon-192.png", 192);
    }

    // The man page in its source form writes a dash as "\\-".
    TEST(MakeHelp, TheHelpAndTheManPageNameEveryPresetAndOption)
    {
        const ToolRun help = runTool({ "make", "--help" });
        ASSERT_EQ(help.exitCode, 0);
        const QString man = QString::fromUtf8(readFile(fixturePath("../../dist/emblo-lib.1")));
        for (const char* option :
            { "preset", "classic", "sizes", "depth", "palette", "dither", "name", "force" }) {
            SCOPED_TRACE(option);
            // The blank after the name ends the word, so a longer option that merely begins the
            // same way would not satisfy the check.
            EXPECT_TRUE(help.out.contains(QStringLiteral("--%1 ").arg(option)));
            EXPECT_TRUE(man.contains(QStringLiteral("\\-\\-%1").arg(option)));
        }
        for (const char* preset : { "windows", "favicon", "hicolor", "macos" }) {
            SCOPED_TRACE(preset);
            // The line break and two blanks before the name require it to start a line of the
            // preset list; a mention inside a sentence is not enough. In the man page it must
            // stand alone after .B for the same reason.
            EXPECT_TRUE(help.out.contains(QStringLiteral("\n  %1 ").arg(preset)));
            EXPECT_TRUE(man.contains(QStringLiteral(".B %1\n").arg(preset)));
        }
        EXPECT_TRUE(help.out.contains("vga") && man.contains("vga"));
    }

} // namespace
} // namespace emblo::test
