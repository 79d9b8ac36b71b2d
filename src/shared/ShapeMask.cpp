/*
 * Collects a drawing in a scratch image where kPen and kBrush serve as markers, not as colours to
 * show. The caller draws through painter(), may take pixels back with clear(), and then calls
 * apply(), which replaces the marked bitmap pixels with the real colours.
 */
#include "shared/ShapeMask.h"

#include "shared/NotXorPairs.h"
#include "shared/PixelWriter.h"

#include <functional>

namespace emblo {

ShapeMask::ShapeMask(const TBitmap& bitmap, const QRect& reach)
    : area_(reach.intersected(QRect(0, 0, bitmap.Width(), bitmap.Height())))
{
    if (area_.isEmpty() || bitmap.Empty())
        return;
    mask_ = QImage(area_.size(), QImage::Format_RGB32);
    // Opaque black is neither marker, so it stands for a pixel that was not touched.
    mask_.fill(0xFF000000u);
    painter_.emplace(&mask_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_->translate(-area_.topLeft());
}

void ShapeMask::clear(QPoint pixel)
{
    if (area_.contains(pixel))
        mask_.setPixel(pixel - area_.topLeft(), 0xFF000000u);
}

namespace {

    // What a pixel of the given colour becomes where a mark of `color` covers it.
    std::function<TColor(TColor)> paintWith(const TBitmap& bitmap, TColor color, TPenMode mode)
    {
        if (mode == TPenMode::Copy)
            return [color](TColor) { return color; };
        if (bitmap.Palette().empty())
            return [color](TColor pixel) { return notXor(color, pixel); };
        return NotXorPairs(bitmap.Palette(), color);
    }

} // namespace

void ShapeMask::apply(TBitmap& bitmap, TColor penColor, TColor brushColor, TPenMode mode)
{
    if (empty())
        return;
    // Painting must end before the mask is read, so nothing more can be drawn after apply().
    painter_->end();
    const auto pen = paintWith(bitmap, penColor, mode);
    const auto brush = paintWith(bitmap, brushColor, mode);
    PixelWriter writer(bitmap);
    for (int my = 0; my < mask_.height(); ++my) {
        const auto* marks = reinterpret_cast<const QRgb*>(mask_.constScanLine(my));
        for (int mx = 0; mx < mask_.width(); ++mx) {
            // The comparison is exact, which is why the constructor turns antialiasing off: a
            // blended edge pixel would match neither marker and be skipped.
            if (marks[mx] != kPen && marks[mx] != kBrush)
                continue;
            const int x = area_.left() + mx;
            const int y = area_.top() + my;
            writer.put(x, y, (marks[mx] == kPen ? pen : brush)(writer.get(x, y)));
        }
    }
}

} // namespace emblo
