#include "IconTypes.h"

#include "platform/ByteReader.h"
#include "platform/Streams.h"

namespace emblo {

namespace {

    // A record read from a stream is read as its bytes first, then by the record's one
    // reader; a stream that ends inside it throws, as streams do.
    template <typename Record> Record readFromStream(TStream& stream)
    {
        const QByteArray bytes = stream.ReadBytes(Record::Size);
        ByteReader in(bytes);
        return Record::Read(in);
    }

} // namespace

TIconImageInfo TIconImageInfo::Read(TStream& stream)
{
    return readFromStream<TIconImageInfo>(stream);
}

TIconImageInfo TIconImageInfo::Read(ByteReader& in)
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
    return readFromStream<TIconHeader>(stream);
}

TIconHeader TIconHeader::Read(ByteReader& in)
{
    TIconHeader header;
    header.Reserved = in.u16();
    header.ImageType = in.u16();
    header.Count = in.u16();
    return header;
}

void TIconHeader::Write(TStream& stream) const
{
    stream.WriteU16(Reserved);
    stream.WriteU16(ImageType);
    stream.WriteU16(Count);
}

TIconDirEntry TIconDirEntry::Read(TStream& stream)
{
    return readFromStream<TIconDirEntry>(stream);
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
    return readFromStream<TGroupIconDirEntry>(stream);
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
