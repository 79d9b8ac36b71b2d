#pragma once

#include <QStringList>

namespace emblo {

class TEmbloF;
class TEmbloLibF;

// Opens files from the command line or dropped from the desktop: .ico and .bmp files in the
// editor, every other file (programs, DLLs, .icl libraries) in the library window. Each
// window holds one document, so the first file of each kind is opened and the others are
// named in a message. A file that cannot be opened gives the menu command's message.
// However many names there are, a message lists a few and counts the rest, so that it
// fits on the screen.
void OpenFiles(TEmbloF& editor, TEmbloLibF& library, const QStringList& fileNames);

// Files dropped on either window open as on the command line.
void OpenDroppedFiles(TEmbloF& editor, TEmbloLibF& library);

} // namespace emblo
