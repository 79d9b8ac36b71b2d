#pragma once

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

// A resource that a module lacks: "Resource %s not found".
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A resource is named by text or by number; the variant's type tells which.
using ResourceName = std::variant<QString, quint16>;

// The resources of a module: a program file's resource directory or the program's
// own embedded icon groups. Implementations never hand out bytes beyond the module.
class ResourceModule {
public:
    virtual ~ResourceModule() = default;

    // Every resource of the type, in the order of the module's directory.
    virtual std::vector<ResourceName> names(quint16 type) const = 0;

    // The bytes of one resource, or nullopt when the module has no such resource.
    virtual std::optional<QByteArray> find(quint16 type, const ResourceName& name) const = 0;
};

// The name as messages and lists show it: "MAINICON", or "7" for a number.
QString resourceNameText(const ResourceName& name);

} // namespace emblo
