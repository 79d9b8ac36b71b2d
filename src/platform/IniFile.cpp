#include "platform/IniFile.h"

#include "platform/ByteSource.h"
#include "platform/IniText.h"
#include "platform/Streams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace emblo {

namespace {

    bool isSectionHeader(const QString& trimmed)
    {
        return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
    }

    QString sectionName(const QString& trimmed)
    {
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    }

    bool isComment(const QString& trimmed)
    {
        return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
    }

    // The key of a "Key=Value" line, or an empty string for any other line.
    QString keyOf(const QString& line)
    {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || isComment(trimmed) || isSectionHeader(trimmed))
            return {};
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return {};
        return line.left(equals).trimmed();
    }

    QString valueOf(const QString& line)
    {
        return line.mid(line.indexOf(u'=') + 1).trimmed();
    }

    bool sameName(const QString& a, const QString& b)
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }

    // A settings file holds a few lines; a larger one is something else, and reading it
    // would cost memory out of all proportion (each line is kept apart).
    constexpr uint64_t kLargestSettingsFile = 2 * 1024 * 1024;

    // The bytes of a regular file of a settings file's size; empty for a missing or
    // unreadable one, nothing for a device, a pipe, a folder or a file far too large.
    std::optional<QByteArray> readSettingsBytes(const QString& fileName)
    {
        std::shared_ptr<const ByteSource> source;
        try {
            source = openSource(fileName);
        } catch (const ENotRegularFile&) {
            return std::nullopt;
        } catch (const EFOpenError&) {
            return QByteArray();
        }
        if (source->size() > kLargestSettingsFile)
            return std::nullopt;
        return source->read(0, source->size()).value_or(QByteArray());
    }

} // namespace

std::optional<int> parseIniInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    qlonglong value = 0;
    if (trimmed.size() > 2
        && (trimmed.startsWith(QLatin1String("0x")) || trimmed.startsWith(QLatin1String("0X")))) {
        const QString digits = trimmed.mid(2);
        // toLongLong would accept a sign here; a hexadecimal value is digits only.
        if (digits.startsWith(u'+') || digits.startsWith(u'-'))
            return std::nullopt;
        value = digits.toLongLong(&ok, 16);
    } else {
        value = trimmed.toLongLong(&ok, 10);
    }
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

TIniFile::TIniFile(QString fileName)
    : fileName_(std::move(fileName))
{
    std::optional<QByteArray> bytes = readSettingsBytes(fileName_);
    if (!bytes) {
        // Not a settings file: a device, or something far too large to be one.
        replaceable_ = false;
        return;
    }
    IniText text = decodeIniText(*bytes);
    lines_ = std::move(text.lines);
    encoding_ = text.encoding;
    lineBreak_ = text.lineBreak;
    tail_ = text.tail;
}

TIniFile::Position TIniFile::find(const QString& section, const QString& key) const
{
    Position position;
    bool inSection = false;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString trimmed = lines_[i].text.trimmed();
        if (isSectionHeader(trimmed)) {
            if (inSection)
                break;
            inSection = sameName(sectionName(trimmed), section);
            if (inSection) {
                position.sectionLine = i;
                position.lastLineOfSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trimmed.isEmpty())
            position.lastLineOfSection = i;
        if (position.keyLine < 0 && sameName(keyOf(lines_[i].text), key))
            position.keyLine = i;
    }
    return position;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Position position = find(section, key);
    if (position.keyLine < 0)
        return defaultValue;
    return valueOf(lines_[position.keyLine].text);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    return parseIniInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QList<IniLine> before = lines_;
    const Position position = find(section, key);
    if (position.keyLine >= 0) {
        // Keep the key as it is spelt in the file, and the line's own break.
        QString& line = lines_[position.keyLine].text;
        line = line.left(line.indexOf(u'=')).trimmed() + u'=' + value;
    } else if (position.sectionLine >= 0) {
        lines_.insert(position.lastLineOfSection + 1, newLine(key + u'=' + value));
    } else {
        if (!lines_.isEmpty() && !lines_.last().text.trimmed().isEmpty())
            lines_.append(newLine(QString()));
        lines_.append(newLine(u'[' + section + u']'));
        lines_.append(newLine(key + u'=' + value));
    }
    try {
        store();
    } catch (...) {
        // The file on disk was not changed; neither is the copy in memory.
        lines_ = before;
        throw;
    }
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

IniLine TIniFile::newLine(const QString& text) const
{
    return { text, lineBreak_ };
}

void TIniFile::store() const
{
    try {
        if (!replaceable_)
            throw EFCreateError(QStringLiteral("Cannot create file %1").arg(fileName_));
        SaveBytesAtomically(fileName_, encodeIniText({ lines_, encoding_, lineBreak_, tail_ }));
    } catch (const EFCreateError&) {
        throw EIniFileException(
            QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(fileName_)));
    }
}

} // namespace emblo
