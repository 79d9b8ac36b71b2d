#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <span>

namespace emblo {

// Bounds-checked little-endian reader over bytes it does not own. Every read is
// checked against what remains; the first read or seek that would leave the bytes
// sets a sticky error flag, after which every read yields 0 or nothing and the
// cursor stays where it was.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::byte> bytes);
    // Views the array's bytes; the array must outlive the reader and stay unchanged.
    explicit ByteReader(const QByteArray& bytes);

    uint64_t size() const { return bytes_.size(); }
    uint64_t offset() const { return offset_; }
    uint64_t remaining() const { return bytes_.size() - offset_; }
    bool ok() const { return ok_; }
    std::span<const std::byte> all() const { return bytes_; }

    // True when [offset, offset + count) lies within the bytes; safe against overflow.
    bool has(uint64_t offset, uint64_t count) const;

    // Moves the cursor; a target beyond size() sets the error and leaves the cursor.
    void seek(uint64_t offset);
    void skip(uint64_t count);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32();
    uint64_t u64();
    // Big-endian reads, for the few formats (PNG) that store numbers that way.
    uint32_t u32be();

    // A view of the next count bytes; empty (and the error set) when fewer remain.
    std::span<const std::byte> bytes(uint64_t count);
    // An owned copy of the next count bytes; checked before anything is allocated.
    QByteArray copy(uint64_t count);

    // A reader over [from, from + count) of the same bytes, starting at its offset 0;
    // a failed reader (ok() false, no bytes) when the range is out of bounds.
    ByteReader sub(uint64_t from, uint64_t count) const;

private:
    bool take(uint64_t count, const std::byte*& where);

    std::span<const std::byte> bytes_;
    uint64_t offset_ = 0;
    bool ok_ = true;
};

// The array's bytes as a span; valid while the array lives unchanged.
inline std::span<const std::byte> byteSpan(const QByteArray& bytes)
{
    return { reinterpret_cast<const std::byte*>(bytes.constData()), static_cast<size_t>(bytes.size()) };
}

// Reads little-endian values out of a byte span at fixed offsets, for decoders that
// have already checked the range as a whole.
uint16_t loadU16(std::span<const std::byte> bytes, size_t at);
uint32_t loadU32(std::span<const std::byte> bytes, size_t at);

} // namespace emblo
