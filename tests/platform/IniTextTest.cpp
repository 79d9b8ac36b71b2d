#include "platform/IniText.h"

#include <gtest/gtest.h>

namespace emblo {
namespace {

    QStringList textsOf(const IniText& text)
    {
        QStringList texts;
        for (const IniLine& line : text.lines)
            texts << line.text;
        return texts;
    }

    struct Case {
        const char* what;
        QByteArray bytes;
        IniEncoding encoding;
        const char* lineBreak;
        QStringList lines;
    };

    // Each file reads as its lines, and untouched lines are written back byte for byte.
    TEST(IniText, EncodingAndLineBreakComeFromTheFileAndSurviveAWrite)
    {
        const Case cases[] = {
            { "plain", "[A]\nk=v\n", IniEncoding::Utf8, "\n", { "[A]", "k=v" } },
            { "crlf, last line unbroken", "[A]\r\nk=v", IniEncoding::Utf8, "\r\n", { "[A]", "k=v" } },
            { "carriage returns only", "[A]\rk=v\r\r", IniEncoding::Utf8, "\r", { "[A]", "k=v", "" } },
            // A lone carriage return in a file of "\n" breaks stays inside its line.
            { "stray carriage return", "[A]\na\rb\n", IniEncoding::Utf8, "\n", { "[A]", "a\rb" } },
            { "utf-8 mark", "\xEF\xBB\xBF[A]\n", IniEncoding::Utf8WithBom, "\n", { "[A]" } },
            { "utf-8 mark before junk", "\xEF\xBB\xBF[A\xFF]\n", IniEncoding::Latin1WithBom, "\n",
                { QString::fromLatin1("[A\xFF]") } },
            { "utf-16 LE", QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0", 12), IniEncoding::Utf16LE, "\r\n",
                { "[A]" } },
            { "utf-16 BE, lone surrogate", QByteArray("\xFE\xFF\xD8\x00\0\n", 6), IniEncoding::Utf16BE, "\n",
                { QString(QChar(0xD800)) } },
            // Half a code unit at the end is kept aside: the file stays UTF-16 whatever a
            // write adds, instead of turning Latin-1 or back with the count's parity.
            { "odd length after a UTF-16 mark", QByteArray("\xFF\xFE[\0]\0\n\0x", 9), IniEncoding::Utf16LE,
                "\n", { "[]" } },
            { "empty", "", IniEncoding::Utf8, "\n", {} },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const IniText text = decodeIniText(c.bytes);
            EXPECT_EQ(text.encoding, c.encoding);
            EXPECT_EQ(text.lineBreak, QString::fromLatin1(c.lineBreak));
            EXPECT_EQ(textsOf(text), c.lines);
            EXPECT_EQ(encodeIniText(text), c.bytes);
        }
    }

    // Files edited on two systems mix their breaks; each line keeps its own, so a write
    // that changes one line changes no other line's bytes.
    TEST(IniText, EachLineKeepsItsOwnLineBreak)
    {
        const QByteArray bytes("[EWindow]\r\nLeft=1\r\n[Other]\nA=1\nB=2\r\nC=3");
        IniText text = decodeIniText(bytes);
        EXPECT_EQ(text.lines,
            QList<IniLine>({ { "[EWindow]", "\r\n" }, { "Left=1", "\r\n" }, { "[Other]", "\n" },
                { "A=1", "\n" }, { "B=2", "\r\n" }, { "C=3", "" } }));
        EXPECT_EQ(text.lineBreak, QStringLiteral("\r\n")); // the first break, for lines added
        text.lines[1].text = QStringLiteral("Left=22");
        EXPECT_EQ(encodeIniText(text), QByteArray("[EWindow]\r\nLeft=22\r\n[Other]\nA=1\nB=2\r\nC=3"));
        // A line added after the unbroken last one ends it with the file's break.
        text.lines.append({ QStringLiteral("D=4"), text.lineBreak });
        EXPECT_EQ(
            encodeIniText(text), QByteArray("[EWindow]\r\nLeft=22\r\n[Other]\nA=1\nB=2\r\nC=3\r\nD=4\r\n"));
    }

    // A write that adds lines keeps the file UTF-16 and the odd byte at its end.
    TEST(IniText, HalfACodeUnitAtTheEndStaysAtTheEnd)
    {
        const QByteArray bytes = QByteArray::fromHex("fffe"
                                                     "5b005d000a00"
                                                     "78");
        IniText text = decodeIniText(bytes);
        EXPECT_EQ(encodeIniText(text), bytes);
        text.lines.append({ QStringLiteral("k=1"), text.lineBreak });
        const QByteArray written = encodeIniText(text);
        EXPECT_EQ(written,
            QByteArray::fromHex("fffe"
                                "5b005d000a00"
                                "6b003d0031000a00"
                                "78"));
        EXPECT_EQ(textsOf(decodeIniText(written)), QStringList({ "[]", "k=1" }));
    }

} // namespace
} // namespace emblo
