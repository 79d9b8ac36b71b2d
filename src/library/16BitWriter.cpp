#include "16BitWriter.h"

#include "library/IconLibrary.h"
#include "library/LibraryErrors.h"
#include "library/NeResourceEntry.h"
#include "library/PicturesNotKept.h"
#include "library/Windows1252.h"
#include "platform/ByteWriter.h"
#include "platform/Narrowing.h"
#include "platform/Streams.h"

namespace emblo {

namespace {

    constexpr int kHeaderSize = 192;
    constexpr int kNeHeader = 128;
    constexpr int64_t kResourceTablePos = 192;
    constexpr int64_t kNamesFieldPos = kNeHeader + 38;
    constexpr uint16_t kResourceFlags = 0x1C30;
    constexpr uint16_t kIntegerId = 0x8000;
    constexpr uint64_t kMaxUnits = 0xFFFF;
    constexpr uint16_t kMaxShift = 31;
    // The file is built in memory; a layout this large is refused, not attempted.
    constexpr uint64_t kMaxFileSize = uint64_t(1) << 30;
    constexpr uint64_t kGroupHeaderSize = 6;
    constexpr uint64_t kGroupEntrySize = 14;
    // The resource table: the alignment shift, two type blocks of 8 bytes with 12 bytes
    // an entry, and the zero that ends the type list. The names table follows it.
    constexpr uint64_t kTypeBlocksSize = 2 + 8 + 8 + 2;
    constexpr uint64_t kResourceEntrySize = TResourceEntry::Size;
    // The names table's offset from the NE header is a 16-bit field.
    constexpr uint64_t kMaxNamesOffset = 0xFFFF;

    uint64_t padded(uint64_t position, uint16_t shift)
    {
        const uint64_t unit = uint64_t(1) << shift;
        return (position + unit - 1) / unit * unit;
    }

    // Whether a resource from start to end can be recorded in 16-bit units.
    bool fits(uint64_t start, uint64_t end, uint16_t shift)
    {
        return (start >> shift) <= kMaxUnits && ((end - start) >> shift) <= kMaxUnits;
    }

    void writeHeaders(ByteWriter& out)
    {
        out.zeros(kHeaderSize);
        out.patchU16(0, 0x5A4D); // "MZ"
        out.patchU16(60, kNeHeader);
        out.patchU16(126, 0x4D49);
        out.patchU16(kNeHeader, 0x454E); // "NE"
        out.patchU16(kNeHeader + 34, 0x40); // segment table: empty, where the resource table begins
        out.patchU16(kNeHeader + 36, 0x40); // resource table
        out.patchU16(kNeHeader + 54, 2); // target system: Windows
        out.patchU16(kNeHeader + 62, 0x0300); // expected Windows version 3.0
    }

    void writeEntryPlaceholder(ByteWriter& out, uint16_t id)
    {
        // Offset and length are filled in when the data is written.
        TResourceEntry {
            .Offset = 0x00FF, .Length = 0xFF00, .Flags = kResourceFlags, .ID = uint16_t(kIntegerId + id)
        }
            .Write(out);
    }

} // namespace

T16BitWriter::T16BitWriter(const TIconLibrary& library)
    : library_(library)
{
    for (int i = 0; i < library.Icons.Count(); ++i)
        totalImages_ += library.Icons.Icon(i)->Images().Count();
}

std::vector<const TIconImage*> T16BitWriter::images() const
{
    std::vector<const TIconImage*> result;
    for (int i = 0; i < library_.Icons.Count(); ++i) {
        const TIconImageList& list = library_.Icons.Icon(i)->Images();
        for (uint16_t j = 0; j < list.Count(); ++j)
            result.push_back(list.Get(j));
    }
    return result;
}

void T16BitWriter::SaveToFile(const QString& fileName)
{
    SaveBytesAtomically(fileName, Build(fileName));
}

QByteArray T16BitWriter::Build(const QString& fileName)
{
    CheckLimits(fileName);
    ByteWriter out;
    writeHeaders(out);
    WriteResourceTable(out);
    WriteNames(out);
    ComputeAlignShift(out, fileName);
    WriteResources(out, fileName);
    return out.take();
}

void T16BitWriter::CheckLimits(const QString& fileName)
{
    if (totalImages_ > MaxImages) {
        throw EICLReadError(QStringLiteral("Cannot write %1: the icons hold %2 images, and an icon library "
                                           "can hold at most 32767.")
                                .arg(fileName)
                                .arg(totalImages_));
    }
    const uint64_t resources = uint64_t(library_.Icons.Count()) + uint64_t(totalImages_);
    const uint64_t namesOffset
        = uint64_t(kResourceTablePos - kNeHeader) + kTypeBlocksSize + kResourceEntrySize * resources;
    if (namesOffset > kMaxNamesOffset) {
        // Past 64 KiB the 16-bit field would wrap round, and readers would take the names
        // table for missing or look for it inside the resource table.
        throw EICLReadError(
            QStringLiteral("Cannot write %1: its %2 icons and %3 images are more than an icon "
                           "library can address; it holds at most %4 icons and images together.")
                .arg(fileName)
                .arg(library_.Icons.Count())
                .arg(totalImages_)
                .arg(MaxResources));
    }
    names_.clear();
    for (int i = 0; i < library_.Icons.Count(); ++i) {
        const QString& name = library_.Icons.Name(i);
        const auto bytes = toWindows1252(name);
        QString fault;
        if (name.isEmpty())
            fault = QStringLiteral("icon %1 has no name").arg(i + 1);
        else if (!bytes)
            fault = QStringLiteral("the name of icon \"%1\" has characters an icon library cannot hold")
                        .arg(name);
        else if (bytes->size() > MaxNameBytes)
            fault = QStringLiteral("the name of icon \"%1\" is longer than 255 characters").arg(name);
        if (!fault.isEmpty())
            throw EICLReadError(QStringLiteral("Cannot write %1: %2.").arg(fileName, fault));
        names_.push_back(*bytes);
    }
}

void T16BitWriter::WriteResourceTable(ByteWriter& out)
{
    out.u16(0); // alignment shift, set by ComputeAlignShift
    const int icons = library_.Icons.Count();
    out.u16(kIntegerId | 14);
    out.u16(checkedNarrow<uint16_t>(icons));
    out.u32(0);
    groupEntryPos_.clear();
    for (int i = 1; i <= icons; ++i) {
        groupEntryPos_.push_back(out.size());
        writeEntryPlaceholder(out, checkedNarrow<uint16_t>(i));
    }
    out.u16(kIntegerId | 3);
    out.u16(checkedNarrow<uint16_t>(totalImages_));
    out.u32(0);
    iconEntryPos_.clear();
    for (int j = 1; j <= totalImages_; ++j) {
        iconEntryPos_.push_back(out.size());
        writeEntryPlaceholder(out, checkedNarrow<uint16_t>(j));
    }
    out.u16(0);
}

void T16BitWriter::WriteNames(ByteWriter& out)
{
    // One table serves as the resident-name table and as the resource names area.
    out.patchU16(kNamesFieldPos,
        checkedNarrow<uint16_t>(out.size() - kNeHeader)); // CheckLimits keeps it within 16 bits
    out.u8(3);
    out.bytes("ICL");
    for (const QByteArray& name : names_) {
        out.u8(checkedNarrow<uint8_t>(name.size()));
        out.bytes(name);
    }
    out.u8(0);
}

void T16BitWriter::ComputeAlignShift(ByteWriter& out, const QString& fileName)
{
    const uint64_t namesEnd = out.size();
    uint64_t estimate = namesEnd;
    for (int i = 0; i < library_.Icons.Count(); ++i) {
        const TIconImageList& list = library_.Icons.Icon(i)->Images();
        estimate += kGroupHeaderSize;
        for (uint16_t j = 0; j < list.Count(); ++j)
            estimate += kGroupEntrySize + list.Get(j)->Info().BytesInRes;
    }
    uint16_t shift = 0;
    while (shift < kMaxShift && (kMaxUnits << shift) < estimate)
        ++shift;
    // The estimate leaves out the fill; where the filled layout would pass 16 bits,
    // a larger unit is taken. Each larger unit also makes every fill larger, so
    // many small resources may fit no unit at all within a sane file size.
    for (;; ++shift) {
        const Layout layout = LayoutFor(namesEnd, shift);
        if (layout.fits)
            break;
        if (shift == kMaxShift || layout.end > kMaxFileSize) {
            throw EICLReadError(QStringLiteral("Cannot write %1: its icons and images are too many to be "
                                               "addressed in an icon library.")
                                    .arg(fileName));
        }
    }
    alignShift_ = shift;
    out.patchU16(kResourceTablePos, alignShift_);
}

T16BitWriter::Layout T16BitWriter::LayoutFor(uint64_t namesEnd, uint16_t shift) const
{
    Layout layout { true, padded(namesEnd, shift) };
    auto place = [&](uint64_t size) {
        const uint64_t start = layout.end;
        layout.end = padded(start + size, shift);
        layout.fits = layout.fits && fits(start, layout.end, shift);
    };
    for (int i = 0; i < library_.Icons.Count(); ++i)
        place(kGroupHeaderSize + kGroupEntrySize * library_.Icons.Icon(i)->Images().Count());
    for (const TIconImage* image : images())
        place(image->Info().BytesInRes);
    return layout;
}

void T16BitWriter::PadToAlignment(ByteWriter& out) const
{
    out.zeros(padded(out.size(), alignShift_) - out.size());
}

void T16BitWriter::PatchEntry(ByteWriter& out, uint64_t entryPos, uint64_t start, uint64_t end) const
{
    out.patchU16(entryPos, checkedNarrow<uint16_t>(start >> alignShift_));
    out.patchU16(entryPos + 2, checkedNarrow<uint16_t>((end - start) >> alignShift_));
}

void T16BitWriter::WriteResources(ByteWriter& out, const QString& fileName)
{
    PadToAlignment(out);
    uint16_t imageNumber = 1;
    for (int i = 0; i < library_.Icons.Count(); ++i) {
        const TIconImageList& list = library_.Icons.Icon(i)->Images();
        const uint64_t start = out.size();
        TIconHeader { .Count = list.Count() }.Write(out);
        for (uint16_t j = 0; j < list.Count(); ++j)
            TGroupIconDirEntry { list.Get(j)->Info(), imageNumber++ }.Write(out);
        PadToAlignment(out);
        PatchEntry(out, groupEntryPos_[size_t(i)], start, out.size());
    }
    // Every picture is tried, so that one refusal names every icon that cannot be kept.
    PicturesNotKept notKept(library_.Icons);
    size_t j = 0;
    for (int i = 0; i < library_.Icons.Count(); ++i) {
        const TIconImageList& list = library_.Icons.Icon(i)->Images();
        for (uint16_t k = 0; k < list.Count(); ++k, ++j) {
            const TIconImage& image = *list.Get(k);
            const uint64_t start = out.size();
            if (image.HasData())
                notKept.tryFor(i, [&] { out.bytes(image.Data()); });
            PadToAlignment(out);
            PatchEntry(out, iconEntryPos_[j], start, out.size());
        }
    }
    notKept.throwIfAny(fileName);
    out.u16(0);
}

} // namespace emblo
