#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace emblo {

// How a settings file's bytes were written, so that a write keeps to it.
enum class IniEncoding {
    Utf8,
    Utf8WithBom,
    Latin1, // not UTF-8 (an old ANSI file, or junk): kept byte for byte
    Latin1WithBom, // the same after a UTF-8 mark, which stays a mark
    Utf16LE, // with its byte order mark
    Utf16BE,
};

// One line of a settings file and the break that ended it: files edited by hand on
// different systems mix "\r\n" and "\n", and each line keeps its own.
struct IniLine {
    QString text;
    QString lineBreak; // empty only for a last line that has none

    friend bool operator==(const IniLine&, const IniLine&) = default;
};

// A settings file as lines, with its encoding and its line break.
struct IniText {
    QList<IniLine> lines; // a final break leaves no empty line
    IniEncoding encoding = IniEncoding::Utf8;
    QString lineBreak = QStringLiteral("\n"); // the file's first break, for lines added to it
    // Half a UTF-16 code unit at the end of a UTF-16 file: kept, and written last.
    QByteArray tail;
};

// Reads the bytes: a byte order mark says UTF-8 or UTF-16 (either order); without
// one, text that is UTF-8 both ways is UTF-8, anything else Latin-1. A UTF-16 mark
// decides even when a byte is left over, so that a write which changes the count's
// parity cannot turn the file into another encoding. Lines break at
// "\r\n" or "\n", or at "\r" in a file that has no "\n" at all.
IniText decodeIniText(const QByteArray& bytes);

// The bytes of the lines in the text's encoding, each followed by its own line break
// (a line without one that is no longer last gets the file's); lines untouched since
// decodeIniText come back byte for byte.
QByteArray encodeIniText(const IniText& text);

} // namespace emblo
