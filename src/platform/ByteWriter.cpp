/*
 * Appends numbers low byte first, building wider writes from narrower ones, so the machine's own
 * byte order never matters.
 */
#include "ByteWriter.h"

#include <cassert>

namespace emblo {

void ByteWriter::u8(uint8_t value)
{
    bytes_.append(char(value));
}

void ByteWriter::u16(uint16_t value)
{
    u8(uint8_t(value));
    u8(uint8_t(value >> 8));
}

void ByteWriter::u32(uint32_t value)
{
    u16(uint16_t(value));
    u16(uint16_t(value >> 16));
}

void ByteWriter::patchU16(uint64_t at, uint16_t value)
{
    assert(at + 2 <= size());
    bytes_[qsizetype(at)] = char(value);
    bytes_[qsizetype(at + 1)] = char(value >> 8);
}

void ByteWriter::patchU32(uint64_t at, uint32_t value)
{
    // Low half first, as u32() writes it: 0x11223344 becomes 44 33 22 11.
    patchU16(at, uint16_t(value));
    patchU16(at + 2, uint16_t(value >> 16));
}

} // namespace emblo
