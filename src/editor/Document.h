#pragma once

namespace emblo {

class TBitmap;

// The view is the picture enlarged 8 times; the picture is taken back from the view by
// sampling one view pixel of every 8x8 cell (the same place in every cell).

// Makes the view the exact enlargement of the picture, with the picture's pixel format and
// palette, at the view's current size. The view's canvas keeps its pen, brush and font.
void EnlargePictureIntoView(const TBitmap& picture, TBitmap& view);

// Re-takes the whole picture from the view.
void ReduceViewIntoPicture(const TBitmap& view, TBitmap& picture);

// The two pictures have the same size and every pixel the same colour; the pixel format
// and the palette are not looked at.
bool SamePicture(const TBitmap& a, const TBitmap& b);

} // namespace emblo
