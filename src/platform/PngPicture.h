#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace emblo {

// PNG pictures read to be made into icon images, and icon pictures written as PNG.

// The largest width or height of a PNG picture taken; a claim beyond it is refused
// before anything is allocated for the pixels.
constexpr int MaxPngPictureSide = 4096;

// Decodes PNG bytes into an ARGB32 picture. Throws Exception naming `name` and saying
// why when the bytes are no PNG, are cut short or damaged, claim more than
// MaxPngPictureSide pixels a side, or hold 16 bits per channel or grey with alpha.
QImage DecodePngPicture(const QByteArray& bytes, const QString& name);

// The same for a file; throws EFOpenError "Cannot open file %s" when it cannot be read.
QImage LoadPngPicture(const QString& fileName);

// The picture as PNG bytes, 8 bits per channel with its alpha. Throws Exception when it
// cannot be encoded.
QByteArray PngBytes(const QImage& picture);

} // namespace emblo
