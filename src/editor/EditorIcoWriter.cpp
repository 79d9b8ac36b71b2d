/*
 * Turns a composed icon into the bytes of a one-image icon file and sends them to a stream, a byte
 * array or a file on disk. The stream functions and EditorIconBytes all go through saveIcon, and
 * SaveEditorIcon writes what EditorIconBytes returns. The picture is encoded before the file
 * header, because the directory entry has to state its length.
 */
#include "editor/EditorIcoWriter.h"

#include "editor/IconComposer.h"
#include "platform/ByteWriter.h"
#include "platform/IconTypes.h"
#include "platform/Streams.h"
#include "shared/IconDib.h"

namespace emblo {

namespace {

    // The picture follows the header and the single entry directly, so its offset is 6 + 16 = 22.
    constexpr uint32_t kFileHeaderSize = TIconHeader::Size + TIconDirEntry::Size;

    // A side is stored in one byte: 48 stays 48, while 256 & 0xFF gives 0, which the format reads
    // as 256.
    QByteArray fileHeader(const ComposedIcon& icon, int bits, int bytesInRes)
    {
        ByteWriter out;
        TIconHeader { .Count = 1 }.Write(out);
        // ColorCount holds planes x bits per pixel; Planes and BitCount stay 0.
        const TIconImageInfo info { .Width = uint8_t(icon.Width() & 0xFF),
            .Height = uint8_t(icon.Height() & 0xFF),
            .ColorCount = uint8_t(1 * bits),
            .BytesInRes = uint32_t(bytesInRes) };
        TIconDirEntry { info, kFileHeaderSize }.Write(out);
        return out.take();
    }

    void saveIcon(TStream& out, const ComposedIcon& icon, int bits)
    {
        if (icon.Empty())
            throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
        const IndexedPixels pixels
            = bits == 8 ? IndexTo256Colors(icon.Color.Image()) : IndexTo16Colors(icon.Color.Image());
        const QByteArray picture = PaletteIconDib(pixels, icon.Width(), icon.Height(), bits,
            [&icon](int x, int y) { return icon.Transparent(x, y); });
        out.WriteBytes(fileHeader(icon, bits, int(picture.size())));
        out.WriteBytes(picture);
    }

} // namespace

void SaveIcon256(TStream& stream, const ComposedIcon& icon)
{
    saveIcon(stream, icon, 8);
}

void SaveIcon16(TStream& stream, const ComposedIcon& icon)
{
    saveIcon(stream, icon, 4);
}

QByteArray EditorIconBytes(const ComposedIcon& icon, int bitsPerPixel)
{
    TMemoryStream stream;
    saveIcon(stream, icon, bitsPerPixel == 8 ? 8 : 4);
    return stream.Bytes();
}

void SaveEditorIcon(const QString& fileName, const ComposedIcon& icon, bool hiresIconMode)
{
    // The bytes are complete before the file is touched, so an empty icon throws without creating
    // or replacing anything.
    SaveBytesAtomically(fileName, EditorIconBytes(icon, hiresIconMode ? 8 : 4));
}

} // namespace emblo
