#pragma once

#include "icons/AdvancedIcon.h"
#include "icons/MasterPictures.h"
#include "shared/IconDib.h"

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

// The same for a file's bytes already read.
QImage IconPictureOf(const QByteArray& bytes, const QString& fileName, bool larger = false);

// One image of a picture of 1 to 256 pixels a side: with a side of 256 pixels the picture
// as PNG (32 bits), otherwise a bitmap with an AND mask from alpha below 128 at 32, 8 or
// 4 bits, its colours reduced as `reduction` says. Its entry states the size (0 for 256),
// the colour count (16 at 4 bits, else 0), one plane and the bits per pixel.
std::unique_ptr<TIconImage> MakeIconImage(const QImage& picture, int bits, ColourReduction reduction = {});

// One image an icon set asks for.
struct WantedImage {
    int side;
    int bits;
    friend bool operator==(const WantedImage&, const WantedImage&) = default;
};

// An icon of the wanted images in order, each from the best master for its side.
// Throws Exception when a side cannot be made.
std::unique_ptr<TAdvancedIcon> MakeIconOf(
    const MasterPictures& masters, const std::vector<WantedImage>& wanted, ColourReduction reduction = {});

// One image of a palette picture in its own colour table (4 or 8 bits), with the mask
// the callback gives (true: transparent, stored black).
std::unique_ptr<TIconImage> MakePaletteIconImage(
    const IndexedPixels& pixels, int width, int height, int bits, const TransparentPixel& transparent);

// An icon of one image per picture, in the order given, followed by an image for every
// side of `sizes` that no picture has, scaled down smoothly from the largest picture, in
// the order of `sizes`. Pictures larger than 256 pixels only serve as that source. Every
// picture must be square.
std::unique_ptr<TAdvancedIcon> MakeIcon(
    const std::vector<QImage>& pictures, const std::vector<int>& sizes, int bits);

// The same from masters: their pictures of at most 256 pixels in order, then every side of
// `sizes` none of them has, each from the best master for it. Throws Exception when a
// side cannot be made.
std::unique_ptr<TAdvancedIcon> MakeIcon(
    const MasterPictures& masters, const std::vector<int>& sizes, int bits, ColourReduction reduction = {});

} // namespace emblo
