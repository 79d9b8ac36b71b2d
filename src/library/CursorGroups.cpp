/*
 * Reads cursor groups into CursorGroup records and recognises animated cursor files.
 * readCursorGroups walks the group variants, readGroup parses each directory through a view of the
 * variant's language, and addImage finds each entry's RT_CURSOR resource, splits off the hotspot
 * and adds the picture as a range of the module's source. One bad entry drops its whole group with
 * a line in problems; only overuse ends the reading.
 */
#include "CursorGroups.h"

#include "platform/ByteReader.h"
#include "platform/IcoDirectory.h"
#include "platform/IconTypes.h"

namespace emblo {

namespace {

    constexpr uint64_t kHotspotBytes = 4;

    // One image of the group: the picture after the hotspot, left where it lies.
    // The bytes of the resource the picture takes: all of them, or where fill may follow,
    // as many as its entry gives when they are there and more than the hotspot.
    uint64_t usedBytes(const ByteRange& place, const TGroupIconDirEntry& entry, const CursorGroupRules& rules)
    {
        const uint64_t stated = entry.Info.BytesInRes;
        // With the rule set, a 64-byte resource whose entry states 52 gives 52, hotspot included.
        // A stated size of 4 or less, or of 64 or more, is not believed and gives all 64.
        if (rules.entrySizeEndsPicture && stated > kHotspotBytes && stated < place.size)
            return stated;
        return place.size;
    }

    void addImage(const ResourceModule& module, const TGroupIconDirEntry& entry, CursorGroup& group,
        const CursorGroupRules& rules)
    {
        const std::optional<ByteRange> place = module.place(RT_CURSOR, ResourceName(entry.IconID));
        if (!place)
            throw EResNotFound(QStringLiteral("Resource %1 not found").arg(entry.IconID));
        const std::optional<QByteArray> hotspot = place->readStart(kHotspotBytes);
        // A resource of exactly four bytes is a hotspot without a picture and is refused, which
        // also keeps the subtraction below above zero. The bytes read are checked apart from the
        // size, since the read itself can fail or come back short.
        if (place->size <= kHotspotBytes || !hotspot || hotspot->size() < qsizetype(kHotspotBytes))
            throw EReadError(QStringLiteral("cursor resource %1 is too short").arg(entry.IconID));
        ByteReader in(byteSpan(*hotspot));
        const uint16_t x = in.u16();
        const uint16_t y = in.u16();
        const uint64_t picture = usedBytes(*place, entry, rules) - kHotspotBytes;
        // The entry's Info is not passed on: its size bytes are laid out differently for a cursor,
        // and its BytesInRes counts the hotspot. A 64-byte resource at offset 1000, used whole,
        // becomes a 60-byte picture at 1004.
        TIconImageInfo info;
        info.Planes = 1;
        info.BytesInRes = uint32_t(picture);
        group.cursor->Images().Add(std::make_unique<TIconImage>(
            info, ByteRange { place->source, place->offset + kHotspotBytes, picture }));
        // Added in step with the image above, so one index finds both.
        group.hotspots.emplace_back(x, y);
    }

    CursorGroup readGroup(const ResourceModule& module, const ResourceName& name, quint32 language,
        const CursorGroupRules& rules)
    {
        const std::optional<QByteArray> bytes = module.find(RT_GROUP_CURSOR, name);
        if (!bytes)
            throw EResNotFound(QStringLiteral("Resource %1 not found").arg(resourceNameText(name)));
        ByteReader in(*bytes);
        // Type 2 marks a cursor directory, so NotIcon here means that the directory is not a
        // cursor's.
        const GroupDirectory directory = readGroupDirectory(in, { .imageType = 2 });
        if (directory.status == GroupDirectory::Status::NotIcon
            || directory.status == GroupDirectory::Status::HeaderCutShort)
            throw EReadError(QStringLiteral("its directory is not a cursor directory"));
        if (directory.status == GroupDirectory::Status::EntriesCutShort)
            throw EReadError(QStringLiteral("its group is cut short: %1").arg(directory.error));
        CursorGroup group { resourceNameText(name), language, std::make_unique<TAdvancedIcon>(), {} };
        for (const TGroupIconDirEntry& entry : directory.entries)
            addImage(module, entry, group, rules);
        return group;
    }

} // namespace

bool isAnimatedCursorFile(const ByteSource& source)
{
    // A failed or short read leaves fewer than 12 bytes and so gives false. Bytes 4 to 7, the RIFF
    // length, are not compared.
    const QByteArray head = source.read(0, 12).value_or(QByteArray());
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "ACON";
}

std::vector<CursorGroup> readCursorGroups(
    const ResourceModule& module, QStringList& problems, const CursorGroupRules& rules)
{
    std::vector<CursorGroup> groups;
    for (const ResourceVariant& variant : module.variants(RT_GROUP_CURSOR)) {
        try {
            groups.push_back(
                readGroup(LanguageView(module, variant.language), variant.name, variant.language, rules));
        } catch (const EResourceOveruse&) {
            // Must stay ahead of the general handler, which could otherwise record the overuse as
            // one broken group and read on.
            throw;
        } catch (const Exception& error) {
            problems << QStringLiteral("cursor \"%1\" was left out: %2.")
                            .arg(resourceNameText(variant.name), error.message());
        }
    }
    return groups;
}

} // namespace emblo
