// Turns icon-image bytes into an IconHandle: a device-independent bitmap whose
// height counts colour and mask rows together, or a PNG image.

#include "ByteReader.h"
#include "IconHandle.h"
#include "PictureHeader.h"
#include "PngChunks.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <vector>

namespace emblo {

namespace {

    // The decoder's own limits: no core headers, no top-down rows, no side above MaxSide.
    constexpr PictureHeaderRules kDecodable { .bitmaps = PictureHeaderRules::Bitmaps::Info,
        .maxSide = IconHandle::MaxSide };

    bool supportedDepth(uint16_t bitCount)
    {
        return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
    }

    // Colour of one pixel of a colour row, as 0xAARRGGBB; palette pictures are opaque.
    QRgb rowPixel(std::span<const std::byte> row, int x, uint16_t bitCount, const std::vector<QRgb>& palette)
    {
        auto byteAt = [&](size_t i) { return std::to_integer<uint32_t>(row[i]); };
        if (bitCount == 24)
            return qRgb(int(byteAt(x * 3 + 2)), int(byteAt(x * 3 + 1)), int(byteAt(x * 3)));
        if (bitCount == 32)
            return qRgba(
                int(byteAt(x * 4 + 2)), int(byteAt(x * 4 + 1)), int(byteAt(x * 4)), int(byteAt(x * 4 + 3)));
        const int perByte = 8 / bitCount;
        const uint32_t byte = byteAt(size_t(x / perByte));
        const int shift = 8 - bitCount * (x % perByte + 1);
        const uint32_t index = (byte >> shift) & ((1u << bitCount) - 1);
        // An index beyond a short colour table shows black.
        return index < palette.size() ? palette[index] : qRgb(0, 0, 0);
    }

} // namespace

class IconDecoder {
public:
    static IconHandle fromDib(std::span<const std::byte> bytes);
    static IconHandle fromPng(std::span<const std::byte> bytes);
};

IconHandle IconDecoder::fromDib(std::span<const std::byte> bytes)
{
    const std::optional<PictureHeader> h = readPictureHeader(bytes, kDecodable);
    if (!h || h->compression != 0 || !supportedDepth(h->bitCount))
        return {};
    const int width = h->width;
    const int height = int(h->height);
    const uint64_t paletteSize = h->colorTableEntries();
    if (paletteSize > 256)
        return {};
    ByteReader in(bytes);
    in.seek(h->headerSize);
    const auto paletteBytes = in.bytes(paletteSize * 4);
    const uint64_t colorRow = dibRowBytes(uint64_t(width), h->bitCount);
    const uint64_t maskRow = dibRowBytes(uint64_t(width), 1);
    const auto colorRows = in.bytes(colorRow * uint64_t(height));
    const auto maskRows = in.bytes(maskRow * uint64_t(height));
    if (!in.ok())
        return {};

    std::vector<QRgb> palette;
    for (size_t i = 0; i < paletteSize; ++i) {
        auto c = [&](size_t k) { return std::to_integer<int>(paletteBytes[i * 4 + k]); };
        palette.push_back(qRgb(c(2), c(1), c(0)));
    }

    IconHandle handle;
    handle.palette_ = palette;
    QImage colors(width, height, QImage::Format_ARGB32);
    QImage mask(width, height, QImage::Format_Mono);
    if (colors.isNull() || mask.isNull())
        return {};
    mask.setColorCount(2);
    mask.setColor(0, qRgb(0, 0, 0));
    mask.setColor(1, qRgb(255, 255, 255));
    bool anyAlpha = false;
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        const int y = height - 1 - fileRow; // rows are stored bottom line first
        const auto row = colorRows.subspan(size_t(fileRow * colorRow), size_t(colorRow));
        auto* line = reinterpret_cast<QRgb*>(colors.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = rowPixel(row, x, h->bitCount, palette);
            anyAlpha = anyAlpha || qAlpha(line[x]) != 0;
        }
        // Mask rows and Format_Mono share their layout: leftmost pixel in the top bit.
        const auto bits = maskRows.subspan(size_t(fileRow * maskRow), size_t((width + 7) / 8));
        std::copy(bits.begin(), bits.end(), reinterpret_cast<std::byte*>(mask.scanLine(y)));
    }
    // 32-bit pictures whose alpha bytes are all 0 predate alpha and use the mask.
    handle.alphaBlended_ = h->bitCount == 32 && anyAlpha;
    if (!handle.alphaBlended_)
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(colors.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] |= 0xFF000000u;
        }
    handle.colors_ = std::move(colors);
    handle.mask_ = std::move(mask);
    return handle;
}

QSize IconHandle::claimedSize(std::span<const std::byte> bytes)
{
    const std::optional<PictureHeader> h = readPictureHeader(bytes, kDecodable);
    return h ? QSize(h->width, int(h->height)) : QSize();
}

IconHandle IconDecoder::fromPng(std::span<const std::byte> bytes)
{
    // The size is checked in the header before Qt allocates anything for the picture.
    const std::optional<PictureHeader> h = readPictureHeader(bytes, kDecodable);
    if (!h)
        return {};
    const PngForDecoding picture = pngForDecoding(bytes);
    if (picture.status != PngForDecoding::Status::Ready)
        return {};
    const int width = h->width;
    const int height = int(h->height);

    QBuffer buffer;
    buffer.setData(picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    if (image.isNull() || image.width() != width || image.height() != height)
        return {};

    IconHandle handle;
    handle.colors_ = image.convertToFormat(QImage::Format_ARGB32);
    handle.mask_ = QImage(image.size(), QImage::Format_Mono);
    handle.mask_.setColorCount(2);
    handle.mask_.setColor(0, qRgb(0, 0, 0));
    handle.mask_.setColor(1, qRgb(255, 255, 255));
    // Row by row, leftmost pixel in the top bit, eight pixels a byte: large PNG pictures
    // feel a call per pixel (setPixel, even width()).
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(handle.colors_.constScanLine(y));
        uchar* maskLine = handle.mask_.scanLine(y);
        std::fill_n(maskLine, handle.mask_.bytesPerLine(), uchar(0)); // padding too
        for (int x = 0; x < width; x += 8) {
            const int end = std::min(x + 8, width);
            uint32_t bits = 0;
            for (int k = x; k < end; ++k)
                bits |= (qAlpha(line[k]) == 0 ? 0x80u : 0u) >> (k - x);
            maskLine[x / 8] = uchar(bits);
        }
    }
    handle.alphaBlended_ = true;
    return handle;
}

IconHandle IconHandle::decode(std::span<const std::byte> bytes)
{
    return hasPngSignature(bytes) ? IconDecoder::fromPng(bytes) : IconDecoder::fromDib(bytes);
}

IconHandle IconHandle::decode(const QByteArray& bytes)
{
    return decode(byteSpan(bytes));
}

} // namespace emblo
