#include "AdvancedIcon.h"

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/ByteWriter.h"
#include "platform/HandOutBudget.h"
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
    return ReadIco(source, fileName, nullptr);
}

bool TAdvancedIcon::LoadFromIcoInPlace(
    const std::shared_ptr<const ByteSource>& source, const QString& fileName)
{
    return ReadIco(*source, fileName, source);
}

bool TAdvancedIcon::ReadIco(
    const ByteSource& source, const QString& fileName, const std::shared_ptr<const ByteSource>& keptIn)
{
    images_.Clear();
    const auto readError = [] { return EReadError(QStringLiteral("Stream read error")); };
    const IcoDirectory directory = readIcoDirectory(source);
    if (directory.status == IcoDirectory::Status::HeaderCutShort)
        throw readError();
    if (directory.status == IcoDirectory::Status::NotIcon)
        return false;
    ReserveSlots(directory.header.Count, int64_t(source.size()) - TIconHeader::Size);
    HandOutBudget budget(source.size());
    uint64_t pictureBytes = 0;
    for (const TIconDirEntry& entry : directory.entries) {
        if (!source.has(entry.ImageOffset, entry.Info.BytesInRes))
            throw readError();
        pictureBytes += entry.Info.BytesInRes;
        if (!budget.spend(entry.Info.BytesInRes))
            throw EResourceOveruse(
                QStringLiteral("The directory of %1 names its pictures more often than the "
                               "file's size allows.")
                    .arg(fileName));
        if (keptIn) {
            images_.Add(TFileIconImage::Create(
                entry, ByteRange { keptIn, entry.ImageOffset, entry.Info.BytesInRes }));
            continue;
        }
        // The pictures are read into memory, so they are held to what a file read whole
        // may have: a sparse file claims gigabytes in a few blocks of disk.
        if (pictureBytes > MaxWholeFileBytes)
            throw EResourceOveruse(
                QStringLiteral("The pictures of %1 add up to more than the %2 MB an icon file "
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
    ByteReader in(*group);
    const GroupDirectory directory = readGroupDirectory(in);
    using Status = GroupDirectory::Status;
    if (directory.status == Status::NotIcon)
        return false;
    ReserveSlots(directory.header.Count, int64_t(group->size()) - TIconHeader::Size);
    for (const TGroupIconDirEntry& entry : directory.entries)
        images_.Add(TResourceIconImage::CreateFromResource(entry, module));
    if (directory.status != Status::Read)
        throw EReadError(QStringLiteral("The icon group %1 is cut short: %2.")
                             .arg(resourceNameText(name), directory.error));
    return true;
}

QByteArray TAdvancedIcon::IcoBytes() const
{
    const uint16_t count = images_.Count();
    ByteWriter out;
    if (count == 0)
        return {};
    TIconHeader { .Count = count }.Write(out);
    // The pictures follow the directory in its order, each at the offset its entry gives.
    uint64_t offset = TIconHeader::Size + uint64_t(TIconDirEntry::Size) * count;
    std::vector<QByteArray> pictures;
    pictures.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const TIconImage* image = images_.Get(i);
        pictures.push_back(image->HasData() ? image->Data() : QByteArray());
        TIconDirEntry { image->Info(), uint32_t(offset) }.Write(out);
        offset += uint64_t(pictures.back().size());
    }
    for (const QByteArray& picture : pictures)
        out.bytes(picture);
    return out.take();
}

void TAdvancedIcon::SaveToStream(TStream& stream) const
{
    stream.WriteBytes(IcoBytes());
}

void TAdvancedIcon::SaveToFile(const QString& fileName) const
{
    const QByteArray bytes = IcoBytes();
    if (!bytes.isEmpty())
        SaveBytesAtomically(fileName, bytes);
}

} // namespace emblo
