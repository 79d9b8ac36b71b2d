/*
 * Decodes PNG bytes into an image and encodes an image as PNG bytes. Decoding runs from cheap
 * checks to costly work: the header's fields first, then the layout of the chunks, and only then
 * the pixels, because decodePng leaves checking the size to its caller. Each refused picture ends
 * in an Exception that starts with the caller's name for it, so a file is reported by its file
 * name. Nothing is kept between calls.
 */
#include "PngPicture.h"

#include "ByteReader.h"
#include "Exception.h"
#include "PictureHeader.h"
#include "PngDecoder.h"
#include "Streams.h"

#include <QBuffer>

namespace emblo {

namespace {

    constexpr uint8_t kGreyWithAlpha = 4;

    // The header chunk, which a PNG must begin with; throws when it is absent or short.
    PngHeader readIhdr(const QByteArray& bytes, const QString& name)
    {
        const PngHeader header = readPngHeader(byteSpan(bytes));
        switch (header.status) {
        case PngHeader::Status::Read:
            break;
        case PngHeader::Status::NotPng:
            throw Exception(QStringLiteral("%1 is not a PNG picture.").arg(name));
        case PngHeader::Status::CutShort:
            throw Exception(QStringLiteral("%1 is cut short: its PNG header is incomplete.").arg(name));
        case PngHeader::Status::NotIhdr:
            throw Exception(QStringLiteral("%1 is damaged: it does not begin with a PNG header.").arg(name));
        }
        return header;
    }

    void checkIhdr(const PngHeader& header, const QString& name)
    {
        // The limit is cast to unsigned, not the width to int: a claimed width of 0x80000000 would
        // turn negative as an int and slip under the limit.
        if (header.width == 0 || header.height == 0 || header.width > uint32_t(MaxPngPictureSide)
            || header.height > uint32_t(MaxPngPictureSide))
            throw Exception(QStringLiteral("%1 claims to be %2x%3 pixels; pictures of 1 to %4 pixels a side "
                                           "are taken.")
                                .arg(name)
                                .arg(header.width)
                                .arg(header.height)
                                .arg(MaxPngPictureSide));
        // A rule of this reader, not a limit of the decoder, which would round 16-bit samples to 8
        // bits.
        if (header.bitDepth > 8)
            throw Exception(QStringLiteral("%1 has %2 bits per channel; PNG pictures of up to 8 bits per "
                                           "channel are taken.")
                                .arg(name)
                                .arg(header.bitDepth));
        // Compared whole rather than as a bit: RGBA is colour type 6, which has the 4 bit set too
        // and must pass.
        if (header.colorType == kGreyWithAlpha)
            throw Exception(QStringLiteral("%1 is grey with alpha, which is not taken; save it as RGBA "
                                           "or as grey without alpha.")
                                .arg(name));
    }

    // A chunk type as its four characters, any that is not a printable ASCII character as '?'.
    QString chunkTypeText(uint32_t type)
    {
        QString text;
        // Highest byte first, the order in which PNG stores a type: 0x49444154 gives "IDAT".
        for (int shift = 24; shift >= 0; shift -= 8) {
            const auto c = char((type >> shift) & 0xFF);
            // Bytes from 0x80 up become '?' whether char is signed (negative, so below 0x21) or
            // unsigned (above 0x7E). A space, 0x20, does as well.
            text += c >= 0x21 && c <= 0x7E ? QChar::fromLatin1(c) : QChar(u'?');
        }
        return text;
    }

} // namespace

QImage DecodePngPicture(const QByteArray& bytes, const QString& name)
{
    const PngHeader header = readIhdr(bytes, name);
    checkIhdr(header, name);
    // A chunk running past the end also stands for a length that lies: the decoder
    // would allocate what it claims.
    const PngParts parts = pngParts(byteSpan(bytes));
    if (parts.status == PngParts::Status::ChunksDoNotFit)
        throw Exception(
            QStringLiteral("%1 is cut short or damaged: its chunks run past the end of the file.").arg(name));
    if (parts.status == PngParts::Status::TooMuchImageData)
        throw Exception(
            QStringLiteral("%1 is damaged: it holds more image data than its %2x%3 pixels can take.")
                .arg(name)
                .arg(header.width)
                .arg(header.height));
    if (parts.status == PngParts::Status::UnknownCriticalChunk)
        throw Exception(QStringLiteral("%1 cannot be decoded: it holds a chunk \"%2\" that its picture "
                                       "needs and that this program does not know.")
                            .arg(name, chunkTypeText(parts.unknownChunk)));
    const QImage decoded = decodePng(parts);
    if (decoded.isNull())
        throw Exception(QStringLiteral("%1 cannot be decoded: its picture data is damaged.").arg(name));
    return decoded;
}

QImage LoadPngPicture(const QString& fileName)
{
    return DecodePngPicture(ReadWholeFile(fileName), fileName);
}

QByteArray PngBytes(const QImage& picture, PngEffort effort)
{
    QByteArray bytes;
    // Writes land in `bytes` itself, which is declared first so that it outlives the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt's PNG writer maps quality 0..100 to zlib levels 9..0 as (100 - quality) * 9 / 91;
    // 69 gives level 3, -1 keeps zlib's default (6).
    const int quality = effort == PngEffort::Quick ? 69 : -1;
    // A null picture stays null through the conversion and save then returns false, so it throws
    // instead of giving empty bytes.
    if (!picture.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", quality))
        throw Exception(QStringLiteral("The picture could not be encoded as PNG."));
    return bytes;
}

} // namespace emblo
