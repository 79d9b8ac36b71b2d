#pragma once

#include <QString>

namespace emblo {

// Throws Exception saying why the file cannot be read: a folder, no such file, no
// permission, or what the system reported. Returns when it opens for reading.
void requireReadableFile(const QString& path);

} // namespace emblo
