#include "platform/IniText.h"

#include <QtEndian>

namespace emblo {

namespace {

    const QByteArray kUtf8Bom("\xEF\xBB\xBF");
    const QByteArray kUtf16LEBom("\xFF\xFE");
    const QByteArray kUtf16BEBom("\xFE\xFF");

    // UTF-16 code units copied as they are, lone surrogates included, so that they
    // are written back unchanged.
    QString fromUtf16(const QByteArray& bytes, bool bigEndian)
    {
        QString text(bytes.size() / 2, Qt::Uninitialized);
        const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(
                bigEndian ? qFromBigEndian<quint16>(in + 2 * i) : qFromLittleEndian<quint16>(in + 2 * i));
        return text;
    }

    QByteArray toUtf16(const QString& text, bool bigEndian)
    {
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        auto* out = reinterpret_cast<uchar*>(bytes.data());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (bigEndian)
                qToBigEndian<quint16>(text.at(i).unicode(), out + 2 * i);
            else
                qToLittleEndian<quint16>(text.at(i).unicode(), out + 2 * i);
        }
        return bytes;
    }

    // UTF-8 only when decoding and encoding again gives the same bytes: a sequence
    // cut short at the end is no UTF-8 either.
    QString decode8Bit(const QByteArray& bytes, bool& latin1)
    {
        const QString text = QString::fromUtf8(bytes);
        latin1 = text.toUtf8() != bytes;
        return latin1 ? QString::fromLatin1(bytes) : text;
    }

    QString decode(const QByteArray& bytes, IniEncoding& encoding, QByteArray& tail)
    {
        const bool littleEndian = bytes.startsWith(kUtf16LEBom);
        if (littleEndian || bytes.startsWith(kUtf16BEBom)) {
            encoding = littleEndian ? IniEncoding::Utf16LE : IniEncoding::Utf16BE;
            tail = bytes.size() % 2 ? bytes.right(1) : QByteArray();
            return fromUtf16(bytes.mid(2, bytes.size() - 2 - tail.size()), !littleEndian);
        }
        bool latin1 = false;
        // The mark stays a mark whatever follows, so that a write which replaces the
        // only bytes that are no UTF-8 does not turn it into text of the first line.
        if (bytes.startsWith(kUtf8Bom)) {
            const QString text = decode8Bit(bytes.mid(kUtf8Bom.size()), latin1);
            encoding = latin1 ? IniEncoding::Latin1WithBom : IniEncoding::Utf8WithBom;
            return text;
        }
        const QString text = decode8Bit(bytes, latin1);
        encoding = latin1 ? IniEncoding::Latin1 : IniEncoding::Utf8;
        return text;
    }

} // namespace

namespace {

    // Shared strings, so that a file of a million empty lines costs no million allocations.
    const QString& breakString(QChar breakChar)
    {
        static const QString lf = QStringLiteral("\n");
        static const QString cr = QStringLiteral("\r");
        static const QString crlf = QStringLiteral("\r\n");
        return breakChar == u'\n' ? lf : breakChar == u'\r' ? cr : crlf;
    }

    // Splits at each break, keeping the break with its line; a file with no "\n" breaks
    // at "\r" alone.
    QList<IniLine> splitLines(const QString& text)
    {
        const QChar breakChar = text.contains(u'\n') || !text.contains(u'\r') ? u'\n' : u'\r';
        QList<IniLine> lines;
        qsizetype start = 0;
        while (start < text.size()) {
            const qsizetype end = text.indexOf(breakChar, start);
            if (end < 0) {
                lines.append({ text.mid(start), QString() });
                break;
            }
            const bool crlf = breakChar == u'\n' && end > start && text.at(end - 1) == u'\r';
            const qsizetype textEnd = crlf ? end - 1 : end;
            lines.append({ text.mid(start, textEnd - start), breakString(crlf ? u'\0' : breakChar) });
            start = end + 1;
        }
        return lines;
    }

} // namespace

IniText decodeIniText(const QByteArray& bytes)
{
    IniText result;
    result.lines = splitLines(decode(bytes, result.encoding, result.tail));
    if (!result.lines.isEmpty() && !result.lines.first().lineBreak.isEmpty())
        result.lineBreak = result.lines.first().lineBreak;
    return result;
}

QByteArray encodeIniText(const IniText& text)
{
    QString joined;
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        const IniLine& line = text.lines[i];
        const bool last = i + 1 == text.lines.size();
        joined += line.text + (line.lineBreak.isEmpty() && !last ? text.lineBreak : line.lineBreak);
    }
    switch (text.encoding) {
    case IniEncoding::Utf8:
        return joined.toUtf8();
    case IniEncoding::Utf8WithBom:
        return kUtf8Bom + joined.toUtf8();
    case IniEncoding::Latin1:
        return joined.toLatin1();
    case IniEncoding::Latin1WithBom:
        return kUtf8Bom + joined.toLatin1();
    case IniEncoding::Utf16LE:
        return kUtf16LEBom + toUtf16(joined, false) + text.tail;
    case IniEncoding::Utf16BE:
        return kUtf16BEBom + toUtf16(joined, true) + text.tail;
    }
    return joined.toUtf8();
}

} // namespace emblo
