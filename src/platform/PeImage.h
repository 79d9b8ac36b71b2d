#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace emblo {

class ByteSource;
struct DosHeader;

// The parts of a PE32/PE32+ file header that locate its resources: the sections
// and the resource data directory. Addresses are RVAs, mapped to file offsets
// through the section that holds them.
class PeImage {
public:
    // The headers of the module in the source; reads them and nothing else. Throws
    // EReadError saying where and why unless the source holds "MZ", a "PE\0\0"
    // signature, a PE32 or PE32+ optional header and a whole section table.
    static PeImage read(const ByteSource& source);
    // The same for a module whose DOS header has been read already.
    static PeImage read(const ByteSource& source, const DosHeader& dos);

    bool is64Bit() const { return is64Bit_; }
    uint32_t resourceRva() const { return resourceRva_; }
    bool hasResources() const { return resourceRva_ != 0; }

    // The file offset of [rva, rva + size) when one section's file bytes hold all
    // of it, and the file holds those bytes; nullopt otherwise.
    std::optional<uint64_t> fileOffset(uint64_t rva, uint64_t size) const;
    // The file offset of [rva, rva + size) when a section's bytes, as its header states
    // them, hold all of it but the file now ends before: the file was cut short there.
    std::optional<uint64_t> offsetBeyondEnd(uint64_t rva, uint64_t size) const;
    // How many bytes from rva on the first section that holds it has in the file; 0
    // when none does.
    uint64_t heldFrom(uint64_t rva) const;
    uint64_t fileSize() const { return fileSize_; }

private:
    struct Section {
        uint64_t virtualAddress = 0;
        uint64_t rawOffset = 0;
        uint64_t rawSize = 0; // already cut to what the file holds
        uint64_t statedRawSize = 0; // as the section header states it
    };

    // Through the sections as the file holds them, or as their headers state them.
    std::optional<uint64_t> offsetIn(uint64_t rva, uint64_t size, bool asStated) const;

    uint64_t fileSize_ = 0;
    bool is64Bit_ = false;
    uint32_t resourceRva_ = 0;
    std::vector<Section> sections_;
};

} // namespace emblo
