/*
 * Turns an .icns file into an IconFile that holds one icon. The bytes are taken in a single read,
 * decoded into PNG pictures, and each picture is wrapped with a directory record like those of
 * .ico files, so the result has the same shape as an icon read from an .ico file. A file too large
 * or unreadable throws, while the decoder's problems travel with the result.
 */
#include "IconSource.h"

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/IcnsPictures.h"
#include "platform/Streams.h"

namespace emblo {

namespace {

    std::unique_ptr<TIconImage> pngImage(const IcnsPicture& picture)
    {
        // One side length serves for both width and height: 128 is stored as 128, 256 as 0.
        TIconImageInfo info;
        info.Width = uint8_t(picture.pixels & 0xFF); // 256 and more are stored as 0, as in .ico files
        info.Height = info.Width;
        info.Planes = 1;
        info.BitCount = 32;
        info.BytesInRes = uint32_t(picture.png.size());
        return std::make_unique<TIconImage>(info, picture.png);
    }

} // namespace

IconFile readIcnsFile(const QString& path, const ByteSource& source)
{
    // Every member is read, so the file is taken whole, as a PNG picture is.
    if (source.size() > MaxWholeFileBytes)
        throw Exception(QStringLiteral("%1 is %2 MB, more than the %3 MB an .icns file may have.")
                            .arg(path)
                            .arg(source.size() >> 20)
                            .arg(MaxWholeFileBytes >> 20));
    // The size check above comes first, so this read never asks for more than MaxWholeFileBytes.
    const std::optional<QByteArray> bytes = source.read(0, source.size());
    if (!bytes)
        throw Exception(QStringLiteral("%1 could not be read.").arg(path));
    ByteReader reader(*bytes);
    const IcnsPictures decoded = decodeIcnsPictures(readIcns(reader, path), path);

    auto icon = std::make_unique<TAdvancedIcon>();
    for (const IcnsPicture& picture : decoded.pictures)
        icon->Images().Add(pngImage(picture));
    IconFile file { path, FileKind::Icns, {}, {}, decoded.problems };
    QString name = iconNameOf(path);
    file.icons.push_back({ name.isEmpty() ? QStringLiteral("Icon 1") : name, std::move(icon) });
    return file;
}

} // namespace emblo
