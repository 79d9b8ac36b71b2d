#pragma once

#include <QByteArray>
#include <QString>

namespace emblo {

enum class FlushFirst { Yes, No };

// Replaces the file with the bytes in one step: a new file beside it, renamed over it, so
// the old file or the whole new one is there at every moment. An existing file's
// permissions are kept; a new one gets the usual ones less the umask. Reaches every name
// (bytes that are not text, paths longer than PATH_MAX). Returns 0, or the system's error
// number of the step that failed; the new file is removed then.
int replaceAtomically(const QString& name, const QByteArray& bytes, FlushFirst flush);

// Writes all bytes to the descriptor; false with errno set when they could not be.
bool writeAllBytes(int descriptor, const QByteArray& bytes);

} // namespace emblo
