#pragma once

#include "ByteSource.h"
#include "HandOutBudget.h"
#include "ResourceModule.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <unordered_map>

namespace emblo {

struct DosHeader;

// The resources of a 32-bit or 64-bit Windows module (PE32 or PE32+), read from the
// file's bytes alone: nothing is executed, relocated or bound. The resource tree is
// walked once when the module is made; every offset, count and size in it is
// checked against the file, and whatever does not fit is left out as if absent,
// except what the sections place beyond the end of a file cut short: a module missing
// its end is refused, never read as one without those resources.
class PeModule : public ResourceModule {
public:
    // The module in the file, read once; nullptr when the file cannot be read or is
    // not a PE image (no "MZ", no "PE" signature, a cut-short header or section table).
    static std::unique_ptr<PeModule> load(const QString& fileName);
    // The same over bytes already in memory.
    static std::unique_ptr<PeModule> fromBytes(QByteArray bytes);
    // The same over a source, which the module keeps: only the headers and the resource
    // tree are read now, each resource's bytes when it is asked for.
    static std::unique_ptr<PeModule> fromSource(std::shared_ptr<const ByteSource> source);
    // fromSource that says why: throws EReadError with a sentence that gives the offset
    // and what was expected there, such as a resource directory that lies beyond the end
    // of a file cut short.
    static std::unique_ptr<PeModule> read(std::shared_ptr<const ByteSource> source);
    // The same for a module whose DOS header has been read already (openModule).
    static std::unique_ptr<PeModule> read(std::shared_ptr<const ByteSource> source, const DosHeader& dos);

    bool is64Bit() const { return is64Bit_; }

    std::vector<ResourceName> names(quint16 type) const override;
    // Throws EResourceOveruse once the bytes handed out add up to several times the file,
    // and EReadError when the file no longer holds the resource (cut short since).
    std::optional<QByteArray> find(quint16 type, const ResourceName& name) const override;
    std::vector<ResourceVariant> variants(quint16 type) const override;
    std::optional<QByteArray> findInLanguage(
        quint16 type, const ResourceName& name, quint32 language) const override;
    // The places count against the same budget as the bytes handed out; nothing is read.
    std::optional<ByteRange> place(quint16 type, const ResourceName& name) const override;
    std::optional<ByteRange> placeInLanguage(
        quint16 type, const ResourceName& name, quint32 language) const override;

    // Where one resource's bytes in one language lie in the file; already checked
    // against its size. The languages of one name entry follow one another.
    struct Resource {
        ResourceName name;
        quint32 language = 0;
        bool firstLanguage = true; // the first of its name entry's languages
        quint64 offset = 0;
        quint64 size = 0;
    };

private:
    PeModule(std::shared_ptr<const ByteSource> source, bool is64Bit,
        std::map<quint16, std::vector<Resource>> resources);

    std::shared_ptr<const ByteSource> source_;
    bool is64Bit_ = false;
    std::map<quint16, std::vector<Resource>> resources_;
    // Type -> number -> the first resource of that type with that number: modules with
    // thousands of pictures are read by number, and a scan per picture would be quadratic.
    std::map<quint16, std::unordered_map<quint16, size_t>> numbered_;
    // The same for names, case-folded: a module may name thousands of groups.
    std::map<quint16, std::map<QString, size_t>> named_;
    mutable HandOutBudget handOut_;

    // Where the resource lies in the language given, else in its first language.
    std::optional<ByteRange> placeOf(
        quint16 type, const ResourceName& name, std::optional<quint32> language) const;
    const Resource* inLanguage(quint16 type, const ResourceName& name, std::optional<quint32> language) const;
    static std::optional<QByteArray> readPlace(const std::optional<ByteRange>& place);
    // Index of the first resource of the type with the name; nullopt when there is none.
    std::optional<size_t> firstOf(quint16 type, const ResourceName& name) const;
};

} // namespace emblo
