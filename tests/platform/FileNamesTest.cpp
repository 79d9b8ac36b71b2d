#include "platform/FileNames.h"

#include <QFile>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    QString escaped(std::initializer_list<char16_t> units)
    {
        QString text;
        for (char16_t unit : units)
            text += QChar(unit);
        return text;
    }

    // Every byte string comes back whole; what is UTF-8 reads as its text, each other byte
    // as U+DC80 + byte, and the message form shows those bytes as \xE9.
    TEST(FileNames, BytesSurviveTheWayToTextAndBack)
    {
        const struct {
            const char* what;
            QByteArray bytes;
            QString text;
            QString readable;
        } cases[] = {
            { "ASCII", "a/b.ico", QStringLiteral("a/b.ico"), QStringLiteral("a/b.ico") },
            { "valid multi-byte", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                QStringLiteral("caf\u00e9 \u20ac \U0001F600"),
                QStringLiteral("caf\u00e9 \u20ac \U0001F600") },
            { "Latin-1", "caf\xe9.ico", escaped({ 'c', 'a', 'f', 0xDCE9, '.', 'i', 'c', 'o' }),
                QStringLiteral("caf\\xE9.ico") },
            { "lone continuation byte", "\x80", escaped({ 0xDC80 }), QStringLiteral("\\x80") },
            { "truncated sequence", "\xe2\x82", escaped({ 0xDCE2, 0xDC82 }), QStringLiteral("\\xE2\\x82") },
            { "truncated then ASCII", "\xe2\x82x", escaped({ 0xDCE2, 0xDC82, 'x' }),
                QStringLiteral("\\xE2\\x82x") },
            { "overlong slash", "\xc0\xaf", escaped({ 0xDCC0, 0xDCAF }), QStringLiteral("\\xC0\\xAF") },
            { "overlong three bytes", "\xe0\x80\xaf", escaped({ 0xDCE0, 0xDC80, 0xDCAF }),
                QStringLiteral("\\xE0\\x80\\xAF") },
            { "encoded surrogate", "\xed\xa0\x80", escaped({ 0xDCED, 0xDCA0, 0xDC80 }),
                QStringLiteral("\\xED\\xA0\\x80") },
            { "beyond U+10FFFF", "\xf4\x90\x80\x80", escaped({ 0xDCF4, 0xDC90, 0xDC80, 0xDC80 }),
                QStringLiteral("\\xF4\\x90\\x80\\x80") },
            { "0xFF", "\xff", escaped({ 0xDCFF }), QStringLiteral("\\xFF") },
            // A character whose low surrogate lies in the escape range stays a character.
            { "U+1F080 after an escape", "\xe9\xf0\x9f\x82\x80", escaped({ 0xDCE9, 0xD83C, 0xDC80 }),
                escaped({ '\\', 'x', 'E', '9', 0xD83C, 0xDC80 }) },
            { "empty", "", QString(), QString() },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const QString text = fileNameFromBytes(c.bytes);
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(bytesOfFileName(text), c.bytes);
            EXPECT_EQ(readableFileName(text), c.readable);
        }
    }

    // Every single byte and every pair of bytes, against the table above missing a case.
    TEST(FileNames, EveryPairOfBytesRoundTrips)
    {
        for (int a = 1; a < 256; ++a) {
            for (int b = 1; b < 256; ++b) {
                QByteArray bytes;
                bytes += char(a);
                bytes += char(b);
                bytes += '\xbf';
                ASSERT_EQ(bytesOfFileName(fileNameFromBytes(bytes)), bytes) << a << ' ' << b;
                ASSERT_EQ(bytesOfFileName(fileNameFromBytes(bytes.left(1))), bytes.left(1));
            }
        }
    }

    // Text that is valid UTF-8 reads as Qt reads it, so names of ordinary files are as before.
    TEST(FileNames, UtfEightNamesReadAsQtReadsThem)
    {
        const QByteArray name = "\xd0\x98\xd0\xba\xd0\xbe\xd0\xbd\xd0\xba\xd0\xb0/\xe6\x96\x87.ico";
        EXPECT_EQ(fileNameFromBytes(name), QFile::decodeName(name));
        EXPECT_EQ(bytesOfFileName(QFile::decodeName(name)), QFile::encodeName(QFile::decodeName(name)));
    }

    TEST(FileNames, QtReachesOnlyTextNamesTheSystemTakesWhole)
    {
        EXPECT_TRUE(qtReachesFileName(QStringLiteral("/tmp/caf\u00e9.ico")));
        EXPECT_FALSE(qtReachesFileName(fileNameFromBytes("/tmp/caf\xe9.ico")));
        EXPECT_FALSE(qtReachesFileName(QString(5000, u'a')));
    }

} // namespace
} // namespace emblo
