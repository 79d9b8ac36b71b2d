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

// How hard PNG encoding compresses. Smallest for what is kept inside icons and libraries;
// Quick for the many files a command writes at once, where the default took most of
// the time of extracting small pictures: about 40 % less CPU for about 10 % more bytes.
enum class PngEffort { Smallest, Quick };

// The picture as PNG bytes, 8 bits per channel with its alpha. Throws Exception when it
// cannot be encoded. Safe to call on several threads at once, each with its own picture.
QByteArray PngBytes(const QImage& picture, PngEffort effort = PngEffort::Smallest);

} // namespace emblo
