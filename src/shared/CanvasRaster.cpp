/*
 * Reads and sets single pixels, fills rectangles and copies pictures onto a canvas. Draw,
 * StretchDraw, CopyRect and BrushCopy all end in stretchFrom, which maps destination pixels back
 * to source pixels and applies transparency, colour replacement and CopyMode in that order.
 * Colours pass through a PixelWriter, which turns them into the value the bitmap stores.
 */
#include "shared/Bitmap.h"
#include "shared/PixelWriter.h"

#include <algorithm>

namespace emblo {

namespace {

    // Orders the corners, so swapped ones select the same area and do not mirror the picture.
    // QRect gets a width and a height here, which makes right() and bottom() the last pixels
    // inside: 2 to 5 covers 2, 3 and 4.
    QRect normalized(const TRect& r)
    {
        const int left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
        const int top = std::min(r.Top, r.Bottom), bottom = std::max(r.Top, r.Bottom);
        return QRect(left, top, right - left, bottom - top);
    }

} // namespace

TColor TCanvas::Pixel(int x, int y) const
{
    const QImage& image = Bitmap().Image();
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return clNone;
    return FromQRgb(image.pixel(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor c)
{
    PixelWriter writer(Bitmap());
    if (writer.contains(x, y))
        writer.put(x, y, c);
}

void TCanvas::FillRect(const TRect& r)
{
    if (Brush.Style == TBrushStyle::Clear)
        return;
    const QRect area = QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top)
                           .intersected(QRect(0, 0, Bitmap().Width(), Bitmap().Height()));
    if (area.isEmpty() || Bitmap().Empty())
        return;
    PixelWriter writer(Bitmap());
    // The colour is converted once, outside the loop, and the raw value is copied into the rows,
    // so neither CopyMode nor the pen mode has a say.
    const QRgb stored = writer.stored(Brush.Color);
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(
            reinterpret_cast<QRgb*>(Bitmap().Image().scanLine(y)) + area.left(), area.width(), stored);
}

void TCanvas::Draw(int x, int y, const TBitmap& source)
{
    StretchDraw(TRect { x, y, x + source.Width(), y + source.Height() }, source);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& source)
{
    stretchFrom(dest, source.Image(), TRect { 0, 0, source.Width(), source.Height() },
        source.Transparent() ? source.TransparentColor() : clNone, source.Transparent(), clNone, false);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect)
{
    stretchFrom(dest, source.Bitmap().Image(), sourceRect, clNone, false, clNone, false);
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect, TColor c)
{
    // stretchFrom reads the CopyMode member, so plain copying is set for this call and the
    // caller's mode is put back after it.
    const TCopyMode mode = CopyMode;
    CopyMode = TCopyMode::SrcCopy;
    stretchFrom(dest, source.Image(), sourceRect, clNone, false, c & 0xFFFFFF, true);
    CopyMode = mode;
}

void TCanvas::stretchFrom(const TRect& dest, const QImage& sourceImage, const TRect& sourceRect,
    TColor transparent, bool skipTransparent, TColor replaced, bool replace)
{
    // A shallow copy: if source and destination share pixels, writing below detaches the
    // destination, so overlapping copies read the picture as it was before.
    const QImage source = sourceImage;
    const QRect to = normalized(dest);
    const QRect from = normalized(sourceRect);
    if (to.isEmpty() || from.isEmpty() || source.isNull() || Bitmap().Empty())
        return;
    // Clipping limits the loops alone. The mapping below still counts from the corner of the
    // unclipped rectangle, so a partly hidden picture keeps its scale and place.
    const QRect visible = to.intersected(QRect(0, 0, Bitmap().Width(), Bitmap().Height()));
    PixelWriter writer(Bitmap());
    const TColor replacement = Brush.Color;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        // Nearest neighbour with the cell's top-left pixel: the same place in every cell.
        const int sy = from.top() + int(qint64(y - to.top()) * from.height() / to.height());
        // The source rectangle may reach past the source picture; destination pixels that map
        // there keep what they had.
        if (sy < 0 || sy >= source.height())
            continue;
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        for (int x = visible.left(); x <= visible.right(); ++x) {
            // Two source columns stretched over six give 0, 0, 0, 1, 1, 1; six reduced to two give
            // 0 and 3. The product is taken in 64 bits so that large sizes do not overflow it.
            const int sx = from.left() + int(qint64(x - to.left()) * from.width() / to.width());
            if (sx < 0 || sx >= source.width())
                continue;
            TColor color = FromQRgb(row[sx]);
            if (skipTransparent && color == transparent)
                continue;
            if (replace && color == replaced)
                color = replacement;
            // The XOR is with the current destination pixel, so where colours are stored exactly,
            // copying the same source twice restores the picture.
            if (CopyMode == TCopyMode::SrcInvert)
                color ^= writer.get(x, y);
            writer.put(x, y, color);
        }
    }
}

} // namespace emblo
