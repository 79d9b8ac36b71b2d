#pragma once

// Builds icon-image bytes and .ico files in code, so each test shows the picture it
// feeds to the reader. Pixel lists run from the top line down, as one reads them;
// the builder stores them bottom line first, as the format wants.

#include <QByteArray>
#include <QRgb>
#include <cstdint>
#include <vector>

namespace emblo::test {

inline void putU8(QByteArray& out, uint32_t v)
{
    out.append(char(v & 0xFF));
}

inline void putU16(QByteArray& out, uint32_t v)
{
    putU8(out, v);
    putU8(out, v >> 8);
}

inline void putU32(QByteArray& out, uint32_t v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

struct DibPicture {
    int width = 1;
    int height = 1;
    int bitCount = 24;
    std::vector<QRgb> palette; // the colour table, written for 8 bits or fewer
    uint32_t colorsUsed = 0; // the header field as written
    std::vector<uint32_t> pixels; // palette indexes, or 0xAARRGGBB at 24 and 32 bits
    std::vector<int> mask; // 1 transparent; empty means all opaque
    int32_t heightField = 0; // 0: twice the height
};

inline QByteArray dibBytes(const DibPicture& p)
{
    QByteArray out;
    putU32(out, 40);
    putU32(out, uint32_t(p.width));
    putU32(out, uint32_t(p.heightField ? p.heightField : p.height * 2));
    putU16(out, 1);
    putU16(out, uint32_t(p.bitCount));
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, p.colorsUsed);
    putU32(out, 0);
    for (QRgb c : p.palette) {
        putU8(out, uint32_t(qBlue(c)));
        putU8(out, uint32_t(qGreen(c)));
        putU8(out, uint32_t(qRed(c)));
        putU8(out, 0);
    }
    const int colorRow = (p.width * p.bitCount + 31) / 32 * 4;
    for (int y = p.height - 1; y >= 0; --y) {
        QByteArray row(colorRow, '\0');
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = p.pixels.at(size_t(y * p.width + x));
            if (p.bitCount >= 24) {
                const int at = x * p.bitCount / 8;
                row[at] = char(qBlue(v));
                row[at + 1] = char(qGreen(v));
                row[at + 2] = char(qRed(v));
                if (p.bitCount == 32)
                    row[at + 3] = char(qAlpha(v));
            } else {
                const int perByte = 8 / p.bitCount;
                const int shift = 8 - p.bitCount * (x % perByte + 1);
                row[x / perByte] = char(uint8_t(row[x / perByte]) | (v << shift));
            }
        }
        out.append(row);
    }
    const int maskRow = (p.width + 31) / 32 * 4;
    for (int y = p.height - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < p.width && !p.mask.empty(); ++x)
            if (p.mask.at(size_t(y * p.width + x)))
                row[x / 8] = char(uint8_t(row[x / 8]) | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

// A w x h picture at 24 bits, every pixel of one colour, no transparent pixel.
inline QByteArray solidDib(int width, int height, QRgb color = qRgb(10, 20, 30))
{
    DibPicture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(size_t(width * height), color);
    return dibBytes(p);
}

// One .ico directory entry as a test wants to write it.
struct IcoEntry {
    QByteArray picture;
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t colorCount = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    int64_t bytesInRes = -1; // -1: the picture's size
    int64_t offset = -1; // -1: packed after the directory
};

inline QByteArray icoFile(const std::vector<IcoEntry>& entries, uint16_t reserved = 0, uint16_t type = 1)
{
    QByteArray out;
    putU16(out, reserved);
    putU16(out, type);
    putU16(out, uint32_t(entries.size()));
    uint32_t next = uint32_t(6 + 16 * entries.size());
    for (const IcoEntry& e : entries) {
        putU8(out, e.width);
        putU8(out, e.height);
        putU8(out, e.colorCount);
        putU8(out, 0);
        putU16(out, e.planes);
        putU16(out, e.bitCount);
        putU32(out, e.bytesInRes < 0 ? uint32_t(e.picture.size()) : uint32_t(e.bytesInRes));
        putU32(out, e.offset < 0 ? next : uint32_t(e.offset));
        next += uint32_t(e.picture.size());
    }
    for (const IcoEntry& e : entries)
        out.append(e.picture);
    return out;
}

} // namespace emblo::test
