#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace emblo {

class ByteReader;

// The .icns container of macOS icons: the magic "icns" and the file's length, then
// members, each a four-character type, its length (the 8 header bytes included) and
// its data. Numbers are big-endian.

struct IcnsMember {
    QByteArray type; // four characters, such as "ic07"
    QByteArray data;
    uint64_t offset = 0; // of the member's header in the file, for messages
};

// What a member type holds, as far as pictures go.
enum class IcnsKind {
    Png, // PNG or JPEG 2000 (and, for ic04 and ic05, also ARGB)
    Rgb, // 24-bit colour, Apple's PackBits variant, alpha in its mask member
    Mask, // 8-bit alpha for an Rgb member
    Other, // no picture of ours (a table of contents, a version, old 1- and 8-bit icons)
};

struct IcnsType {
    const char* type;
    IcnsKind kind;
    int side; // in points
    int scale; // 2 for the @2x retina members
    const char* mask; // the mask member of an Rgb type
};

// The picture types this program knows; nullopt for any other.
std::optional<IcnsType> icnsTypeOf(const QByteArray& type);

// The PNG member type for a picture of side x side pixels at the scale, or nullopt.
std::optional<IcnsType> icnsPngType(int pixels, int scale);

// The file's bytes of the members, in order.
QByteArray writeIcns(const std::vector<IcnsMember>& members);

// The members of an .icns file. Throws Exception naming `name` when the magic is wrong,
// a length leaves the file or is shorter than its header; bytes after the stated file
// length are ignored.
std::vector<IcnsMember> readIcns(ByteReader& reader, const QString& name);

// True when the bytes open as an .icns file.
bool looksLikeIcns(const QByteArray& head);

} // namespace emblo
