/*
 * Reads an icon directory, the header and then the entries it counts, through one template that
 * serves both .ico files and icon-group resources. The public overloads pick the entry type and
 * wrap memory or a source in a ByteReader, whose error state, tested after the header and after
 * each entry, decides how the directory ends. The last two functions work on entries already read,
 * checking their picture ranges against a file size or cutting one picture out.
 */
#include "IcoDirectory.h"

#include "ByteReader.h"
#include "ByteSource.h"

#include <algorithm>

namespace emblo {

namespace {

    bool taken(const TIconHeader& header, const IcoDirectoryRules& rules)
    {
        // With the default rules just Reserved 0 and ImageType 1 pass; a cursor's ImageType 2 ends
        // as NotIcon.
        const bool reservedTaken = rules.anyReserved || header.Reserved == 0;
        const bool typeTaken
            = header.ImageType == rules.imageType || (rules.typeZero && header.ImageType == 0);
        return reservedTaken && typeTaken;
    }

    template <typename Entry>
    IconDirectory<Entry> readDirectory(ByteReader& in, const IcoDirectoryRules& rules)
    {
        using Directory = IconDirectory<Entry>;
        Directory directory;
        in.need(TIconHeader::Size);
        directory.header = TIconHeader::Read(in);
        // The status still has its initial value, HeaderCutShort, so the error is all there is to
        // fill in.
        if (!in.ok()) {
            directory.error = in.error();
            return directory;
        }
        if (!taken(directory.header, rules)) {
            directory.status = Directory::Status::NotIcon;
            return directory;
        }
        const uint16_t count = directory.header.Count;
        // The whole entries there are, in one read; the entry cut short after them, if
        // any, fails on its own.
        const uint64_t whole = std::min<uint64_t>(count, in.remaining() / Entry::Size);
        in.need(whole * Entry::Size);
        // Sized by the bytes present rather than by Count: a Count of 65535 with 40 bytes left
        // reserves 40 / 16 = 2 .ico entries.
        directory.entries.reserve(whole);
        for (uint16_t i = 0; i < count; ++i) {
            const Entry entry = Entry::Read(in);
            if (!in.ok()) {
                directory.status = Directory::Status::EntriesCutShort;
                directory.error = in.error();
                return directory;
            }
            directory.entries.push_back(entry);
        }
        directory.status = Directory::Status::Read;
        return directory;
    }

} // namespace

IcoDirectory readIcoDirectory(ByteReader& in, const IcoDirectoryRules& rules)
{
    return readDirectory<TIconDirEntry>(in, rules);
}

GroupDirectory readGroupDirectory(ByteReader& in, const IcoDirectoryRules& rules)
{
    return readDirectory<TGroupIconDirEntry>(in, rules);
}

IcoDirectory readIcoDirectory(std::span<const std::byte> bytes, const IcoDirectoryRules& rules)
{
    ByteReader in(bytes);
    return readIcoDirectory(in, rules);
}

IcoDirectory readIcoDirectory(const ByteSource& source, const IcoDirectoryRules& rules)
{
    // Exactly the header and then the entries: the pictures after them are not read.
    ByteReader in(source, 0);
    return readIcoDirectory(in, rules);
}

QString whereCutShort(const IcoDirectory& directory, uint64_t fileSize)
{
    // A directory cut short comes first, as its missing entries have no ranges to test.
    if (!directory.error.isEmpty())
        return directory.error;
    for (const TIconDirEntry& entry : directory.entries) {
        const uint64_t from = entry.ImageOffset;
        const uint64_t to = from + entry.Info.BytesInRes; // 32-bit fields: no overflow
        if (to > fileSize)
            return endOfDataText(fileSize, from, to);
    }
    return {};
}

std::optional<std::span<const std::byte>> icoPicture(
    std::span<const std::byte> file, const TIconDirEntry& entry)
{
    // A range outside the file leaves the sub-reader failed. The span returned owns nothing, so
    // the file's bytes must outlive it.
    ByteReader picture = ByteReader(file).sub(entry.ImageOffset, entry.Info.BytesInRes);
    if (!picture.ok())
        return std::nullopt;
    return picture.all();
}

} // namespace emblo
