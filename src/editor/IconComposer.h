#pragma once

#include "shared/Bitmap.h"

#include <QImage>

namespace emblo {

// The colour that stands in for black while the transparent colour is replaced, so that
// black pixels stay opaque when the bottom-left colour is not black.
constexpr TColor MarkerColor = RGB(250, 249, 248);

// The standard icon size of the desktop.
constexpr int StandardIconSize = 32;

// The icon made from the picture: its colour bitmap, black under every transparent
// pixel, and its mask, a 1-bit bitmap that is white (1) where the icon is transparent.
struct ComposedIcon {
    TBitmap Color;
    TBitmap Mask;

    int Width() const { return Color.Width(); }
    int Height() const { return Color.Height(); }
    bool Empty() const { return Color.Empty(); }
    bool Transparent(int x, int y) const { return Mask.Canvas().Pixel(x, y) == clWhite; }
};

// Composes the icon from the picture drawn at the top-left of a size x size bitmap: the
// colour of the bottom-left pixel becomes transparent; when it is not black, black pixels
// stay opaque (through MarkerColor); pixels of MarkerColor come out black.
ComposedIcon ComposeIcon(const TBitmap& picture, int size = StandardIconSize);
// The same at the picture's own width and height, the bottom-left being its own.
ComposedIcon ComposePictureIcon(const TBitmap& picture);

// Draws the icon over the target as the desktop draws a masked icon: each pixel under the
// icon is ANDed with its mask bit, then XORed with its colour.
void DrawComposedIcon(TBitmap& target, int x, int y, const ComposedIcon& icon);

// The preview: silver over the icon's area, the icon drawn on it; a preview smaller than
// the icon (an empty one at start) first grows to its size.
void PaintPreview(TBitmap& preview, const ComposedIcon& icon);

// The largest side the preview shows at; larger pictures are reduced to it.
constexpr int LargestPreviewSide = 48;

// The preview of a picture of any size: silver over the picture's area (at least the
// standard size, reduced to LargestPreviewSide at most), the picture blended on it by its
// alpha.
void PaintPicturePreview(TBitmap& preview, const QImage& picture);

// The icon as an image with alpha, transparent pixels fully transparent: the window icon.
QImage ComposedIconImage(const ComposedIcon& icon);

} // namespace emblo
