#pragma once

#include "shared/ColorTables.h"
#include "shared/Quantize.h"

#include <QByteArray>
#include <QImage>
#include <functional>

namespace emblo {

// Icon-image bytes made from pictures: a 40-byte bitmap header whose height counts the
// colour rows and the mask rows together, the colour table at 8 and 4 bits, the colour
// rows and the 1-bit mask rows (1 = transparent), both bottom row first. This is what
// the platform's icon decoder reads back.

using TransparentPixel = std::function<bool(int x, int y)>;

// A palette picture at 8 or 4 bits: the table is padded with black to 2^bits entries;
// colours used is stored as 16 at 4 bits and as 0 (all of them) at 8.
QByteArray PaletteIconDib(
    const IndexedPixels& pixels, int width, int height, int bits, const TransparentPixel& transparent);

// A picture with alpha at 32 bits (blue, green, red, alpha, straight) whose mask marks
// alpha below 128, for readers that draw through the mask.
QByteArray AlphaIconDib(const QImage& picture);

// Where the colours of an 8- or 4-bit image come from when the picture has more than the
// depth holds: the fixed 256-colour table or the VGA table (the classic look), or a
// palette chosen for the picture.
enum class PaletteKind { Fixed, PerPicture };

struct ColourReduction {
    PaletteKind palette = PaletteKind::Fixed;
    Dithering dithering = Dithering::Off; // for PerPicture
};

// A picture with alpha at 8 or 4 bits: pixels with alpha below 128 are transparent and
// black under their mask (so drawing leaves what is under them), the others opaque. The
// colours are the picture's own when there are few enough, else as `reduction` says.
QByteArray IndexedIconDib(const QImage& picture, int bits, ColourReduction reduction = {});

// The indexed colours IndexedIconDib stores for the picture (transparent pixels black).
IndexedPixels ReducedColours(const QImage& picture, int bits, ColourReduction reduction = {});

// The picture scaled smoothly to side x side (ARGB32). Alpha is premultiplied while
// scaling, so the colours of transparent pixels do not bleed into their neighbours.
QImage ScaledPicture(const QImage& picture, int side);

} // namespace emblo
