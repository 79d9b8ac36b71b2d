#pragma once

#include "library/ICLReader.h"

namespace emblo {

class ResourceModule;

// Reads the icon groups of a 32-bit or 64-bit Windows module, or the program's own
// groups: one TAdvancedIcon per RT_GROUP_ICON resource, in the module's directory
// order, named after the resource ("MAINICON", or "7" for a number).
class T32BitReader : public TICLReader {
public:
    using TICLReader::TICLReader;

    // False only when the file cannot be read as a PE module; a module without icon
    // groups gives true and no icons. A group entry naming an absent icon resource
    // throws EResNotFound "Resource %s not found".
    bool Load() override;
    // The program's own icon groups; always true.
    bool LoadOwnModule();
    // The icon groups of any resource module.
    void LoadModule(const ResourceModule& module);

private:
    void AddGroupIcon(const ResourceModule& module, const ResourceName& name);
};

} // namespace emblo
