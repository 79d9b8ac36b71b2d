/*
 * Carries pixels between a picture and its enlarged view by stretching one over the whole of the
 * other, and compares two pictures.
 */
#include "editor/Document.h"

#include "shared/Bitmap.h"

namespace emblo {

void EnlargePictureIntoView(const TBitmap& picture, TBitmap& view)
{
    const int width = view.Width();
    const int height = view.Height();
    TBitmap enlarged(width, height);
    // Format and palette are set before the stretch, so the enlargement is drawn with them already
    // in place.
    enlarged.SetPixelFormat(picture.PixelFormat());
    if (!picture.Palette().empty())
        enlarged.SetPalette(picture.Palette());
    enlarged.Canvas().StretchDraw(TRect { 0, 0, width, height }, picture);
    view.Assign(enlarged);
}

void ReduceViewIntoPicture(const TBitmap& view, TBitmap& picture)
{
    // The picture keeps its own size; the whole view is scaled onto it.
    picture.Canvas().StretchDraw(TRect { 0, 0, picture.Width(), picture.Height() }, view);
}

bool SamePicture(const TBitmap& a, const TBitmap& b)
{
    // Both stores are RGB32, whose comparison leaves out the unused alpha byte.
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Image() == b.Image();
}

} // namespace emblo
