/*
 * Rotates bitmaps by going through the destination pixels and working out which source position
 * lands on each, so the result has no holes. Turn maps a destination pixel back into the source,
 * sampleSource rejects positions outside it and blends neighbouring pixels, and RotateBitmap
 * writes the colour. RotateView wraps this for a picture that is to be turned in place, by way of
 * two 24-bit copies.
 */
#include "editor/zbBitmapFX.h"

#include "shared/Bitmap.h"

#include <QImage>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace emblo {

namespace {

    // std::nearbyint rounds halves to the even integer in the default rounding mode.
    double roundHalfEven(double value)
    {
        return std::nearbyint(value);
    }

    // Holds a reference, so the image must outlive it. Rows are read as 32-bit pixels and at()
    // checks no bounds; callers pass coordinates already within the image.
    struct SourcePixels {
        const QImage& image;
        int width;
        int height;

        QRgb at(int x, int y) const { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; }
    };

    // The source position of a destination pixel, twice the offset of its centre from
    // the centre point turned back by the angle.
    struct Turn {
        double cosine;
        double sine;
        int centerX;
        int centerY;
        int offsetX;
        int offsetY;

        double sourceX(std::int64_t vx, std::int64_t vy) const
        {
            // Working in half pixels keeps the pixel centres whole numbers, and the -1 takes the
            // half pixel off again. At angle 0 with centre 16, column 5 gives vx = -21, and (-21 -
            // 1) / 2 + 16 is 5 again.
            return (double(vx) * cosine - double(vy) * sine - 1) / 2 + centerX - offsetX;
        }
        double sourceY(std::int64_t vx, std::int64_t vy) const
        {
            return (double(vx) * sine + double(vy) * cosine - 1) / 2 + centerY - offsetY;
        }
    };

    // Blends along x in the upper and lower row, then between the two along y. The fractions are
    // measured from the rounded position and can be negative, which extrapolates: 250 with right
    // neighbour 100 at fx -0.5 gives 325, hence the clamp.
    int interpolateChannel(
        int (*channel)(QRgb), const SourcePixels& src, int xi, int yi, int x1, int y1, double fx, double fy)
    {
        const double topLeft = channel(src.at(xi, yi));
        const double bottomLeft = channel(src.at(xi, y1));
        const double top = (channel(src.at(x1, yi)) - topLeft) * fx + topLeft;
        const double bottom = (channel(src.at(x1, y1)) - bottomLeft) * fx + bottomLeft;
        // Fractions lie within +-0.5, so the value stays far inside int range.
        return ClampToByte(int(roundHalfEven((bottom - top) * fy + top)));
    }

    int red(QRgb rgb)
    {
        return qRed(rgb);
    }
    int green(QRgb rgb)
    {
        return qGreen(rgb);
    }
    int blue(QRgb rgb)
    {
        return qBlue(rgb);
    }

    // The new colour of one destination pixel, or false when its source lies outside.
    bool sampleSource(const SourcePixels& src, double x, double y, QRgb& result)
    {
        const double xr = roundHalfEven(x);
        const double yr = roundHalfEven(y);
        // Compared as doubles first, so a far-off position never becomes an int out of range.
        if (!(xr >= 0 && xr < src.width && yr >= 0 && yr < src.height))
            return false;
        const int xi = int(xr);
        const int yi = int(yr);
        const double fx = x - xr;
        const double fy = y - yr;
        // In the last column or row the neighbour is the pixel itself, so nothing is read past the
        // edge.
        const int x1 = ClampInt(xi + 1, 0, src.width - 1);
        const int y1 = ClampInt(yi + 1, 0, src.height - 1);
        result = qRgb(interpolateChannel(red, src, xi, yi, x1, y1, fx, fy),
            interpolateChannel(green, src, xi, yi, x1, y1, fx, fy),
            interpolateChannel(blue, src, xi, yi, x1, y1, fx, fy));
        return true;
    }

} // namespace

int ClampToByte(int value)
{
    if (value > 255)
        return 255;
    if (value < 0)
        return 0;
    return value;
}

int ClampInt(int value, int low, int high)
{
    if (value > high)
        return high;
    if (value < low)
        return low;
    return value;
}

void RotateBitmap(const TBitmap& source, TBitmap& dest, int centerX, int centerY, double angle)
{
    if (source.Empty() || dest.Empty())
        return;
    // Negated because the mapping runs from destination to source. At 90 degrees in a 32 by 32
    // picture, destination (31, 0) reads source (0, 0): the top-left corner moves to the top
    // right, clockwise.
    const double phi = -angle * std::numbers::pi / 180;
    const Turn turn { std::cos(phi), std::sin(phi), centerX, centerY, (dest.Width() - source.Width()) / 2,
        (dest.Height() - source.Height()) / 2 };
    // Source pixels are read while dest is being written, so the two must be different bitmaps.
    const SourcePixels src { source.Image(), source.Width(), source.Height() };
    QImage& target = dest.Image();
    for (int row = 0; row < dest.Height(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(row));
        const std::int64_t vy = 2 * (std::int64_t(row) - centerY) + 1;
        for (int i = 0; i < dest.Width(); ++i) {
            const std::int64_t vx = 2 * (std::int64_t(i) - centerX) + 1;
            QRgb color;
            if (sampleSource(src, turn.sourceX(vx, vy), turn.sourceY(vx, vy), color))
                line[i] = color;
        }
    }
    // The rows were written directly in the image, past the bitmap's own methods, so it has to be
    // told.
    dest.Modified();
}

void RotateView(TBitmap& view, double angle)
{
    // Source and target are both separate from the view, which is replaced only once the turn is
    // complete. Corners that no source pixel reaches keep what the new bitmap started with.
    TBitmap source(view);
    source.SetPixelFormat(TPixelFormat::Bit24);
    TBitmap dest(view.Width(), view.Height());
    dest.SetPixelFormat(TPixelFormat::Bit24);
    RotateBitmap(source, dest, view.Width() / 2, view.Height() / 2, angle);
    view.Assign(dest);
}

} // namespace emblo
