/*
 * Reads still and animated cursor files into an IconFile, and writes a cursor out as a .cur file.
 * A .cur file is read as one embedded file filling the source; an animated one is walked chunk by
 * chunk, and each frame in its list is read the same way. A cursor's directory keeps the hotspot
 * in the fields where an icon has planes and depth, so reading moves it into a separate list and
 * writing puts it back. The play order is resolved last, when the number of frames is known.
 */
#include "CursorSource.h"

#include "AnimationSteps.h"

#include "icons/PictureFacts.h"
#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/ByteWriter.h"
#include "platform/IcoDirectory.h"

namespace emblo {

namespace {

    // An icon or cursor file lying at [start, start + size) of the source.
    struct Embedded {
        std::unique_ptr<TAdvancedIcon> icon;
        std::vector<QPoint> hotspots; // one per image for a cursor, none for an icon
        bool cursor = false;
    };

    QByteArray readOrThrow(const ByteSource& source, uint64_t offset, uint64_t count, const QString& what)
    {
        std::optional<QByteArray> bytes = source.read(offset, count);
        if (!bytes || uint64_t(bytes->size()) < count)
            throw Exception(QStringLiteral("%1 is cut short.").arg(what));
        return std::move(*bytes);
    }

    // Pictures stay where they lie; each entry's range is checked against the file's bytes.
    Embedded readEmbedded(
        const std::shared_ptr<const ByteSource>& source, uint64_t start, uint64_t size, const QString& what)
    {
        const ByteReader file(*source);
        // A frame of an animated cursor may be an icon file as well as a cursor file.
        const auto directoryOf = [&](uint16_t imageType) {
            // A new reader for each attempt, so the second one starts at the first byte again.
            ByteReader in = file.sub(start, size);
            return readIcoDirectory(in, { .imageType = imageType });
        };
        // Only a file that is not a cursor at all is tried as an icon; a cursor cut short stays
        // one and is reported as such.
        IcoDirectory directory = directoryOf(2);
        if (directory.status == IcoDirectory::Status::NotIcon)
            directory = directoryOf(1);
        if (directory.status == IcoDirectory::Status::NotIcon
            || directory.status == IcoDirectory::Status::HeaderCutShort)
            throw Exception(QStringLiteral("%1 is neither a cursor nor an icon.").arg(what));
        if (directory.status == IcoDirectory::Status::EntriesCutShort)
            throw Exception(QStringLiteral("%1 is cut short: its directory ends beyond its bytes (%2).")
                                .arg(what, directory.error));
        Embedded embedded { std::make_unique<TAdvancedIcon>(), {}, directory.header.ImageType == 2 };
        for (const TIconDirEntry& entry : directory.entries) {
            // Added in 64 bits, so a large offset and size cannot wrap around and pass the check.
            if (uint64_t(entry.ImageOffset) + entry.Info.BytesInRes > size)
                throw Exception(
                    QStringLiteral("%1 is cut short: its directory names pictures beyond its end.")
                        .arg(what));
            TIconImageInfo info = entry.Info;
            if (embedded.cursor) {
                // Taken before the two fields are overwritten below: Planes holds x, BitCount y.
                embedded.hotspots.emplace_back(info.Planes, info.BitCount);
                info.Planes = 1; // a cursor's entry stores no depth
                info.BitCount = 0;
            }
            // An entry's offset counts from its own file's start, a range's from the source's: a
            // picture at 22 in a frame at 1000 lies at 1022.
            embedded.icon->Images().Add(std::make_unique<TIconImage>(
                info, ByteRange { source, start + entry.ImageOffset, entry.Info.BytesInRes }));
        }
        return embedded;
    }

    // Keeps icons, cursors and hotspots parallel, so that one index serves all three. The resizing
    // fills in entries for icons added without them: with the third icon just added, both lists
    // are brought to two and then get their third.
    void addEmbedded(IconFile& file, const QString& name, Embedded embedded)
    {
        file.icons.push_back({ name, std::move(embedded.icon) });
        file.cursors.resize(file.icons.size() - 1, false);
        file.hotspots.resize(file.icons.size() - 1);
        file.cursors.push_back(embedded.cursor);
        file.hotspots.push_back(std::move(embedded.hotspots));
    }

    // Offsets count from the start of the source, also for chunks inside a list.
    struct Chunk {
        QByteArray id;
        uint64_t data = 0; // offset of its data
        uint64_t size = 0;
    };

    // The first of each chunk that says how the frames play.
    void noteAnimationChunk(AnimationChunks& animation, const Chunk& chunk)
    {
        // Only the place is noted, as these chunks may stand before or after the frames.
        const RiffChunk place { chunk.data, chunk.size };
        if (chunk.id == "anih" && !animation.header)
            animation.header = place;
        else if (chunk.id == "rate" && !animation.rates)
            animation.rates = place;
        else if (chunk.id == "seq " && !animation.sequence)
            animation.sequence = place;
    }

    // The chunks in [from, end), each padded to an even length as RIFF has it.
    std::vector<Chunk> chunksIn(const ByteSource& source, uint64_t from, uint64_t end, const QString& path)
    {
        std::vector<Chunk> chunks;
        // Fewer than 8 bytes at the end cannot hold a chunk's header and are passed over without
        // an error.
        while (from + 8 <= end) {
            const QByteArray header = readOrThrow(source, from, 8, path); // the reader only looks at it
            ByteReader in(byteSpan(header));
            const QByteArray id = QByteArray(reinterpret_cast<const char*>(in.bytes(4).data()), 4);
            const uint64_t size = in.u32();
            if (from + 8 + size > end)
                throw Exception(QStringLiteral("%1 is cut short: a chunk ends beyond the file.").arg(path));
            chunks.push_back({ id, from + 8, size });
            // A chunk at 100 with 5 bytes of data has them at 108 to 112 and a padding byte at
            // 113, so the next begins at 114.
            from += 8 + size + (size & 1);
        }
        return chunks;
    }

} // namespace

IconFile readCurFile(const QString& path, const std::shared_ptr<const ByteSource>& source)
{
    IconFile file;
    file.path = path;
    file.kind = FileKind::Cur;
    QString name = iconNameOf(path);
    addEmbedded(file, name.isEmpty() ? QStringLiteral("Cursor 1") : name,
        readEmbedded(source, 0, source->size(), path));
    return file;
}

IconFile readAniFile(const QString& path, const std::shared_ptr<const ByteSource>& source)
{
    IconFile file;
    file.path = path;
    file.kind = FileKind::Ani;
    const QByteArray riffSize = readOrThrow(*source, 4, 4, path); // the reader only looks at it
    ByteReader in(byteSpan(riffSize));
    // The size field leaves out the first 8 bytes: 992 means an end at 1000, and bytes after that
    // are ignored. A field larger than the file is cut to the file's end.
    const uint64_t end = std::min<uint64_t>(source->size(), 8 + uint64_t(in.u32()));
    bool framesFound = false;
    AnimationChunks animation;
    // Frame number (from 0) -> its icon; a frame left out has none.
    std::vector<std::optional<size_t>> iconOfFrame;
    // The chunks begin after the RIFF mark, the size and the form type, 4 bytes each.
    for (const Chunk& chunk : chunksIn(*source, 12, end, path)) {
        noteAnimationChunk(animation, chunk);
        // A list's first 4 bytes are its type, and its own chunks follow them. Lists of other
        // types are skipped.
        if (chunk.id != "LIST" || chunk.size < 4
            || source->read(chunk.data, 4).value_or(QByteArray()) != "fram")
            continue;
        framesFound = true;
        for (const Chunk& frame : chunksIn(*source, chunk.data + 4, chunk.data + chunk.size, path)) {
            if (frame.id != "icon")
                continue;
            const size_t number = iconOfFrame.size() + 1;
            const QString name = QStringLiteral("%1-%2").arg(iconNameOf(path), QString::number(number));
            // The slot is made before the frame is read, so a frame that fails still takes up its
            // number. If the second of three fails, the icons are named with 1 and 3 and the slots
            // hold 0, none, 1.
            iconOfFrame.emplace_back();
            try {
                addEmbedded(file, name,
                    readEmbedded(source, frame.data, frame.size,
                        QStringLiteral("Frame %1 of %2").arg(number).arg(path)));
                iconOfFrame.back() = file.icons.size() - 1;
            } catch (const Exception& error) {
                file.problems << error.message() + QStringLiteral(" It was left out.");
            }
        }
    }
    if (!framesFound)
        throw Exception(QStringLiteral("%1 is an animated cursor without a list of frames.").arg(path));
    // A broken play order costs the steps only: the frames are all there.
    try {
        // Steps name frames by their place in the file, so the count passed includes those left
        // out, and the slots turn each frame into its icon's index or none.
        for (const AnimationStep& step :
            readAnimationSteps(*source, animation, uint32_t(iconOfFrame.size()), path))
            file.steps.push_back({ iconOfFrame[step.frame], step.jiffies });
    } catch (const Exception& error) {
        file.steps.clear();
        file.problems << error.message();
    }
    return file;
}

// Writes the header, all directory entries and then the pictures. The offsets are worked out ahead
// from each picture's BytesInRes, so they hold only if Data() gives just as many bytes.
QByteArray curFileBytes(const TAdvancedIcon& cursor, const std::vector<QPoint>& hotspots)
{
    const TIconImageList& images = cursor.Images();
    ByteWriter out;
    TIconHeader { .ImageType = 2, .Count = images.Count() }.Write(out);
    // The pictures start behind the whole directory: with a 6-byte header and 16-byte entries, the
    // first of two lies at 38. If it has 1000 bytes, the second lies at 1038.
    uint32_t offset = uint32_t(TIconHeader::Size + TIconDirEntry::Size * images.Count());
    for (uint16_t i = 0; i < images.Count(); ++i) {
        TIconImageInfo info = images.Get(i)->Info();
        const PictureFacts facts = pictureFacts(*images.Get(i));
        info.Width = uint8_t(facts.width); // 256 is stored as 0
        info.Height = uint8_t(facts.height);
        // An image without a hotspot in the list gets (0, 0), its top left corner.
        const QPoint hotspot = i < hotspots.size() ? hotspots[i] : QPoint();
        info.Planes = uint16_t(hotspot.x());
        info.BitCount = uint16_t(hotspot.y());
        TIconDirEntry { info, offset }.Write(out);
        offset += info.BytesInRes;
    }
    // Must go in the same order as the entries above, whose offsets assume it.
    for (uint16_t i = 0; i < images.Count(); ++i)
        out.bytes(images.Get(i)->Data());
    return out.take();
}

} // namespace emblo
