#pragma once

#include "platform/Colors.h"

#include <QImage>
#include <vector>

namespace emblo {

// A colour table and the index of every pixel into it.
struct IndexedPixels {
    std::vector<TColor> Table; // as many entries as the depth allows, unused ones black
    std::vector<int> Indices; // row-major from the top, one per pixel
};

// The standard 16-colour VGA table, in its usual order (black, maroon, ... white): the
// bitmaps' standard 4-bit palette.
const std::vector<TColor>& Vga16Table();

// The fixed 256-entry table for pictures with more colours than that: the 16 VGA
// colours, the 6x6x6 colour cube and a ramp of greys (the bitmaps' standard 8-bit palette).
const std::vector<TColor>& Fixed256Table();

// 16 colours: the VGA table, each pixel mapped to its nearest colour.
IndexedPixels IndexTo16Colors(const QImage& pixels);

// 256 colours: a picture of at most 256 distinct colours gets exactly those, in the order
// they first appear, so no colour is lost; a richer one the fixed table, nearest colour.
IndexedPixels IndexTo256Colors(const QImage& pixels);

// 8 or 4 bits: a picture of at most 2^bits distinct colours gets exactly those; a richer
// one the fixed 256-colour table or the VGA table, nearest colour. Alpha is ignored.
IndexedPixels IndexToColors(const QImage& pixels, int bits);

} // namespace emblo
