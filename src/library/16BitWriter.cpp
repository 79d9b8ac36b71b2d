#include "16BitWriter.h"

#include "library/IconLibrary.h"
#include "library/LibraryErrors.h"
#include "library/Windows1252.h"
#include "platform/Narrowing.h"
#include "platform/Streams.h"

#include <QtEndian>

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
    constexpr uint64_t kResourceEntrySize = 12;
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

    QByteArray headers()
    {
        QByteArray bytes(kHeaderSize, '\0');
        auto put16 = [&](int at, uint16_t value) { qToLittleEndian(value, bytes.data() + at); };
        bytes[0] = 'M';
        bytes[1] = 'Z';
        put16(60, kNeHeader);
        bytes[126] = 0x49;
        bytes[127] = 0x4D;
        bytes[128] = 'N';
        bytes[129] = 'E';
        put16(kNeHeader + 34, 0x40); // segment table: empty, where the resource table begins
        put16(kNeHeader + 36, 0x40); // resource table
        bytes[kNeHeader + 54] = 2; // target system: Windows
        bytes[kNeHeader + 63] = 3; // expected Windows version 3.0
        return bytes;
    }

    void writeEntryPlaceholder(TMemoryStream& stream, uint16_t id)
    {
        stream.WriteU16(0x00FF); // offset and length, patched when the data is written
        stream.WriteU16(0xFF00);
        stream.WriteU16(kResourceFlags);
        stream.WriteU16(kIntegerId + id);
        stream.WriteU16(0);
        stream.WriteU16(0);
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
    TMemoryStream stream;
    WriteHeaders(stream);
    WriteResourceTable(stream);
    WriteNames(stream);
    ComputeAlignShift(stream, fileName);
    WriteResources(stream);
    return stream.Bytes();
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
        throw EICLReadError(QStringLiteral("Cannot write %1: its %2 icons and %3 images are more than an icon "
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

void T16BitWriter::WriteHeaders(TMemoryStream& stream)
{
    stream.WriteBytes(headers());
}

void T16BitWriter::WriteResourceTable(TMemoryStream& stream)
{
    stream.WriteU16(0); // alignment shift, set by ComputeAlignShift
    const int icons = library_.Icons.Count();
    stream.WriteU16(kIntegerId | 14);
    stream.WriteU16(checkedNarrow<uint16_t>(icons));
    stream.WriteU32(0);
    groupEntryPos_.clear();
    for (int i = 1; i <= icons; ++i) {
        groupEntryPos_.push_back(stream.Position());
        writeEntryPlaceholder(stream, checkedNarrow<uint16_t>(i));
    }
    stream.WriteU16(kIntegerId | 3);
    stream.WriteU16(checkedNarrow<uint16_t>(totalImages_));
    stream.WriteU32(0);
    iconEntryPos_.clear();
    for (int j = 1; j <= totalImages_; ++j) {
        iconEntryPos_.push_back(stream.Position());
        writeEntryPlaceholder(stream, checkedNarrow<uint16_t>(j));
    }
    stream.WriteU16(0);
}

void T16BitWriter::WriteNames(TMemoryStream& stream)
{
    // One table serves as the resident-name table and as the resource names area.
    const int64_t here = stream.Position();
    stream.SetPosition(kNamesFieldPos);
    stream.WriteU16(checkedNarrow<uint16_t>(here - kNeHeader)); // CheckLimits keeps it within 16 bits
    stream.SetPosition(here);
    stream.WriteU8(3);
    stream.WriteBytes("ICL");
    for (const QByteArray& name : names_) {
        stream.WriteU8(checkedNarrow<uint8_t>(name.size()));
        stream.WriteBytes(name);
    }
    stream.WriteU8(0);
}

void T16BitWriter::ComputeAlignShift(TMemoryStream& stream, const QString& fileName)
{
    const uint64_t namesEnd = uint64_t(stream.Position());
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
    stream.SetPosition(kResourceTablePos);
    stream.WriteU16(alignShift_);
    stream.Seek(0, SeekOrigin::End);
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

void T16BitWriter::PadToAlignment(TMemoryStream& stream) const
{
    static const QByteArray zeroBlock(256, '\0');
    int64_t missing = int64_t(padded(uint64_t(stream.Position()), alignShift_)) - stream.Position();
    while (missing > 0) {
        const int64_t piece = std::min<int64_t>(missing, zeroBlock.size());
        stream.WriteBuffer(zeroBlock.constData(), piece);
        missing -= piece;
    }
}

void T16BitWriter::PatchEntry(TMemoryStream& stream, int64_t entryPos, int64_t start, int64_t end) const
{
    const int64_t here = stream.Position();
    stream.SetPosition(entryPos);
    stream.WriteU16(checkedNarrow<uint16_t>(start >> alignShift_));
    stream.WriteU16(checkedNarrow<uint16_t>((end - start) >> alignShift_));
    stream.SetPosition(here);
}

void T16BitWriter::WriteResources(TMemoryStream& stream)
{
    PadToAlignment(stream);
    uint16_t imageNumber = 1;
    for (int i = 0; i < library_.Icons.Count(); ++i) {
        const TIconImageList& list = library_.Icons.Icon(i)->Images();
        const int64_t start = stream.Position();
        TIconHeader { 0, 1, list.Count() }.Write(stream);
        for (uint16_t j = 0; j < list.Count(); ++j)
            TGroupIconDirEntry { list.Get(j)->Info(), imageNumber++ }.Write(stream);
        PadToAlignment(stream);
        PatchEntry(stream, groupEntryPos_[size_t(i)], start, stream.Position());
    }
    const auto all = images();
    for (size_t j = 0; j < all.size(); ++j) {
        const int64_t start = stream.Position();
        all[j]->SaveToStream(stream);
        PadToAlignment(stream);
        PatchEntry(stream, iconEntryPos_[j], start, stream.Position());
    }
    stream.WriteU16(0);
}

} // namespace emblo
