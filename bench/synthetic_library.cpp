/*
 * Builds icon pictures byte by byte from a side and a seed, wraps them as images, gathers those
 * into named icons and puts the icons into a library or a file. The same arguments give the same
 * bytes, so runs can be compared. Seeds are handed out in SyntheticIcons, one per picture.
 */
#include "synthetic_library.h"

#include "icons/AdvancedIcon.h"
#include "library/IconLibrary.h"

#include <QtEndian>

namespace emblo {

namespace {

    constexpr int kHeaderSize = 40;
    constexpr int kPaletteSize = 16 * 4;

    // Rows are padded to whole 32-bit words: 48 pixels at 4 bits are 192 bits, giving 24 bytes,
    // while 16 pixels at 1 bit still take 4.
    int rowBytes(int side, int bitsPerPixel)
    {
        return (side * bitsPerPixel + 31) / 32 * 4;
    }

    void put16(QByteArray& bytes, int at, uint16_t value)
    {
        qToLittleEndian(value, bytes.data() + at);
    }

    void put32(QByteArray& bytes, int at, uint32_t value)
    {
        qToLittleEndian(value, bytes.data() + at);
    }

} // namespace

QByteArray FourBitPicture(int side, unsigned seed)
{
    const int colorRow = rowBytes(side, 4);
    const int maskRow = rowBytes(side, 1);
    // Side 32 gives 40 + 64 + 32 * (16 + 4) = 744 bytes. The zero fill also supplies the header
    // fields not set below.
    QByteArray bytes(kHeaderSize + kPaletteSize + side * (colorRow + maskRow), '\0');
    put32(bytes, 0, kHeaderSize);
    put32(bytes, 4, uint32_t(side));
    put32(bytes, 8, uint32_t(side * 2)); // colour and mask rows together
    put16(bytes, 12, 1);
    put16(bytes, 14, 4);
    for (int i = 0; i < 16; ++i) // a palette of greys and colours, rotated by the seed
        put32(bytes, kHeaderSize + i * 4, ((i + seed) % 16) * 0x00111111u ^ (i & 1 ? 0x00FF0000u : 0u));
    char* colors = bytes.data() + kHeaderSize + kPaletteSize;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < colorRow; ++x)
            colors[y * colorRow + x] = char((x * 7 + y * 13 + seed) & 0xFF);
    char* mask = colors + side * colorRow;
    // With seed 5 and side 32, the first five stored rows get 4 bytes of 0xFF each; row padding
    // stays zero.
    for (int y = 0; y < side; ++y) // a transparent corner whose size follows the seed
        for (int x = 0; x < side / 8; ++x)
            mask[y * maskRow + x] = char(y < int(seed % unsigned(side)) ? 0xFF : 0x00);
    return bytes;
}

std::unique_ptr<TIconImage> FourBitImage(int side, unsigned seed)
{
    QByteArray bytes = FourBitPicture(side, seed);
    TIconImageInfo info;
    // A side of 256 wraps to 0 in the 8-bit field, which is how icon directories write 256.
    info.Width = uint8_t(side);
    info.Height = uint8_t(side);
    info.ColorCount = 16;
    info.Planes = 1;
    info.BitCount = 4;
    info.BytesInRes = uint32_t(bytes.size());
    return std::make_unique<TIconImage>(info, std::move(bytes));
}

NamedIconList SyntheticIcons(int icons, const std::vector<int>& sides)
{
    NamedIconList list;
    list.reserve(size_t(icons));
    // Runs on across icons: with two sides, the first icon gets seeds 0 and 1, the second 2 and 3.
    unsigned seed = 0;
    for (int i = 0; i < icons; ++i) {
        auto icon = std::make_unique<TAdvancedIcon>();
        for (int side : sides)
            icon->Images().Add(FourBitImage(side, seed++));
        list.push_back({ QStringLiteral("Icon %1").arg(i + 1), std::move(icon) });
    }
    return list;
}

void FillLibrary(TIconLibrary& library, int icons, const std::vector<int>& sides)
{
    library.Icons.Assign(SyntheticIcons(icons, sides));
}

void WriteSyntheticLibrary(const QString& fileName, int icons, const std::vector<int>& sides)
{
    TIconLibrary library;
    FillLibrary(library, icons, sides);
    library.SaveToFile(fileName);
}

} // namespace emblo
