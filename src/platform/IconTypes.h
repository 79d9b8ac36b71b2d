#pragma once

#include <cstdint>

namespace emblo {

class ByteReader;
class ByteWriter;

// All records are little-endian without gaps, read and written field by field by one
// Read and Write pair each. A read cut short leaves the cursor's sticky error set,
// which the caller checks once for the record (or the directory it belongs to).

// The 12 bytes describing one icon image, at the start of .ico directory entries
// and of icon-group directory entries.
struct TIconImageInfo {
    static constexpr int Size = 12;

    uint8_t Width = 0; // 0 stands for 256
    uint8_t Height = 0;
    uint8_t ColorCount = 0;
    uint8_t Reserved = 0;
    uint16_t Planes = 0;
    uint16_t BitCount = 0;
    uint32_t BytesInRes = 0;

    static TIconImageInfo Read(ByteReader& in);
    void Write(ByteWriter& out) const;
    friend bool operator==(const TIconImageInfo&, const TIconImageInfo&) = default;
};

// The 6-byte header of .ico files and icon-group resources.
struct TIconHeader {
    static constexpr int Size = 6;

    uint16_t Reserved = 0;
    uint16_t ImageType = 1; // 1 for icons
    uint16_t Count = 0;

    static TIconHeader Read(ByteReader& in);
    void Write(ByteWriter& out) const;
    bool IsIcon() const { return Reserved == 0 && ImageType == 1; }
    friend bool operator==(const TIconHeader&, const TIconHeader&) = default;
};

// One entry of an .ico file's directory.
struct TIconDirEntry {
    static constexpr int Size = 16;

    TIconImageInfo Info;
    uint32_t ImageOffset = 0; // from the first byte of the header

    static TIconDirEntry Read(ByteReader& in);
    void Write(ByteWriter& out) const;
    friend bool operator==(const TIconDirEntry&, const TIconDirEntry&) = default;
};

// One entry of an icon-group resource's directory.
struct TGroupIconDirEntry {
    static constexpr int Size = 14;

    TIconImageInfo Info;
    uint16_t IconID = 0; // number of the RT_ICON resource holding the picture

    static TGroupIconDirEntry Read(ByteReader& in);
    void Write(ByteWriter& out) const;
    friend bool operator==(const TGroupIconDirEntry&, const TGroupIconDirEntry&) = default;
};

} // namespace emblo
