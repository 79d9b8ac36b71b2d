#include "ByteReader.h"

#include <cassert>

namespace emblo {

ByteReader::ByteReader(std::span<const std::byte> bytes)
    : bytes_(bytes)
{
}

ByteReader::ByteReader(const QByteArray& bytes)
    : bytes_(byteSpan(bytes))
{
}

bool ByteReader::has(uint64_t offset, uint64_t count) const
{
    // Compared by subtraction so that offset + count can never wrap around.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
}

void ByteReader::seek(uint64_t offset)
{
    if (!ok_ || offset > bytes_.size()) {
        ok_ = false;
        return;
    }
    offset_ = offset;
}

void ByteReader::skip(uint64_t count)
{
    const std::byte* ignored = nullptr;
    take(count, ignored);
}

bool ByteReader::take(uint64_t count, const std::byte*& where)
{
    if (!ok_ || !has(offset_, count)) {
        ok_ = false;
        return false;
    }
    where = bytes_.data() + offset_;
    offset_ += count;
    return true;
}

uint8_t ByteReader::u8()
{
    const std::byte* p = nullptr;
    return take(1, p) ? std::to_integer<uint8_t>(p[0]) : 0;
}

uint16_t ByteReader::u16()
{
    const std::byte* p = nullptr;
    return take(2, p) ? loadU16({ p, 2 }, 0) : 0;
}

uint32_t ByteReader::u32()
{
    const std::byte* p = nullptr;
    return take(4, p) ? loadU32({ p, 4 }, 0) : 0;
}

int32_t ByteReader::i32()
{
    return static_cast<int32_t>(u32());
}

uint64_t ByteReader::u64()
{
    const std::byte* p = nullptr;
    if (!take(8, p))
        return 0;
    return uint64_t(loadU32({ p, 8 }, 0)) | (uint64_t(loadU32({ p, 8 }, 4)) << 32);
}

uint32_t ByteReader::u32be()
{
    const std::byte* p = nullptr;
    if (!take(4, p))
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | std::to_integer<uint32_t>(p[i]);
    return value;
}

std::span<const std::byte> ByteReader::bytes(uint64_t count)
{
    const std::byte* p = nullptr;
    if (!take(count, p))
        return {};
    return { p, static_cast<size_t>(count) };
}

QByteArray ByteReader::copy(uint64_t count)
{
    const auto view = bytes(count);
    if (view.empty())
        return {};
    return QByteArray(reinterpret_cast<const char*>(view.data()), static_cast<qsizetype>(view.size()));
}

ByteReader ByteReader::sub(uint64_t from, uint64_t count) const
{
    ByteReader result;
    if (!has(from, count)) {
        result.ok_ = false;
        return result;
    }
    result.bytes_ = bytes_.subspan(static_cast<size_t>(from), static_cast<size_t>(count));
    return result;
}

uint16_t loadU16(std::span<const std::byte> bytes, size_t at)
{
    assert(at + 2 <= bytes.size());
    return static_cast<uint16_t>(
        std::to_integer<uint16_t>(bytes[at]) | (std::to_integer<uint16_t>(bytes[at + 1]) << 8));
}

uint32_t loadU32(std::span<const std::byte> bytes, size_t at)
{
    assert(at + 4 <= bytes.size());
    return std::to_integer<uint32_t>(bytes[at]) | (std::to_integer<uint32_t>(bytes[at + 1]) << 8)
        | (std::to_integer<uint32_t>(bytes[at + 2]) << 16) | (std::to_integer<uint32_t>(bytes[at + 3]) << 24);
}

} // namespace emblo
