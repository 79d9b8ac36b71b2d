/*
 * Loads an icon's images from an .ico source or a module's icon group, and writes them back as one
 * .ico file. Each load empties the list, checks the directory and adds one image per entry; the
 * images hold either their bytes or a range of a source that is kept open. Saving first collects
 * the pictures' bytes, then lays out header, directory and pictures. A load that fails part way
 * throws but leaves the images added before the error.
 */
#include "AdvancedIcon.h"

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/ByteWriter.h"
#include "platform/HandOutBudget.h"
#include "platform/IcoDirectory.h"
#include "platform/PictureHeader.h"
#include "platform/RangeReads.h"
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
    // Empty slots are skipped, so the copy can have fewer images than the source has slots.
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
    // Emptied before the file is opened, so if opening throws, no images of an earlier file
    // remain.
    images_.Clear();
    return LoadFromIco(*openSource(fileName), fileName);
}

bool TAdvancedIcon::LoadFromIco(const ByteSource& source, const QString& fileName)
{
    return ReadIco(source, fileName, nullptr);
}

// The source is shared with the images, which refer to ranges of it instead of holding all their
// bytes.
bool TAdvancedIcon::LoadFromIcoInPlace(
    const std::shared_ptr<const ByteSource>& source, const QString& fileName)
{
    return ReadIco(*source, fileName, source);
}

// A null keptIn means the pictures are read into memory. Otherwise it must point to the same
// source as the first argument, because the offsets checked against one are later used on the
// other.
bool TAdvancedIcon::ReadIco(
    const ByteSource& source, const QString& fileName, const std::shared_ptr<const ByteSource>& keptIn)
{
    images_.Clear();
    const auto readError = [] { return EReadError(QStringLiteral("Stream read error")); };
    const IcoDirectory directory = readIcoDirectory(source);
    // A header that breaks off is an error, while a complete header of another kind is only
    // reported as false, so a caller can try something else. The list is empty in both cases.
    if (directory.status == IcoDirectory::Status::HeaderCutShort)
        throw readError();
    if (directory.status == IcoDirectory::Status::NotIcon)
        return false;
    ReserveSlots(directory.header.Count, int64_t(source.size()) - TIconHeader::Size);
    // Entries may overlap or name the same bytes again and again, so their lengths can add up to
    // far more than the file. The budget, set from the file's size, stops that.
    HandOutBudget budget(source.size());
    uint64_t pictureBytes = 0;
    std::vector<TIconDirEntry> kept;
    for (const TIconDirEntry& entry : directory.entries) {
        // Tested before anything is counted or read, so the lengths added up below belong to
        // ranges that exist.
        if (!source.has(entry.ImageOffset, entry.Info.BytesInRes)) {
            AddKeptPictures(kept, keptIn); // the images before the error stay
            throw readError();
        }
        pictureBytes += entry.Info.BytesInRes;
        if (!budget.spend(entry.Info.BytesInRes)) {
            AddKeptPictures(kept, keptIn);
            throw EResourceOveruse(
                QStringLiteral("The directory of %1 names its pictures more often than the "
                               "file's size allows.")
                    .arg(fileName));
        }
        // In place, entries are only collected here, so that their headers can be read together at
        // the end. That is why each error exit above adds the collected ones first; when reading
        // into memory the list is empty and that call does nothing.
        if (keptIn) {
            kept.push_back(entry);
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
    AddKeptPictures(kept, keptIn);
    // Reported only now, so that the complete entries before the break are already in the list.
    if (directory.status == IcoDirectory::Status::EntriesCutShort)
        throw readError();
    return true;
}

void TAdvancedIcon::AddKeptPictures(
    const std::vector<TIconDirEntry>& entries, const std::shared_ptr<const ByteSource>& file)
{
    // This also protects the dereference below: file is null when the pictures were read into
    // memory, and then there are no entries.
    if (entries.empty())
        return;
    std::vector<RangeRequest> heads;
    heads.reserve(entries.size());
    // Asks for no more than the picture has, so a picture shorter than a header does not draw in
    // bytes that follow it.
    for (const TIconDirEntry& entry : entries)
        heads.push_back(
            { entry.ImageOffset, std::min<uint64_t>(entry.Info.BytesInRes, kPictureHeaderBytes) });
    // A listing reads no picture's body: headers are read together only across the few
    // bytes of a tiny picture's colours, never across a real picture.
    std::vector<std::optional<QByteArray>> read = readRanges(*file, heads, { .maxGap = kPictureHeaderBytes });
    // The results are matched by position, one for each request, so heads must keep the order of
    // entries.
    for (size_t i = 0; i < entries.size(); ++i)
        images_.Add(TFileIconImage::Create(entries[i],
            ByteRange { file, entries[i].ImageOffset, entries[i].Info.BytesInRes }, std::move(read[i])));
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
    // The group's size without its header, which is what the entries can fill: 48 bytes less 6
    // leave 42, room for 3 entries of 14.
    ReserveSlots(directory.header.Count, int64_t(group->size()) - TIconHeader::Size);
    for (const TGroupIconDirEntry& entry : directory.entries)
        images_.Add(TResourceIconImage::CreateFromResource(entry, module));
    // Checked after the loop, so the entries that could be read stay in the icon when this throws.
    if (directory.status != Status::Read)
        throw EReadError(QStringLiteral("The icon group %1 is cut short: %2.")
                             .arg(resourceNameText(name), directory.error));
    return true;
}

QByteArray TAdvancedIcon::IcoBytes() const
{
    return IcoBytes(PictureBytes());
}

// Gathers the images that have data and reads them in one call, then puts the results back at
// their places. The list has one element per image: with three images of which the middle one has
// no data, read holds two, which go to 0 and 2, and element 1 stays empty.
std::vector<QByteArray> TAdvancedIcon::PictureBytes() const
{
    const uint16_t count = images_.Count();
    std::vector<const TIconImage*> withData;
    withData.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
        if (images_.Get(i)->HasData())
            withData.push_back(images_.Get(i));
    std::vector<QByteArray> read = TIconImage::DataOf(withData);
    std::vector<QByteArray> pictures(count);
    // k advances only for images with data, so HasData must give the same answers here as in the
    // first loop.
    for (uint16_t i = 0, k = 0; i < count; ++i)
        if (images_.Get(i)->HasData())
            pictures[i] = std::move(read[k++]);
    return pictures;
}

// Needs one element per image, in the order of the list; at() throws if there are fewer. An icon
// without images gives no bytes at all, not even a header.
QByteArray TAdvancedIcon::IcoBytes(const std::vector<QByteArray>& pictures) const
{
    const uint16_t count = images_.Count();
    ByteWriter out;
    if (count == 0)
        return {};
    TIconHeader { .Count = count }.Write(out);
    // The pictures follow the directory in its order, each at the offset its entry gives.
    uint64_t offset = TIconHeader::Size + uint64_t(TIconDirEntry::Size) * count;
    // With two images the directory ends at 6 + 2 * 16 = 38, so the first picture starts there; if
    // it has 100 bytes, the second starts at 138. The loop that writes the pictures must keep this
    // order, or the offsets point to the wrong ones.
    for (uint16_t i = 0; i < count; ++i) {
        TIconDirEntry { images_.Get(i)->Info(), uint32_t(offset) }.Write(out);
        offset += uint64_t(pictures.at(i).size());
    }
    for (uint16_t i = 0; i < count; ++i)
        out.bytes(pictures.at(i));
    return out.take();
}

void TAdvancedIcon::SaveToStream(TStream& stream) const
{
    stream.WriteBytes(IcoBytes());
}

void TAdvancedIcon::SaveToFile(const QString& fileName) const
{
    const QByteArray bytes = IcoBytes();
    // An icon without images writes nothing, and a file already there under that name stays as it
    // is.
    if (!bytes.isEmpty())
        SaveBytesAtomically(fileName, bytes);
}

} // namespace emblo
