#pragma once

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace emblo {

// A decoded icon picture, standing in for the desktop's icon handle. It is made from
// icon-image bytes (a bitmap with colour and mask rows, or a PNG image) and is a plain
// value: a copy is an independent handle. A handle that could not be made is null.
//
// Two ways of drawing exist, as on the desktop: a picture with a real alpha channel
// (32 bits with any alpha byte set, or PNG) is alpha-blended; any other picture goes
// through its mask: the pixel under it is ANDed with the mask bit, then XORed with the
// colour, so a masked black pixel leaves the pixel under it and a masked non-black
// pixel inverts those colour bits.
class IconHandle {
public:
    // The largest width or height decoded; larger claims give a null handle before
    // anything is allocated.
    static constexpr int MaxSide = 2048;

    IconHandle() = default;

    // Never reads outside the bytes given; null for bytes that do not decode.
    static IconHandle decode(std::span<const std::byte> bytes);
    static IconHandle decode(const QByteArray& bytes);
    // The size the bytes' header claims where the decoder takes that header, read
    // without decoding anything; an empty size where decode would refuse it at once.
    static QSize claimedSize(std::span<const std::byte> bytes);
    // A picture made otherwise (a smaller copy of a decoded one, say), drawn alpha-blended.
    static IconHandle fromImage(QImage colors);

    // What a picture of the size takes once decoded: its colours at 4 bytes a pixel and its
    // mask at 1 bit, rows padded to 32 bits.
    static int64_t bytesFor(QSize size)
    {
        return size.isEmpty()
            ? 0
            : (4 * int64_t(size.width()) + (int64_t(size.width()) + 31) / 32 * 4) * size.height();
    }
    int64_t byteCount() const { return int64_t(colors_.sizeInBytes()) + int64_t(mask_.sizeInBytes()); }

    bool isNull() const { return colors_.isNull(); }
    int width() const { return colors_.width(); }
    int height() const { return colors_.height(); }
    bool alphaBlended() const { return alphaBlended_; }

    // Each pixel's colour as ARGB32, not premultiplied. For a picture drawn through its
    // mask the alpha is 255 and the colour is the one XORed in.
    const QImage& colors() const { return colors_; }
    // One bit per pixel (Format_Mono): 1 keeps what is under the pixel (transparent),
    // 0 replaces it. PNG pictures have one derived from alpha 0.
    const QImage& mask() const { return mask_; }
    // The colour table of a picture of 8 bits per pixel or fewer, in its stored order;
    // empty for the others.
    const std::vector<QRgb>& palette() const { return palette_; }
    bool masked(int x, int y) const { return mask_.pixelIndex(x, y) != 0; }

    // Draws onto the target at (x, y), clipped to the target, scaled by nearest
    // neighbour to width x height (0 means the picture's own size). A null handle
    // draws nothing. The target is best Format_RGB32; other formats are converted
    // for the drawing and back.
    void draw(QImage& target, int x, int y, int width = 0, int height = 0) const;

    // The picture as ARGB32 for export: alpha pictures as they are; masked pixels of
    // other pictures fully transparent, the others opaque.
    QImage toImage() const;

private:
    friend class IconDecoder;
    void drawRgb32(QImage& target, int x, int y, int width, int height) const;

    QImage colors_;
    QImage mask_;
    std::vector<QRgb> palette_;
    bool alphaBlended_ = false;
};

} // namespace emblo
