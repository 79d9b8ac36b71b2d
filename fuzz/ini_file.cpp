// INI files: the settings reader over any bytes, and the writer's round trip: a key
// written reads back with its value, and every other line keeps its bytes (line
// breaks aside, which follow the file's own).

#include "FuzzSupport.h"

#include "platform/IniFile.h"
#include "platform/Streams.h"

using namespace emblo;

namespace {

const QString kSection = QStringLiteral("EWindow");
const QString kKey = QStringLiteral("Left");

QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        while (line.endsWith('\r')) // carriage returns at a line's end belong to its break
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines of one list that the other lacks, counting repeats.
QList<QByteArray> missingFrom(QList<QByteArray> lines, const QList<QByteArray>& others)
{
    for (const QByteArray& line : others)
        lines.removeOne(line);
    return lines;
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
    const QList<QByteArray> after = linesOf(ReadWholeFile(path));
    FUZZ_CHECK(missingFrom(linesOf(before), after).size() <= 1); // at most the key's old line
    // The key keeps its spelling from the file; a new section comes with a blank line.
    const QList<QByteArray> allowed = { "left=" + QByteArray::number(written), "[ewindow]", "" };
    for (const QByteArray& line : missingFrom(after, linesOf(before)))
        if (!allowed.contains(line.toLower()))
            fuzz::fail(("a line the write did not make: " + line.toPercentEncoding()).constData());
    return 0;
}
