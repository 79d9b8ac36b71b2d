/*
 * Default answers for a module without languages or file positions: they are built on the virtual
 * names and find, so a subclass that has either overrides them.
 */
#include "ResourceModule.h"

namespace emblo {

std::vector<ResourceVariant> ResourceModule::variants(quint16 type) const
{
    std::vector<ResourceVariant> result;
    // names returns a fresh vector, so its elements can be moved from.
    for (ResourceName& name : names(type))
        result.push_back({ std::move(name), 0 });
    return result;
}

std::optional<QByteArray> ResourceModule::findInLanguage(
    quint16 type, const ResourceName& name, quint32) const
{
    return find(type, name);
}

std::optional<ByteRange> ResourceModule::place(quint16 type, const ResourceName& name) const
{
    std::optional<QByteArray> bytes = find(type, name);
    if (!bytes)
        return std::nullopt;
    return ByteRange::inMemory(std::move(*bytes));
}

std::optional<ByteRange> ResourceModule::placeInLanguage(
    quint16 type, const ResourceName& name, quint32) const
{
    // Calls the virtual place, so a subclass overriding only that is followed here too.
    return place(type, name);
}

QString resourceNameText(const ResourceName& name)
{
    if (const auto* number = std::get_if<quint16>(&name))
        return QString::number(*number);
    return std::get<QString>(name);
}

} // namespace emblo
