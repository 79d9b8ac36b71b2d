#include "IconTypes.h"

#include "platform/ByteReader.h"
#include "platform/Streams.h"

namespace emblo {

namespace {

    // One template per record serves both sources: TStream and ByteReader differ only
    // in the names of their field reads.
    struct StreamFields {
        TStream& s;
        uint8_t u8() { return s.ReadU8(); }
        uint16_t u16() { return s.ReadU16(); }
        uint32_t u32() { return s.ReadU32(); }
    };

    template <typename In> TIconImageInfo readInfo(In in)
    {
        TIconImageInfo info;
        info.Width = in.u8();
        info.Height = in.u8();
        info.ColorCount = in.u8();
        info.Reserved = in.u8();
        info.Planes = in.u16();
        info.BitCount = in.u16();
        info.BytesInRes = in.u32();
        return info;
    }

    template <typename In> TIconHeader readHeader(In in)
    {
        TIconHeader header;
        header.Reserved = in.u16();
        header.ImageType = in.u16();
        header.Count = in.u16();
        return header;
    }

} // namespace

TIconImageInfo TIconImageInfo::Read(TStream& stream)
{
    return readInfo(StreamFields { stream });
}

TIconImageInfo TIconImageInfo::Read(ByteReader& in)
{
    return readInfo<ByteReader&>(in);
}

void TIconImageInfo::Write(TStream& stream) const
{
    stream.WriteU8(Width);
    stream.WriteU8(Height);
    stream.WriteU8(ColorCount);
    stream.WriteU8(Reserved);
    stream.WriteU16(Planes);
    stream.WriteU16(BitCount);
    stream.WriteU32(BytesInRes);
}

TIconHeader TIconHeader::Read(TStream& stream)
{
    return readHeader(StreamFields { stream });
}

TIconHeader TIconHeader::Read(ByteReader& in)
{
    return readHeader<ByteReader&>(in);
}

void TIconHeader::Write(TStream& stream) const
{
    stream.WriteU16(Reserved);
    stream.WriteU16(ImageType);
    stream.WriteU16(Count);
}

TIconDirEntry TIconDirEntry::Read(TStream& stream)
{
    TIconDirEntry entry;
    entry.Info = TIconImageInfo::Read(stream);
    entry.ImageOffset = stream.ReadU32();
    return entry;
}

TIconDirEntry TIconDirEntry::Read(ByteReader& in)
{
    TIconDirEntry entry;
    entry.Info = TIconImageInfo::Read(in);
    entry.ImageOffset = in.u32();
    return entry;
}

void TIconDirEntry::Write(TStream& stream) const
{
    Info.Write(stream);
    stream.WriteU32(ImageOffset);
}

TGroupIconDirEntry TGroupIconDirEntry::Read(TStream& stream)
{
    TGroupIconDirEntry entry;
    entry.Info = TIconImageInfo::Read(stream);
    entry.IconID = stream.ReadU16();
    return entry;
}

TGroupIconDirEntry TGroupIconDirEntry::Read(ByteReader& in)
{
    TGroupIconDirEntry entry;
    entry.Info = TIconImageInfo::Read(in);
    entry.IconID = in.u16();
    return entry;
}

void TGroupIconDirEntry::Write(TStream& stream) const
{
    Info.Write(stream);
    stream.WriteU16(IconID);
}

} // namespace emblo
