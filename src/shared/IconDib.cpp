/*
 * Builds the bytes of one icon image by sending a header, the colour table where there is one, the
 * colour rows and the mask rows through one ByteWriter, in that order. IndexedIconDib takes its
 * table and indices from ReducedColours and hands them to PaletteIconDib, while AlphaIconDib
 * writes its 32-bit pixels itself. Both convert the picture to ARGB32 first and take the mask from
 * the same alpha threshold, so the colour rows and the mask agree on which pixels are hidden.
 */
#include "shared/IconDib.h"

#include "platform/ByteWriter.h"
#include "platform/PictureHeader.h"

#include <QSet>

namespace emblo {

namespace {

    // Alpha 127 is hidden and 128 is shown. Quantize.cpp keeps its own constant of the same value,
    // and the two must stay equal, or a pixel could be visible in the mask but black in the
    // colours.
    constexpr int kAlphaThreshold = 128;

    // Pictures made here are at most 256 pixels a side, so a row fits an int.
    int rowBytes(int width, int bits)
    {
        return int(dibRowBytes(uint64_t(width), uint64_t(bits)));
    }

    void writeInfoHeader(ByteWriter& out, int width, int height, int bits, int colorsUsed)
    {
        // The size covers the colour rows alone although the height field counts both parts: a 32
        // x 32 image at 8 bits stores height 64 and size 32 * 32 = 1024.
        BitmapInfoHeader { .width = width,
            .heightField = uint32_t(height) * 2, // colour and mask rows together
            .bitCount = uint16_t(bits),
            .imageSize = uint32_t(rowBytes(width, bits) * height),
            .colorsUsed = uint32_t(colorsUsed) }
            .Write(out);
    }

    void writeColorTable(ByteWriter& out, const std::vector<TColor>& table, int bits)
    {
        // The loop runs to 2^bits whatever the table's size, because the colour rows start right
        // after a full table.
        for (int i = 0; i < (1 << bits); ++i) {
            const TColor c = i < int(table.size()) ? table[static_cast<size_t>(i)] : clBlack;
            out.u8(uint8_t(GetBValue(c)));
            out.u8(uint8_t(GetGValue(c)));
            out.u8(uint8_t(GetRValue(c)));
            out.u8(0);
        }
    }

    // Colour indices, bottom row first; at 4 bits the left pixel takes the high nibble.
    void writeIndexRows(ByteWriter& out, const std::vector<int>& indices, int width, int height, int bits)
    {
        const int size = rowBytes(width, bits);
        for (int y = height - 1; y >= 0; --y) {
            // The row starts as zeros because 4-bit pixels are ORed in: index 5 at x = 0 and 10 at
            // x = 1 give the byte 0x5A. An index above 15 would spill into the neighbour's half.
            QByteArray row(size, '\0');
            for (int x = 0; x < width; ++x) {
                const int index = indices[static_cast<size_t>(y) * size_t(width) + size_t(x)];
                if (bits == 8)
                    row[x] = char(index);
                else
                    row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
            }
            out.bytes(row);
        }
    }

    // One bit per pixel, leftmost pixel in the high bit, 1 = transparent; bottom row first.
    void writeMaskRows(ByteWriter& out, int width, int height, const TransparentPixel& transparent)
    {
        const int size = rowBytes(width, 1);
        for (int y = height - 1; y >= 0; --y) {
            // Pixel x = 10 lands in byte 1 as 0x80 >> 2 = 0x20; bits past the width stay 0.
            QByteArray row(size, '\0');
            for (int x = 0; x < width; ++x)
                if (transparent(x, y))
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            out.bytes(row);
        }
    }

    TransparentPixel alphaMask(const QImage& picture)
    {
        // The function keeps a reference, so the picture must outlive it; both callers pass a
        // local that lives until the rows are written.
        return [&picture](int x, int y) { return qAlpha(picture.pixel(x, y)) < kAlphaThreshold; };
    }

} // namespace

QByteArray PaletteIconDib(
    const IndexedPixels& pixels, int width, int height, int bits, const TransparentPixel& transparent)
{
    ByteWriter out;
    writeInfoHeader(out, width, height, bits, bits == 4 ? 16 : 0);
    writeColorTable(out, pixels.Table, bits);
    writeIndexRows(out, pixels.Indices, width, height, bits);
    writeMaskRows(out, width, height, transparent);
    return out.take();
}

QByteArray AlphaIconDib(const QImage& source)
{
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    const int width = picture.width();
    const int height = picture.height();
    ByteWriter out;
    writeInfoHeader(out, width, height, 32, 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            out.u8(uint8_t(qBlue(line[x])));
            out.u8(uint8_t(qGreen(line[x])));
            out.u8(uint8_t(qRed(line[x])));
            out.u8(uint8_t(qAlpha(line[x])));
        }
    }
    writeMaskRows(out, width, height, alphaMask(picture));
    return out.take();
}

IndexedPixels ReducedColours(const QImage& source, int bits, ColourReduction reduction)
{
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    // Transparent pixels become black, which the AND-then-XOR drawing leaves unseen.
    QImage colors(picture.size(), QImage::Format_RGB32);
    // Collecting stops one past the limit, at 17 colours for 4 bits, which is enough to know that
    // the picture has too many. The black of hidden pixels counts too, so 16 visible colours other
    // than black plus one hidden pixel make 17.
    QSet<QRgb> distinct;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const QRgb shown = qAlpha(pixel) < kAlphaThreshold ? qRgb(0, 0, 0) : (pixel | 0xFF000000u);
            colors.setPixel(x, y, shown);
            if (distinct.size() <= (1 << bits))
                distinct.insert(shown);
        }
    // The quantizer gets the picture with its alpha, not the blackened copy, since it sets the
    // hidden pixels apart by itself.
    if (reduction.palette == PaletteKind::PerPicture && distinct.size() > (1 << bits))
        return QuantizedColors(picture, bits, reduction.dithering);
    return IndexToColors(colors, bits);
}

QByteArray IndexedIconDib(const QImage& source, int bits, ColourReduction reduction)
{
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    return PaletteIconDib(ReducedColours(picture, bits, reduction), picture.width(), picture.height(), bits,
        alphaMask(picture));
}

// The aspect ratio is not kept: a 64 x 32 picture scaled to side 16 is squeezed to 16 x 16.
QImage ScaledPicture(const QImage& picture, int side)
{
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace emblo
