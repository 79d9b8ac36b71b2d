#pragma once

#include "library/NeResourceEntry.h"
#include "platform/ByteSource.h"
#include "platform/HandOutBudget.h"
#include "platform/ResourceModule.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace emblo {

// The cursor resources of a 16-bit module (RT_GROUP_CURSOR and RT_CURSOR) as the one
// resource interface, so that its cursor groups are read as a 32-bit module's are. Made
// from what T16BitReader read of the resource table; it reads nothing but the bytes asked
// for. A 16-bit module has no languages.
class NeCursorModule : public ResourceModule {
public:
    // A group with its name: a number, or the text the entry's ID points to.
    struct Group {
        ResourceName name;
        TResourceEntry entry;
    };

    NeCursorModule(std::shared_ptr<const ByteSource> source, uint16_t alignShift, std::vector<Group> groups,
        std::vector<TResourceEntry> cursors);

    // The groups' names in the table's order; nothing for any other type.
    std::vector<ResourceName> names(quint16 type) const override;
    // Throws EReadError when the resource lies beyond the end of the file.
    std::optional<QByteArray> find(quint16 type, const ResourceName& name) const override;
    // A cursor by its number. Throws EReadError when it starts beyond the end of the file,
    // and EResourceOveruse once the groups name more than the file's size allows.
    std::optional<ByteRange> place(quint16 type, const ResourceName& name) const override;

private:
    const TResourceEntry* entryOf(quint16 type, const ResourceName& name) const;
    ByteRange placeOf(quint16 type, const ResourceName& name, const TResourceEntry& entry) const;

    std::shared_ptr<const ByteSource> source_;
    uint16_t alignShift_;
    std::vector<Group> groups_;
    std::vector<TResourceEntry> cursors_;
    // Number -> the first cursor with it, and name -> the first group with it: modules with
    // thousands of them must not be scanned once per use.
    std::unordered_map<uint16_t, size_t> cursorByNumber_;
    std::unordered_map<uint16_t, size_t> groupByNumber_;
    std::map<QString, size_t> groupByName_; // case-folded, as Windows looks names up
    mutable HandOutBudget handOut_;
};

} // namespace emblo
