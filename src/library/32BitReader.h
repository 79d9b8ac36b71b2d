#pragma once

#include "library/CursorGroups.h"
#include "library/ICLReader.h"
#include "platform/ByteSource.h"
#include "platform/DosHeader.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace emblo {

class ResourceModule;

// Reads the icon groups of a 32-bit or 64-bit Windows module, or the program's own
// groups: one TAdvancedIcon per RT_GROUP_ICON resource, in the module's directory
// order, named after the resource ("MAINICON", or "7" for a number).
class T32BitReader : public TICLReader {
public:
    using TICLReader::TICLReader;
    // Reads from a source already open (the file name is for messages).
    T32BitReader(QString fileName, std::shared_ptr<const ByteSource> source)
        : TICLReader(std::move(fileName))
        , source_(std::move(source))
    {
    }
    // The same for a module whose DOS header has been read already (openModule).
    T32BitReader(QString fileName, std::shared_ptr<const ByteSource> source, const DosHeader& dos)
        : T32BitReader(std::move(fileName), std::move(source))
    {
        dos_ = dos;
    }

    // False only when the file cannot be read as a PE module, ErrorMessage() then saying
    // where and why (a file cut short is one); a module without icon groups gives true and
    // no icons. A group entry naming an absent icon resource throws EResNotFound
    // "Resource %s not found".
    bool Load() override;
    // Why the last Load returned false, as a sentence; empty after a successful one.
    const QString& ErrorMessage() const { return errorMessage_; }
    // The program's own icon groups; always true.
    bool LoadOwnModule();
    // The icon groups of any resource module.
    void LoadModule(const ResourceModule& module);

    // Whether the module is PE32+; known after a successful Load.
    bool Is64Bit = false;
    // When set, a group held in several languages gives one icon per language, each with
    // its pictures in that language where the module has them; Languages is then in step
    // with Icons. Otherwise a group is one icon, in its first language.
    bool EveryLanguage = false;
    std::vector<quint32> Languages;
    // When set, a group naming an absent icon resource, or cut short, is left out and
    // described in Problems (one clause each) instead of ending the load.
    bool SkipBrokenGroups = false;
    QStringList Problems;
    // When set, Load also reads the cursor groups, every language apart, a broken one
    // described in CursorProblems.
    bool ReadCursors = false;
    std::vector<CursorGroup> Cursors;
    QStringList CursorProblems;

private:
    // False when the group was left out as broken.
    bool AddGroupIcon(const ResourceModule& module, const ResourceName& name);

    std::shared_ptr<const ByteSource> source_;
    std::optional<DosHeader> dos_;
    QString errorMessage_;
};

} // namespace emblo
