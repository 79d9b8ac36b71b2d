/*
 * Converts the icon header and directory records to and from bytes, one field per call, so the
 * order and width of the calls are the stored layout. Each Read must mirror its Write. Both kinds
 * of directory entry hand their common first part to TIconImageInfo and add one field of their
 * own.
 */
#include "IconTypes.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace emblo {

TIconImageInfo TIconImageInfo::Read(ByteReader& in)
{
    TIconImageInfo info;
    info.Width = in.u8();
    info.Height = in.u8();
    info.ColorCount = in.u8();
    info.Reserved = in.u8();
    info.Planes = in.u16();
    info.BitCount = in.u16();
    // Four single bytes, two 16-bit fields and this 32-bit one make up the 12 bytes of Size.
    info.BytesInRes = in.u32();
    return info;
}

void TIconImageInfo::Write(ByteWriter& out) const
{
    out.u8(Width);
    out.u8(Height);
    out.u8(ColorCount);
    out.u8(Reserved);
    out.u16(Planes);
    out.u16(BitCount);
    out.u32(BytesInRes);
}

TIconHeader TIconHeader::Read(ByteReader& in)
{
    TIconHeader header;
    header.Reserved = in.u16();
    header.ImageType = in.u16();
    header.Count = in.u16();
    return header;
}

void TIconHeader::Write(ByteWriter& out) const
{
    out.u16(Reserved);
    out.u16(ImageType);
    out.u16(Count);
}

TIconDirEntry TIconDirEntry::Read(ByteReader& in)
{
    TIconDirEntry entry;
    entry.Info = TIconImageInfo::Read(in);
    entry.ImageOffset = in.u32();
    return entry;
}

void TIconDirEntry::Write(ByteWriter& out) const
{
    Info.Write(out);
    out.u32(ImageOffset);
}

TGroupIconDirEntry TGroupIconDirEntry::Read(ByteReader& in)
{
    TGroupIconDirEntry entry;
    entry.Info = TIconImageInfo::Read(in);
    // Two bytes where TIconDirEntry has four, hence 14 bytes an entry instead of 16.
    entry.IconID = in.u16();
    return entry;
}

void TGroupIconDirEntry::Write(ByteWriter& out) const
{
    Info.Write(out);
    out.u16(IconID);
}

} // namespace emblo
