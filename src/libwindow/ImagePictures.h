#pragma once

#include "shared/Canvas.h"

#include <QPoint>
#include <QSize>

namespace emblo {

class TBitmap;
class TIconImage;

// The size an image is shown and exported at. Info's width and height where they are set;
// 0 stands for 256 and more, so there the picture's own header gives the size (read
// without decoding the picture, so measuring a long list stays cheap). A header that
// gives no usable size counts as 256.
QSize ImageDisplaySize(const TIconImage& image);

// Where an owner-drawn list item puts its picture and its text: the picture centred in a
// 60-pixel column at top + 2, the text at left + 100, centred on the picture's height, or
// on the item's where it would otherwise reach beyond the item (text taller than a tiny
// picture). The divisions truncate toward zero, so a picture wider than 60 starts left of
// the item.
struct ItemPlacement {
    QPoint image;
    QPoint text;
};
ItemPlacement PlaceListItem(const TRect& rect, QSize imageSize, int textHeight);

// Where an item's text starts, from the item's left edge.
int ItemTextLeft();

// A new picture of the image's display size: white, with the image drawn at (0, 0)
// through its mask, so transparent pixels stay white.
TBitmap ImageOnWhite(const TIconImage& image);

} // namespace emblo
