#include "shared/BmpFormat.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/PictureHeader.h"
#include "shared/DirectColor.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

namespace emblo {

namespace {

    const QString kInvalidBitmap = QStringLiteral("Bitmap image is not valid");
    // Any run-length picture up to 256 x 256 is taken, however short its data.
    constexpr uint64_t kMinRunLengthPixels = 256 * 256;

    // Where a 16 or 32-bit pixel keeps its red, green and blue bits.
    struct ChannelMasks {
        uint32_t red = 0;
        uint32_t green = 0;
        uint32_t blue = 0;

        bool operator==(const ChannelMasks&) const = default;
    };

    // The channels packed high to low, red first, as every 16 and 32-bit layout named here
    // has them.
    constexpr ChannelMasks masksOf(ChannelBits bits)
    {
        const auto ones = [](int count) { return (uint32_t(1) << count) - 1; };
        return { ones(bits.red) << (bits.green + bits.blue), ones(bits.green) << bits.blue, ones(bits.blue) };
    }

    // What the reader needs of a BMP's headers, checked against the file's length.
    struct BmpHeader {
        int bits = 0;
        TPalette palette;
        ChannelMasks masks; // stated by bit fields; zero when the file states none
        QSize size; // rows counted without their order's sign
        bool topDown = false; // a negative height: the top row comes first
        uint32_t compression = 0;
        uint32_t dataOffset = 0;
    };

    constexpr uint64_t kFileHeaderSize = 14;
    constexpr uint32_t kBitFields = 3; // the compression that states the channel masks
    constexpr uint64_t kMasksSize = 12;
    constexpr uint32_t kCoreHeaderSize = 12; // the old header with 16-bit sizes and 3-byte entries
    constexpr PictureHeaderRules kBmpFile {
        .bitmaps = PictureHeaderRules::Bitmaps::InfoOrCore, .flippedHeight = true, .maskRows = false
    };

    std::optional<BmpHeader> readHeader(const QByteArray& bytes)
    {
        ByteReader reader(bytes);
        if (reader.u8() != 'B' || reader.u8() != 'M')
            return std::nullopt;
        reader.seek(10);
        const uint32_t dataOffset = reader.u32();
        const auto afterFileHeader
            = byteSpan(bytes).subspan(std::min<size_t>(kFileHeaderSize, size_t(bytes.size())));
        const std::optional<PictureHeader> info = readPictureHeader(afterFileHeader, kBmpFile);
        if (!reader.ok() || !info)
            return std::nullopt;
        BmpHeader header;
        header.bits = info->bitCount;
        header.size = QSize(info->width, int(info->height));
        header.topDown = int32_t(info->heightField) < 0;
        header.compression = info->compression;
        header.dataOffset = dataOffset;
        const uint64_t width = uint64_t(info->width);
        const uint64_t rows = uint64_t(info->height);

        if (header.bits == 1 || header.bits == 4 || header.bits == 8) {
            const uint32_t entries = info->paletteEntries();
            const int entrySize = info->headerSize == kCoreHeaderSize ? 3 : 4;
            reader.seek(kFileHeaderSize + uint64_t(info->headerSize));
            for (uint32_t i = 0; i < entries && reader.ok(); ++i) {
                const int blue = reader.u8(), green = reader.u8(), red = reader.u8();
                reader.skip(uint64_t(entrySize) - 3);
                header.palette.push_back(RGB(red, green, blue));
            }
            if (!reader.ok())
                return std::nullopt;
        }
        // The masks follow a 40-byte header, and lie at the same place inside the larger ones.
        if (info->compression == kBitFields && info->headerSize >= BitmapInfoHeader::Size) {
            reader.seek(kFileHeaderSize + BitmapInfoHeader::Size);
            const uint32_t red = reader.u32(), green = reader.u32(), blue = reader.u32();
            if (reader.ok())
                header.masks = { red, green, blue };
        }
        // Uncompressed rows must all be there; Qt would quietly make up the missing ones.
        // Run-length pictures may end early, but not so early that a few bytes ask for a
        // picture far larger than their runs could describe (a run of 2 bytes gives at
        // most 255 pixels).
        const bool runLength = info->compression == 1 || info->compression == 2;
        const uint64_t rowBytes = dibRowBytes(width, uint64_t(header.bits));
        if (!runLength && !reader.has(dataOffset, rowBytes * rows))
            return std::nullopt;
        const uint64_t runBytes = uint64_t(bytes.size()) - std::min<uint64_t>(dataOffset, bytes.size());
        if (runLength && width * rows > std::max<uint64_t>(kMinRunLengthPixels, 128 * runBytes))
            return std::nullopt;
        return header;
    }

    // The alpha of a 32-bit picture: from Qt's decoding where an alpha mask gave it one,
    // else from the fourth byte of each uncompressed pixel, which readHeader has checked
    // is all there. Null when every alpha is zero (the bytes are unused).
    QImage alphaOf32Bits(const QByteArray& bytes, const BmpHeader& header, const QImage& decoded)
    {
        QImage result;
        if (decoded.hasAlphaChannel()) {
            result = decoded.convertToFormat(QImage::Format_ARGB32);
        } else if (header.compression == 0) {
            result = decoded.convertToFormat(QImage::Format_ARGB32);
            const int width = result.width();
            const int height = result.height();
            const qsizetype rowBytes = qsizetype(width) * 4;
            for (int y = 0; y < height; ++y) {
                const int stored = header.topDown ? y : height - 1 - y;
                const char* row = bytes.constData() + header.dataOffset + qsizetype(stored) * rowBytes;
                auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
                for (int x = 0; x < width; ++x)
                    line[x] = (line[x] & 0xFFFFFFu) | (QRgb(uchar(row[x * 4 + 3])) << 24);
            }
        } else {
            return {};
        }
        for (int y = 0; y < result.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(result.constScanLine(y));
            for (int x = 0; x < result.width(); ++x)
                if (qAlpha(line[x]) != 0)
                    return result;
        }
        return {};
    }

    // The format the file's pixels are kept at: Device for a layout of bit fields that no
    // format holds, which Qt's reader still reads.
    TPixelFormat formatOf(const BmpHeader& header)
    {
        const bool plain = header.compression == 0;
        const auto laidOutAs = [&header](ChannelBits bits) {
            return header.compression == kBitFields && header.masks == masksOf(bits);
        };
        switch (header.bits) {
        case 1:
            return TPixelFormat::Bit1;
        case 4:
            return TPixelFormat::Bit4;
        case 8:
            return TPixelFormat::Bit8;
        case 16:
            if (plain || laidOutAs(channelBitsOf(TPixelFormat::Bit15)))
                return TPixelFormat::Bit15;
            return laidOutAs(channelBitsOf(TPixelFormat::Bit16)) ? TPixelFormat::Bit16 : TPixelFormat::Device;
        case 24:
            return TPixelFormat::Bit24;
        case 32:
            return plain || laidOutAs(ChannelBits {}) ? TPixelFormat::Bit32 : TPixelFormat::Device;
        default:
            return TPixelFormat::Device;
        }
    }

    // Qt's reader scales a 5-bit channel by 8 and a 6-bit one by 4, so 5-5-5 white reads
    // as 248, 248, 248; the stored bits, still the top bits of what it gives, are widened
    // exactly instead.
    void widenSixteenBits(QImage& image, TPixelFormat format)
    {
        if (!keepsFewerBits(format))
            return;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = ToQRgb(directColor(format, FromQRgb(line[x])));
        }
    }

    // 16 bits a pixel, little-endian, the channels' top bits packed as masksOf lays them out.
    void packSixteenBitRow(char* row, const QRgb* pixels, int width, ChannelBits bits)
    {
        for (int x = 0; x < width; ++x) {
            const TColor c = FromQRgb(pixels[x]);
            const int word = narrowChannel(GetRValue(c), bits.red) << (bits.green + bits.blue)
                | narrowChannel(GetGValue(c), bits.green) << bits.blue
                | narrowChannel(GetBValue(c), bits.blue);
            row[2 * x] = char(word & 0xFF);
            row[2 * x + 1] = char(word >> 8);
        }
    }

    // Blue, green, red and, for 32 bits, a fourth byte of 0: no alpha.
    void packTrueColorRow(char* row, const QRgb* pixels, int width, int bytesPerPixel)
    {
        for (int x = 0; x < width; ++x) {
            char* pixel = row + qsizetype(x) * bytesPerPixel;
            pixel[0] = char(qBlue(pixels[x]));
            pixel[1] = char(qGreen(pixels[x]));
            pixel[2] = char(qRed(pixels[x]));
        }
    }

    // One row of palette indices packed at 1, 4 or 8 bits, the leftmost pixel in the high bits.
    void packIndexRow(char* row, const QRgb* pixels, int width, int bits,
        std::unordered_map<QRgb, int>& indexOf, const TPalette& palette)
    {
        for (int x = 0; x < width; ++x) {
            auto it = indexOf.find(pixels[x]);
            if (it == indexOf.end()) // a pixel that left the palette is stored as its nearest entry
                it = indexOf.emplace(pixels[x], TBitmap::NearestIndex(palette, FromQRgb(pixels[x]))).first;
            const int index = it->second;
            const int perByte = 8 / bits;
            const int shift = 8 - bits - (x % perByte) * bits;
            row[x / perByte] = char(uchar(row[x / perByte]) | uchar(index << shift));
        }
    }

} // namespace

std::optional<QSize> bmpClaimedSize(const QByteArray& bytes)
{
    const std::optional<BmpHeader> header = readHeader(bytes);
    if (!header)
        return std::nullopt;
    return header->size;
}

DecodedBmp decodeBmp(const QByteArray& bytes)
{
    const std::optional<BmpHeader> header = readHeader(bytes);
    QImage image;
    if (!header || !image.loadFromData(bytes, "BMP") || image.isNull())
        throw EInvalidGraphic(kInvalidBitmap);

    DecodedBmp result;
    result.format = formatOf(*header);
    result.palette = header->palette;
    result.image = image.convertToFormat(QImage::Format_RGB32);
    widenSixteenBits(result.image, result.format);
    if (header->bits == 32 && image.size() == header->size)
        result.withAlpha = alphaOf32Bits(bytes, *header, image);
    return result;
}

QByteArray encodeBmp(const QImage& image, int width, int height, TPixelFormat format, const TPalette& palette)
{
    const int bits = TBitmap::BitsPerPixel(format);
    const int entries = bits <= 8 ? int(std::min(palette.size(), size_t(1) << bits)) : 0;
    // 5-5-5 is what a 16-bit file without bit fields means; 5-6-5 has to say so.
    const bool bitFields = format == TPixelFormat::Bit16;
    const qint64 rowBytes = qint64(dibRowBytes(uint64_t(width), uint64_t(bits)));
    const qint64 imageSize = rowBytes * height;
    const qint64 offset = qint64(kFileHeaderSize + BitmapInfoHeader::Size)
        + (bitFields ? qint64(kMasksSize) : 0) + 4 * qint64(entries);
    if (offset + imageSize > std::numeric_limits<qint32>::max())
        throw EOutOfMemory();

    ByteWriter out;
    out.bytes(QByteArrayLiteral("BM"));
    out.u32(quint32(offset + imageSize));
    out.u32(0);
    out.u32(quint32(offset));
    BitmapInfoHeader { .width = width,
        .heightField = uint32_t(height),
        .bitCount = uint16_t(bits),
        .compression = bitFields ? kBitFields : 0,
        .imageSize = uint32_t(imageSize),
        .colorsUsed = uint32_t(entries) } // the table holds just the palette's entries
        .Write(out);
    if (bitFields) {
        const ChannelMasks masks = masksOf(channelBitsOf(format));
        out.u32(masks.red);
        out.u32(masks.green);
        out.u32(masks.blue);
    }

    std::unordered_map<QRgb, int> indexOf;
    for (int i = 0; i < entries; ++i) {
        const TColor c = palette[size_t(i)];
        out.u8(uint8_t(GetBValue(c)));
        out.u8(uint8_t(GetGValue(c)));
        out.u8(uint8_t(GetRValue(c)));
        out.u8(0);
        indexOf.try_emplace(ToQRgb(c), i);
    }

    QByteArray row(int(rowBytes), '\0');
    for (int y = height - 1; y >= 0 && !image.isNull(); --y) {
        row.fill('\0');
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (bits == 16)
            packSixteenBitRow(row.data(), pixels, width, channelBitsOf(format));
        else if (bits >= 24)
            packTrueColorRow(row.data(), pixels, width, bits / 8);
        else
            packIndexRow(row.data(), pixels, width, bits, indexOf, palette);
        out.bytes(row);
    }
    return out.take();
}

} // namespace emblo
