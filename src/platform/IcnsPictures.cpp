/*
 * Turns the members of an .icns file into PNG pictures, and notes a problem text for each picture
 * member it has to skip, so one bad member does not stop the rest. decodeIcnsPictures sorts out
 * members by type, then decodeMember picks the decoder: Rgb members by their type, others by how
 * their data begins. PNG data is passed on as it is; packed planes go through unpackIcnsRuns and
 * pictureOfPlanes and are encoded as PNG.
 */
#include "platform/IcnsPictures.h"

#include "platform/PngPicture.h"

#include <QImage>

namespace emblo {

namespace {

    const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

    bool isJpeg2000(const QByteArray& data)
    {
        // The first pattern begins with a zero byte, so its length must be given: read as a C
        // string it would be empty, and every member would match.
        return data.startsWith(QByteArray("\x00\x00\x00\x0CjP  ", 8)) || data.startsWith("\xFF\x4F\xFF\x51");
    }

    // Returns the first match as a pointer into `members`, valid only while that vector is
    // unchanged.
    const IcnsMember* memberOfType(const std::vector<IcnsMember>& members, const char* type)
    {
        for (const IcnsMember& member : members)
            if (member.type == type)
                return &member;
        return nullptr;
    }

    // Planes of `channels` bytes each (alpha first when there are four), then an
    // optional mask of alpha, into a picture.
    QImage pictureOfPlanes(const QByteArray& planes, int channels, int side, const QByteArray& mask)
    {
        const qsizetype count = qsizetype(side) * side;
        QImage picture(side, side, QImage::Format_ARGB32);
        // Planes lie one after another, not interleaved. At side 16 a plane has 256 bytes, so
        // pixel x 3, y 2 has i = 35; with three channels its red is byte 35, green 291 and blue
        // 547. With four, byte 35 is alpha and red is at 291.
        const auto plane = [&](int channel, qsizetype i) { return uchar(planes[channel * count + i]); };
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const qsizetype i = qsizetype(y) * side + x;
                const int first = channels == 4 ? 1 : 0;
                // A mask that is missing or not exactly one byte per pixel is ignored, and the
                // picture is opaque.
                const int alpha = channels == 4 ? plane(0, i) : mask.size() == count ? uchar(mask[i]) : 255;
                picture.setPixel(
                    x, y, qRgba(plane(first, i), plane(first + 1, i), plane(first + 2, i), alpha));
            }
        return picture;
    }

    // The icons of the classic Mac OS: 1-bit with mask, 4- and 8-bit on a system palette.
    bool isClassicMember(const QByteArray& type)
    {
        static const QByteArrayList classic { "ICN#", "icl4", "icl8", "ics#", "ics4", "ics8", "icm#", "icm4",
            "icm8", "ich#", "ich4", "ich8" };
        return classic.contains(type);
    }

    struct Decoded {
        QByteArray png;
        QString problem;
    };

    Decoded decodeArgb(const IcnsMember& member, int side)
    {
        // Starts at 4 to step over the "ARGB" tag that decodeMember matched. All four planes
        // unpack as one stream: 1024 bytes at side 16.
        const std::optional<QByteArray> planes = unpackIcnsRuns(member.data, 4, qsizetype(side) * side * 4);
        if (!planes)
            return { {}, QStringLiteral("its ARGB runs do not give %1x%1 pixels").arg(side) };
        return { PngBytes(pictureOfPlanes(*planes, 4, side, {})), {} };
    }

    Decoded decodeRgb(const IcnsMember& member, const IcnsType& type, const std::vector<IcnsMember>& members)
    {
        const qsizetype count = qsizetype(type.side) * type.side;
        // it32 data opens with four bytes of zeros.
        const qsizetype from = member.type == "it32" ? 4 : 0;
        // Data of exactly the unpacked size is taken as plain planes. For "it32" at side 128 that
        // is 4 + 3 * 16384 = 49156 bytes; any other size is unpacked as runs.
        std::optional<QByteArray> planes = member.data.size() == from + 3 * count
            ? std::optional(member.data.mid(from)) // stored without runs
            : unpackIcnsRuns(member.data, from, 3 * count);
        if (!planes)
            return { {}, QStringLiteral("its colour runs do not give %1x%1 pixels").arg(type.side) };
        // No mask member is no error: the empty array makes pictureOfPlanes draw it opaque.
        const IcnsMember* mask = memberOfType(members, type.mask);
        return { PngBytes(pictureOfPlanes(*planes, 3, type.side, mask ? mask->data : QByteArray())), {} };
    }

    Decoded decodeMember(
        const IcnsMember& member, const IcnsType& type, const std::vector<IcnsMember>& members)
    {
        if (type.kind == IcnsKind::Rgb)
            return decodeRgb(member, type, members);
        if (member.data.startsWith(kPngSignature))
            return { member.data, {} };
        if (isJpeg2000(member.data))
            return { {}, QStringLiteral("it is JPEG 2000, which is not decoded") };
        if (member.data.startsWith("ARGB"))
            return decodeArgb(member, type.side);
        return { {}, QStringLiteral("its data is neither PNG, JPEG 2000 nor ARGB") };
    }

} // namespace

// Each control byte starts a run. Below 0x80 it is followed by n + 1 literal bytes, so 0x02 copies
// three; from 0x80 up, the next byte is repeated n - 0x80 + 3 times, so 0x80 gives 3 and 0xFF
// gives 130. The result has exactly `count` bytes: data that ends early or a run that would
// overshoot gives nullopt, while input left over after the last run is ignored.
std::optional<QByteArray> unpackIcnsRuns(const QByteArray& data, qsizetype from, qsizetype count)
{
    QByteArray out;
    out.reserve(count);
    qsizetype at = from;
    while (out.size() < count) {
        if (at >= data.size())
            return std::nullopt;
        const int n = uchar(data[at++]);
        if (n < 0x80) {
            const qsizetype literal = n + 1;
            if (at + literal > data.size() || out.size() + literal > count)
                return std::nullopt;
            out.append(data.constData() + at, literal);
            at += literal;
        } else {
            const qsizetype repeat = n - 0x80 + 3;
            if (at >= data.size() || out.size() + repeat > count)
                return std::nullopt;
            out.append(repeat, data[at++]);
        }
    }
    return out;
}

IcnsPictures decodeIcnsPictures(const std::vector<IcnsMember>& members, const QString& name)
{
    IcnsPictures result;
    for (const IcnsMember& member : members) {
        const std::optional<IcnsType> type = icnsTypeOf(member.type);
        // Must come before the next test: classic types are not in the type table, so they would
        // be dropped there without a message.
        if (isClassicMember(member.type)) {
            result.problems << QStringLiteral(
                "%1: the member '%2' at offset %3 is skipped: it is a classic 1-, 4- "
                "or 8-bit icon, which is not decoded.")
                                   .arg(name, QString::fromLatin1(member.type))
                                   .arg(member.offset);
            continue;
        }
        if (!type || type->kind == IcnsKind::Mask || type->kind == IcnsKind::Other)
            continue; // no picture of its own: a mask, a table of contents, an old 1- or 8-bit icon
        const Decoded decoded = decodeMember(member, *type, members);
        if (decoded.png.isEmpty()) {
            result.problems << QStringLiteral("%1: the member '%2' at offset %3 is skipped: %4.")
                                   .arg(name, QString::fromLatin1(member.type))
                                   .arg(member.offset)
                                   .arg(decoded.problem);
            continue;
        }
        // The size comes from the type table, not from the PNG itself: "ic11" gives 16 * 2 = 32.
        // Pictures keep the order of the members, and a type that occurs twice is listed twice.
        result.pictures.push_back({ member.type, type->side * type->scale, decoded.png });
    }
    return result;
}

} // namespace emblo
