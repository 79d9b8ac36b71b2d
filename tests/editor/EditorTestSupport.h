#pragma once

#include "../shared/PixelArt.h"
#include "shared/Bitmap.h"

#include <QRect>
#include <QString>
#include <QTemporaryDir>

namespace emblo::test {

constexpr int kPictureSize = 32;
constexpr int kViewSize = 256;
constexpr int kCell = 8;

// A white view with the editor's default settings: black pen 8 wide, solid white brush.
inline TBitmap makeView()
{
    TBitmap view(kViewSize, kViewSize);
    view.Canvas().Pen = TPen { clBlack, kCell, TPenMode::Copy };
    view.Canvas().Brush = TBrush { clWhite, TBrushStyle::Solid };
    return view;
}

// A picture whose every pixel has its own colour, so any lost or misplaced pixel shows.
inline TBitmap noise(int width, int height)
{
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.Canvas().SetPixel(x, y, RGB(x * 7 + y * 3, y * 7 + 1, (x * 13) ^ (y * 5)));
    return bitmap;
}

// The smallest rectangle holding every pixel where the two bitmaps differ (null if none).
inline QRect changedArea(const TBitmap& before, const TBitmap& after)
{
    QRect area;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            if (before.Canvas().Pixel(x, y) != after.Canvas().Pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

// Every pixel of the rectangle (right and bottom exclusive) has the colour.
inline bool allPixels(const TBitmap& bitmap, const QRect& area, TColor color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (bitmap.Canvas().Pixel(x, y) != color)
                return false;
    return true;
}

inline QRect cellRect(int column, int row)
{
    return QRect(column * kCell, row * kCell, kCell, kCell);
}

} // namespace emblo::test
