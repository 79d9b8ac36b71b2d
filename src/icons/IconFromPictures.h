#pragma once

#include "icons/AdvancedIcon.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace emblo {

// Icon images made from pictures with alpha (PNG artwork, say).

// The depths an image made from a picture can have.
constexpr int PictureDepths[] = { 32, 8, 4 };

// The side at which a picture is stored as PNG, as current icons store 256 x 256 images.
constexpr int PngImageSide = 256;

// A PNG file's picture as an icon image takes it: square, at most 256 pixels a side (or,
// with `larger`, any size a PNG is taken at, to be scaled down). Throws Exception naming
// the file and the reason; EFOpenError "Cannot open file %s" when it cannot be read.
QImage LoadIconPicture(const QString& fileName, bool larger = false);

// One image of a square picture of 1 to 256 pixels a side: at 256 pixels the picture
// as PNG (32 bits), otherwise a bitmap with an AND mask from alpha below 128 at 32, 8 or
// 4 bits. Its entry states the size (0 for 256), the colour count (16 at 4 bits, else 0),
// one plane and the bits per pixel.
std::unique_ptr<TIconImage> MakeIconImage(const QImage& picture, int bits);

// An icon of one image per picture, in the order given, followed by an image for every
// side of `sizes` that no picture has, scaled down smoothly from the largest picture, in
// the order of `sizes`. Pictures larger than 256 pixels only serve as that source. Every
// picture must be square.
std::unique_ptr<TAdvancedIcon> MakeIcon(
    const std::vector<QImage>& pictures, const std::vector<int>& sizes, int bits);

} // namespace emblo
