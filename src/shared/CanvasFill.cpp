/*
 * Fills a connected area of a bitmap with the brush colour in two phases. FloodFill first has
 * connectedRegion flag the pixels to paint, working on a snapshot, and then puts the brush colour
 * on the flagged ones through a PixelWriter. Since the region is settled before the first write,
 * the new colour cannot influence where the fill spreads.
 */
#include "shared/Bitmap.h"
#include "shared/PixelWriter.h"

#include <vector>

namespace emblo {

namespace {

    // The 4-connected region holding (x, y) whose pixels pass `inside`, as one flag per pixel.
    // Scan-line fill with an explicit stack: no recursion, whatever the region's shape.
    template <typename Inside>
    std::vector<bool> connectedRegion(const QImage& image, int x, int y, Inside inside)
    {
        const int width = image.width(), height = image.height();
        std::vector<bool> region(size_t(width) * size_t(height), false);
        auto at = [&](int px, int py) { return size_t(py) * size_t(width) + size_t(px); };
        auto pixel = [&](int px, int py) {
            return FromQRgb(reinterpret_cast<const QRgb*>(image.constScanLine(py))[px]);
        };
        auto open = [&](int px, int py) { return !region[at(px, py)] && inside(pixel(px, py)); };

        std::vector<QPoint> pending { QPoint(x, y) };
        while (!pending.empty()) {
            const QPoint seed = pending.back();
            pending.pop_back();
            // The same run can be queued from the row above and the row below, so a seed may be
            // filled already when its turn comes.
            if (!open(seed.x(), seed.y()))
                continue;
            int left = seed.x(), right = seed.x();
            while (left > 0 && open(left - 1, seed.y()))
                --left;
            while (right < width - 1 && open(right + 1, seed.y()))
                ++right;
            for (int px = left; px <= right; ++px)
                region[at(px, seed.y())] = true;
            for (int ny : { seed.y() - 1, seed.y() + 1 }) {
                if (ny < 0 || ny >= height)
                    continue;
                // With open pixels at 2, 3 and 6 in a span from 2 to 8, the seeds are 2 and 6. A
                // run reaching past the span is widened once its seed is popped.
                for (int px = left; px <= right; ++px) {
                    // One seed per run of open pixels is enough.
                    if (open(px, ny) && (px == left || !open(px - 1, ny)))
                        pending.emplace_back(px, ny);
                }
            }
        }
        return region;
    }

} // namespace

void TCanvas::FloodFill(int x, int y, TColor c, TFillStyle style)
{
    c &= 0xFFFFFF;
    // clNone from Pixel means the start lies outside the bitmap. connectedRegion does not check
    // its start point, so it has to be turned away here.
    if (Brush.Style == TBrushStyle::Clear || Pixel(x, y) == clNone)
        return;
    const QImage snapshot = Bitmap().Image();
    // A start pixel that fails the test (not c for Surface, already c for Border) gives an empty
    // region, and nothing is painted.
    const auto region = style == TFillStyle::Surface
        ? connectedRegion(snapshot, x, y, [c](TColor p) { return p == c; })
        : connectedRegion(snapshot, x, y, [c](TColor p) { return p != c; });
    PixelWriter writer(Bitmap());
    const int width = snapshot.width();
    for (int py = 0; py < snapshot.height(); ++py)
        for (int px = 0; px < width; ++px)
            if (region[size_t(py) * size_t(width) + size_t(px)])
                writer.put(px, py, Brush.Color);
}

} // namespace emblo
