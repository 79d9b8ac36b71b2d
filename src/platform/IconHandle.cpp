/*
 * Draws a decoded picture onto a QImage and exports it with transparency. Drawing settles the size
 * and pixel format first, then one loop clips, scales and either blends by alpha or combines
 * through the mask. The alphaBlended_ flag chooses between the two, and the mask is consulted just
 * when it is false.
 */
#include "IconHandle.h"

#include <algorithm>

namespace emblo {

namespace {

    uint32_t blendChannel(uint32_t over, uint32_t under, uint32_t alpha)
    {
        // Adding 127 rounds to the nearest value: 10 over 0 at alpha 100 gives 1127 / 255 = 4,
        // where plain division would give 3.
        return (over * alpha + under * (255 - alpha) + 127) / 255;
    }

    QRgb blend(QRgb over, QRgb under)
    {
        const uint32_t a = uint32_t(qAlpha(over));
        return qRgb(int(blendChannel(uint32_t(qRed(over)), uint32_t(qRed(under)), a)),
            int(blendChannel(uint32_t(qGreen(over)), uint32_t(qGreen(under)), a)),
            int(blendChannel(uint32_t(qBlue(over)), uint32_t(qBlue(under)), a)));
    }

} // namespace

void IconHandle::draw(QImage& target, int x, int y, int width, int height) const
{
    if (isNull() || target.isNull())
        return;
    // Zero or negative sizes fall back to the picture's own, which keeps the divisors in drawRgb32
    // above zero.
    const int w = width > 0 ? width : this->width();
    const int h = height > 0 ? height : this->height();
    const QImage::Format format = target.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
        drawRgb32(target, x, y, w, h);
        return;
    }
    QImage work = target.convertToFormat(QImage::Format_RGB32);
    drawRgb32(work, x, y, w, h);
    target = work.convertToFormat(format);
}

void IconHandle::drawRgb32(QImage& target, int x, int y, int w, int h) const
{
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    // Summed in 64 bits, since x + w can exceed an int.
    const int right = int(std::min<int64_t>(int64_t(x) + w, target.width()));
    const int bottom = int(std::min<int64_t>(int64_t(y) + h, target.height()));
    for (int ty = top; ty < bottom; ++ty) {
        // As ty - y stays below h, sy stays below the picture's height: 32 rows drawn into 16 take
        // row 10 for the fifth row after the top one.
        const int sy = int((int64_t(ty) - y) * this->height() / h);
        const auto* source = reinterpret_cast<const QRgb*>(colors_.constScanLine(sy));
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(ty));
        for (int tx = left; tx < right; ++tx) {
            const int sx = int((int64_t(tx) - x) * this->width() / w);
            const QRgb color = source[sx];
            if (alphaBlended_) {
                line[tx] = blend(color, line[tx]);
                continue;
            }
            // The AND step: a set mask bit keeps the target's pixel for the XOR, a clear one puts
            // 0 there, so the colour replaces it.
            const QRgb under = masked(sx, sy) ? line[tx] : 0;
            line[tx] = 0xFF000000u | ((under ^ color) & 0x00FFFFFFu);
        }
    }
}

QImage IconHandle::toImage() const
{
    if (alphaBlended_ || isNull())
        return colors_;
    QImage image = colors_.copy();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (masked(x, y))
                line[x] = 0;
    }
    return image;
}

IconHandle IconHandle::fromImage(QImage colors)
{
    IconHandle handle;
    handle.colors_ = std::move(colors);
    // No mask is made here, so this flag must be true for draw and toImage to leave mask_ alone.
    handle.alphaBlended_ = true;
    return handle;
}

} // namespace emblo
