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

void TResourceEntry::Write(ByteWriter& out) const
{
    out.u16(Offset);
    out.u16(Length);
    out.u16(Flags);
    out.u16(ID);
    out.u32(0);
}

} // namespace emblo
