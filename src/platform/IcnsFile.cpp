/*
 * Reads and writes the .icns container and holds the table of member types; the data inside
 * members passes through undecoded. writeIcns and readIcns mirror each other: a big-endian length
 * that counts its own 8 header bytes, for the file as for each member. readIcns checks each length
 * before it copies, and throws rather than return part of a file.
 */
#include "platform/IcnsFile.h"

#include "platform/ByteReader.h"
#include "platform/Exception.h"

#include <QtEndian>
#include <array>

namespace emblo {

namespace {

    // Four bytes of type or magic and four of length. It is also the smallest length a file or
    // member can state.
    constexpr uint32_t kHeaderSize = 8;

    // Apple's icon types for pictures: the PNG ones by size (ic04 and ic05 may also hold
    // ARGB), then the 24-bit ones with their 8-bit masks.
    constexpr std::array kTypes {
        IcnsType { "icp4", IcnsKind::Png, 16, 1, nullptr },
        IcnsType { "ic11", IcnsKind::Png, 16, 2, nullptr },
        IcnsType { "icp5", IcnsKind::Png, 32, 1, nullptr },
        IcnsType { "ic12", IcnsKind::Png, 32, 2, nullptr },
        IcnsType { "icp6", IcnsKind::Png, 64, 1, nullptr },
        IcnsType { "ic07", IcnsKind::Png, 128, 1, nullptr },
        IcnsType { "ic13", IcnsKind::Png, 128, 2, nullptr },
        IcnsType { "ic08", IcnsKind::Png, 256, 1, nullptr },
        IcnsType { "ic14", IcnsKind::Png, 256, 2, nullptr },
        IcnsType { "ic09", IcnsKind::Png, 512, 1, nullptr },
        IcnsType { "ic10", IcnsKind::Png, 512, 2, nullptr },
        IcnsType { "ic04", IcnsKind::Png, 16, 1, nullptr },
        IcnsType { "ic05", IcnsKind::Png, 32, 1, nullptr },
        IcnsType { "is32", IcnsKind::Rgb, 16, 1, "s8mk" },
        IcnsType { "il32", IcnsKind::Rgb, 32, 1, "l8mk" },
        IcnsType { "ih32", IcnsKind::Rgb, 48, 1, "h8mk" },
        IcnsType { "it32", IcnsKind::Rgb, 128, 1, "t8mk" },
        IcnsType { "s8mk", IcnsKind::Mask, 16, 1, nullptr },
        IcnsType { "l8mk", IcnsKind::Mask, 32, 1, nullptr },
        IcnsType { "h8mk", IcnsKind::Mask, 48, 1, nullptr },
        IcnsType { "t8mk", IcnsKind::Mask, 128, 1, nullptr },
        IcnsType { "TOC ", IcnsKind::Other, 0, 0, nullptr },
        IcnsType { "icnV", IcnsKind::Other, 0, 0, nullptr },
    };

    void appendU32be(QByteArray& out, uint64_t value)
    {
        const quint32 big = qToBigEndian(quint32(value));
        out.append(reinterpret_cast<const char*>(&big), sizeof big);
    }

    // For messages only: bytes outside printable ASCII become '?', so a damaged type cannot garble
    // the text.
    QString typeText(const QByteArray& type)
    {
        QString text;
        for (char c : type)
            text += c >= 0x20 && c < 0x7F ? QChar(QLatin1Char(c)) : QChar(u'?');
        return text;
    }

} // namespace

std::optional<IcnsType> icnsTypeOf(const QByteArray& type)
{
    for (const IcnsType& known : kTypes)
        if (type == known.type)
            return known;
    return std::nullopt;
}

// The scale is part of the match, so one pixel size can have two types: 32 pixels give "icp5" at
// scale 1 and "ic11" (16 points) at scale 2. 48 pixels give nullopt, as only Rgb and Mask types
// have that side.
std::optional<IcnsType> icnsPngType(int pixels, int scale)
{
    // ic04 and ic05 come after the PNG-only types, so these are found first.
    for (const IcnsType& known : kTypes)
        if (known.kind == IcnsKind::Png && known.scale == scale && known.side * scale == pixels)
            return known;
    return std::nullopt;
}

QByteArray writeIcns(const std::vector<IcnsMember>& members)
{
    QByteArray body;
    for (const IcnsMember& member : members) {
        // Pads with spaces or cuts to exactly four bytes, because the reader finds the length at a
        // fixed distance from the member's start.
        body.append(member.type.leftJustified(4, ' ', true));
        // A member with 100 bytes of data states 108; a file holding just that member states 116.
        appendU32be(body, kHeaderSize + uint64_t(member.data.size()));
        body.append(member.data);
    }
    QByteArray file("icns");
    appendU32be(file, kHeaderSize + uint64_t(body.size()));
    return file + body;
}

std::vector<IcnsMember> readIcns(ByteReader& reader, const QString& name)
{
    reader.seek(0);
    const QByteArray magic = reader.copy(4);
    const uint32_t fileLength = reader.u32be();
    if (!reader.ok() || magic != "icns")
        throw Exception(
            QStringLiteral("%1 is no .icns file: it does not open with \"icns\" and its length.").arg(name));
    // A stated length below the real size is accepted, and from here on fileLength, not the
    // reader's size, is the limit.
    if (fileLength < kHeaderSize || fileLength > reader.size())
        throw Exception(QStringLiteral("%1 says it is %2 bytes long, but it holds %3 bytes.")
                            .arg(name)
                            .arg(fileLength)
                            .arg(reader.size()));
    std::vector<IcnsMember> members;
    // 64 bits wide, so that at + length below cannot wrap for a 32-bit length taken from the file.
    uint64_t at = kHeaderSize;
    while (at + kHeaderSize <= fileLength) {
        reader.seek(at);
        // Copying the type moves the reader on to the length field, which the next read takes.
        IcnsMember member { reader.copy(4), {}, at };
        const uint32_t length = reader.u32be();
        // The lower limit also keeps the loop moving: a length of 0 would leave `at` in place for
        // ever, and one below 8 would make the subtraction for the data size wrap.
        if (!reader.ok() || length < kHeaderSize || at + length > fileLength)
            throw Exception(
                QStringLiteral("%1: the member '%2' at offset %3 claims %4 bytes, which do not fit in "
                               "the file's %5.")
                    .arg(name, typeText(member.type))
                    .arg(at)
                    .arg(length)
                    .arg(fileLength));
        member.data = reader.copy(length - kHeaderSize);
        members.push_back(std::move(member));
        at += length;
    }
    // The loop stops when fewer than 8 bytes remain. If the file states 120 and its one member
    // 108, `at` ends at 116 and the 4 bytes left over are an error. A file of length 8 has no
    // members and passes.
    if (at != fileLength)
        throw Exception(
            QStringLiteral("%1 ends with %2 bytes that are no whole member.").arg(name).arg(fileLength - at));
    return members;
}

// Looks at the magic alone, so readIcns may still refuse the file.
bool looksLikeIcns(const QByteArray& head)
{
    return head.startsWith("icns");
}

} // namespace emblo
