/*
 * Turns one listed file, or the failure to read it, into the bytes of a compact JSON object.
 * fileRecord passes a single JsonWriter down through writeIcons to writeImage, then to writeSteps,
 * so output order is simply call order. In every object here the keys are sorted, and a new one
 * has to go in at its sorted place. Fields without a value are mostly left out; a missing hash or
 * step icon can also be null.
 */
#include "FileRecord.h"

#include "DHash.h"
#include "ImpossibleValues.h"
#include "JsonWriter.h"
#include "icons/PictureFacts.h"

namespace emblo {

namespace {

    // Each object's members in the order of their keys, as Qt writes them.
    void writeImage(
        JsonWriter& out, const TIconImage& image, const QPoint* hotspot, const PictureHashes* hashes)
    {
        const PictureFacts facts = pictureFacts(image);
        const qint64 bytes = qint64(image.Info().BytesInRes);
        // An empty sha256 marks a picture whose bytes could not be read; it then gets neither hash
        // field.
        const bool hashed = hashes && !hashes->sha256.isEmpty();
        out.beginObject();
        out.key("bits");
        out.number(facts.bits);
        out.key("bytes");
        out.number(bytes);
        out.key("colors");
        out.number(facts.colors);
        // Three outcomes: no key while decoded is false, null when decoded is set but there is no
        // hash, otherwise 16 digits.
        if (hashed && hashes->decoded) {
            out.key("dhash");
            if (hashes->dhash)
                out.string(dhashText(*hashes->dhash));
            else
                out.null(); // no picture, no hash
        }
        out.key("height");
        out.number(facts.height);
        if (hotspot) {
            out.key("hotspot");
            out.beginArray();
            out.number(hotspot->x());
            out.number(hotspot->y());
            out.endArray();
        }
        // Holds just the claims that fail: an impossible size alone gives ["size"], both give
        // ["size","bits"], none leaves the key out.
        if (const ImpossibleValues impossible = impossibleValues(facts, bytes); impossible.any()) {
            out.key("invalid");
            out.beginArray();
            if (impossible.size)
                out.string(u"size");
            if (impossible.bits)
                out.string(u"bits");
            out.endArray();
        }
        out.key("png");
        out.boolean(facts.png);
        if (hashed) {
            out.key("sha256");
            out.string(hashes->sha256);
        }
        out.key("stored_bits");
        out.number(image.Info().BitCount);
        out.key("width");
        out.number(facts.width);
        out.endObject();
    }

    // The main icon is the first icon group; a file of cursors alone has its first cursor.
    size_t mainIconOf(const IconFile& file)
    {
        // Two cursors before an icon give 2. Three cursors alone run main up to 3, the list's
        // size, which falls back to 0.
        size_t main = 0;
        while (main < file.icons.size() && file.isCursor(main))
            ++main;
        return main == file.icons.size() ? 0 : main;
    }

    void writeIcons(JsonWriter& out, const IconFile& file, const RecordExtras& extras)
    {
        const size_t mainIcon = mainIconOf(file);
        // Counts on across icons, as hashes is one flat list: after an icon of 3 images, the next
        // icon's first image takes hashes entry 3. A list that is too short makes at() throw.
        size_t picture = 0;
        out.beginArray();
        for (size_t k = 0; k < file.icons.size(); ++k) {
            const TIconImageList& list = file.icons[k].icon->Images();
            const bool cursor = file.isCursor(k);
            out.beginObject();
            out.key("images");
            out.beginArray();
            for (uint16_t i = 0; i < list.Count(); ++i, ++picture) {
                // Cursor images beyond the hotspots known get no "hotspot"; testing cursor first
                // keeps hotspots[k] from being read for icons.
                const QPoint* hotspot
                    = cursor && i < file.hotspots[k].size() ? &file.hotspots[k][i] : nullptr;
                writeImage(out, *list.Get(i), hotspot, extras.hashes ? &extras.hashes->at(picture) : nullptr);
            }
            out.endArray();
            // languages runs parallel to icons but may be shorter; icons past its end get no
            // "language".
            if (k < file.languages.size()) {
                out.key("language");
                out.number(file.languages[k]);
            }
            if (extras.jsonLines && k == mainIcon) {
                out.key("main");
                out.boolean(true);
            }
            out.key("name");
            out.string(file.icons[k].name);
            out.key("type");
            out.string(cursor ? u"cursor" : u"icon");
            out.endObject();
        }
        out.endArray();
    }

    // An animated cursor's play order, each step by its index in "icons".
    void writeSteps(JsonWriter& out, const IconFile& file)
    {
        out.beginArray();
        for (const IconFile::Step& step : file.steps) {
            out.beginObject();
            out.key("icon");
            if (step.icon)
                out.number(int64_t(*step.icon));
            else
                out.null();
            // An unset time drops its key, whereas an unset icon above stays as null.
            if (step.jiffies) {
                out.key("jiffies");
                out.number(*step.jiffies);
            }
            out.endObject();
        }
        out.endArray();
    }

} // namespace

QByteArray fileRecord(const IconFile& file, const RecordExtras& extras)
{
    JsonWriter out;
    out.beginObject();
    out.key("file");
    out.string(file.path);
    out.key("icons");
    writeIcons(out, file, extras);
    out.key("kind");
    out.string(kindText(file.kind));
    if (extras.jsonLines) {
        out.key("size");
        out.number(int64_t(file.size));
    }
    if (!file.steps.empty()) {
        out.key("steps");
        writeSteps(out, file);
    }
    out.endObject();
    return out.take();
}

QByteArray failureRecord(const QString& path, const QString& error, std::optional<int64_t> size)
{
    JsonWriter out;
    out.beginObject();
    out.key("error");
    out.string(error);
    out.key("file");
    out.string(path);
    // Unset leaves the key out, so an unknown size differs from a known size of 0.
    if (size) {
        out.key("size");
        out.number(*size);
    }
    out.endObject();
    return out.take();
}

} // namespace emblo
