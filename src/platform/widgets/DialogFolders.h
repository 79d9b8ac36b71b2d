#pragma once

#include <QString>

namespace emblo {

struct FileDialogOptions;

// Where file dialogs start: the folder each kind of file was last read from or written to,
// kept in the settings file (section "Folders"), and never a folder of the system's own
// files, where a dialog may hang reading what it lists.

// The settings file that keeps each kind's last folder; empty, the default, remembers nothing.
void setFolderMemoryFile(const QString& iniFileName);
// The kind's last folder, when it is still a folder a dialog may start in; empty otherwise.
QString rememberedFolder(const QString& kind);
// Remembers the folder of a file that a command chose in a dialog with these options and
// then read or wrote. Call it only once that succeeded: a save or load that failed must
// not send the next dialogs to where it failed.
void rememberFolderOf(const FileDialogOptions& options, const QString& fileName);

// /proc, /sys or /dev, or a folder below them, also when reached through a link.
bool isSystemFolder(const QString& folder);
// The folder a dialog with these options starts in: the kind's remembered folder, else the
// one the options name; the home folder in place of a system folder. Empty leaves it to the
// dialog, unless the current folder is a system folder.
QString startFolder(const FileDialogOptions& options);
// The folder, or the home folder in its place when it is a system folder.
QString usableStartFolder(const QString& folder);

} // namespace emblo
