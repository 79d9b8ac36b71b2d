/*
 * Converts between Windows-1252 bytes and UTF-16 text through one table for 0x80 to 0x9F, indexed
 * to decode and searched to encode. Encoding is all or nothing: one character without a byte
 * rejects the whole text.
 */
#include "Windows1252.h"

#include <array>

namespace emblo {

namespace {

    // Bytes 0x80 to 0x9F; everything else is Latin-1.
    constexpr std::array<char16_t, 32> kHighControls = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
    };

    char16_t decode(unsigned char byte)
    {
        return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char16_t(byte);
    }

    std::optional<char> encode(char16_t unit)
    {
        // U+20AC is found at index 0 and becomes 0x80; U+0081 stands in the table as itself, so it
        // goes back to 0x81.
        for (size_t i = 0; i < kHighControls.size(); ++i) {
            if (kHighControls[i] == unit)
                return char(0x80 + i);
        }
        // U+0080 is refused, since byte 0x80 already means U+20AC.
        if (unit <= 0xFF && !(unit >= 0x80 && unit <= 0x9F))
            return char(unit);
        return std::nullopt;
    }

} // namespace

QString fromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(decode(static_cast<unsigned char>(bytes[i])));
    return text;
}

std::optional<QByteArray> toWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const auto byte = encode(c.unicode());
        if (!byte)
            return std::nullopt;
        bytes.append(*byte);
    }
    return bytes;
}

} // namespace emblo
