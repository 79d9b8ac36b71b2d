#pragma once

#include <QString>
#include <memory>

namespace emblo {

class ByteSource;

// The regular file at the path, held open for reading. Throws Exception saying why it
// cannot be read: a folder, a device or a pipe, no such file, no permission, or what the
// system reported.
std::shared_ptr<const ByteSource> openInputFile(const QString& path);

} // namespace emblo
