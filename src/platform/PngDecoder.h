#pragma once

#include "PngChunks.h"

#include <QImage>

namespace emblo {

// The one PNG decoder of the program: the pixels of a PNG's parts (pngParts, Ready) as
// 0xAARRGGBB, alpha not premultiplied (Format_ARGB32). Every colour type and depth,
// Adam7 too; 16-bit samples are rounded to 8 bits. The image carries the colour space
// that gAMA, cHRM and sRGB state, as Qt's reader gives it, so that the PNG files written
// of it keep it. A null image when the header or the image data is damaged, or when
// there is no memory for the pixels; the caller checks the size first. Safe on several
// threads at once.
QImage decodePng(const PngParts& parts);

} // namespace emblo
