/*
 * Lets the icon tests run on data built in memory. Resources are put into a fake module by type
 * and name, a group directory is written byte by byte to point at them by id, and the code under
 * test reads both through its usual interfaces. Lists and sorts get images that carry only their
 * directory fields.
 */
#pragma once

#include "../platform/IconBytes.h"
#include "icons/IconImage.h"
#include "platform/ResourceModule.h"

#include <map>

namespace emblo::test {

// A module holding resources given in the test, for the resource reads.
class FakeModule : public ResourceModule {
public:
    void add(quint16 type, const ResourceName& name, const QByteArray& bytes)
    {
        resources_[{ type, resourceNameText(name) }] = bytes;
        order_[type].push_back(name);
    }

    std::vector<ResourceName> names(quint16 type) const override
    {
        auto it = order_.find(type);
        return it == order_.end() ? std::vector<ResourceName> {} : it->second;
    }

    // Has to build its key just as add does, through resourceNameText. A resource that was not
    // added gives an empty optional.
    std::optional<QByteArray> find(quint16 type, const ResourceName& name) const override
    {
        auto it = resources_.find({ type, resourceNameText(name) });
        if (it == resources_.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::map<std::pair<quint16, QString>, QByteArray> resources_;
    // Keeps the names in the order they were added; the map above would give them sorted by text.
    std::map<quint16, std::vector<ResourceName>> order_;
};

struct GroupEntry {
    TIconImageInfo info;
    uint16_t iconId;
};

// A group entry takes 14 bytes, against 16 in an .ico file, because it ends in a 2-byte resource
// id where the file has a 4-byte offset. Two entries thus give 6 + 28 = 34 bytes.
inline QByteArray groupBytes(const std::vector<GroupEntry>& entries, uint16_t type = 1)
{
    QByteArray out;
    putU16(out, 0);
    putU16(out, type);
    putU16(out, uint32_t(entries.size()));
    for (const GroupEntry& e : entries) {
        putU8(out, e.info.Width);
        putU8(out, e.info.Height);
        putU8(out, e.info.ColorCount);
        putU8(out, e.info.Reserved);
        putU16(out, e.info.Planes);
        putU16(out, e.info.BitCount);
        putU32(out, e.info.BytesInRes);
        putU16(out, e.iconId);
    }
    return out;
}

// An image of the given stored width and bit count, for list and sort tests.
inline std::unique_ptr<TIconImage> imageWith(uint8_t width, uint16_t bitCount)
{
    TIconImageInfo info;
    info.Width = width;
    info.Height = width;
    info.BitCount = bitCount;
    return std::make_unique<TIconImage>(info, QByteArray());
}

} // namespace emblo::test
