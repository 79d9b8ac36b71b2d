#pragma once

#include "ByteSource.h"
#include "Exception.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace emblo {

// Resource types this program reads.
inline constexpr quint16 RT_ICON = 3;
inline constexpr quint16 RT_GROUP_ICON = 14;
inline constexpr quint16 RT_CURSOR = 1;
inline constexpr quint16 RT_GROUP_CURSOR = 12;

// A resource that a module lacks: "Resource %s not found".
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A resource is named by text or by number; the variant's type tells which.
using ResourceName = std::variant<QString, quint16>;

// One resource in one language, as a module's directory lists it.
struct ResourceVariant {
    ResourceName name;
    quint32 language = 0;
};

// The resources of a module: a program file's resource directory or the program's
// own embedded icon groups. Implementations never hand out bytes beyond the module.
class ResourceModule {
public:
    virtual ~ResourceModule() = default;

    // Every resource of the type, in the order of the module's directory; a resource
    // held in several languages is named once.
    virtual std::vector<ResourceName> names(quint16 type) const = 0;

    // The bytes of one resource (its first language), or nullopt when the module has
    // no such resource.
    virtual std::optional<QByteArray> find(quint16 type, const ResourceName& name) const = 0;

    // Every resource of the type in every language, in directory order. A module without
    // languages gives each name once, with language 0.
    virtual std::vector<ResourceVariant> variants(quint16 type) const;

    // The bytes of a resource in the language; in its first language when the module
    // does not hold it in that one.
    virtual std::optional<QByteArray> findInLanguage(
        quint16 type, const ResourceName& name, quint32 language) const;

    // Where the bytes find would give lie, for readers that keep pictures in the file
    // and read them when they are used. Modules held in memory give the bytes themselves.
    virtual std::optional<ByteRange> place(quint16 type, const ResourceName& name) const;
    virtual std::optional<ByteRange> placeInLanguage(
        quint16 type, const ResourceName& name, quint32 language) const;
};

// A module seen in one language: what is found is found in that language where the
// module holds it, so a group in one language gets its pictures in the same language.
class LanguageView : public ResourceModule {
public:
    LanguageView(const ResourceModule& module, quint32 language)
        : module_(module)
        , language_(language)
    {
    }

    std::vector<ResourceName> names(quint16 type) const override { return module_.names(type); }
    std::optional<QByteArray> find(quint16 type, const ResourceName& name) const override
    {
        return module_.findInLanguage(type, name, language_);
    }
    std::optional<ByteRange> place(quint16 type, const ResourceName& name) const override
    {
        return module_.placeInLanguage(type, name, language_);
    }

private:
    const ResourceModule& module_;
    quint32 language_;
};

// The name as messages and lists show it: "MAINICON", or "7" for a number.
QString resourceNameText(const ResourceName& name);

} // namespace emblo
