#include "16BitReader.h"

#include "library/LibraryErrors.h"
#include "library/NeCursorModule.h"
#include "library/Windows1252.h"
#include "platform/DosHeader.h"
#include "platform/IcoDirectory.h"

#include <QFileInfo>
#include <algorithm>
#include <new>

namespace emblo {

namespace {

    constexpr uint16_t kMinimumHeaderOffset = 60;
    // From the NE header's start: the resource table's offset, then the names table's.
    constexpr uint64_t kResourceTableField = 36;
    constexpr uint64_t kEntrySize = TResourceEntry::Size;
    constexpr uint16_t kIntegerBit = 0x8000;
    constexpr uint16_t kRtIcon = 3;
    constexpr uint16_t kRtGroupIcon = 14;
    constexpr int kExtensionCut = 30;
    constexpr uint64_t kNamesWindow = 4096;
    constexpr uint64_t kGroupsWindow = 4096;

    QString baseNameOf(const QString& fileName)
    {
        QString name = QFileInfo(fileName).fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.remove(dot, kExtensionCut);
        return name;
    }

} // namespace

T16BitReader::T16BitReader(QString fileName)
    : T16BitReader(fileName, openSource(fileName))
{
}

T16BitReader::T16BitReader(QString fileName, QByteArray bytes)
    : T16BitReader(fileName, std::make_shared<MemorySource>(std::move(bytes), fileName))
{
}

T16BitReader::T16BitReader(QString fileName, std::shared_ptr<const ByteSource> source)
    : TICLReader(std::move(fileName))
    , source_(std::move(source))
    , in_(*source_, 0)
    , groups_(*source_, kGroupsWindow)
    , baseName_(baseNameOf(FileName))
{
}

T16BitReader::T16BitReader(QString fileName, std::shared_ptr<const ByteSource> source, const DosHeader& dos)
    : T16BitReader(std::move(fileName), std::move(source))
{
    dos_ = dos;
}

void T16BitReader::ExpectRead() const
{
    if (!in_.ok())
        throw EICLReadError(QStringLiteral("The file %1 ends inside its header or resources: %2.")
                                .arg(FileName, in_.error()));
}

bool T16BitReader::Load()
{
    try {
        iconEntries_.reset();
        groupEntries_.reset();
        keepCursors_ = false;
        Icons.clear();
        names_.clear();
        iconIndex_.clear();
        errorMessage_.clear();
        bytesNamed_ = HandOutBudget(source_->size());
        in_ = ByteReader(*source_, 0);
        groups_ = ByteReader(*source_, kGroupsWindow);
        ReadModuleHeader();
        ReadResourceTable();
        // Decided once, before any icon is built.
        const bool namesMatch = names_.size() == groupCount_;
        NamedIconList icons;
        for (int i = 0; i < groupCount_; ++i) {
            auto icon = LoadGroup(i);
            // Names are made only where the file has none: a large library would spend
            // much of its load formatting names nobody reads.
            icon->Name = namesMatch ? names_[i] : GeneratedName(i);
            QString name = icon->Name;
            icons.push_back({ std::move(name), std::move(icon) });
        }
        Icons = std::move(icons);
        return true;
    } catch (const Exception& error) {
        errorMessage_ = error.message();
    } catch (const std::bad_alloc&) {
        // A failed memory request is a failed read too, told in words, not as the library's text.
        errorMessage_ = QStringLiteral("There is not enough memory to read %1.").arg(FileName);
    } catch (const std::exception&) {
        errorMessage_ = QStringLiteral("The file %1 could not be read.").arg(FileName);
    }
    Icons.clear();
    return false;
}

bool T16BitReader::HoldsNoIconGroups(const QByteArray& bytes)
{
    return HoldsNoIconGroups(std::make_shared<MemorySource>(bytes));
}

bool T16BitReader::HoldsNoIconGroups(const std::shared_ptr<const ByteSource>& source)
{
    T16BitReader reader(QString(), source);
    try {
        reader.ReadModuleHeader();
        reader.ReadTypeBlocks();
        return !reader.groupEntries_;
    } catch (const Exception&) {
        return reader.noResources_;
    }
}

int T16BitReader::CountGroups(const QByteArray& bytes)
{
    return CountGroups(std::make_shared<MemorySource>(bytes));
}

int T16BitReader::CountGroups(const std::shared_ptr<const ByteSource>& source)
{
    T16BitReader reader(QString(), source);
    try {
        reader.ReadModuleHeader();
        reader.ReadResourceTable();
        return reader.groupCount_;
    } catch (const Exception&) {
        return 0;
    }
}

void T16BitReader::ReadModuleHeader()
{
    const DosHeader dos = dos_ ? *dos_ : readDosHeader(*source_);
    const auto endsInside = [&] {
        return EICLReadError(
            QStringLiteral("The file %1 ends inside its header or resources: %2.").arg(FileName, dos.error));
    };
    if (dos.kind == DosHeader::Kind::NotMz)
        throw EICLReadError(QStringLiteral("Not a valid ICL File"));
    if (!dos.hasNewHeaderOffset)
        throw endsInside();
    headerOffset_ = dos.newHeaderOffset;
    if (headerOffset_ < kMinimumHeaderOffset)
        throw EICLReadError(QStringLiteral("Invalid Windows 16 Offset"));
    if (dos.kind == DosHeader::Kind::CutShort)
        throw endsInside();
    if (dos.kind != DosHeader::Kind::Ne)
        throw EICLReadError(QStringLiteral("Invalid Windows 16 Header"));
    in_.seek(uint64_t(headerOffset_) + kResourceTableField);
    const uint16_t resourceTable = in_.u16();
    ExpectRead();
    if (resourceTable == 0) {
        noResources_ = true;
        throw EICLReadError(QStringLiteral("No Resources in file"));
    }
    resourceTableOffset_ = uint64_t(resourceTable) + headerOffset_;
    const uint16_t namesTable = in_.u16();
    ExpectRead();
    if (namesTable == 0)
        throw EICLReadError(QStringLiteral("Names Table not found"));
    namesTableOffset_ = uint64_t(namesTable) + headerOffset_;
}

void T16BitReader::ReadResourceTable()
{
    ReadTypeBlocks();
    if (!groupEntries_ || !iconEntries_)
        throw EICLReadError(QStringLiteral("ResourceTable has an Error"));
    ReadNames();
}

void T16BitReader::ReadTypeBlocks()
{
    in_.seek(resourceTableOffset_);
    alignShift_ = in_.u16();
    uint16_t typeId = in_.u16();
    ExpectRead();
    while (typeId != 0) {
        ReadTypeInfo(typeId);
        typeId = in_.u16();
        ExpectRead();
    }
}

void T16BitReader::ReadTypeInfo(uint16_t typeId)
{
    const uint16_t count = in_.u16();
    in_.skip(4);
    ExpectRead();
    std::optional<std::vector<TResourceEntry>>* table = KeptEntries(typeId);
    if (!table) {
        in_.skip(kEntrySize * count);
        ExpectRead();
        return;
    }
    // Checked as a whole, and read in one piece, before anything is allocated.
    if (!in_.need(kEntrySize * count))
        throw EICLReadError(
            QStringLiteral("The resource table of %1 is cut short: %2.").arg(FileName, in_.error()));
    std::vector<TResourceEntry> entries(count);
    for (TResourceEntry& entry : entries)
        entry = TResourceEntry::Read(in_);
    ExpectRead();
    // A later block of the same type replaces the earlier; a count of 0 leaves none.
    if (table == &iconEntries_)
        iconCount_ = count;
    else if (table == &groupEntries_)
        groupCount_ = count;
    table->reset();
    if (count > 0)
        *table = std::move(entries);
}

std::optional<std::vector<TResourceEntry>>* T16BitReader::KeptEntries(uint16_t typeId)
{
    if (!(typeId & kIntegerBit))
        return nullptr;
    switch (typeId & 0xFF) {
    case kRtIcon:
        return &iconEntries_;
    case kRtGroupIcon:
        return &groupEntries_;
    case RT_CURSOR:
        return keepCursors_ ? &cursorEntries_ : nullptr;
    case RT_GROUP_CURSOR:
        return keepCursors_ ? &cursorGroupEntries_ : nullptr;
    default:
        return nullptr;
    }
}

ResourceName T16BitReader::EntryName(const TResourceEntry& entry, ByteReader& in) const
{
    if (entry.ID & kIntegerBit)
        return quint16(entry.ID & ~kIntegerBit);
    in.seek(resourceTableOffset_ + entry.ID);
    const uint8_t length = in.u8();
    const QByteArray name = in.copy(length);
    if (!in.ok())
        throw EICLReadError(QStringLiteral("The resource table of %1 names a cursor group by a text beyond "
                                           "the end of the file: %2.")
                                .arg(FileName, in.error()));
    return fromWindows1252(name);
}

std::vector<CursorGroup> T16BitReader::ReadCursorGroups(QStringList& problems)
{
    in_ = ByteReader(*source_, 0);
    cursorEntries_.reset();
    cursorGroupEntries_.reset();
    noResources_ = false;
    try {
        ReadModuleHeader();
    } catch (const EICLReadError&) {
        if (noResources_)
            return {};
        throw;
    }
    keepCursors_ = true;
    ReadTypeBlocks();
    if (!cursorGroupEntries_)
        return {};
    std::vector<NeCursorModule::Group> groups;
    groups.reserve(cursorGroupEntries_->size());
    ByteReader names(*source_); // the names lie together, in the table
    for (const TResourceEntry& entry : *cursorGroupEntries_)
        groups.push_back({ EntryName(entry, names), entry });
    const NeCursorModule module(
        source_, alignShift_, std::move(groups), cursorEntries_.value_or(std::vector<TResourceEntry>()));
    try {
        // Lengths count the alignment fill; the group's entries say where each picture ends.
        return readCursorGroups(module, problems, { .entrySizeEndsPicture = true });
    } catch (const EResourceOveruse&) {
        throw EResourceOveruse(
            QStringLiteral("The cursor groups of %1 name its cursors more often than its size allows.")
                .arg(FileName));
    }
}

void T16BitReader::ReadNames()
{
    // The names end with a zero byte; a list that lacks it runs into the resident-name
    // table, whose first name is the module's own, not an icon's. Where the list begins
    // at that table (an .icl serves both with one), its first name is the module's. An
    // offset that wrapped round and points back into the resource table gives no end.
    // The names follow one another up to the first resource; they are read through a
    // window no larger than that area, so that each name is not a read of its own, and
    // the pictures after them are not read in its stead.
    const uint64_t at = in_.offset();
    const uint64_t first = FirstResourceOffset();
    in_ = ByteReader(*source_, first > at ? std::min(first - at, kNamesWindow) : 0);
    in_.seek(at);
    const uint64_t end = namesTableOffset_ > in_.offset() ? namesTableOffset_ : UINT64_MAX;
    bool moduleNameFirst = namesTableOffset_ == in_.offset();
    uint8_t length = in_.u8();
    ExpectRead();
    while (length != 0 && in_.offset() <= end) {
        const QByteArray name = in_.copy(length);
        // Leading module names "ICL" are not icon names.
        if (!moduleNameFirst && !(names_.isEmpty() && name == "ICL"))
            names_.append(fromWindows1252(name));
        moduleNameFirst = false;
        length = in_.u8();
        ExpectRead();
    }
}

uint64_t T16BitReader::FirstResourceOffset() const
{
    uint64_t first = source_->size();
    for (const auto* table : { &iconEntries_, &groupEntries_ }) {
        if (!*table)
            continue;
        for (const TResourceEntry& entry : **table)
            first = std::min(first, neUnitsInBytes(entry.Offset, alignShift_).value_or(first));
    }
    return first;
}

void T16BitReader::ThrowBeyondTheEnd(uint64_t offset, uint64_t count) const
{
    const uint64_t end = count > UINT64_MAX - offset ? UINT64_MAX : offset + count;
    throw EICLReadError(QStringLiteral("A resource of %1 lies beyond the end of the file: %2.")
                            .arg(FileName, endOfDataText(source_->size(), offset, end)));
}

QString T16BitReader::GeneratedName(int index) const
{
    // Both at once: a '%' in the file's name is no place for the number.
    return QStringLiteral("%1 %2").arg(
        baseName_, QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0')));
}

ByteRange T16BitReader::PlaceOf(int index, Kind kind)
{
    const TResourceEntry& entry = (kind == Kind::Group ? *groupEntries_ : *iconEntries_)[size_t(index)];
    const auto offset = neUnitsInBytes(entry.Offset, alignShift_);
    const auto length = neUnitsInBytes(entry.Length, alignShift_);
    if (!offset || !length)
        throw EICLReadError(QStringLiteral("A resource of %1 lies beyond the end of the file: its offset and "
                                           "length count units of 2^%2 bytes, more than any file holds.")
                                .arg(FileName)
                                .arg(alignShift_));
    if (*offset > source_->size())
        ThrowBeyondTheEnd(*offset, *length);
    if (!bytesNamed_.spend(std::min(*length, source_->size() - *offset)))
        throw EICLReadError(
            QStringLiteral("The icon groups of %1 name its resources more often than its size allows.")
                .arg(FileName));
    return { source_, *offset, *length };
}

void T16BitReader::RequireInFile(const ByteRange& place, uint64_t used) const
{
    // A resource's length counts its alignment fill, which the last one of a file may
    // lack; only the bytes it uses must be there.
    if (!in_.has(place.offset, std::min(place.size, used)))
        ThrowBeyondTheEnd(place.offset, std::min(place.size, used));
}

std::unique_ptr<TICL16Icon> T16BitReader::LoadGroup(int index)
{
    auto icon = std::make_unique<TICL16Icon>();
    const ByteRange place = PlaceOf(index, Kind::Group);
    RequireInFile(place, TIconHeader::Size);
    // Groups lie one after another, so their directories are read a window at a time,
    // with their alignment fill but not the pictures, which lie after them.
    ByteReader group = groups_.sub(place.offset, std::min(place.size, source_->size() - place.offset));
    const GroupDirectory directory = readGroupDirectory(group);
    groups_.adoptWindow(group);
    using Status = GroupDirectory::Status;
    // A group whose header is not an icon's is still listed, without images.
    if (directory.status == Status::NotIcon)
        return icon;
    if (directory.status == Status::EntriesCutShort)
        RequireInFile(place, TIconHeader::Size + uint64_t(TGroupIconDirEntry::Size) * directory.header.Count);
    if (directory.status != Status::Read)
        throw EICLReadError(
            QStringLiteral("An icon group of %1 is cut short: %2.").arg(FileName, directory.error));
    icon->Images().SetCapacity(int(directory.entries.size()));
    for (const TGroupIconDirEntry& entry : directory.entries)
        AddImage(*icon, entry);
    return icon;
}

void T16BitReader::AddImage(TICL16Icon& icon, const TGroupIconDirEntry& entry)
{
    const ByteRange place = PlaceOf(FindIconEntry(entry.IconID), Kind::Icon);
    RequireInFile(place, entry.Info.BytesInRes);
    icon.Images().Add(std::make_unique<TICL16IconImage>(entry, place));
}

int T16BitReader::FindIconEntry(uint16_t id)
{
    // An entry with integer ID n is found for n: its ID with bit 15 inverted. The
    // index is built once, so a library of thousands of images reads in one pass.
    if (iconIndex_.empty()) {
        iconIndex_.assign(size_t(UINT16_MAX) + 1, -1);
        const std::vector<TResourceEntry>& entries = *iconEntries_;
        for (size_t i = entries.size(); i-- > 0;)
            iconIndex_[uint16_t(entries[i].ID ^ kIntegerBit)] = int(i);
    }
    const int found = iconIndex_[id];
    if (found < 0)
        throw EICLReadError(QStringLiteral("Icon Resource Not Found"));
    return found;
}

} // namespace emblo
