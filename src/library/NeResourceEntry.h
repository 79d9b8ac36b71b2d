#pragma once

#include <cstdint>
#include <optional>

namespace emblo {

class ByteReader;
class ByteWriter;

// One entry of an NE resource table. Offset and length count units of
// 2^AlignShift bytes; an ID with bit 15 set is a number in the low 15 bits.
struct TResourceEntry {
    static constexpr int Size = 12; // with the 4 bytes the loader keeps for itself

    uint16_t Offset = 0;
    uint16_t Length = 0;
    uint16_t Flags = 0;
    uint16_t ID = 0;

    static TResourceEntry Read(ByteReader& in);
    void Write(ByteWriter& out) const;
    friend bool operator==(const TResourceEntry&, const TResourceEntry&) = default;
};

// Offsets and lengths count units of 2^shift bytes. Worked out in 64 bits; a shift
// so large that no file could reach the result gives nullopt.
std::optional<uint64_t> neUnitsInBytes(uint16_t units, uint16_t shift);

} // namespace emblo
