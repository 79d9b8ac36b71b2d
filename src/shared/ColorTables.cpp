/*
 * Turns a picture into a colour table plus one index per pixel. IndexToColors tries the picture's
 * own colours first, gathered by distinctColors, and falls back to a standard table when there are
 * too many; IndexTo16Colors goes straight to the VGA table. Both rely on mapToTable to find the
 * indices.
 */
#include "shared/ColorTables.h"

#include "shared/Bitmap.h"

#include <QHash>

namespace emblo {

namespace {

    TColor pixelAt(const QImage& pixels, int x, int y)
    {
        return FromQRgb(pixels.pixel(x, y));
    }

    IndexedPixels mapToTable(const QImage& pixels, std::vector<TColor> table)
    {
        IndexedPixels result;
        result.Indices.reserve(static_cast<size_t>(pixels.width()) * static_cast<size_t>(pixels.height()));
        // Remembers the index found for a colour, so the table is searched once per distinct
        // colour and not once per pixel.
        QHash<TColor, int> known;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const TColor c = pixelAt(pixels, x, y);
                auto found = known.find(c);
                if (found == known.end())
                    found = known.insert(c, TBitmap::NearestIndex(table, c));
                result.Indices.push_back(found.value());
            }
        }
        result.Table = std::move(table);
        return result;
    }

    // The picture's distinct colours in order of first appearance, or nothing when there
    // are more than the limit.
    std::vector<TColor> distinctColors(const QImage& pixels, size_t limit)
    {
        std::vector<TColor> colors;
        QHash<TColor, bool> seen;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const TColor c = pixelAt(pixels, x, y);
                if (seen.contains(c))
                    continue;
                // Reached just for a colour not seen before: with a limit of 16 the 16th is still
                // accepted, and the 17th gives up.
                if (colors.size() == limit)
                    return {};
                seen.insert(c, true);
                colors.push_back(c);
            }
        }
        return colors;
    }

} // namespace

const std::vector<TColor>& Vga16Table()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TColor> table = TBitmap::StandardPalette(TPixelFormat::Bit4);
    return table;
}

const std::vector<TColor>& Fixed256Table()
{
    static const std::vector<TColor> table = TBitmap::StandardPalette(TPixelFormat::Bit8);
    return table;
}

IndexedPixels IndexTo16Colors(const QImage& pixels)
{
    return mapToTable(pixels, Vga16Table());
}

IndexedPixels IndexTo256Colors(const QImage& pixels)
{
    return IndexToColors(pixels, 8);
}

IndexedPixels IndexToColors(const QImage& pixels, int bits)
{
    // A value of bits other than 8 is handled as 4.
    const size_t entries = bits == 8 ? 256 : 16;
    std::vector<TColor> exact = distinctColors(pixels, entries);
    // Empty means too many colours, or a picture without pixels, which then gets the standard
    // table and no indices.
    if (exact.empty())
        return mapToTable(pixels, bits == 8 ? Fixed256Table() : Vga16Table());
    // The picture's own colours come first, so nearest search finds each one exactly.
    IndexedPixels result = mapToTable(pixels, exact);
    // Padding comes after the mapping, so the added black entries cannot be chosen: three colours
    // at 4 bits use indices 0 to 2 and leave 3 to 15 black.
    result.Table.resize(entries, clBlack);
    return result;
}

} // namespace emblo
