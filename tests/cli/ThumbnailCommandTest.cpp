/*
 * Runs the thumbnail command on icon files, modules and libraries and reads back the PNG it
 * writes. The size of that picture, and in one test its colour, tells which of the stored images
 * the tool chose and whether it was scaled. The remaining tests expect a failed run to leave no
 * PNG, with exit code 1 for an input without a usable icon and 2 for a wrong size.
 */
#include "../platform/IconBytes.h"
#include "CliTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace emblo::test {
namespace {

    using ThumbnailCommand = CliTest;

    struct SizeCase {
        QStringList sizeArguments;
        QSize expected;
    };

    // A request for 47 is met from the 48 pixel image, 20 from the 32 and 8 from the 16. Nothing
    // is enlarged: a size above the largest image gives that image as it is.
    TEST_F(ThumbnailCommand, ScalesDownTheSmallestImageAtLeastAsLargeOrTakesTheLargest)
    {
        // HELP.ico holds 16, 32 and 48 pixel images.
        const std::vector<SizeCase> cases {
            { {}, QSize(48, 48) }, // default 128: none that large, so the largest
            { { "-s", "48" }, QSize(48, 48) },
            { { "-s", "47" }, QSize(47, 47) },
            { { "--size", "20" }, QSize(20, 20) },
            { { "-s", "8" }, QSize(8, 8) },
        };
        for (const SizeCase& c : cases) {
            SCOPED_TRACE(c.sizeArguments.join(' ').toStdString());
            const QString out = path("thumb.png");
            // Removed before each run, so that the picture of the case before cannot pass for this
            // one's.
            QFile::remove(out);
            const ToolRun run = runTool(
                QStringList { "thumbnail" } + c.sizeArguments + QStringList { ownIcon("HELP.ico"), out });
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            const QImage image(out, "PNG");
            EXPECT_EQ(image.size(), c.expected);
            EXPECT_TRUE(image.hasAlphaChannel());
        }
    }

    // The size alone does not say which image was scaled, so each image has its own colour and the
    // result is recognised by it.
    TEST_F(ThumbnailCommand, TheSizeAskedForComesFromTheNextLargerPicture)
    {
        // 16, 256 and 48 pixels, each in its own colour, the largest not last.
        const QRgb colors[] = { qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200) };
        std::vector<IcoEntry> entries;
        int k = 0;
        // With 256 in the middle, a tool that simply took the first or the last image would be
        // caught.
        for (int side : { 16, 256, 48 }) {
            IcoEntry entry;
            entry.picture = solidDib(side, side, colors[k++]);
            // The directory keeps a side in one byte: 256 & 0xFF is 0, which stands for 256 in an
            // icon file.
            entry.width = entry.height = uint8_t(side & 0xFF);
            entry.bitCount = 24;
            entries.push_back(entry);
        }
        QFile file(path("sizes.ico"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(icoFile(entries));
        // Closed before the runs, so that no bytes are still in the buffer when the tool reads the
        // file.
        file.close();
        struct Case {
            const char* size;
            int side;
            QRgb color;
        };
        // 128 is more than 48, so it comes from the 256 image; 300 is more than any image and
        // gives the largest unscaled; 40 comes from the 48 image, and 16 matches exactly.
        for (const Case& c : { Case { "128", 128, colors[1] }, Case { "256", 256, colors[1] },
                 Case { "300", 256, colors[1] }, Case { "40", 40, colors[2] }, Case { "16", 16, colors[0] } }) {
            SCOPED_TRACE(c.size);
            const ToolRun run = runTool({ "thumbnail", "-s", c.size, path("sizes.ico"), path("thumb.png") });
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            const QImage image(path("thumb.png"), "PNG");
            EXPECT_EQ(image.size(), QSize(c.side, c.side));
            // The middle pixel lies away from the edges, where scaling could mix in other values.
            // qRgb() sets full alpha, so the comparison also requires an opaque pixel.
            EXPECT_EQ(image.pixel(c.side / 2, c.side / 2), c.color);
        }
    }

    TEST_F(ThumbnailCommand, TheFirstIconOfAModuleOrLibraryIsShown)
    {
        // The order of the inputs decides which icon comes first in the library: HELP, then A.
        const ToolRun packed = runTool({ "pack", path("set.icl"), ownIcon("HELP.ico"), ownIcon("A.ico") });
        ASSERT_EQ(packed.exitCode, 0) << packed.err.toStdString();
        for (const QString& input : { path("set.icl"), fixturePath("pe/groups64.dll") }) {
            SCOPED_TRACE(input.toStdString());
            // 64 is larger than the images of either first icon, so the width that comes out is
            // the image's own and tells the icons apart.
            const ToolRun run = runTool({ "thumbnail", "-s", "64", input, path("thumb.png") });
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            // set.icl starts with HELP (48 pixels), groups64.dll with MAINICON (32 pixels).
            EXPECT_EQ(QImage(path("thumb.png")).width(), input.endsWith(".icl") ? 48 : 32);
        }
    }

    TEST_F(ThumbnailCommand, AFileWithoutIconsFailsAndLeavesNoFile)
    {
        QFile empty(path("empty.ico"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        // The length is given because the literal begins with a zero byte and would otherwise be
        // taken as an empty string.
        empty.write(QByteArray("\0\0\1\0\0\0", 6)); // an icon header with no images
        empty.close();
        // Three different failures have to look alike to the caller: a module without icons, an
        // icon file without images and a file that does not exist.
        for (const QString& input :
            { fixturePath("cli/no_icons.dll"), path("empty.ico"), path("absent.dll") }) {
            SCOPED_TRACE(input.toStdString());
            const ToolRun run = runTool({ "thumbnail", input, path("thumb.png") });
            EXPECT_EQ(run.exitCode, 1);
            ASSERT_EQ(run.errorLines().size(), 1);
            EXPECT_TRUE(run.errorLines().at(0).contains(input)) << run.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(path("thumb.png")));
        }
    }

    TEST_F(ThumbnailCommand, ASizeOutsideTheRangeIsBadUsage)
    {
        // Below the range, negative, above it and not a number at all. The input is a valid icon,
        // so the size is the one thing wrong.
        for (const QString& size : QStringList { "0", "-3", "1025", "big" }) {
            SCOPED_TRACE(size.toStdString());
            const ToolRun run = runTool({ "thumbnail", "-s", size, ownIcon("A.ico"), path("thumb.png") });
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_FALSE(QFileInfo::exists(path("thumb.png")));
        }
    }

} // namespace
} // namespace emblo::test
