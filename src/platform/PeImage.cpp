/*
 * The headers of a PE file are read once into a list of sections and the address of the resource
 * directory, and addresses in the loaded module (RVAs) are then translated into file offsets.
 * Reading goes from the DOS header to the PE header and on to the optional header with the section
 * table, and throws EReadError when one of them is missing or cut short. The lookups use only the
 * stored sections and file size. Each section has two sizes, the stated one and the part the file
 * really holds, which tells present data from data cut off.
 */
#include "PeImage.h"

#include "ByteReader.h"
#include "ByteSource.h"
#include "DosHeader.h"
#include "Exception.h"

namespace emblo {

namespace {

    constexpr uint32_t kPeSignature = 0x00004550; // "PE\0\0"
    constexpr uint16_t kPe32Magic = 0x10B;
    constexpr uint16_t kPe32PlusMagic = 0x20B;
    constexpr uint32_t kResourceDirectoryIndex = 2;
    constexpr uint64_t kSectionHeaderSize = 40;
    // The Windows loader's limit. Every address lookup scans the sections, so a table
    // of 65535 sections would make reading the resource tree quadratic.
    constexpr size_t kMaxSections = 96;

    // PE32+ widens the four stack and heap sizes from four to eight bytes, which moves both
    // offsets by 16.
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

namespace {

    [[noreturn]] void fail(const QString& reason)
    {
        throw EReadError(reason);
    }

    QString hex(uint64_t value)
    {
        return QStringLiteral("0x%1").arg(value, 0, 16);
    }

    QString pastTheEnd(const char* what, uint64_t at, uint64_t fileSize)
    {
        return QStringLiteral("The %1 at %2 runs past the end of the file (%3 bytes).")
            .arg(QLatin1String(what), hex(at))
            .arg(fileSize);
    }

} // namespace

PeImage PeImage::read(const ByteSource& source)
{
    return read(source, readDosHeader(source));
}

PeImage PeImage::read(const ByteSource& source, const DosHeader& dos)
{
    constexpr uint64_t kFileHeaderSize = 4 + 20 + 2; // signature, COFF header, magic
    const uint64_t fileSize = source.size();
    if (dos.kind == DosHeader::Kind::NotMz)
        fail(QStringLiteral("It does not begin with \"MZ\"."));
    if (!dos.hasNewHeaderOffset)
        fail(pastTheEnd("DOS header", 0, fileSize));
    const uint64_t peAt = dos.newHeaderOffset;
    // Uses the bytes already read with the DOS header when they cover all 26 needed, and reads
    // from the source otherwise.
    const QByteArray fileHeader = peAt + kFileHeaderSize <= uint64_t(dos.start.size())
        ? dos.start.mid(qsizetype(peAt), qsizetype(kFileHeaderSize))
        : source.read(peAt, kFileHeaderSize).value_or(QByteArray());
    if (fileHeader.isEmpty())
        fail(pastTheEnd("PE header", peAt, fileSize));
    ByteReader in(fileHeader);
    if (in.u32() != kPeSignature)
        fail(QStringLiteral("It has no PE signature at %1.").arg(hex(peAt)));

    in.skip(2); // machine
    const uint16_t sectionCount = in.u16();
    in.skip(12); // time stamp, symbol table, symbol count
    const uint16_t optionalSize = in.u16();
    in.skip(2); // characteristics
    // The signature and the COFF header take 24 bytes, so a PE header at 0x80 has its optional
    // header at 0x98. The magic read next is the first field of that header and is read again with
    // the block below.
    const uint64_t optionalAt = peAt + in.offset();
    const uint16_t magic = in.u16();
    const auto layout = layoutFor(magic);
    if (!layout)
        fail(QStringLiteral("Its optional header at %1 is neither PE32 nor PE32+ (magic %2).")
                 .arg(hex(optionalAt), hex(magic)));
    // The optional header, as its size field bounds it, and the section table after it.
    const auto headers = source.read(optionalAt, uint64_t(optionalSize) + kSectionHeaderSize * sectionCount);
    // The size asked for covers every section stated, even those beyond kMaxSections, so a table
    // that is cut short fails as a whole.
    if (!headers)
        fail(pastTheEnd("optional header and section table", optionalAt, fileSize));
    in = ByteReader(*headers);

    PeImage image;
    image.fileSize_ = fileSize;
    image.is64Bit_ = magic == kPe32PlusMagic;

    // The resource directory entry counts only when the optional header, as its
    // size field bounds it, holds it; otherwise the module has no resources.
    ByteReader optional = in.sub(0, optionalSize);
    optional.seek(layout->rvaCountAt);
    const uint32_t rvaCount = optional.u32();
    // Directory entries are eight bytes, the address first, so the resource entry lies at 96 + 16
    // = 112 in PE32 and at 128 in PE32+.
    optional.seek(layout->directoriesAt + 8 * kResourceDirectoryIndex);
    const uint32_t resourceRva = optional.u32();
    // The count must be at least 3 for an entry with index 2 to exist.
    if (optional.ok() && rvaCount > kResourceDirectoryIndex)
        image.resourceRva_ = resourceRva;

    // The table starts where the stated size of the optional header ends, however many directories
    // that header holds.
    ByteReader table = in.sub(optionalSize, kSectionHeaderSize * sectionCount);
    for (uint16_t i = 0; i < sectionCount && image.sections_.size() < kMaxSections; ++i) {
        table.skip(8); // name
        table.skip(4); // virtual size
        Section section;
        section.virtualAddress = table.u32();
        section.statedRawSize = table.u32();
        section.rawOffset = table.u32();
        table.skip(16); // relocations, line numbers, their counts, characteristics
        // In a file of 1000 bytes, a section at 800 stating 512 keeps 200. Testing the offset
        // first keeps the subtraction from wrapping below zero.
        section.rawSize = section.rawOffset >= fileSize
            ? 0
            : std::min<uint64_t>(section.statedRawSize, fileSize - section.rawOffset);
        image.sections_.push_back(section);
    }
    return image;
}

// Gives the first section in table order that holds the whole range, measured by the stated sizes
// or by those the file holds.
std::optional<uint64_t> PeImage::offsetIn(uint64_t rva, uint64_t size, bool asStated) const
{
    for (const Section& section : sections_) {
        // An address before the section would wrap in the subtraction below. Sections starting
        // past the end are skipped unless stated sizes are asked for, so that even an empty range
        // gets no offset there.
        if (rva < section.virtualAddress || (!asStated && section.rawOffset >= fileSize_))
            continue;
        const uint64_t into = rva - section.virtualAddress;
        const uint64_t rawSize = asStated ? section.statedRawSize : section.rawSize;
        // Comparing with the room left avoids a sum that could overflow. For a section at address
        // 0x2000 with 0x200 bytes at file offset 0x400, 0x20 bytes at 0x2010 are found at 0x410.
        if (into <= rawSize && size <= rawSize - into)
            return section.rawOffset + into;
    }
    return std::nullopt;
}

std::optional<uint64_t> PeImage::fileOffset(uint64_t rva, uint64_t size) const
{
    return offsetIn(rva, size, false);
}

// Counts the bytes from the address to the end of its section's data in the file: for a section at
// 0x2000 holding 0x200 bytes, 0x2010 gives 0x1F0. An address in no section's data gives 0.
uint64_t PeImage::heldFrom(uint64_t rva) const
{
    for (const Section& section : sections_)
        if (rva >= section.virtualAddress && section.rawOffset < fileSize_
            && rva - section.virtualAddress < section.rawSize)
            return section.rawSize - (rva - section.virtualAddress);
    return 0;
}

// Answers only for a range that a section states but the file does not hold in full. With 1000
// bytes in the file and a section at offset 800 stating 512, a range of 300 from its start gives
// 800, while one of 100 gives nothing because it is present.
std::optional<uint64_t> PeImage::offsetBeyondEnd(uint64_t rva, uint64_t size) const
{
    if (fileOffset(rva, size))
        return std::nullopt;
    return offsetIn(rva, size, true);
}

} // namespace emblo
