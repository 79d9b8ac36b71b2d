#include "IcoDirectory.h"

#include "ByteReader.h"
#include "ByteSource.h"

#include <algorithm>

namespace emblo {

uint64_t IcoDirectory::bytesFor(uint16_t count)
{
    return TIconHeader::Size + uint64_t(TIconDirEntry::Size) * count;
}

IcoDirectory readIcoDirectory(std::span<const std::byte> bytes, const IcoDirectoryRules& rules)
{
    IcoDirectory directory;
    ByteReader in(bytes);
    directory.header = TIconHeader::Read(in);
    if (!in.ok())
        return directory;
    const TIconHeader& header = directory.header;
    const bool reservedTaken = rules.anyReserved || header.Reserved == 0;
    const bool typeTaken = header.ImageType == 1 || (rules.typeZero && header.ImageType == 0)
        || (rules.cursors && header.ImageType == 2);
    if (!reservedTaken || !typeTaken) {
        directory.status = IcoDirectory::Status::NotIcon;
        return directory;
    }
    directory.entries.reserve(std::min<uint64_t>(header.Count, in.remaining() / TIconDirEntry::Size));
    for (uint16_t i = 0; i < header.Count; ++i) {
        const TIconDirEntry entry = TIconDirEntry::Read(in);
        if (!in.ok()) {
            directory.status = IcoDirectory::Status::EntriesCutShort;
            return directory;
        }
        directory.entries.push_back(entry);
    }
    directory.status = IcoDirectory::Status::Read;
    return directory;
}

IcoDirectory readIcoDirectory(const ByteSource& source, const IcoDirectoryRules& rules)
{
    const QByteArray header = source.read(0, TIconHeader::Size).value_or(QByteArray());
    ByteReader in(header);
    const uint16_t count = TIconHeader::Read(in).Count;
    if (!in.ok())
        return readIcoDirectory(byteSpan(header), rules);
    const uint64_t size = std::min(source.size(), IcoDirectory::bytesFor(count));
    const QByteArray bytes = source.read(0, size).value_or(QByteArray());
    return readIcoDirectory(byteSpan(bytes), rules);
}

std::optional<std::span<const std::byte>> icoPicture(
    std::span<const std::byte> file, const TIconDirEntry& entry)
{
    const ByteReader picture = ByteReader(file).sub(entry.ImageOffset, entry.Info.BytesInRes);
    if (!picture.ok())
        return std::nullopt;
    return picture.all();
}

} // namespace emblo
