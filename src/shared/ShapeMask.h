#pragma once

#include "shared/Bitmap.h"

#include <QPainter>
#include <optional>

namespace emblo {

// What a drawing operation covers, rendered without antialiasing into a scratch image
// over the part of the bitmap it can reach, then put down on the bitmap in one pass. So
// every pixel is changed at most once per operation: a shape drawn twice in not-xor mode
// vanishes, and the pen always wins over the brush where both cover a pixel.
class ShapeMask {
public:
    static constexpr QRgb kPen = 0xFFFF0000u;
    static constexpr QRgb kBrush = 0xFF0000FFu;

    // reach: the bitmap pixels the drawing may touch (clipped to the bitmap here).
    ShapeMask(const TBitmap& bitmap, const QRect& reach);

    bool empty() const { return area_.isEmpty(); }
    // Painter in bitmap coordinates; only valid when !empty().
    QPainter& painter() { return *painter_; }
    void clear(QPoint pixel);

    // kPen pixels get penColor and kBrush pixels brushColor, either copied or not-xor'ed.
    void apply(TBitmap& bitmap, TColor penColor, TColor brushColor, TPenMode mode);

private:
    QRect area_;
    QImage mask_;
    std::optional<QPainter> painter_;
};

} // namespace emblo
