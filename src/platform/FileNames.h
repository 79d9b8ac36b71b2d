#pragma once

#include <QByteArray>
#include <QString>

namespace emblo {

// File names are bytes to the system, mostly but not always UTF-8 (a Latin-1 "caf\xE9.ico"
// from an old archive). Qt's own conversion turns the bytes that are not UTF-8 into U+FFFD,
// which names another file, so names are carried as text without loss: valid UTF-8 decodes
// as usual, and each byte of an invalid sequence becomes the lone low surrogate
// U+DC80 + byte, which no decoded text holds (the convention of Python's os.fsdecode).
// bytesOfFileName(fileNameFromBytes(b)) == b for every byte string without NUL.
QString fileNameFromBytes(const QByteArray& bytes);
QByteArray bytesOfFileName(const QString& name);

// The text as a person reads it: each byte that is not text shown as \xE9, so a message
// names the file as a terminal or a directory listing shows it.
QString readableFileName(const QString& text);

// Whether Qt's own file classes (QFile, QSaveFile, QFileInfo) reach the file of this name:
// not when it holds bytes that are not text, nor when it is longer than the system takes
// a path to be.
bool qtReachesFileName(const QString& name);

} // namespace emblo
