#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string_view>
#include <vector>

namespace emblo {

// Compact JSON text written as it goes, byte for byte as QJsonDocument::toJson(Compact)
// writes the same values: a listing's records cost a fraction of building them as Qt's
// objects first. Qt keeps an object's keys in ascending order, so keys must be given in
// that order; strings are escaped as Qt escapes them (a lone surrogate as \udcXX, so that
// a name that is not UTF-8 keeps its bytes).
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next member: ASCII, after the previous key of the object.
    void key(std::string_view name);
    void string(QStringView text);
    void number(int64_t value);
    void boolean(bool value);
    void null();

    // The text so far; the writer starts over.
    QByteArray take();

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);

    QByteArray out_;
    std::vector<bool> holdsMembers_; // for each container open, innermost last
    bool afterKey_ = false;
};

} // namespace emblo
