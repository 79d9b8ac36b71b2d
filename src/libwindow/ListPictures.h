#pragma once

#include "shared/Canvas.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace emblo {

class TIconImage;

// The largest picture a list row shows at its own size. Larger pictures (today's 256-pixel
// icons) are scaled down to fit, so a row stays at most this plus 4 pixels high and the
// picture stays inside its 60-pixel column.
constexpr int kListPictureSide = 48;

// The size an image takes in a list row: its display size, or that size scaled down to fit
// 48 x 48 with its proportions kept.
QSize ListPictureSize(const TIconImage& image);

// Draws the image with its transparency at (x, y) of the canvas in its list size: pictures
// of at most 48 x 48 exactly as Draw does, larger ones scaled down smoothly.
void DrawListPicture(const TIconImage& image, TCanvas& canvas, int x, int y);

// The same onto a target at its device pixel ratio (a screen at 150 % or 200 %), (x, y) in
// the list's pixels: the picture is scaled from its own pixels to the device's, never from
// the list-sized picture DrawListPicture makes.
void DrawListPictureScaled(const TIconImage& image, QImage& target, int x, int y);

// What an image is, read from its own picture: "256×256 · 32-bit · PNG". The depth is
// left out when the picture does not say it; "PNG" only for PNG pictures.
QString ImageDescription(const TIconImage& image);

} // namespace emblo
