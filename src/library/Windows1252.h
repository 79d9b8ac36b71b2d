#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace emblo {

// Names in 16-bit modules and .icl files are single-byte Windows-1252 text.
// Every byte decodes (the five bytes the code page leaves undefined become the C1
// control characters of the same value, as Windows does).
QString fromWindows1252(const QByteArray& bytes);
// nullopt when the text holds a character the code page cannot hold.
std::optional<QByteArray> toWindows1252(const QString& text);

} // namespace emblo
