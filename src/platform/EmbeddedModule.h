#pragma once

#include "ResourceModule.h"

#include <map>
#include <utility>

namespace emblo {

// Icon groups kept as .ico files, served the way a Windows module serves its icon
// groups: one RT_GROUP_ICON directory per file, named after the file, whose entries
// name RT_ICON resources numbered from 1 across all groups. Names are listed in the
// order a module's directory keeps named resources (sorted by name).
class EmbeddedModule : public ResourceModule {
public:
    // Each pair: a group name and the whole .ico file. A file whose directory or
    // pictures do not fit its bytes is left out.
    explicit EmbeddedModule(const std::vector<std::pair<QString, QByteArray>>& iconFiles);

    // Every .ico file in a folder (a Qt resource folder such as ":/emblo/icons"),
    // named by its base name.
    static EmbeddedModule fromFolder(const QString& folder);

    // The program's own icon groups, compiled in by the `resources` library.
    static const EmbeddedModule& own();

    std::vector<ResourceName> names(quint16 type) const override;
    std::optional<QByteArray> find(quint16 type, const ResourceName& name) const override;

private:
    bool addGroup(const QString& name, const QByteArray& ico);

    std::map<QString, QByteArray> groups_;
    std::map<quint16, QByteArray> icons_;
};

// Where the program's own icon groups are compiled in, and its own icon (the window
// icon before the first composition).
inline const char* const kOwnIconsFolder = ":/emblo/icons";
inline const char* const kOwnMainIcon = ":/emblo/icons/MAINICON.ico";

} // namespace emblo
