/*
 * Converts resource table entries between their 12 bytes and fields; the last 4 bytes are skipped
 * on reading and written as zero.
 */
#include "NeResourceEntry.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace emblo {

TResourceEntry TResourceEntry::Read(ByteReader& in)
{
    TResourceEntry entry;
    entry.Offset = in.u16();
    entry.Length = in.u16();
    entry.Flags = in.u16();
    entry.ID = in.u16();
    in.skip(4);
    return entry;
}

std::optional<uint64_t> neUnitsInBytes(uint16_t units, uint16_t shift)
{
    if (units == 0)
        return 0;
    // Zero units are 0 at any shift; otherwise the largest result, 65535 << 47, still fits in 64
    // bits.
    if (shift >= 48)
        return std::nullopt;
    return uint64_t(units) << shift;
}

void TResourceEntry::Write(ByteWriter& out) const
{
    out.u16(Offset);
    out.u16(Length);
    out.u16(Flags);
    out.u16(ID);
    out.u32(0);
}

} // namespace emblo
