#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace emblo {

class ByteWriter;

// What an icon picture's own header says: a device-independent bitmap's header
// (BITMAPINFOHEADER, or the old 12-byte core header) or a PNG's IHDR chunk. This is
// the one reader of those headers; directory entries often lie about sizes, the
// picture's own header does not.
struct PictureHeader {
    bool png = false;
    uint32_t headerSize = 0; // a bitmap's stated header size; 13 (IHDR's length) for PNG
    int32_t width = 0; // as stated: signed for a bitmap
    uint32_t heightField = 0; // as stated: an icon bitmap's counts colour and mask rows together
    int64_t height = 0; // the picture's own height: half an icon bitmap's height field
    uint16_t bitCount = 0; // bits per pixel; a PNG's depth times its channels
    uint32_t compression = 0; // bitmaps only
    uint32_t colorsUsed = 0; // bitmaps only; 0 means "as many as the depth allows"
    uint8_t pngColorType = 0;

    // Entries of the colour table stored between a bitmap's header and its rows: the
    // stated count, or 2^bits when it states none; 0 above 8 bits per pixel.
    uint32_t colorTableEntries() const;
    // Colours the picture can show from a palette, for telling: at most 2^bits; 0 above
    // 8 bits and for PNG pictures without a palette.
    uint32_t paletteEntries() const;
};

// The fields of a BITMAPINFOHEADER a writer chooses; the 40 bytes it writes are what
// readPictureHeader reads back. Planes is 1, pixels per metre and important colours 0.
struct BitmapInfoHeader {
    static constexpr uint32_t Size = 40;

    int32_t width = 0;
    uint32_t heightField = 0; // an icon's counts its colour and mask rows together
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t colorsUsed = 0;

    void Write(ByteWriter& out) const;
};

// The most bytes of a picture readPictureHeader looks at: a BITMAPINFOHEADER's 40, and
// more than a PNG's signature and IHDR chunk take. Listing reads no more of a picture.
inline constexpr uint64_t kPictureHeaderBytes = 40;

// Which headers a caller takes, where callers really differ.
struct PictureHeaderRules {
    enum class Bitmaps {
        Info, // BITMAPINFOHEADER and its successors (40 bytes or more)
        InfoOrCore, // those and the 12-byte core header
    };
    Bitmaps bitmaps = Bitmaps::Info;
    // A negative bitmap height field (rows top line first) is taken as its size.
    bool flippedHeight = false;
    // The largest width and height taken.
    int64_t maxSide = INT32_MAX;
    // An icon's bitmap height field counts its colour rows and its mask rows together;
    // a BMP file's counts the colour rows alone.
    bool maskRows = true;
};

// A PNG's IHDR chunk as it stands, nothing checked but that it is there.
struct PngHeader {
    enum class Status {
        Read,
        NotPng, // no PNG signature
        CutShort, // the bytes end inside the signature's chunk
        NotIhdr, // the first chunk is not a 13-byte IHDR
    };
    Status status = Status::NotPng;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0; // bits per sample
    uint8_t colorType = 0;
    bool interlaced = false; // Adam7
    // The three method fields as they stand: PNG defines 0 for the first two, 0 and 1
    // (Adam7) for the last.
    uint8_t compressionMethod = 0;
    uint8_t filterMethod = 0;
    uint8_t interlaceMethod = 0;

    // Samples a pixel: 1 (grey, palette), 2 (grey and alpha), 3 (RGB) or 4 (RGBA); 0 for
    // a colour type PNG does not have.
    int channels() const;

    // A pass of the rows: its first column and row, and the steps between them. A picture
    // not interlaced is one pass of steps 1; Adam7 is seven.
    struct Pass {
        int x0, y0, dx, dy;
        // The pass's pixels across and down in a picture of the size given (each 0 for
        // a small picture some pass misses).
        uint64_t columns(uint64_t across) const;
        uint64_t rows(uint64_t down) const;
    };
    std::span<const Pass> passes() const;

    // The bytes of one row of `columns` pixels of the pass, without its filter byte.
    uint64_t rowBytes(uint64_t columns) const;

    // The bytes the picture's rows take once inflated, each row with its filter byte;
    // 0 for a colour type PNG does not have.
    uint64_t rawImageBytes() const;
};

bool hasPngSignature(std::span<const std::byte> bytes);

PngHeader readPngHeader(std::span<const std::byte> bytes);

// The picture's header, or nullopt when the bytes do not hold one the rules take, or
// it states a width or height below 1 or above the rules' limit.
std::optional<PictureHeader> readPictureHeader(
    std::span<const std::byte> bytes, const PictureHeaderRules& rules = {});

// Bytes of one bitmap row of width pixels at the depth, padded to whole 32-bit words.
uint64_t dibRowBytes(uint64_t width, uint64_t bitCount);

} // namespace emblo
