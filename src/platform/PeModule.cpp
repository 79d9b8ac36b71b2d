#include "PeModule.h"

#include "ByteReader.h"
#include "ByteSource.h"
#include "DosHeader.h"
#include "PeImage.h"

#include <algorithm>
#include <initializer_list>

namespace emblo {

namespace {

    constexpr uint32_t kHighBit = 0x80000000u;
    constexpr uint64_t kDirectoryHeaderSize = 16;
    constexpr uint64_t kDirectoryEntrySize = 8;
    constexpr uint64_t kDataEntrySize = 16;

    struct DirectoryEntry {
        uint32_t name; // a number, or (high bit) the offset of a name string
        uint32_t target; // a data entry, or (high bit) the offset of a subdirectory
        bool isSubdirectory() const { return target & kHighBit; }
        uint32_t targetOffset() const { return target & ~kHighBit; }
    };

    // Walks the three levels of a resource tree (type, name, language). Offsets in the
    // tree count from its root; each read is mapped through the sections and checked.
    // One directory may be reached by several names (linkers share identical ones), and
    // is then read once per name; only a directory that is among its own ancestors, a
    // loop, is refused. Directories (and name strings) may also overlap one another; the
    // bytes read through them are counted, and what lies beyond a few times the file's
    // size is left out, so the walk stays linear in the file.
    class ResourceTreeWalker {
    public:
        ResourceTreeWalker(const ByteSource& source, const PeImage& image)
            : source_(source)
            , image_(image)
            , budget_(4 * source.size() + 4096)
        {
        }

        // The first part of the tree that the file's sections state but the file no
        // longer holds: the file was cut short, and the module cannot be read whole.
        const QString& cutShort() const { return cutShort_; }

        std::map<quint16, std::vector<PeModule::Resource>> walk()
        {
            constexpr uint32_t root = 0;
            std::map<quint16, std::vector<PeModule::Resource>> resources;
            // A small tree (a version resource and a manifest, as most modules have) lies
            // whole in the bytes after its root, and larger ones start with the types.
            readSpan(root, std::min(kRootSpan, image_.heldFrom(image_.resourceRva())));
            const std::vector<DirectoryEntry> types = directory(root);
            prefetchTypeDirectories(types);
            for (const DirectoryEntry& type : types) {
                // Named types are not looked up by this program; numbers fit 16 bits.
                if ((type.name & kHighBit) || type.name > 0xFFFF || !type.isSubdirectory()
                    || type.targetOffset() == root)
                    continue;
                auto& list = resources[quint16(type.name)];
                const std::vector<DirectoryEntry> entries = directory(type.targetOffset());
                prefetchFor(entries);
                for (const DirectoryEntry& entry : entries)
                    addLanguages(entry, { root, type.targetOffset() }, list);
            }
            return resources;
        }

    private:
        // [offset, offset + size) of the tree read from the file; nothing when no
        // section holds all of it (a reader over it fails at once).
        std::optional<QByteArray> at(uint64_t offset, uint64_t size, const char* what)
        {
            const uint64_t rva = uint64_t(image_.resourceRva()) + offset;
            const auto fileOffset = image_.fileOffset(rva, size);
            if (!fileOffset) {
                noteIfBeyondEnd(rva, size, what);
                return std::nullopt;
            }
            if (auto prefetched = fromSpans(*fileOffset, size))
                return prefetched;
            auto bytes = source_.read(*fileOffset, size);
            if (!bytes && cutShort_.isEmpty())
                cutShort_ = QStringLiteral("The file was cut short or changed while its %1 at 0x%2 was read.")
                                .arg(QLatin1String(what))
                                .arg(*fileOffset, 0, 16);
            return bytes;
        }

        void noteIfBeyondEnd(uint64_t rva, uint64_t size, const char* what)
        {
            const auto offset = image_.offsetBeyondEnd(rva, size);
            if (!offset || !cutShort_.isEmpty())
                return;
            cutShort_ = QStringLiteral("The %1 at 0x%2 lies beyond the end of the file (%3 bytes).")
                            .arg(QLatin1String(what))
                            .arg(*offset, 0, 16)
                            .arg(image_.fileSize());
        }

        // The entries of the directory at the offset; none when they do not fit (an
        // entry count larger than the bytes, for instance) or the budget is spent.
        std::vector<DirectoryEntry> directory(uint32_t offset)
        {
            const char* what = offset == 0 ? "resource directory" : "resource subdirectory";
            const auto headerBytes = at(offset, kDirectoryHeaderSize, what);
            if (!headerBytes)
                return {};
            ByteReader header(*headerBytes);
            header.skip(12); // characteristics, time stamp, version
            const uint64_t count = uint64_t(header.u16()) + header.u16();
            if (!spend(kDirectoryHeaderSize + count * kDirectoryEntrySize))
                return {};
            const auto entryBytes
                = at(uint64_t(offset) + kDirectoryHeaderSize, count * kDirectoryEntrySize, what);
            if (!entryBytes)
                return {};
            ByteReader in(*entryBytes);
            std::vector<DirectoryEntry> entries;
            entries.reserve(count);
            for (uint64_t i = 0; i < count; ++i) {
                const uint32_t name = in.u32();
                entries.push_back({ name, in.u32() });
            }
            return entries;
        }

        std::optional<ResourceName> nameOf(uint32_t field)
        {
            if (!(field & kHighBit))
                return field <= 0xFFFF ? std::optional<ResourceName>(quint16(field)) : std::nullopt;
            const uint64_t offset = field & ~kHighBit;
            const auto lengthBytes = at(offset, 2, "resource name");
            if (!lengthBytes)
                return std::nullopt;
            const uint64_t length = ByteReader(*lengthBytes).u16();
            const auto textBytes
                = spend(2 * length) ? at(offset + 2, 2 * length, "resource name") : std::nullopt;
            if (!textBytes)
                return std::nullopt;
            ByteReader text(*textBytes);
            QString name(qsizetype(length), Qt::Uninitialized);
            for (uint64_t i = 0; i < length; ++i)
                name[qsizetype(i)] = QChar(text.u16());
            return name;
        }

        // The resources of a name entry: one per language whose data the file holds, in
        // the directory's order. Anything deeper than the language level is not followed.
        void addLanguages(const DirectoryEntry& entry, std::initializer_list<uint32_t> ancestors,
            std::vector<PeModule::Resource>& list)
        {
            if (!entry.isSubdirectory()
                || std::find(ancestors.begin(), ancestors.end(), entry.targetOffset()) != ancestors.end())
                return;
            auto name = nameOf(entry.name);
            if (!name)
                return;
            bool first = true;
            for (const DirectoryEntry& language : directory(entry.targetOffset())) {
                if (language.isSubdirectory() || (language.name & kHighBit))
                    continue;
                const QByteArray dataBytes
                    = at(language.target, kDataEntrySize, "resource data entry").value_or(QByteArray());
                ByteReader data(dataBytes);
                const uint64_t rva = data.u32();
                const uint64_t size = data.u32();
                if (!data.ok())
                    continue;
                const auto offset = image_.fileOffset(rva, size);
                if (!offset) {
                    noteIfBeyondEnd(rva, size, "resource data");
                    continue;
                }
                list.push_back(PeModule::Resource { *name, language.name, first, *offset, size });
                first = false;
            }
        }

        // The structures a type's names lead to lie side by side, in the order of the names:
        // their language directories, and the names' strings. Each run is read at once when
        // it is dense, instead of a read for every structure; what the walk then reads from
        // it is exactly what it would have read from the file.
        void prefetchFor(const std::vector<DirectoryEntry>& entries)
        {
            spans_.resize(typeSpans_);
            std::vector<uint32_t> directories;
            std::vector<uint64_t> names;
            for (const DirectoryEntry& entry : entries) {
                if (entry.isSubdirectory())
                    directories.push_back(entry.targetOffset());
                if (entry.name & kHighBit)
                    names.push_back(entry.name & ~kHighBit);
            }
            // A name's own directory usually lists one language; even alone, its header and
            // that language are one read instead of two.
            prefetch(
                { directories.begin(), directories.end() }, kDirectoryHeaderSize + kDirectoryEntrySize, true);
            prefetch(names, 2 + 2 * 8); // a length and a few characters each
            prefetchDataEntries(directories);
        }

        // The data entries of the languages the directories list, when the directories
        // themselves were read ahead (else planning would read them twice).
        void prefetchDataEntries(const std::vector<uint32_t>& directories)
        {
            std::vector<uint32_t> distinct = directories;
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            std::vector<uint64_t> entries;
            for (const uint32_t offset : distinct) {
                if (!isPrefetched(offset, kDirectoryHeaderSize)
                    || entries.size() >= kLargestSpan / kDataEntrySize)
                    continue;
                for (const DirectoryEntry& language : directory(offset))
                    if (!language.isSubdirectory())
                        entries.push_back(language.target);
            }
            prefetch(entries, kDataEntrySize);
        }

        // The directories of the types, kept while the types are walked.
        void prefetchTypeDirectories(const std::vector<DirectoryEntry>& types)
        {
            std::vector<uint64_t> directories;
            for (const DirectoryEntry& type : types)
                if (type.isSubdirectory())
                    directories.push_back(type.targetOffset());
            prefetch(directories, kDirectoryHeaderSize + kDirectoryEntrySize, true);
            typeSpans_ = spans_.size();
        }

        // Reads each run of the structures at the offsets in one read: a run being
        // structures at most kLargestGap apart, as structures that lie side by side are, and
        // at most kLargestSpan in all; a run of one only when asked. A failure is left to
        // the exact reads that follow, which tell it.
        void prefetch(std::vector<uint64_t> offsets, uint64_t unit, bool alone = false)
        {
            std::sort(offsets.begin(), offsets.end());
            offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
            for (size_t first = 0; first < offsets.size();) {
                size_t last = first;
                while (last + 1 < offsets.size() && offsets[last + 1] - offsets[last] <= kLargestGap
                    && offsets[last + 1] + unit - offsets[first] <= kLargestSpan)
                    ++last;
                if (last > first || alone)
                    readSpan(offsets[first], offsets[last] + unit - offsets[first]);
                first = last + 1;
            }
        }

        // A span counts against the budget as the walk's own reads do, and a type reads only
        // a few: a hostile tree of scattered pairs must not make every lookup slow.
        void readSpan(uint64_t offset, uint64_t size)
        {
            if (size == 0 || spans_.size() >= kMostSpans || isPrefetched(offset, size) || !spend(size))
                return;
            const auto fileOffset = image_.fileOffset(uint64_t(image_.resourceRva()) + offset, size);
            if (!fileOffset)
                return;
            if (auto bytes = source_.read(*fileOffset, size))
                spans_.push_back({ *fileOffset, std::move(*bytes) });
        }

        std::optional<QByteArray> fromSpans(uint64_t fileOffset, uint64_t size) const
        {
            for (const Span& span : spans_)
                if (fileOffset >= span.at && size <= uint64_t(span.bytes.size())
                    && fileOffset - span.at <= uint64_t(span.bytes.size()) - size)
                    return span.bytes.mid(qsizetype(fileOffset - span.at), qsizetype(size));
            return std::nullopt;
        }

        bool isPrefetched(uint64_t offset, uint64_t size) const
        {
            const auto fileOffset = image_.fileOffset(uint64_t(image_.resourceRva()) + offset, size);
            return fileOffset && fromSpans(*fileOffset, size);
        }

        static constexpr uint64_t kRootSpan = 256;
        static constexpr uint64_t kLargestGap = 1024;
        static constexpr uint64_t kLargestSpan = 65536;
        static constexpr size_t kMostSpans = 64;

        bool spend(uint64_t bytes)
        {
            if (bytes > budget_)
                return false;
            budget_ -= bytes;
            return true;
        }

        const ByteSource& source_;
        const PeImage& image_;
        uint64_t budget_; // bytes of entries and names still to be read
        struct Span {
            uint64_t at = 0; // in the file
            QByteArray bytes;
        };
        std::vector<Span> spans_; // read ahead: the types' directories, then the type's
        size_t typeSpans_ = 0; // how many of them are the types' directories
        QString cutShort_;
    };

} // namespace

std::unique_ptr<PeModule> PeModule::load(const QString& fileName)
{
    try {
        return fromSource(openSource(fileName));
    } catch (const EFOpenError&) {
        return nullptr;
    }
}

std::unique_ptr<PeModule> PeModule::fromBytes(QByteArray bytes)
{
    return fromSource(std::make_shared<MemorySource>(std::move(bytes)));
}

std::unique_ptr<PeModule> PeModule::fromSource(std::shared_ptr<const ByteSource> source)
{
    try {
        return read(std::move(source));
    } catch (const EReadError&) {
        return nullptr;
    }
}

std::unique_ptr<PeModule> PeModule::read(std::shared_ptr<const ByteSource> source)
{
    const DosHeader dos = readDosHeader(*source);
    return read(std::move(source), dos);
}

std::unique_ptr<PeModule> PeModule::read(std::shared_ptr<const ByteSource> source, const DosHeader& dos)
{
    const PeImage image = PeImage::read(*source, dos);
    std::map<quint16, std::vector<Resource>> resources;
    if (image.hasResources()) {
        ResourceTreeWalker walker(*source, image);
        resources = walker.walk();
        if (!walker.cutShort().isEmpty())
            throw EReadError(walker.cutShort());
    }
    return std::unique_ptr<PeModule>(new PeModule(std::move(source), image.is64Bit(), std::move(resources)));
}

PeModule::PeModule(std::shared_ptr<const ByteSource> source, bool is64Bit,
    std::map<quint16, std::vector<Resource>> resources)
    : source_(std::move(source))
    , is64Bit_(is64Bit)
    , resources_(std::move(resources))
    , handOut_(source_->size())
{
    for (const auto& [type, list] : resources_) {
        auto& numbers = numbered_[type];
        auto& names = named_[type];
        for (size_t i = 0; i < list.size(); ++i) {
            if (const auto* number = std::get_if<quint16>(&list[i].name))
                numbers.try_emplace(*number, i);
            else
                names.try_emplace(std::get<QString>(list[i].name).toCaseFolded(), i);
        }
    }
}

std::vector<ResourceName> PeModule::names(quint16 type) const
{
    std::vector<ResourceName> result;
    if (const auto it = resources_.find(type); it != resources_.end()) {
        for (const Resource& resource : it->second) {
            if (resource.firstLanguage)
                result.push_back(resource.name);
        }
    }
    return result;
}

std::vector<ResourceVariant> PeModule::variants(quint16 type) const
{
    std::vector<ResourceVariant> result;
    if (const auto it = resources_.find(type); it != resources_.end()) {
        for (const Resource& resource : it->second)
            result.push_back({ resource.name, resource.language });
    }
    return result;
}

std::optional<size_t> PeModule::firstOf(quint16 type, const ResourceName& name) const
{
    if (!resources_.contains(type))
        return std::nullopt;
    if (const auto* number = std::get_if<quint16>(&name)) {
        const auto& numbers = numbered_.at(type);
        const auto found = numbers.find(*number);
        return found == numbers.end() ? std::nullopt : std::optional(found->second);
    }
    // Resource names are looked up without regard to case, as Windows does.
    const auto& names = named_.at(type);
    const auto found = names.find(std::get<QString>(name).toCaseFolded());
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

const PeModule::Resource* PeModule::inLanguage(
    quint16 type, const ResourceName& name, std::optional<quint32> language) const
{
    const auto first = firstOf(type, name);
    if (!first)
        return nullptr;
    // The languages of the name entry follow its first one.
    const std::vector<Resource>& list = resources_.at(type);
    for (size_t i = *first; language && i < list.size() && (i == *first || !list[i].firstLanguage); ++i) {
        if (list[i].language == *language)
            return &list[i];
    }
    return &list[*first];
}

std::optional<QByteArray> PeModule::find(quint16 type, const ResourceName& name) const
{
    return readPlace(place(type, name));
}

std::optional<QByteArray> PeModule::findInLanguage(
    quint16 type, const ResourceName& name, quint32 language) const
{
    return readPlace(placeInLanguage(type, name, language));
}

std::optional<ByteRange> PeModule::place(quint16 type, const ResourceName& name) const
{
    return placeOf(type, name, std::nullopt);
}

std::optional<ByteRange> PeModule::placeInLanguage(
    quint16 type, const ResourceName& name, quint32 language) const
{
    return placeOf(type, name, language);
}

std::optional<ByteRange> PeModule::placeOf(
    quint16 type, const ResourceName& name, std::optional<quint32> language) const
{
    const Resource* resource = inLanguage(type, name, language);
    if (!resource)
        return std::nullopt;
    // Groups may name one large picture thousands of times; what they name stops at a
    // few times the file's size, so using every picture stays linear in the file.
    if (!handOut_.spend(resource->size))
        throw EResourceOveruse(
            QStringLiteral("The module's icon groups name its pictures more often than its size allows."));
    return ByteRange { source_, resource->offset, resource->size };
}

std::optional<QByteArray> PeModule::readPlace(const std::optional<ByteRange>& place)
{
    if (!place)
        return std::nullopt;
    auto bytes = place->read();
    if (!bytes)
        throw EReadError(QStringLiteral("The module was cut short after it was opened."));
    return bytes;
}

} // namespace emblo
