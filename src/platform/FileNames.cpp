/*
 * Converts file names between the system's bytes and QString without losing bytes that are not
 * UTF-8. Decoding asks sequenceAt for one well-formed sequence at a time and turns each byte that
 * starts none into an escape, a lone low surrogate; encoding turns escapes back into single bytes.
 * The round trip holds only while sequenceAt rejects encoded surrogates, as these would otherwise
 * decode to the same units as escapes.
 */
#include "FileNames.h"

#include <climits>

namespace emblo {

namespace {

    // Added to the raw byte: 0xE9 becomes U+DCE9. Bytes below 0x80 are valid on their own, so
    // escapes start at U+DC80.
    constexpr char16_t kEscapeBase = 0xDC00;

    bool isEscape(char16_t unit)
    {
        return unit >= 0xDC80 && unit <= 0xDCFF;
    }

    // Writes the shortest form, which is the only one sequenceAt accepts: U+00E9 becomes C3 A9.
    void appendUtf8(QByteArray& bytes, char32_t value)
    {
        if (value < 0x80) {
            bytes += char(value);
        } else if (value < 0x800) {
            bytes += char(0xC0 | (value >> 6));
            bytes += char(0x80 | (value & 0x3F));
        } else if (value < 0x10000) {
            bytes += char(0xE0 | (value >> 12));
            bytes += char(0x80 | ((value >> 6) & 0x3F));
            bytes += char(0x80 | (value & 0x3F));
        } else {
            bytes += char(0xF0 | (value >> 18));
            bytes += char(0x80 | ((value >> 12) & 0x3F));
            bytes += char(0x80 | ((value >> 6) & 0x3F));
            bytes += char(0x80 | (value & 0x3F));
        }
    }

    bool isContinuation(uint8_t byte)
    {
        return (byte & 0xC0) == 0x80;
    }

    // The code point of the well-formed UTF-8 sequence at `at` and its length, or a length
    // of 0 when none starts there: overlong forms, encoded surrogates and values beyond
    // U+10FFFF are not UTF-8 (RFC 3629).
    std::pair<char32_t, int> sequenceAt(const QByteArray& bytes, qsizetype at)
    {
        const auto byte = [&](qsizetype i) { return uint8_t(bytes.at(i)); };
        const uint8_t lead = byte(at);
        int length = 0;
        char32_t value = 0;
        char32_t least = 0;
        if (lead < 0x80)
            return { lead, 1 };
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07u;
            least = 0x10000;
        } else {
            return { 0, 0 };
        }
        // Checked before the loop reads on, so a sequence cut off by the end of the name is
        // refused, not read past.
        if (at + length > bytes.size())
            return { 0, 0 };
        for (int k = 1; k < length; ++k) {
            if (!isContinuation(byte(at + k)))
                return { 0, 0 };
            value = (value << 6) | (byte(at + k) & 0x3Fu);
        }
        // E0 80 80 has the right shape but gives 0, below the least value 0x800 for three bytes,
        // so it is overlong. ED A0 80 gives U+D800, a surrogate.
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return { 0, 0 };
        return { value, length };
    }

} // namespace

QString fileNameFromBytes(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto [value, length] = sequenceAt(bytes, at);
        if (length == 0) {
            // Only one byte is consumed, and decoding resumes at the next. A cut-off E2 82 thus
            // becomes U+DCE2 U+DC82, and valid text right after a bad byte still decodes.
            name += QChar(char16_t(kEscapeBase + uint8_t(bytes.at(at))));
            ++at;
            continue;
        }
        if (QChar::requiresSurrogates(value)) {
            name += QChar(QChar::highSurrogate(value));
            name += QChar(QChar::lowSurrogate(value));
        } else {
            name += QChar(char16_t(value));
        }
        at += length;
    }
    return name;
}

QByteArray bytesOfFileName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        // Pairs must be tested before escapes: U+1F480 is D83D DC80, whose second half alone would
        // look like the escape of byte 0x80.
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, name.at(i + 1).unicode()));
            ++i;
        } else if (isEscape(unit)) {
            bytes += char(unit - kEscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            bytes += "\xEF\xBF\xBD"; // no decoded name holds it; U+FFFD, as Qt writes it
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

QString readableFileName(const QString& text)
{
    QString readable;
    readable.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Tested first for the same reason as in bytesOfFileName: the low half of a real pair can
        // fall in the escape range.
        const bool pairs = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pairs) {
            readable += c;
            readable += text.at(++i);
        } else if (isEscape(c.unicode())) {
            readable += QStringLiteral("\\x") + QString::number(c.unicode() - kEscapeBase, 16).toUpper();
        } else {
            readable += c;
        }
    }
    return readable;
}

bool qtReachesFileName(const QString& name)
{
    const QByteArray bytes = bytesOfFileName(name);
    // PATH_MAX counts the closing NUL, hence "less than". An escape makes the two byte strings
    // differ, since toUtf8 writes a replacement character where bytesOfFileName writes the raw
    // byte.
    return bytes.size() < PATH_MAX && bytes == name.toUtf8();
}

} // namespace emblo
