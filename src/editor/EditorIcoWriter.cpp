#include "editor/EditorIcoWriter.h"

#include "editor/IconComposer.h"
#include "platform/Streams.h"
#include "shared/IconDib.h"

namespace emblo {

namespace {

    constexpr int kFileHeaderSize = 6 + 16;

    void writeFileHeader(TStream& out, const ComposedIcon& icon, int bits, int bytesInRes)
    {
        out.WriteU16(0); // Reserved
        out.WriteU16(1); // ImageType: icon
        out.WriteU16(1); // Count
        out.WriteU8(uint8_t(icon.Width() & 0xFF));
        out.WriteU8(uint8_t(icon.Height() & 0xFF));
        out.WriteU16(uint16_t(1 * bits)); // planes x bits per pixel: ColorCount, Reserved 0
        out.WriteU16(0); // Planes
        out.WriteU16(0); // BitCount
        out.WriteU32(uint32_t(bytesInRes));
        out.WriteU32(kFileHeaderSize);
    }

    void saveIcon(TStream& out, const ComposedIcon& icon, int bits)
    {
        if (icon.Empty())
            throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
        const IndexedPixels pixels
            = bits == 8 ? IndexTo256Colors(icon.Color.Image()) : IndexTo16Colors(icon.Color.Image());
        const QByteArray picture = PaletteIconDib(pixels, icon.Width(), icon.Height(), bits,
            [&icon](int x, int y) { return icon.Transparent(x, y); });
        writeFileHeader(out, icon, bits, int(picture.size()));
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
    SaveBytesAtomically(fileName, EditorIconBytes(icon, hiresIconMode ? 8 : 4));
}

} // namespace emblo
