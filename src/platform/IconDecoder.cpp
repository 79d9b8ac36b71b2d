// Turns icon-image bytes into an IconHandle: a device-independent bitmap whose
// height counts colour and mask rows together, or a PNG image.

#include "ByteReader.h"
#include "IconHandle.h"
#include "PictureHeader.h"
#include "PngDecoder.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace emblo {

namespace {

    // The decoder's own limits: no core headers, no top-down rows, no side above MaxSide.
    constexpr PictureHeaderRules kDecodable { .bitmaps = PictureHeaderRules::Bitmaps::Info,
        .maxSide = IconHandle::MaxSide };

    bool supportedDepth(uint16_t bitCount)
    {
        return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
    }

    // A palette picture's row: each index, leftmost pixel in the top bits, looked up.
    template <int Bits>
    void paletteRow(const uint8_t* bytes, QRgb* line, int width, const std::vector<QRgb>& palette)
    {
        constexpr int perByte = 8 / Bits;
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - Bits * (x % perByte + 1);
            const uint32_t index = (uint32_t(bytes[x / perByte]) >> shift) & ((1u << Bits) - 1);
            // An index beyond a short colour table shows black.
            line[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
        }
    }

    // One colour row as 0xAARRGGBB, palette pictures opaque; whether any alpha byte is
    // set. A loop for each depth: a test of the depth for every pixel was most of the
    // decoding of small pictures.
    bool convertRow(std::span<const std::byte> row, QRgb* line, int width, uint16_t bitCount,
        const std::vector<QRgb>& palette)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(row.data());
        uint32_t alpha = 0;
        switch (bitCount) {
        case 32:
            for (int x = 0; x < width; ++x, bytes += 4) {
                line[x] = qRgba(bytes[2], bytes[1], bytes[0], bytes[3]);
                alpha |= bytes[3];
            }
            break;
        case 24:
            for (int x = 0; x < width; ++x, bytes += 3)
                line[x] = qRgb(bytes[2], bytes[1], bytes[0]);
            break;
        case 8:
            paletteRow<8>(bytes, line, width, palette);
            break;
        case 4:
            paletteRow<4>(bytes, line, width, palette);
            break;
        default:
            paletteRow<1>(bytes, line, width, palette);
        }
        return alpha != 0;
    }

    // A mask row of alpha-0 pixels, leftmost pixel in the top bit, padding cleared.
    // Eight pixels a byte at once: large PNG pictures felt a test per pixel.
    void maskRowOfAlpha(const QRgb* line, uchar* mask, int width, qsizetype bytesPerLine)
    {
        std::fill_n(mask, bytesPerLine, uchar(0));
        int x = 0;
#if defined(__SSE2__)
        // movemask gives the first pixel in the lowest bit; the mask wants it highest.
        static constexpr auto reversed = [] {
            std::array<uchar, 256> r {};
            for (int v = 0; v < 256; ++v)
                for (int bit = 0; bit < 8; ++bit)
                    r[size_t(v)] = uchar(r[size_t(v)] | ((v >> bit & 1) << (7 - bit)));
            return r;
        }();
        const __m128i zero = _mm_setzero_si128();
        for (; x + 8 <= width; x += 8) {
            const auto clear = [&](int at) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
                return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_srli_epi32(v, 24), zero)));
            };
            mask[x / 8] = reversed[size_t(clear(x) | clear(x + 4) << 4)];
        }
#endif
        for (; x < width; x += 8) {
            const int end = std::min(x + 8, width);
            uint32_t bits = 0;
            for (int k = x; k < end; ++k)
                bits = bits << 1 | (qAlpha(line[k]) == 0 ? 1u : 0u);
            mask[x / 8] = uchar(bits << (8 - (end - x)));
        }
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
        const bool rowAlpha
            = convertRow(row, reinterpret_cast<QRgb*>(colors.scanLine(y)), width, h->bitCount, palette);
        anyAlpha = anyAlpha || rowAlpha;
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
    // The size is checked in the header before anything is allocated for the picture.
    const std::optional<PictureHeader> h = readPictureHeader(bytes, kDecodable);
    if (!h)
        return {};
    const int width = h->width;
    const int height = int(h->height);
    QImage image = decodePng(pngParts(bytes));
    if (image.isNull())
        return {};

    IconHandle handle;
    handle.colors_ = std::move(image);
    handle.mask_ = QImage(width, height, QImage::Format_Mono);
    // Null when there was no memory for it (a command under a limit): the picture does
    // not decode now, rather than its rows being written through nothing.
    if (handle.mask_.isNull())
        return {};
    handle.mask_.setColorCount(2);
    handle.mask_.setColor(0, qRgb(0, 0, 0));
    handle.mask_.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < height; ++y)
        maskRowOfAlpha(reinterpret_cast<const QRgb*>(handle.colors_.constScanLine(y)),
            handle.mask_.scanLine(y), width, handle.mask_.bytesPerLine());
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
