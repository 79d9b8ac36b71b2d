/*
 * Runs extract --png with --largest or --size on an icon built by the tool's own make command, and
 * checks which stored image the resulting PNG came from. The icon's four sizes have four different
 * solid colours, so the middle pixel of the output identifies its source. A second test passes
 * option sets that must be refused with exit code 2 and no output folder.
 */
#include "CliTestSupport.h"

namespace emblo::test {
namespace {

    QImage solid(int side, QRgb colour)
    {
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(colour);
        return picture;
    }

    class ExtractBest : public CliTest {
    protected:
        // An icon of four sizes, each its own colour, so a picture tells where it came from.
        QString makeIcon()
        {
            QStringList arguments { "make", path("tool.ico") };
            for (const auto& [side, colour] : sides_) {
                const QString name = path(QStringLiteral("%1.png").arg(side));
                EXPECT_TRUE(solid(side, colour).save(name));
                arguments << name;
            }
            // A failed make is recorded but does not stop the test: ASSERT_EQ cannot be used in a
            // function that returns a value.
            const ToolRun run = runTool(arguments);
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            return path("tool.ico");
        }

        QRgb colourOf(int side) const
        {
            for (const auto& [s, colour] : sides_)
                if (s == side)
                    return colour;
            // Once the caller adds the alpha bits, 0 is opaque black, which no side uses, so an
            // unknown side cannot match.
            return 0;
        }

    private:
        const std::vector<std::pair<int, QRgb>> sides_ { { 16, qRgb(255, 0, 0) }, { 32, qRgb(0, 255, 0) },
            { 48, qRgb(0, 0, 255) }, { 256, qRgb(250, 250, 0) } };
    };

    TEST_F(ExtractBest, OnePicturePerIconChosenByTheOption)
    {
        const QString ico = makeIcon();
        const struct {
            QStringList option;
            int side; // of the picture written
            int from; // the image it comes from
        } cases[] = {
            { { "--largest" }, 256, 256 },
            { { "--size", "32" }, 32, 32 },
            { { "--size", "40" }, 40, 48 }, // nearest from above, scaled down
            { { "--size", "17" }, 17, 32 },
            { { "--size", "1000" }, 256, 256 }, // never scaled up
            { { "--size", "1" }, 1, 16 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.option.join(' ').toStdString());
            // The output is called tool.png in every case, so a folder per case, such as
            // out---size-40, keeps the runs apart.
            const QString out = path("out-" + c.option.join('-'));
            const ToolRun run
                = runTool(QStringList { "extract", "--png", "-o", out } + c.option + QStringList { ico });
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(filesIn(out), QStringList { "tool.png" });
            const QImage picture(out + "/tool.png");
            ASSERT_EQ(picture.size(), QSize(c.side, c.side));
            // Scaling a solid colour leaves it unchanged: 17 pixels made from the 32-pixel image
            // are still green at (8, 8).
            EXPECT_EQ(picture.pixel(c.side / 2, c.side / 2), colourOf(c.from) | 0xFF000000u);
        }
    }

    TEST_F(ExtractBest, TheOptionsNeedPngAndOneAnother)
    {
        const QString ico = makeIcon();
        // Zero is refused although 1 works in the test above; the first set fails for lack of
        // --png.
        for (const QStringList& options : { QStringList { "--largest" },
                 QStringList { "--png", "--largest", "--size", "3" }, QStringList { "--png", "--size", "0" },
                 QStringList { "--png", "--size", "4097" }, QStringList { "--png", "--size", "big" } }) {
            SCOPED_TRACE(options.join(' ').toStdString());
            const ToolRun run
                = runTool(QStringList { "extract", "-o", path("never") } + options + QStringList { ico });
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.err.contains("--")) << run.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(path("never")));
        }
    }

} // namespace
} // namespace emblo::test
