#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace emblo {

// The difference hash that image databases publish for icons, computed the way the
// widely used Python imagehash.dhash does on Pillow, so values compare with theirs:
// the picture's colours (alpha ignored) turned grey by ITU-R 601-2 luma in Pillow's
// rounding, resized to 9x8 with Pillow's Lanczos filter in its 8-bit fixed point
// (across first, then down), then one bit per pair of neighbours in a row, 1 where the
// right one is brighter, rows top to bottom, the most significant bit first.
uint64_t dhash(const QImage& picture);

// The hash as 16 lowercase hex digits.
QString dhashText(uint64_t hash);

// Grey by Pillow's "L" conversion of one colour; inline, as it runs for every pixel.
inline uint8_t lumaOf(QRgb color)
{
    return uint8_t((qRed(color) * 19595 + qGreen(color) * 38470 + qBlue(color) * 7471 + 0x8000) >> 16);
}

} // namespace emblo
