// BMP files of 16 and 32 bits a pixel, made here byte by byte apart from our writer:
// opened and saved they come back as they were, and 16-bit channels read at full range.
#include "shared/Bitmap.h"

#include <QByteArray>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace emblo {
namespace {

    void putLittleEndian(QByteArray& out, uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    }

    struct BmpFile {
        int width = 0;
        int height = 0;
        int bits = 16;
        std::vector<uint32_t> masks; // red, green, blue: the bit fields, when given
        std::vector<uint32_t> pixels; // rows from the top, each pixel's stored value

        // A 40-byte header, the masks and bottom-up rows padded to whole 32-bit words.
        QByteArray bytes() const
        {
            const int bytesPerPixel = bits / 8;
            const int rowBytes = (width * bytesPerPixel + 3) / 4 * 4;
            QByteArray rows;
            for (int y = height - 1; y >= 0; --y) {
                for (int x = 0; x < width; ++x)
                    putLittleEndian(rows, pixels[size_t(y * width + x)], bytesPerPixel);
                rows.append(QByteArray(rowBytes - width * bytesPerPixel, '\0'));
            }
            const int offset = 14 + 40 + 4 * int(masks.size());
            QByteArray out("BM");
            putLittleEndian(out, uint32_t(offset + rows.size()), 4);
            putLittleEndian(out, 0, 4);
            putLittleEndian(out, uint32_t(offset), 4);
            putLittleEndian(out, 40, 4);
            putLittleEndian(out, uint32_t(width), 4);
            putLittleEndian(out, uint32_t(height), 4);
            putLittleEndian(out, 1, 2); // planes
            putLittleEndian(out, uint32_t(bits), 2);
            putLittleEndian(out, masks.empty() ? 0 : 3, 4); // BI_RGB or BI_BITFIELDS
            putLittleEndian(out, uint32_t(rows.size()), 4);
            for (int i = 0; i < 4; ++i) // pixels per metre across and down, colours used, important
                putLittleEndian(out, 0, 4);
            for (const uint32_t mask : masks)
                putLittleEndian(out, mask, 4);
            return out + rows;
        }
    };

    const std::vector<uint32_t> k565 { 0xF800, 0x07E0, 0x001F };
    const std::vector<uint32_t> k555 { 0x7C00, 0x03E0, 0x001F };

    std::vector<TColor> pixelsOf(const TBitmap& bitmap)
    {
        std::vector<TColor> pixels;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                pixels.push_back(bitmap.Canvas().Pixel(x, y));
        return pixels;
    }

    // 3 pixels a row, so 16-bit rows need padding.
    const BmpFile kFiveFiveFive { 3, 2, 16, {}, { 0x7FFF, 0x0000, 0x7C00, 0x03E0, 0x001F, 0x4210 } };
    const BmpFile kFiveSixFive { 3, 2, 16, k565, { 0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0x8410 } };
    const BmpFile kThirtyTwo { 3, 2, 32, {}, { 0xFFFFFF, 0x000000, 0x010203, 0xFA0080, 0x7F7F7F, 0x00FE01 } };

    TEST(BmpDirectColor, OpenedFilesSaveBackByteForByteWithTheirColours)
    {
        const struct {
            const char* what;
            BmpFile file;
            std::vector<TColor> colors;
        } cases[] = {
            { "16 bits, 5-5-5", kFiveFiveFive,
                { clWhite, clBlack, clRed, clLime, clBlue, RGB(132, 132, 132) } },
            { "16 bits, 5-6-5 by bit fields", kFiveSixFive,
                { clWhite, clBlack, clRed, clLime, clBlue, RGB(132, 130, 132) } },
            { "32 bits", kThirtyTwo,
                { clWhite, clBlack, RGB(1, 2, 3), RGB(250, 0, 128), RGB(127, 127, 127), RGB(0, 254, 1) } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const QByteArray bytes = c.file.bytes();
            TBitmap bitmap;
            bitmap.LoadFromBytes(bytes);
            EXPECT_EQ(pixelsOf(bitmap), c.colors);
            const QByteArray saved = bitmap.SaveToBytes();
            ASSERT_GE(saved.size(), 30);
            EXPECT_EQ(uchar(saved[28]), c.file.bits) << "bits per pixel";
            EXPECT_EQ(saved.toHex().toStdString(), bytes.toHex().toStdString());
        }
    }

    // Bit fields that say 5-5-5, and a top bit set that 5-5-5 leaves unused: saved as the
    // plain 5-5-5 file.
    TEST(BmpDirectColor, FiveFiveFiveStatedOtherwiseSavesAsThePlainLayout)
    {
        BmpFile stated = kFiveFiveFive;
        stated.masks = k555;
        stated.pixels[0] = 0xFFFF;
        TBitmap bitmap;
        bitmap.LoadFromBytes(stated.bytes());
        EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), clWhite);
        EXPECT_EQ(bitmap.SaveToBytes().toHex().toStdString(), kFiveFiveFive.bytes().toHex().toStdString());
    }

    // Each level of 5 (or 6) bits widens to 8 with its top bits repeated: 31 is 255.
    TEST(BmpDirectColor, EverySixteenBitLevelReadsAtFullRange)
    {
        BmpFile greys { 32, 1, 16, {}, {} };
        for (uint32_t v = 0; v < 32; ++v)
            greys.pixels.push_back(v << 10 | v << 5 | v);
        BmpFile greens { 64, 1, 16, k565, {} };
        for (uint32_t v = 0; v < 64; ++v)
            greens.pixels.push_back(v << 5);
        TBitmap bitmap;
        bitmap.LoadFromBytes(greys.bytes());
        for (int v = 0; v < 32; ++v) {
            const int full = (v << 3) | (v >> 2);
            EXPECT_EQ(bitmap.Canvas().Pixel(v, 0), RGB(full, full, full)) << v;
        }
        bitmap.LoadFromBytes(greens.bytes());
        for (int v = 0; v < 64; ++v)
            EXPECT_EQ(bitmap.Canvas().Pixel(v, 0), RGB(0, (v << 2) | (v >> 4), 0)) << v;
    }

    // A colour drawn on a 16-bit picture is shown as the file will hold it, so saving
    // changes nothing that was seen; not-xor drawn twice still leaves the picture as it was.
    TEST(BmpDirectColor, DrawnColoursAreKeptAsTheSixteenBitsHoldThem)
    {
        const struct {
            const char* what;
            BmpFile file;
            TColor shown;
            uint16_t stored;
        } cases[] = {
            { "5-5-5", kFiveFiveFive, RGB(99, 148, 206), 12 << 10 | 18 << 5 | 25 },
            { "5-6-5", kFiveSixFive, RGB(99, 150, 206), 12 << 11 | 37 << 5 | 25 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            TBitmap bitmap;
            bitmap.LoadFromBytes(c.file.bytes());
            const std::vector<TColor> loaded = pixelsOf(bitmap);
            TCanvas& canvas = bitmap.Canvas();
            canvas.Pen = TPen { RGB(100, 150, 200), 1, TPenMode::NotXor };
            canvas.Brush.Style = TBrushStyle::Clear;
            canvas.Rectangle(0, 0, 3, 2);
            canvas.Rectangle(0, 0, 3, 2);
            EXPECT_EQ(pixelsOf(bitmap), loaded);

            canvas.SetPixel(0, 1, RGB(100, 150, 200)); // the bottom row's first pixel, stored first
            EXPECT_EQ(canvas.Pixel(0, 1), c.shown);
            const QByteArray saved = bitmap.SaveToBytes();
            const int dataOffset = int(uchar(saved[10]));
            EXPECT_EQ(uint16_t(uchar(saved[dataOffset]) | uchar(saved[dataOffset + 1]) << 8), c.stored);
            TBitmap back;
            back.LoadFromBytes(saved);
            EXPECT_EQ(pixelsOf(back), pixelsOf(bitmap));
        }
    }

} // namespace
} // namespace emblo
