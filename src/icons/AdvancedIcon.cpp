#include "AdvancedIcon.h"

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/IcoDirectory.h"
#include "platform/Streams.h"

#include <algorithm>
#include <vector>

namespace emblo {

void TAdvancedIcon::Assign(const TAdvancedIcon& source)
{
    if (&source == this)
        return;
    // Copied first, so a picture that cannot be read leaves this icon as it was.
    std::vector<std::unique_ptr<TIconImage>> copies;
    copies.reserve(source.images_.Count());
    for (uint16_t i = 0; i < source.images_.Count(); ++i)
        if (const TIconImage* image = source.images_.Get(i))
            copies.push_back(TIconImage::CreateCopy(*image));
    images_.Clear();
    images_.SetCapacity(int(copies.size()));
    for (auto& copy : copies)
        images_.Add(std::move(copy));
}

bool TAdvancedIcon::ReadHeader(TStream& stream, uint16_t& count)
{
    const TIconHeader header = TIconHeader::Read(stream);
    if (!header.IsIcon())
        return false;
    count = header.Count;
    ReserveSlots(count, stream.Remaining());
    return true;
}

void TAdvancedIcon::ReserveSlots(uint16_t count, int64_t bytesLeft)
{
    // No more slots than the rest of the bytes has entries for (14 bytes each at the
    // least), so a short file claiming 65535 images reserves nothing it cannot fill.
    const int64_t entriesThere = bytesLeft / TGroupIconDirEntry::Size;
    images_.SetCapacity(int(std::min<int64_t>(count, entriesThere)));
}

bool TAdvancedIcon::LoadFromFile(const QString& fileName)
{
    images_.Clear();
    return LoadFromIco(*openSource(fileName), fileName);
}

bool TAdvancedIcon::LoadFromIco(const ByteSource& source, const QString& fileName)
{
    images_.Clear();
    const auto readError = [] { return EReadError(QStringLiteral("Stream read error")); };
    const IcoDirectory directory = readIcoDirectory(source);
    if (directory.status == IcoDirectory::Status::HeaderCutShort)
        throw readError();
    if (directory.status == IcoDirectory::Status::NotIcon)
        return false;
    ReserveSlots(directory.header.Count, int64_t(source.size()) - TIconHeader::Size);
    // Pictures may overlap, so entries could name one large picture thousands of times;
    // the copies stop at a few times the file's size, which keeps the load linear.
    const int64_t budget = kPictureBytesPerFileByte * int64_t(source.size()) + kPictureBytesSlack;
    int64_t pictureBytes = 0;
    for (const TIconDirEntry& entry : directory.entries) {
        if (!source.has(entry.ImageOffset, entry.Info.BytesInRes))
            throw readError();
        pictureBytes += int64_t(entry.Info.BytesInRes);
        if (pictureBytes > budget)
            throw EResourceOveruse(
                QStringLiteral("The directory of %1 names its pictures more often than the "
                               "file's size allows.")
                    .arg(fileName));
        // The pictures are read into memory, so they are held to what a file read whole
        // may have: a sparse file claims gigabytes in a few blocks of disk.
        if (uint64_t(pictureBytes) > MaxWholeFileBytes)
            throw EResourceOveruse(QStringLiteral("The pictures of %1 add up to more than the %2 MB an icon file "
                                                  "may hold.")
                                       .arg(fileName)
                                       .arg(MaxWholeFileBytes >> 20));
        auto picture = source.read(entry.ImageOffset, entry.Info.BytesInRes);
        if (!picture)
            throw readError();
        images_.Add(TFileIconImage::Create(entry, std::move(*picture)));
    }
    if (directory.status == IcoDirectory::Status::EntriesCutShort)
        throw readError();
    return true;
}

bool TAdvancedIcon::LoadFromResource(const ResourceModule& module, const ResourceName& name)
{
    std::optional<QByteArray> group = module.find(RT_GROUP_ICON, name);
    if (!group)
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(resourceNameText(name)));
    TMemoryStream stream(std::move(*group));
    uint16_t count = 0;
    if (!ReadHeader(stream, count))
        return false;
    for (uint16_t i = 0; i < count; ++i)
        images_.Add(TResourceIconImage::CreateFromResource(stream, module));
    return true;
}

void TAdvancedIcon::SaveToStream(TStream& stream) const
{
    const uint16_t count = images_.Count();
    if (count == 0)
        return;
    const int64_t start = stream.Position();
    TIconHeader { 0, 1, count }.Write(stream);
    for (uint16_t i = 0; i < count; ++i)
        TIconDirEntry { images_.Get(i)->Info(), 0 }.Write(stream);
    for (uint16_t i = 0; i < count; ++i) {
        const int64_t offset = stream.Position() - start;
        stream.SetPosition(
            start + TIconHeader::Size + TIconDirEntry::Size * int64_t(i) + TIconImageInfo::Size);
        stream.WriteU32(uint32_t(offset));
        stream.SetPosition(start + offset);
        images_.Get(i)->SaveToStream(stream);
    }
}

void TAdvancedIcon::SaveToFile(const QString& fileName) const
{
    TMemoryStream stream;
    SaveToStream(stream);
    if (stream.Size() > 0)
        SaveBytesAtomically(fileName, stream.Bytes());
}

} // namespace emblo
