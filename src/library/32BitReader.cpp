/*
 * Turns the icon groups of a PE module into named icons. Load takes the given source or opens the
 * file, parses it and passes the module to LoadModule, which LoadOwnModule also calls for the
 * program's own resources. LoadModule lists the groups and AddGroupIcon builds an icon from each.
 * A module that cannot be parsed gives false and a message, while errors in its resources leave as
 * exceptions unless SkipBrokenGroups turns them into Problems.
 */
#include "32BitReader.h"

#include "platform/EmbeddedModule.h"
#include "platform/PeModule.h"

namespace emblo {

bool T32BitReader::Load()
{
    errorMessage_.clear();
    std::unique_ptr<PeModule> module;
    try {
        // source is a copy of the shared pointer, so moving it on leaves source_ set for another
        // Load.
        auto source = source_ ? source_ : openSource(FileName);
        module = dos_ ? PeModule::read(std::move(source), *dos_) : PeModule::read(std::move(source));
    } catch (const EReadError& error) {
        errorMessage_ = error.message();
        return false;
    } catch (const EFOpenError& error) {
        errorMessage_ = error.message();
        return false;
    }
    Is64Bit = module->is64Bit();
    try {
        LoadModule(*module);
        if (ReadCursors)
            Cursors = readCursorGroups(*module, CursorProblems);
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
    if (!EveryLanguage) {
        for (const ResourceName& name : module.names(RT_GROUP_ICON))
            AddGroupIcon(module, name);
        return;
    }
    // A language is recorded only when its icon was added, so one index serves Icons and Languages
    // even after a group is skipped.
    for (const ResourceVariant& group : module.variants(RT_GROUP_ICON)) {
        if (AddGroupIcon(LanguageView(module, group.language), group.name))
            Languages.push_back(group.language);
    }
}

bool T32BitReader::AddGroupIcon(const ResourceModule& module, const ResourceName& name)
{
    auto icon = std::make_unique<TAdvancedIcon>();
    // A group whose header is not an icon's still becomes an icon, without images.
    try {
        icon->LoadFromResource(module, name);
    } catch (const EResNotFound& error) {
        if (!SkipBrokenGroups)
            throw;
        Problems
            << QStringLiteral("icon \"%1\" was left out: %2.").arg(resourceNameText(name), error.message());
        return false;
    } catch (const EResourceOveruse&) {
        throw; // the module as a whole names too much; no group is to blame
    } catch (const EReadError&) {
        if (!SkipBrokenGroups)
            throw;
        Problems << QStringLiteral("icon \"%1\" was left out: its group is cut short.")
                        .arg(resourceNameText(name));
        return false;
    }
    // Reached only when the whole group has loaded, so a group that threw leaves no entry behind.
    Icons.push_back({ resourceNameText(name), std::move(icon) });
    return true;
}

} // namespace emblo
