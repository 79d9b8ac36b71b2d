#pragma once

#include "shared/ColorTables.h"

#include <QImage>

namespace emblo {

// Colour reduction that picks a palette for each picture (libimagequant), for icon
// images at 8 and 4 bits made from artwork of many colours.

enum class Dithering { Off, On };

// The picture's pixels with alpha of at least 128 reduced to at most 2^bits - 1 colours
// chosen for this picture, plus black for the pixels below 128 (the ones the mask hides,
// which must be black to leave what is under them). The table is padded with black to
// 2^bits entries. Throws Exception when the reduction fails.
IndexedPixels QuantizedColors(const QImage& picture, int bits, Dithering dithering);

// The mean distance, per opaque pixel, between the picture's colours and those the
// reduction gives them (Euclidean in RGB, 0 to 441): what the eye sees of the loss.
double MeanColourError(const QImage& picture, const IndexedPixels& reduced);

} // namespace emblo
