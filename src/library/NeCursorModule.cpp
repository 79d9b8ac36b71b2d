/*
 * Answers lookups on a 16-bit module's cursors from two tables that were read beforehand. The
 * constructor indexes the tables; entryOf turns a type and name into an entry, and placeOf turns
 * the entry into a byte range of the file. place returns that range and find reads it. Both draw
 * on one budget as large as the file, which each successful lookup reduces, even a repeated one,
 * so these const methods do change state.
 */
#include "NeCursorModule.h"

#include "platform/ByteReader.h"
#include "platform/IconTypes.h"

namespace emblo {

namespace {

    QString resourceText(quint16 type, const ResourceName& name)
    {
        return type == RT_CURSOR ? QStringLiteral("cursor resource %1").arg(resourceNameText(name))
                                 : QStringLiteral("its directory");
    }

} // namespace

NeCursorModule::NeCursorModule(std::shared_ptr<const ByteSource> source, uint16_t alignShift,
    std::vector<Group> groups, std::vector<TResourceEntry> cursors)
    : source_(std::move(source))
    , alignShift_(alignShift)
    , groups_(std::move(groups))
    , cursors_(std::move(cursors))
    , handOut_(source_->size())
{
    // Bit 15 marks a numeric ID, so 0x8003 is filed under 3. With duplicate numbers try_emplace
    // keeps the first, and the stored indexes hold only while the vectors stay unchanged.
    constexpr uint16_t kIntegerBit = 0x8000;
    for (size_t i = 0; i < cursors_.size(); ++i) {
        // A group names its cursors by number; a cursor known by text is named by none.
        if (cursors_[i].ID & kIntegerBit)
            cursorByNumber_.try_emplace(uint16_t(cursors_[i].ID & ~kIntegerBit), i);
    }
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (const auto* number = std::get_if<quint16>(&groups_[i].name))
            groupByNumber_.try_emplace(*number, i);
        else
            groupByName_.try_emplace(std::get<QString>(groups_[i].name).toCaseFolded(), i);
    }
}

std::vector<ResourceName> NeCursorModule::names(quint16 type) const
{
    std::vector<ResourceName> result;
    if (type == RT_GROUP_CURSOR) {
        for (const Group& group : groups_)
            result.push_back(group.name);
    }
    return result;
}

const TResourceEntry* NeCursorModule::entryOf(quint16 type, const ResourceName& name) const
{
    const auto* number = std::get_if<quint16>(&name);
    // A cursor asked for by text falls through to the type check below and gives nullptr.
    if (type == RT_CURSOR && number) {
        const auto found = cursorByNumber_.find(*number);
        return found == cursorByNumber_.end() ? nullptr : &cursors_[found->second];
    }
    if (type != RT_GROUP_CURSOR)
        return nullptr;
    if (number) {
        const auto found = groupByNumber_.find(*number);
        return found == groupByNumber_.end() ? nullptr : &groups_[found->second].entry;
    }
    const auto found = groupByName_.find(std::get<QString>(name).toCaseFolded());
    return found == groupByName_.end() ? nullptr : &groups_[found->second].entry;
}

ByteRange NeCursorModule::placeOf(quint16 type, const ResourceName& name, const TResourceEntry& entry) const
{
    // With a shift of 4, an Offset of 60 and a Length of 4 give byte 960 and 64 bytes.
    const std::optional<uint64_t> offset = neUnitsInBytes(entry.Offset, alignShift_);
    const std::optional<uint64_t> length = neUnitsInBytes(entry.Length, alignShift_);
    const uint64_t size = source_->size();
    // An empty resource may sit exactly at the end of the file; one with a length may not.
    if (!offset || !length || *offset > size || (*offset == size && *length > 0)) {
        // A place too large to work out is reported as UINT64_MAX, and the sum is tested first so
        // that it cannot wrap round.
        const uint64_t from = offset.value_or(UINT64_MAX);
        const uint64_t to = length && *length <= UINT64_MAX - from ? from + *length : UINT64_MAX;
        throw EReadError(QStringLiteral("%1 lies beyond the end of the file: %2")
                             .arg(resourceText(type, name), endOfDataText(size, from, to)));
    }
    // The last resource of a file may lack the alignment fill its length counts.
    const uint64_t held = std::min(*length, size - *offset);
    // The clipped length is charged: 64 bytes at 960 in a file of 1000 cost 40. A group directory
    // pays its whole held length, even where find reads only its start.
    if (!handOut_.spend(held))
        throw EResourceOveruse(
            QStringLiteral("The module's cursor groups name its cursors more often than its size allows."));
    return ByteRange { source_, *offset, held };
}

std::optional<ByteRange> NeCursorModule::place(quint16 type, const ResourceName& name) const
{
    const TResourceEntry* entry = entryOf(type, name);
    if (!entry)
        return std::nullopt;
    return placeOf(type, name, *entry);
}

std::optional<QByteArray> NeCursorModule::find(quint16 type, const ResourceName& name) const
{
    const std::optional<ByteRange> where = place(type, name);
    if (!where)
        return std::nullopt;
    // A directory holds at most 65535 entries: fill past them is not read.
    constexpr uint64_t kLongestDirectory
        = TIconHeader::Size + uint64_t(TGroupIconDirEntry::Size) * UINT16_MAX;
    std::optional<QByteArray> bytes
        = type == RT_GROUP_CURSOR ? where->readStart(kLongestDirectory) : where->read();
    // placeOf has already checked the range against the source's size, so missing bytes here are
    // an error, not an unknown name, which gives nullopt above.
    if (!bytes)
        throw EReadError(QStringLiteral("the module was cut short after it was opened"));
    return bytes;
}

} // namespace emblo
