// The JSON text written straight against Qt's own compact writer: every record list
// --jsonl gives must read back and come out of Qt byte for byte the same.

#include "cli/JsonWriter.h"
#include "CliTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <limits>

namespace emblo::test {
namespace {

    QByteArray qtCompact(const QJsonValue& value)
    {
        // Qt writes documents, not values: the array around the value is cut off again.
        const QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
        return text.mid(1, text.size() - 2);
    }

    QString units(std::initializer_list<char16_t> list)
    {
        QString text;
        for (const char16_t unit : list)
            text += QChar(unit);
        return text;
    }

    TEST(JsonWriter, StringsAreEscapedAsQtEscapesThem)
    {
        QString ascii;
        for (char16_t unit = 0; unit < 0x80; ++unit)
            ascii += QChar(unit);
        const QString cases[] = {
            ascii,
            QString(),
            QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"), // two, three and four UTF-8 bytes
            units({ 0xDCE9 }), // the stand-in for a byte that is not UTF-8
            units({ 'a', 0xD83D }), // a high surrogate at the end
            units({ 0xD83D, 'a' }), // a high surrogate without its low one
            units({ 0xDE00, 0xD83D }), // low before high
            units({ 0x2028, 0xFFFE, 0xFFFF, 0x7FF, 0x800 }),
        };
        for (const QString& text : cases) {
            SCOPED_TRACE(qtCompact(text).toStdString());
            JsonWriter out;
            out.string(text);
            EXPECT_EQ(out.take(), qtCompact(text));
        }
    }

    TEST(JsonWriter, ValuesAndNestingAsQtWritesThem)
    {
        JsonWriter out;
        out.beginObject();
        out.key("a");
        out.beginArray();
        out.endArray();
        out.key("b");
        out.beginObject();
        out.endObject();
        out.key("c");
        out.beginArray();
        out.number(0);
        out.number(-1);
        out.number(std::numeric_limits<int64_t>::max());
        out.number(std::numeric_limits<int64_t>::min());
        out.boolean(true);
        out.boolean(false);
        out.null();
        out.beginArray();
        out.string(u"x");
        out.endArray();
        out.beginObject();
        out.key("d");
        out.number(2);
        out.key("e");
        out.number(3);
        out.endObject();
        out.endArray();
        out.endObject();
        const QJsonObject expected {
            { "a", QJsonArray() },
            { "b", QJsonObject() },
            { "c",
                QJsonArray { 0, -1, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                    true, false, QJsonValue(), QJsonArray { "x" }, QJsonObject { { "d", 2 }, { "e", 3 } } } },
        };
        EXPECT_EQ(out.take(), QJsonDocument(expected).toJson(QJsonDocument::Compact));
    }

    // Records with every optional field: an invalid header, hotspots, play steps,
    // languages, a failure, a picture without a difference hash.
    TEST(JsonWriter, EveryRecordComesOutOfQtUnchanged)
    {
        const QStringList files = {
            ownIcon("HELP.ico"),
            fixturePath("hostile/ico/impossible_header_values.ico"),
            fixturePath("modules/cursors16.exe"),
            fixturePath("modules/spinner.ani"),
            fixturePath("modules/odd_sizes.dll"),
            fixturePath("shared/three_entries_8bit.bmp"),
            fixturePath("hostile/icns/png_claims_2gib.icns"),
            "/no/such/file.ico",
        };
        for (const QStringList& mode : { QStringList { "--jsonl", "--hashes" }, QStringList { "--jsonl" } }) {
            const ToolRun run = runTool(QStringList { "list" } + mode + files);
            const QList<QByteArray> lines = run.out.toUtf8().split('\n');
            ASSERT_EQ(lines.size(), files.size() + 1); // and the empty rest after the last line
            for (const QByteArray& line : lines.mid(0, files.size())) {
                SCOPED_TRACE(line.toStdString());
                QJsonParseError error;
                const QJsonDocument document = QJsonDocument::fromJson(line, &error);
                ASSERT_EQ(error.error, QJsonParseError::NoError);
                EXPECT_EQ(document.toJson(QJsonDocument::Compact), line);
            }
        }
    }

} // namespace
} // namespace emblo::test
