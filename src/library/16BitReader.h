#pragma once

#include "library/CursorGroups.h"
#include "library/ICL16Icon.h"
#include "library/ICLReader.h"
#include "library/NeResourceEntry.h"
#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/DosHeader.h"
#include "platform/HandOutBudget.h"

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <vector>

namespace emblo {

// Reads the icons of a 16-bit Windows module (NE): programs, DLLs and .icl icon
// libraries. Every RT_GROUP_ICON resource becomes one TICL16Icon, named from the
// names area when it holds exactly one name per group, otherwise "<file> 001" and
// so on. Every read is checked against the file; any fault makes Load return false.
// Only the headers, the tables and the group directories are read: each picture
// stays in the file, which the icons keep open, until it is used.
class T16BitReader : public TICLReader {
public:
    // Opens the file now; throws EFOpenError "Cannot open file %s".
    explicit T16BitReader(QString fileName);
    // The same over a source already open, or bytes already read; the file name only
    // gives the generated names and messages.
    T16BitReader(QString fileName, std::shared_ptr<const ByteSource> source);
    // The same for a module whose DOS header has been read already (openModule).
    T16BitReader(QString fileName, std::shared_ptr<const ByteSource> source, const DosHeader& dos);
    T16BitReader(QString fileName, QByteArray bytes);

    bool Load() override;

    // The number of icon groups that Load would read, or 0 when the file's header or
    // resource table do not read.
    static int CountGroups(const std::shared_ptr<const ByteSource>& source);
    static int CountGroups(const QByteArray& bytes);

    // True for a sound 16-bit module that simply holds no icon group: it has no resource
    // table, or its table reads to the end without an RT_GROUP_ICON block.
    static bool HoldsNoIconGroups(const std::shared_ptr<const ByteSource>& source);
    static bool HoldsNoIconGroups(const QByteArray& bytes);

    // The module's cursor groups (RT_GROUP_CURSOR, with their RT_CURSOR pictures and each
    // image's hotspot) in the resource table's order, named by number or by the table's
    // text; a group cut short or naming an absent cursor is left out and described in
    // problems. Reads the header and the table anew, apart from Load, whose icons it
    // leaves as they are. Throws EICLReadError when they do not read, and
    // EResourceOveruse when the groups name more than the file's size allows; a module
    // without a resource table holds no cursors.
    std::vector<CursorGroup> ReadCursorGroups(QStringList& problems);

    const QString& BaseName() const { return baseName_; }
    // Why the last Load returned false; empty after a successful one.
    const QString& ErrorMessage() const { return errorMessage_; }

private:
    enum class Kind { Group, Icon };

    void ReadModuleHeader();
    void ReadResourceTable();
    void ReadTypeBlocks();
    void ReadTypeInfo(uint16_t typeId);
    void ReadNames();
    // The table that keeps the entries of the type; nullptr for a type that is skipped.
    std::optional<std::vector<TResourceEntry>>* KeptEntries(uint16_t typeId);
    // A number for an integer ID, else the text at the offset the ID gives in the table.
    ResourceName EntryName(const TResourceEntry& entry, ByteReader& in) const;
    std::unique_ptr<TICL16Icon> LoadGroup(int index);
    void AddImage(TICL16Icon& icon, const TGroupIconDirEntry& entry);
    int FindIconEntry(uint16_t id);
    // Where the resource lies, with its fill; its start is checked against the file and
    // the budget.
    ByteRange PlaceOf(int index, Kind kind);
    // Throws unless the first `used` bytes of the place (all of it when shorter) are in the file.
    void RequireInFile(const ByteRange& place, uint64_t used) const;
    QString GeneratedName(int index) const;
    // Throws why [offset, offset + count) is not in the file, giving both.
    [[noreturn]] void ThrowBeyondTheEnd(uint64_t offset, uint64_t count) const;
    // Where the first icon or group resource starts; the file's size when there is none.
    uint64_t FirstResourceOffset() const;

    // Throws when the last reads ran past the end of the file.
    void ExpectRead() const;

    std::shared_ptr<const ByteSource> source_;
    std::optional<DosHeader> dos_;
    ByteReader in_;
    ByteReader groups_; // reads the group directories, which follow one another
    QString baseName_;
    uint16_t alignShift_ = 0;
    uint32_t headerOffset_ = 0;
    uint64_t resourceTableOffset_ = 0;
    uint64_t namesTableOffset_ = 0;
    uint16_t iconCount_ = 0;
    uint16_t groupCount_ = 0;
    bool noResources_ = false; // the header says the module has no resource table
    std::optional<std::vector<TResourceEntry>> iconEntries_;
    std::optional<std::vector<TResourceEntry>> groupEntries_;
    bool keepCursors_ = false; // set while ReadCursorGroups reads the table
    std::optional<std::vector<TResourceEntry>> cursorEntries_;
    std::optional<std::vector<TResourceEntry>> cursorGroupEntries_;
    QStringList names_;
    std::vector<int> iconIndex_; // icon ID -> lowest entry index with it, or -1
    HandOutBudget bytesNamed_ { 0 }; // resource bytes the groups of this load name
    QString errorMessage_;
};

} // namespace emblo
