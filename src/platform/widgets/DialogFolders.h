#pragma once

#include <QString>

namespace emblo {

struct FileDialogOptions;

// Where file dialogs start: the folder each kind of file was last read from or written to,
// kept in the settings file (section "Folders").

// The settings file that keeps each kind's last folder; empty, the default, remembers nothing.
void setFolderMemoryFile(const QString& iniFileName);
// The kind's last folder, when it is still a folder a dialog may start in; empty otherwise.
QString rememberedFolder(const QString& kind);
// Remembers the folder of a file that a command chose in a dialog with these options and
// then read or wrote. Call it only once that succeeded: a save or load that failed must
// not send the next dialogs to where it failed.
void rememberFolderOf(const FileDialogOptions& options, const QString& fileName);

// The folder a dialog with these options starts in: the kind's remembered folder, else the
// one the options name. Empty leaves it to the dialog.
QString startFolder(const FileDialogOptions& options);

} // namespace emblo
