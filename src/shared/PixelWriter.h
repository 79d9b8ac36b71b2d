#pragma once

#include "shared/Bitmap.h"

#include <unordered_map>

namespace emblo {

// Stores colours into a bitmap's pixels, mapping each to what the bitmap's format holds
// (with a cache, since a drawing puts down few distinct colours) so palette and 16-bit
// bitmaps stay exact.
class PixelWriter {
public:
    explicit PixelWriter(TBitmap& bitmap)
        : bitmap_(bitmap)
        , image_(bitmap.Image())
        , mapped_(bitmap.MapsColors())
    {
    }

    bool contains(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < image_.width() && y < image_.height();
    }
    TColor get(int x, int y) const
    {
        return FromQRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
    }
    // (x, y) must lie inside the bitmap.
    void put(int x, int y, TColor c) { reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = stored(c); }

    QRgb stored(TColor c)
    {
        c &= 0xFFFFFF;
        if (!mapped_)
            return ToQRgb(c);
        auto [it, added] = cache_.try_emplace(c, 0);
        if (added)
            it->second = ToQRgb(bitmap_.MapColor(c));
        return it->second;
    }

private:
    TBitmap& bitmap_;
    QImage& image_;
    bool mapped_;
    std::unordered_map<TColor, QRgb> cache_;
};

// pixel := NOT(colour XOR pixel), on the 24 colour bits.
constexpr TColor notXor(TColor color, TColor pixel)
{
    return ~(color ^ pixel) & 0xFFFFFF;
}

} // namespace emblo
