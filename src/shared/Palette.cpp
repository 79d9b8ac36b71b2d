/*
 * Works out which colour a bitmap's pixel can hold for a wanted one. MapColor goes by whether
 * palette_ has entries, not by the format: with entries it takes the nearest through PaletteIndex,
 * without them directColor cuts the channels to the format's bits. MapsColors answers beforehand
 * whether that can change a colour at all, so PixelWriter can skip the mapping and its cache.
 */
#include "shared/Bitmap.h"

#include "platform/ColorTable.h"
#include "shared/DirectColor.h"

namespace emblo {

namespace {

    TPalette paletteOf(std::span<const quint32> colors)
    {
        return TPalette(colors.begin(), colors.end());
    }

} // namespace

TPalette TBitmap::StandardPalette(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::Bit1:
        return { clBlack, clWhite };
    case TPixelFormat::Bit4:
        return paletteOf(kVga16Colors);
    case TPixelFormat::Bit8:
        return paletteOf(fixed256Colors());
    case TPixelFormat::Device:
    case TPixelFormat::Bit15:
    case TPixelFormat::Bit16:
    case TPixelFormat::Bit24:
    case TPixelFormat::Bit32:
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
    case TPixelFormat::Bit15:
    case TPixelFormat::Bit16:
        return 16;
    case TPixelFormat::Bit32:
        return 32;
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
    return nearestColorIndex(palette, c);
}

TColor TBitmap::MapColor(TColor c) const
{
    c &= 0xFFFFFF;
    // An empty palette has to leave here, as the indexing below needs an entry. In Bit15 a channel
    // of 130 is cut to 16 and widened back to 132.
    if (palette_.empty())
        return directColor(format_, c);
    return palette_[size_t(PaletteIndex(c))];
}

bool TBitmap::MapsColors() const
{
    return !palette_.empty() || keepsFewerBits(format_);
}

} // namespace emblo
