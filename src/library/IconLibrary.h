#pragma once

#include "library/IconList.h"
#include "platform/ByteSource.h"

#include <QByteArray>
#include <QString>

namespace emblo {

// A named, ordered collection of icons and the file they came from: what the
// library window shows and edits.
class TIconLibrary {
public:
    static constexpr int MaxIcons = 32767;

    QString FileName; // empty until a file (or the program's own icons) loads
    TIconList Icons;

    // Replaces the icons with those of a 32-bit or 16-bit module (an .icl library is
    // a 16-bit module). Anything else, and a 16-bit file that does not read, leaves
    // the library as it was, FileName included; FileName changes only with the
    // icons. Errors of a 32-bit module's resources propagate (EResNotFound).
    void LoadFromFile(const QString& fileName);
    // LoadFromFile that says how it went: whether the icons were replaced, and if not,
    // why, as a sentence to follow one that names the file ("It holds no icon groups.").
    // Every failure is told this way, errors of the readers included; nothing is thrown.
    struct LoadOutcome {
        bool loaded = false;
        QString reason;
    };
    LoadOutcome TryLoad(const QString& fileName);
    // Replaces the icons with the program's own groups A, HELP, MAINICON and WORLD;
    // FileName becomes the program's own path.
    void LoadOwnIcons();
    // Writes every icon as a 16-bit .icl library, replacing the file in one step.
    // EICLReadError "Unable to write Iconlibrary with no icons" and "Iconlibraries
    // with more than 32767 are not possible", and the writer's own limits (images,
    // names), all before anything is written; EFCreateError when it cannot be stored.
    void SaveToFile(const QString& fileName) const;

private:
    // TryLoad that lets the readers' errors propagate, as LoadFromFile does.
    LoadOutcome Load(const QString& fileName);
};

// The kind test: true for "MZ" with "PE" or "NE" at the new-header offset (all 32
// bits of it); is32Bit tells which. Throws EFOpenError for a file that cannot be read.
bool IsModuleFile(const QString& fileName, bool& is32Bit);
bool IsModuleFile(const QByteArray& bytes, bool& is32Bit);
bool IsModuleFile(const ByteSource& source, bool& is32Bit);

} // namespace emblo
