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

    TEST_F(ThumbnailCommand, TakesTheLargestImageThatFitsOrScalesTheSmallestDown)
    {
        // HELP.ico holds 16, 32 and 48 pixel images.
        const std::vector<SizeCase> cases {
            { {}, QSize(48, 48) }, // default 128
            { { "-s", "48" }, QSize(48, 48) },
            { { "-s", "47" }, QSize(32, 32) },
            { { "--size", "20" }, QSize(16, 16) },
            { { "-s", "8" }, QSize(8, 8) },
        };
        for (const SizeCase& c : cases) {
            SCOPED_TRACE(c.sizeArguments.join(' ').toStdString());
            const QString out = path("thumb.png");
            QFile::remove(out);
            const ToolRun run = runTool(
                QStringList { "thumbnail" } + c.sizeArguments + QStringList { ownIcon("HELP.ico"), out });
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            const QImage image(out, "PNG");
            EXPECT_EQ(image.size(), c.expected);
            EXPECT_TRUE(image.hasAlphaChannel());
        }
    }

    TEST_F(ThumbnailCommand, TheFirstIconOfAModuleOrLibraryIsShown)
    {
        const ToolRun packed = runTool({ "pack", path("set.icl"), ownIcon("HELP.ico"), ownIcon("A.ico") });
        ASSERT_EQ(packed.exitCode, 0) << packed.err.toStdString();
        for (const QString& input : { path("set.icl"), fixturePath("pe/groups64.dll") }) {
            SCOPED_TRACE(input.toStdString());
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
        empty.write(QByteArray("\0\0\1\0\0\0", 6)); // an icon header with no images
        empty.close();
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
        for (const QString& size : QStringList { "0", "-3", "1025", "big" }) {
            SCOPED_TRACE(size.toStdString());
            const ToolRun run = runTool({ "thumbnail", "-s", size, ownIcon("A.ico"), path("thumb.png") });
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_FALSE(QFileInfo::exists(path("thumb.png")));
        }
    }

} // namespace
} // namespace emblo::test
