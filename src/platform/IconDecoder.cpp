// Turns icon-image bytes into an IconHandle: a device-independent bitmap whose
// height counts colour and mask rows together, or a PNG image.

#include "ByteReader.h"
#include "IconHandle.h"
#include "PngChunks.h"

#include <QBuffer>
#include <QImageReader>
#include <array>
#include <vector>

namespace emblo {

namespace {

    constexpr std::array<uint8_t, 8> PngSignature = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };

    bool isPng(std::span<const std::byte> bytes)
    {
        if (bytes.size() < PngSignature.size())
            return false;
        for (size_t i = 0; i < PngSignature.size(); ++i)
            if (std::to_integer<uint8_t>(bytes[i]) != PngSignature[i])
                return false;
        return true;
    }

    struct DibHeader {
        uint32_t headerSize = 0;
        int32_t width = 0;
        int32_t heightField = 0;
        uint16_t bitCount = 0;
        uint32_t compression = 0;
        uint32_t colorsUsed = 0;

        int height() const { return static_cast<int>(static_cast<uint32_t>(heightField) >> 1); }
    };

    DibHeader readDibHeader(ByteReader& in)
    {
        DibHeader h;
        h.headerSize = in.u32();
        h.width = in.i32();
        h.heightField = in.i32();
        in.u16(); // planes: any value is taken, it does not change how the bytes are read
        h.bitCount = in.u16();
        h.compression = in.u32();
        return h;
    }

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
    ByteReader in(bytes);
    const DibHeader h = readDibHeader(in);
    in.seek(32);
    const uint32_t colorsUsed = in.u32();
    if (!in.ok() || h.headerSize < 40 || h.compression != 0 || !supportedDepth(h.bitCount))
        return {};
    const int height = h.height();
    if (h.width <= 0 || h.width > IconHandle::MaxSide || height <= 0 || height > IconHandle::MaxSide)
        return {};

    uint64_t paletteSize = 0;
    if (h.bitCount <= 8)
        paletteSize = colorsUsed == 0 ? (1u << h.bitCount) : colorsUsed;
    if (paletteSize > 256)
        return {};
    in.seek(h.headerSize);
    const auto paletteBytes = in.bytes(paletteSize * 4);
    const uint64_t colorRow = (uint64_t(h.width) * h.bitCount + 31) / 32 * 4;
    const uint64_t maskRow = (uint64_t(h.width) + 31) / 32 * 4;
    const auto colorRows = in.bytes(colorRow * height);
    const auto maskRows = in.bytes(maskRow * height);
    if (!in.ok())
        return {};

    std::vector<QRgb> palette;
    for (size_t i = 0; i < paletteSize; ++i) {
        auto c = [&](size_t k) { return std::to_integer<int>(paletteBytes[i * 4 + k]); };
        palette.push_back(qRgb(c(2), c(1), c(0)));
    }

    IconHandle handle;
    QImage colors(h.width, height, QImage::Format_ARGB32);
    QImage mask(h.width, height, QImage::Format_Mono);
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
        for (int x = 0; x < h.width; ++x) {
            line[x] = rowPixel(row, x, h.bitCount, palette);
            anyAlpha = anyAlpha || qAlpha(line[x]) != 0;
        }
        // Mask rows and Format_Mono share their layout: leftmost pixel in the top bit.
        const auto bits = maskRows.subspan(size_t(fileRow * maskRow), size_t((h.width + 7) / 8));
        std::copy(bits.begin(), bits.end(), reinterpret_cast<std::byte*>(mask.scanLine(y)));
    }
    // 32-bit pictures whose alpha bytes are all 0 predate alpha and use the mask.
    handle.alphaBlended_ = h.bitCount == 32 && anyAlpha;
    if (!handle.alphaBlended_)
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(colors.scanLine(y));
            for (int x = 0; x < h.width; ++x)
                line[x] |= 0xFF000000u;
        }
    handle.colors_ = std::move(colors);
    handle.mask_ = std::move(mask);
    return handle;
}

IconHandle IconDecoder::fromPng(std::span<const std::byte> bytes)
{
    // The size is checked in the header before Qt allocates anything for the picture.
    ByteReader in(bytes);
    in.seek(8);
    const uint32_t chunkLength = in.u32be();
    const uint32_t chunkType = in.u32be();
    const uint32_t width = in.u32be();
    const uint32_t height = in.u32be();
    if (!in.ok() || chunkLength != 13 || chunkType != 0x49484452u /* IHDR */ || width == 0
        || width > uint32_t(IconHandle::MaxSide) || height == 0 || height > uint32_t(IconHandle::MaxSide))
        return {};
    if (!pngChunksFit(bytes))
        return {};

    const QByteArray data = QByteArray::fromRawData(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    if (image.isNull() || image.width() != int(width) || image.height() != int(height))
        return {};

    IconHandle handle;
    handle.colors_ = image.convertToFormat(QImage::Format_ARGB32);
    handle.mask_ = QImage(image.size(), QImage::Format_Mono);
    handle.mask_.setColorCount(2);
    handle.mask_.setColor(0, qRgb(0, 0, 0));
    handle.mask_.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(handle.colors_.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            handle.mask_.setPixel(x, y, qAlpha(line[x]) == 0 ? 1 : 0);
    }
    handle.alphaBlended_ = true;
    return handle;
}

IconHandle IconHandle::decode(std::span<const std::byte> bytes)
{
    return isPng(bytes) ? IconDecoder::fromPng(bytes) : IconDecoder::fromDib(bytes);
}

IconHandle IconHandle::decode(const QByteArray& bytes)
{
    return decode(std::span<const std::byte>(
        reinterpret_cast<const std::byte*>(bytes.constData()), static_cast<size_t>(bytes.size())));
}

} // namespace emblo
