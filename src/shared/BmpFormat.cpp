#include "shared/BmpFormat.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/PictureHeader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

namespace emblo {

namespace {

    const QString kInvalidBitmap = QStringLiteral("Bitmap image is not valid");
    // Any run-length picture up to 256 x 256 is taken, however short its data.
    constexpr uint64_t kMinRunLengthPixels = 256 * 256;

    // What the reader needs of a BMP's headers, checked against the file's length.
    struct BmpHeader {
        int bits = 0;
        TPalette palette;
        QSize size; // rows counted without their order's sign
        bool topDown = false; // a negative height: the top row comes first
        uint32_t compression = 0;
        uint32_t dataOffset = 0;
    };

    constexpr uint64_t kFileHeaderSize = 14;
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

    TPixelFormat formatOfBits(int bits)
    {
        switch (bits) {
        case 1:
            return TPixelFormat::Bit1;
        case 4:
            return TPixelFormat::Bit4;
        case 8:
            return TPixelFormat::Bit8;
        case 24:
            return TPixelFormat::Bit24;
        default:
            return TPixelFormat::Device;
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
    result.format = formatOfBits(header->bits);
    result.palette = header->palette;
    result.image = image.convertToFormat(QImage::Format_RGB32);
    if (header->bits == 32 && image.size() == header->size)
        result.withAlpha = alphaOf32Bits(bytes, *header, image);
    return result;
}

QByteArray encodeBmp(const QImage& image, int width, int height, TPixelFormat format, const TPalette& palette)
{
    const int bits = TBitmap::BitsPerPixel(format);
    const int entries = bits <= 8 ? int(std::min(palette.size(), size_t(1) << bits)) : 0;
    const qint64 rowBytes = qint64(dibRowBytes(uint64_t(width), uint64_t(bits)));
    const qint64 imageSize = rowBytes * height;
    const qint64 offset = 14 + 40 + 4 * qint64(entries);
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
        .imageSize = uint32_t(imageSize),
        .colorsUsed = uint32_t(entries) } // the table holds just the palette's entries
        .Write(out);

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
        if (bits == 24) {
            for (int x = 0; x < width; ++x) {
                row[3 * x] = char(qBlue(pixels[x]));
                row[3 * x + 1] = char(qGreen(pixels[x]));
                row[3 * x + 2] = char(qRed(pixels[x]));
            }
        } else {
            packIndexRow(row.data(), pixels, width, bits, indexOf, palette);
        }
        out.bytes(row);
    }
    return out.take();
}

} // namespace emblo
