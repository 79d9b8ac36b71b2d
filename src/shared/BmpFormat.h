#pragma once

#include "shared/Bitmap.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

namespace emblo {

// A BMP file's pixels with the depth it was stored at.
struct DecodedBmp {
    QImage image; // Format_RGB32
    TPixelFormat format = TPixelFormat::Device; // Device for bit fields no format lays out
    TPalette palette; // the file's colour table for 1, 4 and 8 bits
    // A 32-bit file whose fourth bytes (or alpha mask) hold a real alpha channel, not all
    // zero as in files that leave them unused: the pixels with that alpha, Format_ARGB32.
    // Null otherwise.
    QImage withAlpha;
};

// The size a BMP's headers claim, read without decoding any pixel; nothing when the
// headers do not read (decodeBmp then refuses the bytes).
std::optional<QSize> bmpClaimedSize(const QByteArray& bytes);

// Throws EInvalidGraphic "Bitmap image is not valid" for bytes that are no readable BMP.
DecodedBmp decodeBmp(const QByteArray& bytes);

// Uncompressed BMP with bottom-up rows at the format's depth (Device as 24 bits; 5-6-5
// with the bit fields that say so). For a palette format the table holds the palette's
// entries, at most 2^bits.
QByteArray encodeBmp(
    const QImage& image, int width, int height, TPixelFormat format, const TPalette& palette);

} // namespace emblo
