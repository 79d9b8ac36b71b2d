#include "32BitReader.h"

#include "platform/EmbeddedModule.h"
#include "platform/PeModule.h"

namespace emblo {

bool T32BitReader::Load()
{
    const auto module = PeModule::load(FileName);
    if (!module)
        return false;
    try {
        LoadModule(*module);
    } catch (const EResourceOveruse&) {
        throw EResourceOveruse(
            QStringLiteral("The icon groups of %1 name its pictures more often than its size allows.")
                .arg(FileName));
    }
    return true;
}

bool T32BitReader::LoadOwnModule()
{
    LoadModule(EmbeddedModule::own());
    return true;
}

void T32BitReader::LoadModule(const ResourceModule& module)
{
    for (const ResourceName& name : module.names(RT_GROUP_ICON))
        AddGroupIcon(module, name);
}

void T32BitReader::AddGroupIcon(const ResourceModule& module, const ResourceName& name)
{
    auto icon = std::make_unique<TAdvancedIcon>();
    // A group whose header is not an icon's still becomes an icon, without images.
    icon->LoadFromResource(module, name);
    Icons.push_back({ resourceNameText(name), std::move(icon) });
}

} // namespace emblo
