// INI files: the settings reader over any bytes, and the writer's round trip: a key
// written reads back with its value, and every other line keeps its bytes (line
// breaks aside, which follow the file's own).

#include "FuzzSupport.h"

#include "platform/IniFile.h"
#include "platform/Streams.h"

#include <QHash>

using namespace emblo;

namespace {

const QString kSection = QStringLiteral("EWindow");
const QString kKey = QStringLiteral("Left");

// The file's lines as text, told apart by the file's own breaks: "\n" (carriage
// returns before it belong to the break), or "\r" in a file without "\n". A byte
// order mark says UTF-16 or UTF-8; any other file is compared byte for byte.
QList<QString> linesOf(const QByteArray& bytes)
{
    QString text;
    // A byte left over after the last whole code unit is not text.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (utf16) {
        const bool big = bytes.startsWith("\xFE\xFF");
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
            text += QChar(big ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
        }
    } else {
        text = QString::fromLatin1(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    }
    const bool carriageReturnsOnly = !text.contains(u'\n');
    QList<QString> lines = text.split(carriageReturnsOnly ? u'\r' : u'\n');
    if (!carriageReturnsOnly)
        for (QString& line : lines)
            while (line.endsWith(u'\r'))
                line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines of one list that the other lacks, counting repeats; linear, for files of
// hundreds of thousands of lines.
QList<QString> missingFrom(const QList<QString>& lines, const QList<QString>& others)
{
    QHash<QString, qsizetype> available;
    for (const QString& line : others)
        ++available[line];
    QList<QString> missing;
    for (const QString& line : lines) {
        auto it = available.find(line);
        if (it != available.end() && it.value() > 0)
            --it.value();
        else
            missing.append(line);
    }
    return missing;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray before = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeInput(before, QStringLiteral(".ini"));
    TIniFile ini(path);
    for (const char* key : { "Left", "Top", "Width" }) {
        ini.ReadString(kSection, QString::fromLatin1(key), QString());
        ini.ReadInteger(kSection, QString::fromLatin1(key), 0);
        ini.ReadBool(kSection, QString::fromLatin1(key), false);
    }

    const int written = size > 0 ? int(data[0]) * 1000 - 70000 : 7;
    ini.WriteInteger(kSection, kKey, written);

    FUZZ_CHECK(TIniFile(path).ReadInteger(kSection, kKey, written + 1) == written);
    const QList<QString> after = linesOf(ReadWholeFile(path));
    FUZZ_CHECK(missingFrom(linesOf(before), after).size() <= 1); // at most the key's old line
    // The key keeps its spelling from the file; a new section comes with a blank line.
    const QList<QString> allowed
        = { QStringLiteral("left=%1").arg(written), QStringLiteral("[ewindow]"), QString() };
    for (const QString& line : missingFrom(after, linesOf(before)))
        if (!allowed.contains(line.toLower()))
            fuzz::fail(("a line the write did not make: " + line.toUtf8().toPercentEncoding()).constData());
    return 0;
}
