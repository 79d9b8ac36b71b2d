/*
 * Reads the size, depth and colour facts of a picture from its first bytes, whether PNG or Windows
 * bitmap, and computes from them how many bytes its rows take. The PNG signature alone decides
 * which reader runs, and the caller's rules decide which bitmap headers and side lengths are
 * accepted. Both readers fill the same PictureHeader, so later questions about palettes need not
 * parse again. PNG fields are big-endian and the PNG size arithmetic builds on its interlace
 * passes; bitmap rows are padded instead.
 */
#include "PictureHeader.h"

#include "ByteReader.h"
#include "ByteWriter.h"

#include <array>

namespace emblo {

namespace {

    constexpr std::array<uint8_t, 8> kPngSignature = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    constexpr uint32_t kIhdr = 0x49484452u;
    constexpr uint32_t kIhdrLength = 13;
    constexpr uint32_t kCoreHeaderSize = 12;
    constexpr uint32_t kInfoHeaderSize = 40;

    // The 64-bit parameter lets unsigned PNG sides and negative bitmap heights be compared by
    // value; zero and below are refused.
    bool sideTaken(int64_t side, const PictureHeaderRules& rules)
    {
        return side >= 1 && side <= rules.maxSide;
    }

    // Samples per pixel of each PNG colour type; 0 for a type PNG does not have.
    int pngChannels(uint8_t colorType)
    {
        switch (colorType) {
        case 0: // grey
        case 3: // palette
            return 1;
        case 2: // RGB
            return 3;
        case 4: // grey and alpha
            return 2;
        case 6: // RGBA
            return 4;
        default:
            return 0;
        }
    }

    std::optional<PictureHeader> readPng(std::span<const std::byte> bytes, const PictureHeaderRules& rules)
    {
        const PngHeader ihdr = readPngHeader(bytes);
        const int channels = pngChannels(ihdr.colorType);
        // The INT32_MAX test keeps the cast of the width below exact, however large maxSide is.
        if (ihdr.status != PngHeader::Status::Read || channels == 0 || ihdr.width > INT32_MAX
            || !sideTaken(ihdr.width, rules) || !sideTaken(ihdr.height, rules))
            return std::nullopt;
        PictureHeader h;
        h.png = true;
        h.headerSize = kIhdrLength;
        h.width = int32_t(ihdr.width);
        h.heightField = ihdr.height;
        h.height = ihdr.height;
        // Bits per whole pixel, not per sample: 8-bit RGBA gives 32, a 4-bit palette picture 4.
        h.bitCount = uint16_t(ihdr.bitDepth * channels);
        h.pngColorType = ihdr.colorType;
        return h;
    }

    std::optional<PictureHeader> readBitmap(ByteReader in, const PictureHeaderRules& rules)
    {
        using Bitmaps = PictureHeaderRules::Bitmaps;
        PictureHeader h;
        h.headerSize = in.u32();
        if (h.headerSize == kCoreHeaderSize && rules.bitmaps == Bitmaps::InfoOrCore) {
            h.width = in.u16();
            h.heightField = in.u16();
            in.skip(2); // planes
            h.bitCount = in.u16();
        } else if (h.headerSize >= kInfoHeaderSize) {
            h.width = in.i32();
            h.heightField = in.u32();
            in.skip(2); // planes: any value, it does not change how the bytes are read
            h.bitCount = in.u16();
            h.compression = in.u32();
            // The reader stands at byte 20 here; the image size and both resolutions, 12 bytes,
            // are passed over.
            in.seek(32);
            h.colorsUsed = in.u32();
        } else {
            return std::nullopt;
        }
        // Widened before negation, so even the lowest 32-bit height has a positive counterpart.
        // With both rules set, a field of -64 gives 64 rows and a height of 32; without
        // flippedHeight it stays negative and is refused.
        const int64_t field = int32_t(h.heightField);
        const int64_t rows = field < 0 && rules.flippedHeight ? -field : field;
        h.height = rules.maskRows ? rows / 2 : rows;
        if (!in.ok() || h.bitCount == 0 || !sideTaken(h.width, rules) || !sideTaken(h.height, rules))
            return std::nullopt;
        return h;
    }

} // namespace

void BitmapInfoHeader::Write(ByteWriter& out) const
{
    out.u32(Size);
    out.u32(uint32_t(width));
    // Written as stored, so a negative height or one that counts mask rows is kept.
    out.u32(heightField);
    out.u16(1); // planes
    out.u16(bitCount);
    out.u32(compression);
    out.u32(imageSize);
    out.u32(0); // pixels per metre, across and down
    out.u32(0);
    out.u32(colorsUsed);
    out.u32(0); // important colours: all
}

uint32_t PictureHeader::colorTableEntries() const
{
    if (png || bitCount < 1 || bitCount > 8)
        return 0;
    // The stated count is not capped, unlike in paletteEntries: 300 colours at 8 bits give 300
    // here and 256 there.
    return colorsUsed == 0 ? 1u << bitCount : colorsUsed;
}

uint32_t PictureHeader::paletteEntries() const
{
    if (bitCount < 1 || bitCount > 8)
        return 0;
    const uint32_t full = 1u << bitCount;
    if (png)
        return pngColorType == 3 ? full : 0;
    return colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
}

bool hasPngSignature(std::span<const std::byte> bytes)
{
    if (bytes.size() < kPngSignature.size())
        return false;
    for (size_t i = 0; i < kPngSignature.size(); ++i)
        if (std::to_integer<uint8_t>(bytes[i]) != kPngSignature[i])
            return false;
    return true;
}

std::optional<PictureHeader> readPictureHeader(
    std::span<const std::byte> bytes, const PictureHeaderRules& rules)
{
    return hasPngSignature(bytes) ? readPng(bytes, rules) : readBitmap(ByteReader(bytes), rules);
}

PngHeader readPngHeader(std::span<const std::byte> bytes)
{
    PngHeader h;
    if (!hasPngSignature(bytes))
        return h;
    ByteReader in(bytes);
    in.seek(kPngSignature.size());
    const uint32_t length = in.u32be();
    const uint32_t type = in.u32be();
    h.width = in.u32be();
    h.height = in.u32be();
    h.bitDepth = in.u8();
    h.colorType = in.u8();
    // The status is settled before the last three fields are read, so 26 bytes are enough for
    // Read; interlaced then stays false because the reader has failed by its own check.
    if (!in.ok())
        h.status = PngHeader::Status::CutShort;
    else if (length != kIhdrLength || type != kIhdr)
        h.status = PngHeader::Status::NotIhdr;
    else
        h.status = PngHeader::Status::Read;
    h.compressionMethod = in.u8();
    h.filterMethod = in.u8();
    h.interlaceMethod = in.u8();
    h.interlaced = h.interlaceMethod == 1 && in.ok();
    return h;
}

int PngHeader::channels() const
{
    return pngChannels(colorType);
}

uint64_t PngHeader::Pass::columns(uint64_t across) const
{
    // Rounds up, since a started step still holds a pixel: 13 across with x0 4 and dx 8 gives 2,
    // columns 4 and 12. The comparison keeps the unsigned subtraction from wrapping on narrow
    // pictures.
    return across > uint64_t(x0) ? (across - uint64_t(x0) + uint64_t(dx) - 1) / uint64_t(dx) : 0;
}

uint64_t PngHeader::Pass::rows(uint64_t down) const
{
    return down > uint64_t(y0) ? (down - uint64_t(y0) + uint64_t(dy) - 1) / uint64_t(dy) : 0;
}

std::span<const PngHeader::Pass> PngHeader::passes() const
{
    // Static, because the returned span points into these tables.
    static constexpr Pass kWhole[] = { { 0, 0, 1, 1 } };
    static constexpr Pass kAdam7[] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
        { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
    return interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole);
}

uint64_t PngHeader::rowBytes(uint64_t columns) const
{
    return (columns * uint64_t(channels()) * bitDepth + 7) / 8;
}

uint64_t PngHeader::rawImageBytes() const
{
    if (channels() == 0)
        return 0;
    uint64_t bytes = 0;
    for (const Pass& pass : passes()) {
        const uint64_t columns = pass.columns(width);
        // Each row has one filter byte before its pixels, but a pass without columns has no rows
        // at all. In an interlaced picture 1 wide and 16 high, the second pass would otherwise add
        // 2 bytes.
        if (columns > 0)
            bytes += pass.rows(height) * (1 + rowBytes(columns));
    }
    return bytes;
}

uint64_t dibRowBytes(uint64_t width, uint64_t bitCount)
{
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
    return (width * bitCount + 31) / 32 * 4;
}

} // namespace emblo
