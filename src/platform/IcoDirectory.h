#pragma once

#include "platform/IconTypes.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace emblo {

class ByteReader;
class ByteSource;

// A TIconHeader and the Count entries after it: the directory of an .ico file (Entry
// TIconDirEntry) or of an icon-group resource (Entry TGroupIconDirEntry). Both are read
// by the one reader below; every reader of either starts there.
template <typename Entry> struct IconDirectory {
    enum class Status {
        Read, // every entry the header counts is here
        NotIcon, // the header is not one of the kind asked for, by the rules
        HeaderCutShort, // fewer bytes than a header
        EntriesCutShort, // the bytes end inside the entries; those before are here
    };
    Status status = Status::HeaderCutShort;
    TIconHeader header;
    std::vector<Entry> entries;
    // Where the bytes ended, for a directory cut short: "unexpected end of data at ...".
    QString error;

    // The header is a cursor file's (ImageType 2), which is not taken as an icon's.
    bool isCursor() const
    {
        return status == Status::NotIcon && header.Reserved == 0 && header.ImageType == 2;
    }
};

using IcoDirectory = IconDirectory<TIconDirEntry>;
using GroupDirectory = IconDirectory<TGroupIconDirEntry>;

// What a reader takes as a directory's header, where readers really differ.
struct IcoDirectoryRules {
    // The ImageType looked for: 1 for icons, 2 for cursors (whose entries' Planes and
    // BitCount then hold the hotspot's x and y).
    uint16_t imageType = 1;
    // Reserved is not looked at.
    bool anyReserved = false;
    // ImageType 0 is taken as well.
    bool typeZero = false;
};

// Reads the directory at the cursor, which need hold no more than the directory
// itself, and leaves the cursor after what it read. The header and then the entries
// are each read in one piece; nothing is allocated beyond the entries there are.
IcoDirectory readIcoDirectory(ByteReader& in, const IcoDirectoryRules& rules = {});
GroupDirectory readGroupDirectory(ByteReader& in, const IcoDirectoryRules& rules = {});

// The same from the start of bytes in memory, or of a source.
IcoDirectory readIcoDirectory(std::span<const std::byte> bytes, const IcoDirectoryRules& rules = {});
IcoDirectory readIcoDirectory(const ByteSource& source, const IcoDirectoryRules& rules = {});

// Where a directory read from a file of fileSize bytes fails to fit it: the error of a
// directory cut short, or the range of the first picture that lies beyond the end, in
// the words of a cursor's error; empty when everything is there.
QString whereCutShort(const IcoDirectory& directory, uint64_t fileSize);

// The entry's picture bytes, counted from the header's start; nullopt when they lie
// beyond the bytes.
std::optional<std::span<const std::byte>> icoPicture(
    std::span<const std::byte> file, const TIconDirEntry& entry);

} // namespace emblo
