#pragma once

#include "shared/Bitmap.h"

#include <map>
#include <string>
#include <vector>

namespace emblo::test {

// Small pictures as rows of characters, so a test shows the pixels it expects:
// '.' white, '#' black, 'r' red, 'g' lime, 'b' blue, 's' silver; other colours '?'.
inline char pixelChar(TColor c)
{
    static const std::map<TColor, char> chars { { clWhite, '.' }, { clBlack, '#' }, { clRed, 'r' },
        { clLime, 'g' }, { clBlue, 'b' }, { clSilver, 's' } };
    const auto it = chars.find(c);
    return it == chars.end() ? '?' : it->second;
}

inline TColor charColor(char c)
{
    switch (c) {
    case '#':
        return clBlack;
    case 'r':
        return clRed;
    case 'g':
        return clLime;
    case 'b':
        return clBlue;
    case 's':
        return clSilver;
    default:
        return clWhite;
    }
}

inline std::vector<std::string> toArt(const TBitmap& bitmap)
{
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x)
            row += pixelChar(bitmap.Canvas().Pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

inline void paintArt(TBitmap& bitmap, const std::vector<std::string>& rows)
{
    bitmap.SetSize(int(rows.front().size()), int(rows.size()));
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[size_t(y)].size()); ++x)
            bitmap.Canvas().SetPixel(x, y, charColor(rows[size_t(y)][size_t(x)]));
}

inline TBitmap fromArt(const std::vector<std::string>& rows)
{
    TBitmap bitmap;
    paintArt(bitmap, rows);
    return bitmap;
}

// A picture with many different colours, to show what a drawing or a copy changes.
inline TBitmap noisePicture(int width, int height)
{
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.Canvas().SetPixel(x, y, RGB(x * 37 + y * 11, x * 5 + y * 53, (x ^ y) * 29));
    return bitmap;
}

// Same size and the same colour in every pixel.
inline bool samePixels(const TBitmap& a, const TBitmap& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Image() == b.Image();
}

} // namespace emblo::test
