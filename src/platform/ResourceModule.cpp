#include "ResourceModule.h"

namespace emblo {

QString resourceNameText(const ResourceName& name)
{
    if (const auto* number = std::get_if<quint16>(&name))
        return QString::number(*number);
    return std::get<QString>(name);
}

} // namespace emblo
