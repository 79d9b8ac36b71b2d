#include "editor/EditorIcoWriter.h"

#include "editor/ColorTables.h"
#include "editor/IconComposer.h"
#include "platform/Streams.h"

namespace emblo {

namespace {

    constexpr int kInfoHeaderSize = 40;
    constexpr int kFileHeaderSize = 6 + 16;

    // Bytes of one row of pixels, padded to whole 32-bit words.
    int scanLineBytes(int pixels, int bits)
    {
        return ((pixels * bits + 31) & ~31) / 8;
    }

    struct DibSizes {
        int colorInfo; // header and colour table
        int colorBits;
        int maskBits;
        int bytesInRes() const { return colorInfo + colorBits + maskBits; }
    };

    DibSizes sizesFor(const ComposedIcon& icon, int bits)
    {
        return { kInfoHeaderSize + 4 * (1 << bits), scanLineBytes(icon.Width(), bits) * icon.Height(),
            scanLineBytes(icon.Width(), 1) * icon.Height() };
    }

    void writeFileHeader(TStream& out, const ComposedIcon& icon, int bits, const DibSizes& sizes)
    {
        out.WriteU16(0); // Reserved
        out.WriteU16(1); // ImageType: icon
        out.WriteU16(1); // Count
        out.WriteU8(uint8_t(icon.Width() & 0xFF));
        out.WriteU8(uint8_t(icon.Height() & 0xFF));
        out.WriteU16(uint16_t(1 * bits)); // planes x bits per pixel: ColorCount, Reserved 0
        out.WriteU16(0); // Planes
        out.WriteU16(0); // BitCount
        out.WriteU32(uint32_t(sizes.bytesInRes()));
        out.WriteU32(kFileHeaderSize);
    }

    void writeInfoHeader(TStream& out, const ComposedIcon& icon, int bits, const DibSizes& sizes)
    {
        out.WriteU32(kInfoHeaderSize);
        out.WriteU32(uint32_t(icon.Width()));
        out.WriteU32(uint32_t(icon.Height() * 2)); // colour and mask rows together
        out.WriteU16(1);
        out.WriteU16(uint16_t(bits));
        out.WriteU32(0); // no compression
        out.WriteU32(uint32_t(sizes.colorBits));
        out.WriteU32(0);
        out.WriteU32(0);
        out.WriteU32(bits == 4 ? 16 : 0); // colours used
        out.WriteU32(0);
    }

    void writeColorTable(TStream& out, const std::vector<TColor>& table, int bits)
    {
        for (int i = 0; i < (1 << bits); ++i) {
            const TColor c = i < int(table.size()) ? table[static_cast<size_t>(i)] : clBlack;
            out.WriteU8(uint8_t(GetBValue(c)));
            out.WriteU8(uint8_t(GetGValue(c)));
            out.WriteU8(uint8_t(GetRValue(c)));
            out.WriteU8(0);
        }
    }

    // Colour indices, bottom row first; at 4 bits the left pixel takes the high nibble.
    void writeColorRows(TStream& out, const ComposedIcon& icon, const std::vector<int>& indices, int bits)
    {
        const int rowBytes = scanLineBytes(icon.Width(), bits);
        for (int y = icon.Height() - 1; y >= 0; --y) {
            QByteArray row(rowBytes, '\0');
            for (int x = 0; x < icon.Width(); ++x) {
                const int index = indices[static_cast<size_t>(y * icon.Width() + x)];
                if (bits == 8)
                    row[x] = char(index);
                else
                    row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
            }
            out.WriteBytes(row);
        }
    }

    // One bit per pixel, leftmost pixel in the high bit, 1 = transparent; bottom row first.
    void writeMaskRows(TStream& out, const ComposedIcon& icon)
    {
        const int rowBytes = scanLineBytes(icon.Width(), 1);
        for (int y = icon.Height() - 1; y >= 0; --y) {
            QByteArray row(rowBytes, '\0');
            for (int x = 0; x < icon.Width(); ++x)
                if (icon.Transparent(x, y))
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            out.WriteBytes(row);
        }
    }

    void saveIcon(TStream& out, const ComposedIcon& icon, int bits)
    {
        if (icon.Empty())
            throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
        const DibSizes sizes = sizesFor(icon, bits);
        const IndexedPixels pixels
            = bits == 8 ? IndexTo256Colors(icon.Color.Image()) : IndexTo16Colors(icon.Color.Image());
        writeFileHeader(out, icon, bits, sizes);
        writeInfoHeader(out, icon, bits, sizes);
        writeColorTable(out, pixels.Table, bits);
        writeColorRows(out, icon, pixels.Indices, bits);
        writeMaskRows(out, icon);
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
