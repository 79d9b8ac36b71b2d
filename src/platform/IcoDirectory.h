#pragma once

#include "platform/IconTypes.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace emblo {

class ByteSource;

// The directory at the start of an .ico file: a TIconHeader and Count TIconDirEntry
// records. This is the one reader of it; every .ico reader starts here.
struct IcoDirectory {
    enum class Status {
        Read, // every entry the header counts is here
        NotIcon, // the header is not an icon's by the rules
        HeaderCutShort, // fewer bytes than a header
        EntriesCutShort, // the bytes end inside the entries; those before are here
    };
    Status status = Status::HeaderCutShort;
    TIconHeader header;
    std::vector<TIconDirEntry> entries;

    // Bytes from the header's start to the end of its entries.
    static uint64_t bytesFor(uint16_t count);
    // The header is a cursor file's (ImageType 2), which is not taken as an icon's.
    bool isCursor() const { return status == Status::NotIcon && header.Reserved == 0 && header.ImageType == 2; }
};

// What a reader takes as an icon's header, where readers really differ.
struct IcoDirectoryRules {
    // Reserved is not looked at.
    bool anyReserved = false;
    // ImageType 0 is taken as well as 1 (icon).
    bool typeZero = false;
    // ImageType 2 (cursor) is taken as well; its entries' Planes and BitCount then hold
    // the hotspot's x and y.
    bool cursors = false;
};

// Reads the directory from the start of the bytes, which need hold no more than the
// directory itself. Nothing is allocated beyond the entries the bytes hold.
IcoDirectory readIcoDirectory(std::span<const std::byte> bytes, const IcoDirectoryRules& rules = {});

// The same from the start of a source, reading the header and then as many entries as
// it counts and the source holds.
IcoDirectory readIcoDirectory(const ByteSource& source, const IcoDirectoryRules& rules = {});

// The entry's picture bytes, counted from the header's start; nullopt when they lie
// beyond the bytes.
std::optional<std::span<const std::byte>> icoPicture(
    std::span<const std::byte> file, const TIconDirEntry& entry);

} // namespace emblo
