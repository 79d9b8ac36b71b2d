#include "shared/BmpFormat.h"

#include <QtEndian>
#include <unordered_map>

namespace emblo {

namespace {

const QString kInvalidBitmap = QStringLiteral("Bitmap image is not valid");

// Bits per pixel from the file's header, or 0 when the header is not a BMP's.
int storedBitsPerPixel(const QByteArray& bytes)
{
    if (bytes.size() < 30 || bytes[0] != 'B' || bytes[1] != 'M')
        return 0;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    if (headerSize == 12) // the old core header keeps the count at another place
        return qFromLittleEndian<quint16>(data + 24);
    return qFromLittleEndian<quint16>(data + 28);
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

void put16(QByteArray& out, quint16 value)
{
    const uchar b[2] = { uchar(value), uchar(value >> 8) };
    out.append(reinterpret_cast<const char*>(b), 2);
}

void put32(QByteArray& out, quint32 value)
{
    const uchar b[4] = { uchar(value), uchar(value >> 8), uchar(value >> 16), uchar(value >> 24) };
    out.append(reinterpret_cast<const char*>(b), 4);
}

// One row of palette indices packed at 1, 4 or 8 bits, the leftmost pixel in the high bits.
void packIndexRow(char* row, const QRgb* pixels, int width, int bits, std::unordered_map<QRgb, int>& indexOf,
    const TPalette& palette)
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

DecodedBmp decodeBmp(const QByteArray& bytes)
{
    const int bits = storedBitsPerPixel(bytes);
    QImage image;
    if (bits == 0 || !image.loadFromData(bytes, "BMP") || image.isNull())
        throw EInvalidGraphic(kInvalidBitmap);

    DecodedBmp result;
    result.format = formatOfBits(bits);
    if (bits <= 8) {
        const size_t entries = size_t(1) << bits;
        for (QRgb rgb : image.colorTable()) {
            if (result.palette.size() == entries)
                break;
            result.palette.push_back(FromQRgb(rgb));
        }
        if (result.palette.empty())
            result.palette = TBitmap::StandardPalette(result.format);
    }
    result.image = image.convertToFormat(QImage::Format_RGB32);
    return result;
}

QByteArray encodeBmp(const QImage& image, int width, int height, TPixelFormat format, const TPalette& palette)
{
    const int bits = TBitmap::BitsPerPixel(format);
    const int entries = bits <= 8 ? 1 << bits : 0;
    const qint64 rowBytes = ((qint64(width) * bits + 31) / 32) * 4;
    const qint64 imageSize = rowBytes * height;
    const qint64 offset = 14 + 40 + 4 * qint64(entries);
    if (offset + imageSize > std::numeric_limits<qint32>::max())
        throw EOutOfMemory();

    QByteArray out;
    out.reserve(int(offset + imageSize));
    out.append("BM", 2);
    put32(out, quint32(offset + imageSize));
    put32(out, 0);
    put32(out, quint32(offset));
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height));
    put16(out, 1);
    put16(out, quint16(bits));
    put32(out, 0); // uncompressed
    put32(out, quint32(imageSize));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0); // every entry of the table is used
    put32(out, 0);

    std::unordered_map<QRgb, int> indexOf;
    for (int i = 0; i < entries; ++i) {
        const TColor c = size_t(i) < palette.size() ? palette[size_t(i)] : clBlack;
        const uchar entry[4] = { uchar(GetBValue(c)), uchar(GetGValue(c)), uchar(GetRValue(c)), 0 };
        out.append(reinterpret_cast<const char*>(entry), 4);
        if (size_t(i) < palette.size())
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
        out.append(row);
    }
    return out;
}

} // namespace emblo
