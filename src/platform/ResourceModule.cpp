#include "ResourceModule.h"

namespace emblo {

std::vector<ResourceVariant> ResourceModule::variants(quint16 type) const
{
    std::vector<ResourceVariant> result;
    for (ResourceName& name : names(type))
        result.push_back({ std::move(name), 0 });
    return result;
}

std::optional<QByteArray> ResourceModule::findInLanguage(quint16 type, const ResourceName& name, quint32) const
{
    return find(type, name);
}

QString resourceNameText(const ResourceName& name)
{
    if (const auto* number = std::get_if<quint16>(&name))
        return QString::number(*number);
    return std::get<QString>(name);
}

} // namespace emblo
