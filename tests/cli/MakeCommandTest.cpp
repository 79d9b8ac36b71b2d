/*
 * Runs the make command on PNG files drawn by the tests and checks the icon or library it writes.
 * The expected pictures are computed here: the drawn art, scaled where a size has no input, then
 * reduced by atDepth to what the stored depth can show. They are compared pixel by pixel with what
 * independent readers get out of the file, so a fault shared by the tool's own writer and reader
 * would still show. Further tests cover the library name, the memory limit, overwriting, and
 * inputs that must leave no output behind.
 */
#include "CliTestSupport.h"
#include "MakeReaders.h"

#include "platform/IconHandle.h"
#include "platform/PngPicture.h"
#include "shared/ColorTables.h"
#include "shared/IconDib.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>

namespace emblo::test {
namespace {

    // Artwork as users bring it: a disc of many colours with a soft edge of every alpha,
    // transparent corners.
    QImage discArt(int side)
    {
        QImage art(side, side, QImage::Format_ARGB32);
        // The centre lies between pixels when the side is even, at 127.5 for 256, which keeps the
        // disc symmetric.
        const double centre = (side - 1) / 2.0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Scaled so that 1.0 is half a side from the centre; the corners come to about 1.4
                // and are fully transparent.
                const double distance = std::hypot(x - centre, y - centre) / (side / 2.0);
                // The ramp meets both ends: at 0.8 it gives 0.2 * 5 * 255 = 255, at 0.9 about 127,
                // and at 1.0 it gives 0.
                const int alpha = distance < 0.8 ? 255 : distance > 1.0 ? 0 : int((1.0 - distance) * 5 * 255);
                // Red grows to the right, green grows downwards and blue falls from 255 to about
                // 128, so nearly every pixel has a colour of its own and the lower depths must
                // reduce them.
                art.setPixel(x, y, qRgba(x * 255 / side, y * 255 / side, 255 - x * 128 / side, alpha));
            }
        return art;
    }

    // Pixel art of five colours and hard transparency.
    QImage fewColourArt(int side)
    {
        // The first entry is fully transparent and the others are opaque, so cutting the alpha at
        // 128 changes none of them.
        const QRgb colours[] = { qRgba(0, 0, 0, 0), qRgb(12, 34, 56), qRgb(250, 200, 10), qRgb(90, 90, 200),
            qRgb(255, 255, 255) };
        QImage art(side, side, QImage::Format_ARGB32);
        // Gives blocks 3 pixels wide and 5 high. The one at the top left takes entry 0, the
        // transparent one, and the next to its right entry 1.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                art.setPixel(x, y, colours[(x / 3 + y / 5) % 5]);
        return art;
    }

    // What a reader must show of a picture stored at the depth: 32 bits as it is; 8 and 4
    // bits opaque or transparent at alpha 128, with the colours the depth can hold.
    QImage atDepth(const QImage& picture, int bits)
    {
        if (bits == 32)
            return picture;
        // Pixels to be shown as transparent turn black before the colours are counted, so the
        // colours hidden under them take no places in the table.
        QImage flat(picture.size(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                flat.setPixel(x, y, qAlpha(picture.pixel(x, y)) < 128 ? qRgb(0, 0, 0) : picture.pixel(x, y));
        // The table is the program's own choice of colours; the readers are then held to exactly
        // that choice.
        const IndexedPixels indexed = IndexToColors(flat, bits);
        QImage shown(picture.size(), QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // The indices run row by row without padding: in a picture 40 wide, pixel (3, 2)
                // is at 2 * 40 + 3 = 83.
                const TColor c = indexed.Table[size_t(indexed.Indices[size_t(y * picture.width() + x)])];
                // The alpha is taken from the original picture, because the flat copy no longer
                // has any.
                shown.setPixel(x, y, qAlpha(picture.pixel(x, y)) < 128 ? 0u : ToQRgb(c));
            }
        return shown;
    }

    // One expected image of an icon file. A single side is enough, as the images are square; shown
    // holds the pixels after the reduction to the stored depth.
    struct Stored {
        int side;
        int bits;
        QImage shown;
    };

    // Premultiplied, so the colour under full transparency does not count.
    int differingPixels(const QImage& a, const QImage& b)
    {
        const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Pictures of different sizes give -1, which fails a comparison with 0 just as a real
        // difference does and cannot be mistaken for a count.
        if (x.size() != y.size())
            return -1;
        int differing = 0;
        for (int row = 0; row < x.height(); ++row)
            for (int column = 0; column < x.width(); ++column)
                differing += x.pixel(column, row) != y.pixel(column, row);
        return differing;
    }

    // Adds the saving of input pictures and the comparison with other readers to the folder and
    // tool helpers of CliTest.
    class MakeCommand : public CliTest {
    protected:
        // Gives back the path even if saving fails. The failure is recorded by then, and the test
        // goes on to the tool run.
        QString savePng(const QString& name, const QImage& picture)
        {
            EXPECT_TRUE(picture.save(path(name), "PNG"));
            return path(name);
        }

        // Every independent reader sees the stored images, in order, with their sizes,
        // depths and pixels.
        void expectReadersSee(const QString& ico, const std::vector<Stored>& expected)
        {
            for (const IcoReader& reader : independentIcoReaders()) {
                SCOPED_TRACE(reader.name);
                const QString missing = reader.missing();
                // A reader that is not installed fails the test instead of being passed over, but
                // the remaining readers still get their turn.
                if (!missing.isEmpty()) {
                    ADD_FAILURE() << missing.toStdString() << " (scripts/setup.sh installs it)";
                    continue;
                }
                // Each reader works under a path of its own, so files left by one are not picked
                // up by the next.
                const QString scratch = path(QStringLiteral("read-") + QString::fromUtf8(reader.name));
                const std::vector<ReadImage> images = reader.read(ico, scratch);
                // This ends only the helper, not the test that called it. It has to come before
                // the loop, which indexes expected by the positions of images.
                ASSERT_EQ(images.size(), expected.size());
                for (size_t i = 0; i < images.size(); ++i) {
                    SCOPED_TRACE(i);
                    EXPECT_EQ(images[i].width, expected[i].side);
                    EXPECT_EQ(images[i].height, expected[i].side);
                    // A reader may give 0 for the depth; the comparison is then left out, and size
                    // and pixels are still checked.
                    if (images[i].bits != 0) {
                        EXPECT_EQ(images[i].bits, expected[i].bits);
                    }
                    EXPECT_EQ(differingPixels(images[i].pixels, expected[i].shown), 0);
                }
            }
        }
    };

    TEST_F(MakeCommand, EveryDepthReadsBackInOtherReadersAsTheScaledPictures)
    {
        const QImage art = discArt(256);
        const QImage pixelArt = fewColourArt(40);
        const QString large = savePng("art.png", art);
        const QString small = savePng("pixel art.png", pixelArt);
        for (int bits : { 32, 8, 4 }) {
            SCOPED_TRACE(bits);
            const QString out = path(QStringLiteral("icon-%1.ico").arg(bits));
            // The inputs already cover the sizes 40 and 256, so only 16, 24 and 32 are scaled and
            // the file holds five images, not seven. The smaller input is named first and must
            // stay first, before the larger one.
            const ToolRun run = runTool({ "make", "--sizes", "16,24,40,32,256", "--palette", "vga", "--depth",
                QString::number(bits), out, small, large });
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            // The expected sizes are scaled from the saved file read back, the same source the
            // tool is given, and not from the picture in memory.
            const QImage loaded = LoadPngPicture(large);
            // The inputs in order, then the missing sizes from the largest: 256 is a PNG.
            expectReadersSee(out,
                { { 40, bits, atDepth(pixelArt, bits) }, { 256, 32, art },
                    { 16, bits, atDepth(ScaledPicture(loaded, 16), bits) },
                    { 24, bits, atDepth(ScaledPicture(loaded, 24), bits) },
                    { 32, bits, atDepth(ScaledPicture(loaded, 32), bits) } });
        }
    }

    TEST_F(MakeCommand, ALibraryHoldsTheOneIconUnderItsName)
    {
        const QString input = savePng("a.png", fewColourArt(32));
        // The name comes from --name where it is given; the second library has none and takes its
        // own file name without the extension, "My Icons".
        const ToolRun named = runTool({ "make", "--name", "Tool Box", path("set.icl"), input });
        ASSERT_EQ(named.exitCode, 0) << named.err.toStdString();
        const ToolRun plain = runTool({ "make", path("My Icons.icl"), input });
        ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();

        const QJsonArray files = listJson({ path("set.icl"), path("My Icons.icl") });
        ASSERT_EQ(files.size(), 2);
        for (const auto& [index, name] : { std::pair { 0, "Tool Box" }, std::pair { 1, "My Icons" } }) {
            const QJsonObject file = files[index].toObject();
            EXPECT_EQ(file["kind"].toString(), "ne");
            const QJsonArray icons = file["icons"].toArray();
            ASSERT_EQ(icons.size(), 1);
            EXPECT_EQ(icons[0].toObject()["name"].toString(), QString::fromUtf8(name));
            const QJsonArray images = icons[0].toObject()["images"].toArray();
            ASSERT_EQ(images.size(), 1);
            // With neither --sizes nor --depth the one input is stored at its own size and at 32
            // bits.
            EXPECT_EQ(images[0].toObject()["width"].toInt(), 32);
            EXPECT_EQ(images[0].toObject()["bits"].toInt(), 32);
        }

        // wrestool reads the library on its own and gives back the icon, which the others read.
        const QString wrestool = QStandardPaths::findExecutable("wrestool");
        // The skip comes after the checks of the listing, so a failure in those is still reported
        // where the program is absent.
        if (wrestool.isEmpty())
            GTEST_SKIP() << "wrestool (icoutils) is not installed";
        QProcess process;
        // 14 is the resource type of icon groups; extracting a group gives a whole .ico file with
        // its pictures.
        process.start(wrestool, { "-x", "--type=14", "-o", path("icon.ico"), path("set.icl") });
        // Also false if the program could not be started; the exit code means something only once
        // the process has finished. The wait is one minute at most.
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        expectReadersSee(path("icon.ico"), { { 32, 32, fewColourArt(32) } });
    }

    // Five 4096-pixel inputs decode to 64 MB each; held together they would pass the
    // 256 MB any command may take. Only the largest is kept as the source of the sizes.
    TEST_F(MakeCommand, LargeInputsAreDecodedOneAtATime)
    {
        QStringList arguments { "make", "--sizes", "16,48", path("out.ico") };
        for (int i = 0; i < 2; ++i) {
            QImage picture(4096, 4096, QImage::Format_ARGB32);
            // The fill tells the inputs apart by their red: 0 in the first and 10 in the second,
            // which is also the one copied below.
            picture.fill(qRgba(10 * i, 100, 200, 255));
            arguments << savePng(QStringLiteral("large%1.png").arg(i), picture);
        }
        for (int i = 2; i < 5; ++i) {
            ASSERT_TRUE(QFile::copy(path("large1.png"), path(QStringLiteral("large%1.png").arg(i))));
            arguments << path(QStringLiteral("large%1.png").arg(i));
        }
        // The memory limit is the point of this run; without it the command would succeed even if
        // it held all five pictures at once.
        const ToolRun run = runToolWith(arguments, limitToolMemory);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray ico = readFile(path("out.ico"));
        // With --sizes given, only 16 and 48 are stored; the 4096-pixel inputs serve as a source
        // and do not go into the icon themselves.
        ASSERT_EQ(icoImages(ico).size(), 2u);
        // The first of the largest inputs is the source, as before.
        const IconHandle small = IconHandle::decode(icoImages(ico)[0].data);
        ASSERT_FALSE(small.isNull());
        // Scaling an even fill leaves its colour as it is, so red 0 in the middle of the 16-pixel
        // image proves that the first input was used, and not one of the four with red 10.
        EXPECT_EQ(small.colors().pixel(8, 8), qRgba(0, 100, 200, 255));
    }

    TEST_F(MakeCommand, AnExistingFileIsKeptWithoutForce)
    {
        const QString input = savePng("a.png", fewColourArt(16));
        ASSERT_TRUE(QFile::copy(ownIcon("A.ico"), path("a.ico")));
        const ToolRun kept = runTool({ "make", path("a.ico"), input });
        EXPECT_EQ(kept.exitCode, 1);
        EXPECT_TRUE(kept.err.contains("already exists")) << kept.err.toStdString();
        // The refusal must come before anything is written: the old bytes are all still there.
        EXPECT_EQ(readFile(path("a.ico")), readFile(ownIcon("A.ico")));

        const ToolRun forced = runTool({ "make", "--force", path("a.ico"), input });
        EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
        EXPECT_EQ(icoImages(readFile(path("a.ico"))).size(), 1u);
        // The folder is compared as a whole, so any other file the run left in it would show.
        EXPECT_EQ(filesIn(folder()), (QStringList { "a.ico", "a.png" })); // no temporary left
    }

    TEST_F(MakeCommand, AnyPictureThatCannotBeTakenWritesNothing)
    {
        const QString good = savePng("good.png", fewColourArt(32));
        const QString wide = savePng("wide.png", QImage(48, 32, QImage::Format_ARGB32));
        // An icon directory entry states a side of at most 256, so 300 cannot be stored as it is
        // and the message points to --sizes.
        const QString huge = savePng("huge.png", fewColourArt(300));
        struct Case {
            QStringList arguments;
            QString bad; // the file the message names
            QString reason;
        };
        const auto hostile
            = [](const char* name) { return fixturePath(QStringLiteral("hostile/image/") + name); };
        // Each case adds its arguments after a good picture. In the last one nothing is wrong with
        // the file, but 48 cannot be made from 32 pixels by scaling down; its message names the
        // output, and path("out") is the common start of both output names, so one entry fits
        // both.
        const std::vector<Case> cases {
            { { hostile("png_cut_short.png") }, hostile("png_cut_short.png"), "cut short" },
            { { hostile("png_cut_in_pixels.png") }, hostile("png_cut_in_pixels.png"), "cut short" },
            { { hostile("png_claims_100000.png") }, hostile("png_claims_100000.png"), "100000x100000" },
            { { hostile("png_16_bit.png") }, hostile("png_16_bit.png"), "16 bits per channel" },
            { { hostile("png_grey_alpha.png") }, hostile("png_grey_alpha.png"), "grey with alpha" },
            { { path("absent.png") }, path("absent.png"), "Cannot open file %1: there is no such file." },
            { { folder() }, folder(), "Cannot open file %1: it is a folder." },
            { { QString(5000, u'x') }, QString(5000, u'x'), ": its name is longer than the system allows." },
            { { ownIcon("A.ico") }, ownIcon("A.ico"), "not a PNG picture" },
            { { wide }, wide, "square" },
            { { huge }, huge, "--sizes" },
            { { "--sizes", "16,48", good }, path("out"), "scaling down" },
        };
        // No case leaves an output behind, so the next one can use the same path without --force.
        for (const QString& out : { path("out.ico"), path("out.icl") })
            for (const Case& c : cases) {
                SCOPED_TRACE((out + " " + c.arguments.join(' ')).toStdString());
                // A good picture first: one bad one still spoils the whole icon.
                const ToolRun run = runTool(QStringList { "make", out, good } + c.arguments);
                EXPECT_EQ(run.exitCode, 1);
                ASSERT_FALSE(run.errorLines().isEmpty());
                // The first error line has to name the culprit, while the reason may stand
                // anywhere in the error output.
                EXPECT_TRUE(run.errorLines().first().contains(c.bad)) << run.err.toStdString();
                // Some reasons are whole sentences that hold the file name themselves; the others
                // are used as they stand.
                const QString reason = c.reason.contains("%1") ? c.reason.arg(c.bad) : c.reason;
                EXPECT_TRUE(run.err.contains(reason)) << run.err.toStdString();
                EXPECT_FALSE(QFileInfo::exists(out));
            }
    }

} // namespace
} // namespace emblo::test
