// An .ico that SaveToFile writes must read the same in other people's readers:
// Qt's ICO image reader and icoutils' icotool.

#include "IconTestSupport.h"
#include "TestSupport.h"
#include "icons/AdvancedIcon.h"

#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    // Width and height are given as 0, which leaves the picture bytes as the only place the real
    // size can come from.
    std::unique_ptr<TIconImage> imageOf(const QByteArray& picture, uint8_t colorCount, uint16_t bitCount)
    {
        return std::make_unique<TIconImage>(
            TIconImageInfo { 0, 0, colorCount, 0, 1, bitCount, uint32_t(picture.size()) }, picture);
    }

    // Four images: 4 and 8 bits with masks, 32 bits with alpha, and a PNG.
    void fillSample(TAdvancedIcon& icon)
    {
        // The steps of 17 spread 16 entries over the full range, 0 to 15 * 17 = 255.
        std::vector<QRgb> palette16;
        for (int i = 0; i < 16; ++i)
            palette16.push_back(qRgb(i * 17, 255 - i * 17, (i * 40) % 256));
        DibPicture four { 16, 16, 4, palette16, 0, {}, {} };
        DibPicture eight { 32, 32, 8, {}, 0, {}, {} };
        for (int i = 0; i < 256; ++i)
            eight.palette.push_back(qRgb(i, (i * 3) % 256, 255 - i));
        DibPicture alpha { 48, 48, 32, {}, 0, {}, {} };
        for (DibPicture* p : { &four, &eight, &alpha })
            for (int y = 0; y < p->height; ++y)
                for (int x = 0; x < p->width; ++x) {
                    // Holes form diagonal stripes, every fifth pixel along a row. Each gets mask
                    // bit 1 and pixel value 0, so in the 32-bit picture the alpha is 0 there as
                    // well.
                    const bool hole = (x + y) % 5 == 0;
                    p->mask.push_back(hole ? 1 : 0);
                    // Outside the holes alpha runs from 64 + 1 * 2 = 66 to 64 + 94 * 2 = 252, so
                    // it stays within a byte and is never fully transparent. The other pictures
                    // store palette indexes instead: with 4 bits, x = 3 and y = 1 give 22 % 16 =
                    // 6.
                    if (p->bitCount == 32)
                        p->pixels.push_back(hole ? 0u : qRgba(x * 5, y * 5, 128, 64 + (x + y) * 2));
                    else
                        p->pixels.push_back(hole ? 0u : uint32_t((x * 7 + y) % (1 << p->bitCount)));
                }
        QImage large(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                large.setPixel(x, y, qRgba(x * 4, y * 4, 200, (x * y) % 256));

        // The colour count is a single byte, so 16 fits but 256 does not and is written as 0. The
        // order of these four calls is the order the icotool test expects in its tables.
        icon.Images().Add(imageOf(dibBytes(four), 16, 4));
        icon.Images().Add(imageOf(dibBytes(eight), 0, 8));
        icon.Images().Add(imageOf(dibBytes(alpha), 0, 32));
        icon.Images().Add(imageOf(pngBytes(large), 0, 32));
    }

    // Compares two pictures premultiplied, as Qt's reader keeps them, which also makes
    // the colour of fully transparent pixels not matter.
    void expectSamePixels(const QImage& oursAnyFormat, const QImage& theirsAnyFormat)
    {
        const QImage ours = oursAnyFormat.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage theirs = theirsAnyFormat.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Stops here when the sizes differ, since the loop reads both images with the bounds of
        // the first.
        ASSERT_EQ(ours.size(), theirs.size());
        // Differences are counted so that a bad picture gives one failure with a total, not one
        // for each pixel.
        int differences = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                if (reinterpret_cast<const QRgb*>(ours.constScanLine(y))[x]
                    != reinterpret_cast<const QRgb*>(theirs.constScanLine(y))[x])
                    ++differences;
            }
        EXPECT_EQ(differences, 0);
    }

    TEST(IcoInterop, QtsIcoReaderSeesTheSameImagesAndPixels)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sample.ico");
        TAdvancedIcon icon;
        fillSample(icon);
        icon.SaveToFile(path);

        QImageReader reader(path, "ico");
        // The counts must match before the loop, because the reader's index is also used to fetch
        // our image.
        ASSERT_EQ(reader.imageCount(), icon.Images().Count());
        for (int i = 0; i < reader.imageCount(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(reader.jumpToImage(i));
            const QImage theirs = reader.read();
            // Our side is the picture decoded through the image's own handle, so this compares two
            // decoders on the same data and not just the stored bytes.
            expectSamePixels(icon.Images().Get(i)->GetHandle().toImage(), theirs);
        }
    }

    TEST(IcoInterop, IcotoolListsTheSameImages)
    {
        const QString icotool = QStandardPaths::findExecutable("icotool");
        // The tool is optional on a test machine; without it the test is skipped, not failed.
        if (icotool.isEmpty())
            GTEST_SKIP() << "icotool (icoutils) is not installed";
        QTemporaryDir dir;
        const QString path = dir.filePath("sample.ico");
        TAdvancedIcon icon;
        fillSample(icon);
        icon.SaveToFile(path);

        QProcess process;
        process.start(icotool, { "-l", path });
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // Dropping empty parts removes the one after the final newline, so the number of lines can
        // be compared with the number of images.
        const QStringList lines
            = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), icon.Images().Count());
        const QRegularExpression size("--width=(\\d+) --height=(\\d+) --bit-depth=(\\d+)");
        // These follow the order in which fillSample adds the images. They are square, so one
        // table serves for width and height, and the PNG is expected as 32 bits deep.
        const int widths[] = { 16, 32, 48, 64 };
        const int depths[] = { 4, 8, 32, 32 };
        for (int i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i].toStdString());
            const auto match = size.match(lines[i]);
            ASSERT_TRUE(match.hasMatch());
            EXPECT_EQ(match.captured(1).toInt(), widths[i]);
            EXPECT_EQ(match.captured(2).toInt(), widths[i]);
            EXPECT_EQ(match.captured(3).toInt(), depths[i]);
        }
    }

} // namespace
} // namespace emblo
