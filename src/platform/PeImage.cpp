#include "PeImage.h"

#include "ByteReader.h"
#include "ByteSource.h"

namespace emblo {

namespace {

    constexpr uint16_t kDosMagic = 0x5A4D; // "MZ"
    constexpr uint32_t kPeSignature = 0x00004550; // "PE\0\0"
    constexpr uint16_t kPe32Magic = 0x10B;
    constexpr uint16_t kPe32PlusMagic = 0x20B;
    constexpr uint32_t kResourceDirectoryIndex = 2;
    constexpr uint64_t kSectionHeaderSize = 40;
    // The Windows loader's limit. Every address lookup scans the sections, so a table
    // of 65535 sections would make reading the resource tree quadratic.
    constexpr size_t kMaxSections = 96;

    struct OptionalHeaderLayout {
        uint64_t rvaCountAt; // NumberOfRvaAndSizes, from the start of the optional header
        uint64_t directoriesAt; // the first data directory
    };

    std::optional<OptionalHeaderLayout> layoutFor(uint16_t magic)
    {
        if (magic == kPe32Magic)
            return OptionalHeaderLayout { 92, 96 };
        if (magic == kPe32PlusMagic)
            return OptionalHeaderLayout { 108, 112 };
        return std::nullopt;
    }

} // namespace

std::optional<PeImage> PeImage::parse(const ByteSource& source)
{
    constexpr uint64_t kDosHeaderSize = 0x40;
    constexpr uint64_t kFileHeaderSize = 4 + 20 + 2; // signature, COFF header, magic
    const QByteArray dos = source.read(0, kDosHeaderSize).value_or(QByteArray());
    ByteReader in(dos);
    if (in.u16() != kDosMagic)
        return std::nullopt;
    in.seek(0x3C);
    const uint64_t peAt = in.u32();
    const QByteArray fileHeader = source.read(peAt, kFileHeaderSize).value_or(QByteArray());
    if (!in.ok() || fileHeader.isEmpty())
        return std::nullopt;
    in = ByteReader(fileHeader);
    if (in.u32() != kPeSignature)
        return std::nullopt;

    in.skip(2); // machine
    const uint16_t sectionCount = in.u16();
    in.skip(12); // time stamp, symbol table, symbol count
    const uint16_t optionalSize = in.u16();
    in.skip(2); // characteristics
    const uint64_t optionalAt = peAt + in.offset();
    const uint16_t magic = in.u16();
    const auto layout = layoutFor(magic);
    // The optional header, as its size field bounds it, and the section table after it.
    const auto headers = source.read(optionalAt, uint64_t(optionalSize) + kSectionHeaderSize * sectionCount);
    if (!layout || !source.has(optionalAt, optionalSize) || !headers)
        return std::nullopt;
    const uint64_t fileSize = source.size();
    in = ByteReader(*headers);

    PeImage image;
    image.is64Bit_ = magic == kPe32PlusMagic;

    // The resource directory entry counts only when the optional header, as its
    // size field bounds it, holds it; otherwise the module has no resources.
    ByteReader optional = in.sub(0, optionalSize);
    optional.seek(layout->rvaCountAt);
    const uint32_t rvaCount = optional.u32();
    optional.seek(layout->directoriesAt + 8 * kResourceDirectoryIndex);
    const uint32_t resourceRva = optional.u32();
    if (optional.ok() && rvaCount > kResourceDirectoryIndex)
        image.resourceRva_ = resourceRva;

    ByteReader table = in.sub(optionalSize, kSectionHeaderSize * sectionCount);
    if (!table.ok())
        return std::nullopt;
    for (uint16_t i = 0; i < sectionCount && image.sections_.size() < kMaxSections; ++i) {
        table.skip(8); // name
        table.skip(4); // virtual size
        Section section;
        section.virtualAddress = table.u32();
        section.rawSize = table.u32();
        section.rawOffset = table.u32();
        table.skip(16); // relocations, line numbers, their counts, characteristics
        if (section.rawOffset >= fileSize)
            continue;
        section.rawSize = std::min<uint64_t>(section.rawSize, fileSize - section.rawOffset);
        image.sections_.push_back(section);
    }
    return image;
}

std::optional<uint64_t> PeImage::fileOffset(uint64_t rva, uint64_t size) const
{
    for (const Section& section : sections_) {
        if (rva < section.virtualAddress)
            continue;
        const uint64_t into = rva - section.virtualAddress;
        if (into <= section.rawSize && size <= section.rawSize - into)
            return section.rawOffset + into;
    }
    return std::nullopt;
}

} // namespace emblo
