/*
 * Turns a picture into one table index per pixel together with the colour table. For 16 colours
 * the table is fixed; for 256 it is made of the picture's own colours if they fit, else it is the
 * fixed one. Both ways end in mapToTable, which picks the entry nearest in RGB.
 */
#include "editor/ColorTables.h"

#include <QHash>

namespace emblo {

namespace {

    // Left squared, since only the order of distances matters; the largest, 3 * 255 * 255 =
    // 195075, fits an int.
    int distance(TColor a, TColor b)
    {
        const int dr = GetRValue(a) - GetRValue(b);
        const int dg = GetGValue(a) - GetGValue(b);
        const int db = GetBValue(a) - GetBValue(b);
        return dr * dr + dg * dg + db * db;
    }

    // The 16 VGA colours and the 6x6x6 cube give 16 + 216 = 232 entries; the greys 8, 18, ... 238
    // bring them to 256. Cube entry (r, g, b) sits at 16 + 36r + 6g + b.
    std::vector<TColor> makeFixed256()
    {
        std::vector<TColor> table = Vga16Table();
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table.push_back(RGB(51 * r, 51 * g, 51 * b));
        // Greys between the cube's own six fill the last 24 entries.
        for (int level = 8; table.size() < 256; level += 10)
            table.push_back(RGB(level, level, level));
        return table;
    }

    TColor pixelAt(const QImage& pixels, int x, int y)
    {
        return FromQRgb(pixels.pixel(x, y));
    }

    // Indices run row by row from the top, so pixel (x, y) is at y * width + x.
    IndexedPixels mapToTable(const QImage& pixels, std::vector<TColor> table)
    {
        IndexedPixels result;
        result.Indices.reserve(static_cast<size_t>(pixels.width()) * static_cast<size_t>(pixels.height()));
        // Remembers the index of each colour met, so the table is searched once per distinct
        // colour and not once per pixel.
        QHash<TColor, int> known;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const TColor c = pixelAt(pixels, x, y);
                auto found = known.find(c);
                if (found == known.end())
                    found = known.insert(c, NearestColorIndex(table, c));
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
                // Tested before adding, so exactly limit colours still pass and one more gives the
                // empty result. A picture without pixels gives an empty result too.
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
    static const std::vector<TColor> table { clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal,
        clSilver, clGray, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite };
    return table;
}

const std::vector<TColor>& Fixed256Table()
{
    static const std::vector<TColor> table = makeFixed256();
    return table;
}

int NearestColorIndex(const std::vector<TColor>& table, TColor c)
{
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < int(table.size()); ++i) {
        const int d = distance(table[static_cast<size_t>(i)], c);
        // The strict comparison keeps the lowest index on a tie or a repeated colour: pure red is
        // found at 9 among the VGA colours, not at 196 in the cube. An empty table gives 0.
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

IndexedPixels IndexTo16Colors(const QImage& pixels)
{
    return mapToTable(pixels, Vga16Table());
}

IndexedPixels IndexTo256Colors(const QImage& pixels)
{
    std::vector<TColor> exact = distinctColors(pixels, 256);
    if (exact.empty())
        return mapToTable(pixels, Fixed256Table());
    // The picture's own colours come first, so nearest search finds each one exactly.
    IndexedPixels result = mapToTable(pixels, exact);
    // Filled up with black after the mapping, so the indices stay within the picture's colours:
    // with three colours they are 0 to 2, and entries 3 to 255 are padding.
    result.Table.resize(256, clBlack);
    return result;
}

} // namespace emblo
