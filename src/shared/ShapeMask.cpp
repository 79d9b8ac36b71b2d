#include "shared/ShapeMask.h"

#include "shared/PixelWriter.h"

namespace emblo {

ShapeMask::ShapeMask(const TBitmap& bitmap, const QRect& reach)
    : area_(reach.intersected(QRect(0, 0, bitmap.Width(), bitmap.Height())))
{
    if (area_.isEmpty() || bitmap.Empty())
        return;
    mask_ = QImage(area_.size(), QImage::Format_RGB32);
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

void ShapeMask::apply(TBitmap& bitmap, TColor penColor, TColor brushColor, TPenMode mode)
{
    if (empty())
        return;
    painter_->end();
    PixelWriter writer(bitmap);
    for (int my = 0; my < mask_.height(); ++my) {
        const auto* marks = reinterpret_cast<const QRgb*>(mask_.constScanLine(my));
        for (int mx = 0; mx < mask_.width(); ++mx) {
            if (marks[mx] != kPen && marks[mx] != kBrush)
                continue;
            const int x = area_.left() + mx;
            const int y = area_.top() + my;
            const TColor color = marks[mx] == kPen ? penColor : brushColor;
            writer.put(x, y, mode == TPenMode::NotXor ? notXor(color, writer.get(x, y)) : color);
        }
    }
}

} // namespace emblo
