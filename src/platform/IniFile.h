#pragma once

#include "platform/Exception.h"
#include "platform/IniText.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace emblo {

// Raised when an INI file cannot be stored.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// A small INI file: "[Section]" headers and "Key=Value" lines. Section and key names
// are compared without regard to case. Every write stores the whole file at once
// (atomically), keeping all other lines exactly as they were, so a failed write leaves
// the old file whole, and in the file's own encoding and line breaks. A missing or
// unreadable file reads as empty; so does a name that is no settings file (a device,
// a pipe, a folder, a file of megabytes), which is then never written over either.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // "0x"/"0X" followed by hex digits is hexadecimal, anything else decimal; text that is
    // not an integer of 32 bits gives the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Throws EIniFileException "Unable to write to <file>" when the file cannot be stored.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

private:
    struct Position {
        qsizetype sectionLine = -1; // index of the "[Section]" line, -1 when missing
        qsizetype keyLine = -1; // index of the key's line, -1 when missing
        qsizetype lastLineOfSection = -1; // last non-empty line of the section
    };

    Position find(const QString& section, const QString& key) const;
    IniLine newLine(const QString& text) const;
    void store() const;

    QString fileName_;
    bool replaceable_ = true; // false when the name holds something that is no settings file
    QList<IniLine> lines_;
    // Written back as the file was: its encoding and its line break.
    IniEncoding encoding_ = IniEncoding::Utf8;
    QString lineBreak_ = QStringLiteral("\n");
    QByteArray tail_; // half a UTF-16 code unit after the text
};

// The integer rule of the settings file, usable on its own.
std::optional<int> parseIniInteger(const QString& text);

} // namespace emblo
