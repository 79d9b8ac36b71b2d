/*
 * Appends JSON to a byte buffer token by token, without building a tree of values. Keys, values
 * and opening brackets all pass through beforeValue, which places the commas from one flag per
 * open container. Callers must pair each begin with its end and follow each key with one value, as
 * nothing here checks that. take ends a text and readies the writer for the next.
 */
#include "JsonWriter.h"

#include <utility>

namespace emblo {

namespace {

    char hexDigit(unsigned value)
    {
        return "0123456789abcdef"[value & 0xF];
    }

    void appendEscape(QByteArray& out, char16_t unit)
    {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hexDigit(unsigned(unit) >> shift);
    }

    void appendAscii(QByteArray& out, char16_t unit)
    {
        switch (unit) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            if (unit < 0x20)
                appendEscape(out, unit);
            else
                out += char(unit);
        }
    }

    // Expects a code of 0x80 or more, since even the shortest branch writes two bytes. U+20AC
    // takes the middle branch: E2, 82, then AC from the shared last line.
    void appendUtf8(QByteArray& out, char32_t code)
    {
        if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
        }
        out += char(0x80 | (code & 0x3F));
    }

} // namespace

// The key has already placed the comma of its member, so the value after it takes none. Outside
// any container no comma is due either.
void JsonWriter::beforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!holdsMembers_.empty()) {
        if (holdsMembers_.back())
            out_ += ',';
        holdsMembers_.back() = true;
    }
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    out_ += bracket;
    // Pushed after beforeValue, so that the comma and the flag there belong to the outer
    // container.
    holdsMembers_.push_back(false);
}

void JsonWriter::close(char bracket)
{
    holdsMembers_.pop_back();
    out_ += bracket;
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::key(std::string_view name)
{
    beforeValue();
    out_ += '"';
    // The name goes in unescaped, so it must hold no quote, backslash or control character.
    out_.append(name.data(), qsizetype(name.size()));
    out_ += "\":";
    afterKey_ = true;
}

void JsonWriter::string(QStringView text)
{
    beforeValue();
    out_ += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            appendAscii(out_, unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendUtf8(out_, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            // The low half was written with the high one.
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendEscape(out_, unit); // no character of its own: kept as the unit it is
        } else {
            appendUtf8(out_, unit);
        }
    }
    out_ += '"';
}

void JsonWriter::number(int64_t value)
{
    beforeValue();
    out_ += QByteArray::number(qlonglong(value));
}

void JsonWriter::boolean(bool value)
{
    beforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::null()
{
    beforeValue();
    out_ += "null";
}

QByteArray JsonWriter::take()
{
    holdsMembers_.clear();
    afterKey_ = false;
    return std::exchange(out_, QByteArray());
}

} // namespace emblo
