#pragma once

#include "shared/Bitmap.h"

#include <unordered_map>

namespace emblo {

// Not-xor on a palette bitmap. The exact result is seldom one of the palette's colours, and
// snapping it to the nearest would leave a second pass unable to find the pixel it started
// from. So the palette's colours are paired instead: each with the colour that is exactly its
// not-xor where the palette has it, the rest with the nearest colour still free. A pair swaps,
// so drawing the same shape twice restores every pixel, and white still leaves pixels alone.
class NotXorPairs {
public:
    NotXorPairs(const TPalette& palette, TColor color);

    // A pixel's colour after not-xor; a colour outside the palette stays as it is.
    TColor operator()(TColor pixel) const;

private:
    std::unordered_map<TColor, TColor> partner_;
};

} // namespace emblo
