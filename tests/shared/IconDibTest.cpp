/*
 * Checks how pictures are reduced to indexed colours, packed as icon DIBs and scaled down, using
 * small generated pictures whose every pixel is known. The icon tests make a round trip: a picture
 * is encoded, decoded again through IconHandle, and its colours and mask are compared with the
 * source. Alpha 128 is the dividing line throughout: below it a pixel is masked, from it upwards
 * the pixel is drawn. The tests share only the two picture builders and no state, so their order
 * does not matter.
 */
#include "platform/IconHandle.h"
#include "platform/PictureHeader.h"
#include "shared/Bitmap.h"
#include "shared/ColorTables.h"
#include "shared/IconDib.h"

#include <array>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    // A picture whose every pixel differs: colour from the position, alpha in bands
    // (0, 127, 128, 255 from the left), so both sides of the mask's threshold show.
    QImage bandedPicture(int side)
    {
        QImage picture(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // As x is less than side, the index stays within 0 to 3. With side 20, columns 0-4
                // get alpha 0, 5-9 get 127, 10-14 get 128 and 15-19 get 255.
                const int alpha = std::array { 0, 127, 128, 255 }[size_t(x * 4 / side)];
                picture.setPixel(x, y, qRgba(x * 37 % 256, y * 53 % 256, (x ^ y) * 29 % 256, alpha));
            }
        return picture;
    }

    // A picture of few colours: the given ones in turn, left to right and down.
    QImage fewColors(int side, const std::vector<QRgb>& colors)
    {
        QImage picture(side, side, QImage::Format_ARGB32);
        // The list must not be empty, since its size is the divisor. It also needs no more entries
        // than the picture has pixels, or the last colours never appear.
        for (int i = 0; i < side * side; ++i)
            picture.setPixel(i % side, i / side, colors[size_t(i) % colors.size()]);
        return picture;
    }

    TEST(ColorTables, ExactColoursWhileTheyFitTheDepthElseTheStandardTable)
    {
        std::vector<QRgb> sixteen;
        for (int i = 0; i < 16; ++i)
            sixteen.push_back(qRgb(i * 3 + 1, 200 - i, 7)); // none of them a VGA colour
        const IndexedPixels exact = IndexToColors(fewColors(8, sixteen), 4);
        ASSERT_EQ(exact.Table.size(), 16u);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(exact.Table[size_t(exact.Indices[size_t(i)])], FromQRgb(sixteen[size_t(i % 16)]));

        sixteen.push_back(qRgb(250, 0, 0)); // a 17th colour: the VGA table, nearest colour
        const IndexedPixels vga = IndexToColors(fewColors(8, sixteen), 4);
        EXPECT_EQ(vga.Table, Vga16Table());
        // Index 16 is pixel (0, 2) of the 8-wide picture, the first to hold the 17th colour;
        // 250,0,0 lies nearest to pure red.
        EXPECT_EQ(vga.Table[size_t(vga.Indices[16])], clRed);

        const IndexedPixels fixed = IndexToColors(bandedPicture(32), 8); // 1024 colours
        EXPECT_EQ(fixed.Table, Fixed256Table());
        // Only 64 colours here, which fit the depth, yet the table still has its full 256 entries.
        EXPECT_EQ(IndexToColors(bandedPicture(8), 8).Table.size(), 256u);
    }

    TEST(IconDib, ThirtyTwoBitsKeepEveryPixelAndMaskAlphaBelowHalf)
    {
        const QImage picture = bandedPicture(20); // 20 wide: mask rows padded to 4 bytes
        const QByteArray dib = AlphaIconDib(picture);
        // Header 40, colours 1600, mask 80: a mask row of 20 bits takes 3 bytes and is padded to
        // 4, giving 1720 in all.
        EXPECT_EQ(dib.size(), 40 + 20 * 20 * 4 + 4 * 20);
        const IconHandle handle = IconHandle::decode(dib);
        ASSERT_FALSE(handle.isNull());
        EXPECT_TRUE(handle.alphaBlended());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // The whole value is compared, alpha included, so even masked pixels must keep
                // their colour at this depth.
                ASSERT_EQ(handle.colors().pixel(x, y), picture.pixel(x, y)) << x << "," << y;
                ASSERT_EQ(handle.masked(x, y), qAlpha(picture.pixel(x, y)) < 128) << x << "," << y;
            }
    }

    TEST(IconDib, PaletteDepthsMaskTransparentPixelsOverBlackAndKeepFewColoursExact)
    {
        for (int bits : { 8, 4 }) {
            SCOPED_TRACE(bits);
            // Alphas 200 and 128 come out opaque, 0 and 127 come out masked. That leaves three
            // colours plus black, few enough to stay exact even at 4 bits.
            const std::vector<QRgb> colors { qRgba(10, 20, 30, 255), qRgba(200, 100, 50, 200),
                qRgba(99, 99, 99, 0), qRgba(1, 2, 3, 127), qRgba(250, 240, 230, 128) };
            const QImage picture = fewColors(12, colors);
            const QByteArray dib = IndexedIconDib(picture, bits);
            // At 8 bits this is 40 + 1024 + 144 + 48 = 1256. At 4 bits a row's 6 bytes are padded
            // to 8, so it is 40 + 64 + 96 + 48 = 248.
            EXPECT_EQ(dib.size(), 40 + 4 * (1 << bits) + int(dibRowBytes(12, uint64_t(bits))) * 12 + 4 * 12);
            const IconHandle handle = IconHandle::decode(dib);
            ASSERT_FALSE(handle.isNull());
            EXPECT_FALSE(handle.alphaBlended());
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x) {
                    const QRgb in = picture.pixel(x, y);
                    const bool transparent = qAlpha(in) < 128;
                    ASSERT_EQ(handle.masked(x, y), transparent);
                    // Under the mask black, so drawing leaves the background as it was.
                    ASSERT_EQ(handle.colors().pixel(x, y), transparent ? qRgb(0, 0, 0) : (in | 0xFF000000u));
                }
        }
    }

    TEST(IconDib, ManyColoursTakeTheNearestOfTheFixedTables)
    {
        const QImage picture = bandedPicture(32);
        for (int bits : { 8, 4 }) {
            SCOPED_TRACE(bits);
            const std::vector<TColor>& table = bits == 8 ? Fixed256Table() : Vga16Table();
            const IconHandle handle = IconHandle::decode(IndexedIconDib(picture, bits));
            ASSERT_FALSE(handle.isNull());
            // Column 16 has alpha 128 and column 31 has 255, so neither is masked to black and
            // both must show a table colour.
            for (int x : { 16, 31 }) // opaque bands
                for (int y : { 0, 5, 31 }) {
                    const TColor in = FromQRgb(picture.pixel(x, y));
                    EXPECT_EQ(FromQRgb(handle.colors().pixel(x, y)), table[size_t(TBitmap::NearestIndex(table, in))]);
                }
        }
    }

    TEST(IconDib, ScalingDownDoesNotBleedTheColourOfTransparentPixels)
    {
        // Left half opaque blue, right half fully transparent red.
        QImage picture(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                picture.setPixel(x, y, x < 32 ? qRgba(0, 0, 255, 255) : qRgba(255, 0, 0, 0));
        // Four source columns go into each target column, so the blue and red halves meet between
        // columns 7 and 8.
        const QImage small = ScaledPicture(picture, 16);
        ASSERT_EQ(small.size(), QSize(16, 16));
        EXPECT_EQ(small.format(), QImage::Format_ARGB32);
        for (int x = 0; x < 16; ++x) {
            const QRgb pixel = small.pixel(x, 8);
            // A pixel with alpha 0 shows no colour, so its red channel is left unchecked.
            if (qAlpha(pixel) > 0) {
                EXPECT_EQ(qRed(pixel), 0) << x; // no red seeps in at the edge
            }
        }
        EXPECT_EQ(small.pixel(0, 0), qRgba(0, 0, 255, 255));
        EXPECT_EQ(qAlpha(small.pixel(15, 15)), 0);
    }

} // namespace
} // namespace emblo
