/*
 * Checks how emblo-lib reads .icns files, with files put together in the test from single members.
 * The fixture writes the members to disk and reads back, through list --json, the widths the tool
 * reports. One test compares extracted pictures pixel by pixel with what Pillow decodes, one mixes
 * a member that cannot be decoded with a good one, and the last lists a file that make wrote
 * itself.
 */
#include "CliTestSupport.h"
#include "MakeReaders.h"

#include "platform/IcnsFile.h"

#include <QFile>
#include <QJsonObject>

namespace emblo::test {
namespace {

    // 256 bytes of one value as two runs of Apple's PackBits variant: 130 and 126.
    QByteArray plane16(int value)
    {
        // A code of 0x80 or more repeats the next byte code - 125 times: 0xFF gives 130 and 0xFB
        // gives 126, together the 16 x 16 bytes of a plane.
        QByteArray runs;
        for (int code : { 0xFF, value, 0xFB, value })
            runs.append(char(code));
        return runs;
    }

    QByteArray pngOf(int side, QRgb colour)
    {
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(colour);
        return pngBytes(picture);
    }

    class IcnsRead : public CliTest {
    protected:
        QString write(const QString& name, const std::vector<IcnsMember>& members)
        {
            // The destructor closes the file when write returns, so a tool run afterwards sees all
            // of it.
            QFile file(path(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(writeIcns(members));
            return path(name);
        }

        // Looks only at the first icon of the first file, and keeps order and duplicates.
        static std::vector<int> listedWidths(const QString& file)
        {
            std::vector<int> widths;
            const QJsonArray files = listJson({ file });
            for (const auto& image : files[0].toObject()["icons"].toArray()[0].toObject()["images"].toArray())
                widths.push_back(image.toObject()["width"].toInt());
            return widths;
        }
    };

    // Pillow decodes the old masked member and the PNG one on its own; what extract
    // writes of each must be what Pillow sees.
    TEST_F(IcnsRead, OldAndPngMembersExtractAsPillowReadsThem)
    {
        // The old member holds its red, green and blue planes one after another, without alpha;
        // the 256 mask bytes supply that.
        const QString icns = write("old.icns",
            { { "is32", plane16(10) + plane16(20) + plane16(30), 0 },
                { "s8mk", QByteArray(256, char(0xC0)), 0 },
                { "ic07", pngOf(128, qRgba(200, 100, 50, 255)), 0 } });
        EXPECT_EQ(listJson({ icns })[0].toObject()["kind"].toString(), "icns");
        EXPECT_EQ(listedWidths(icns), (std::vector<int> { 16, 128 }));

        const ToolRun run = runTool({ "extract", "--png", "-o", path("out"), icns });
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage small(path("out/old-16x16-32.png"));
        const QImage large(path("out/old-128x128-32.png"));
        ASSERT_FALSE(small.isNull());
        ASSERT_FALSE(large.isNull());
        // The planes are uniform, so any pixel would do: 10, 20 and 30 from the planes, 0xC0 from
        // the mask.
        EXPECT_EQ(small.pixel(7, 9), qRgba(10, 20, 30, 0xC0));

        const QString missing = pillowMissing();
        // Without Pillow the test fails rather than skips, but only after the checks that do not
        // need it.
        if (!missing.isEmpty())
            FAIL() << missing.toStdString() << " (scripts/setup.sh installs it)";
        const std::vector<IcnsSize> pillow = readIcnsWithPillow(icns);
        ASSERT_EQ(pillow.size(), 2u);
        EXPECT_EQ(pillow[0].points, 16);
        // QImage compares formats as well as pixels, so both sides must be ARGB32.
        EXPECT_EQ(pillow[0].pixels, small.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(pillow[1].points, 128);
        EXPECT_EQ(pillow[1].pixels, large.convertToFormat(QImage::Format_ARGB32));
    }

    TEST_F(IcnsRead, AMemberThatCannotBeDecodedIsReportedAndTheOthersAreKept)
    {
        // The data is only the start of a JPEG 2000 signature. The member comes first, right after
        // the 8-byte file header, hence offset 8 in the message.
        const QString icns = write("mixed.icns",
            { { "ic08", QByteArray("\x00\x00\x00\x0CjP  \r\n", 10), 0 },
                { "icp5", pngOf(32, qRgba(0, 0, 255, 255)), 0 } });
        const ToolRun list = runTool({ "list", icns });
        EXPECT_EQ(list.exitCode, 1);
        EXPECT_TRUE(list.err.contains("'ic08' at offset 8 is skipped: it is JPEG 2000"))
            << list.err.toStdString();
        EXPECT_TRUE(list.out.contains("32x32")) << list.out.toStdString();

        const ToolRun thumbnail = runTool({ "thumbnail", "-s", "16", icns, path("thumb.png") });
        EXPECT_EQ(QImage(path("thumb.png")).size(), QSize(16, 16)) << thumbnail.err.toStdString();
    }

    TEST_F(IcnsRead, WhatMakeWritesListsBackAtEverySize)
    {
        const ToolRun run
            = runTool({ "make", "--preset", "macos", path("app.icns"), fixturePath("cli/master.svg") });
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Widths come twice because the five from the second 32 on are the doubled pictures of 16,
        // 32, 128, 256 and 512 points.
        EXPECT_EQ(listedWidths(path("app.icns")),
            (std::vector<int> { 16, 32, 64, 128, 256, 512, 32, 64, 256, 512, 1024 }));
    }

} // namespace
} // namespace emblo::test
