#include "shared/Bitmap.h"

#include <array>

namespace emblo {

namespace {

    constexpr std::array<TColor, 16> kStandardColors = { clBlack, clMaroon, clGreen, clOlive, clNavy,
        clPurple, clTeal, clSilver, clGray, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite };

    int distance(TColor a, TColor b)
    {
        const int dr = GetRValue(a) - GetRValue(b);
        const int dg = GetGValue(a) - GetGValue(b);
        const int db = GetBValue(a) - GetBValue(b);
        return dr * dr + dg * dg + db * db;
    }

    TPalette palette256()
    {
        TPalette palette(kStandardColors.begin(), kStandardColors.end());
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    palette.push_back(RGB(51 * r, 51 * g, 51 * b));
        // The remaining 24 entries: greys that fall between the cube's own greys.
        for (int level = 8; palette.size() < 256; level += 10)
            palette.push_back(RGB(level, level, level));
        return palette;
    }

} // namespace

TPalette TBitmap::StandardPalette(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::Bit1:
        return { clBlack, clWhite };
    case TPixelFormat::Bit4:
        return TPalette(kStandardColors.begin(), kStandardColors.end());
    case TPixelFormat::Bit8:
        return palette256();
    case TPixelFormat::Device:
    case TPixelFormat::Bit24:
        break;
    }
    return {};
}

int TBitmap::BitsPerPixel(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::Bit1:
        return 1;
    case TPixelFormat::Bit4:
        return 4;
    case TPixelFormat::Bit8:
        return 8;
    case TPixelFormat::Device:
    case TPixelFormat::Bit24:
        break;
    }
    return 24;
}

int TBitmap::PaletteIndex(TColor c) const
{
    return NearestIndex(palette_, c);
}

int TBitmap::NearestIndex(const TPalette& palette, TColor c)
{
    c &= 0xFFFFFF;
    int best = 0;
    int bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int d = distance(c, palette[i]);
        if (bestDistance < 0 || d < bestDistance) {
            best = int(i);
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

TColor TBitmap::MapColor(TColor c) const
{
    c &= 0xFFFFFF;
    if (palette_.empty())
        return c;
    return palette_[size_t(PaletteIndex(c))];
}

} // namespace emblo
