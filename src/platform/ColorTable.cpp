/*
 * Builds the fixed 256-colour table and finds the entry of a table closest to a colour. Distances
 * are sums of squared channel differences; no root is taken, as that would not change which is
 * smallest.
 */
#include "ColorTable.h"

namespace emblo {

namespace {

    int channel(quint32 c, int shift)
    {
        return int((c >> shift) & 0xFF);
    }

    int distance(quint32 a, quint32 b)
    {
        int sum = 0;
        for (int shift : { 0, 8, 16 }) {
            const int d = channel(a, shift) - channel(b, shift);
            sum += d * d;
        }
        return sum;
    }

    quint32 rgb(int red, int green, int blue)
    {
        return quint32(red) | (quint32(green) << 8) | (quint32(blue) << 16);
    }

    std::array<quint32, 256> makeFixed256()
    {
        std::array<quint32, 256> table {};
        size_t next = 0;
        for (quint32 c : kVga16Colors)
            table[next++] = c;
        // Blue runs fastest, so a cube colour sits at 16 + 36r + 6g + b: r 1, g 2, b 3 is entry
        // 67.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table[next++] = rgb(51 * r, 51 * g, 51 * b);
        // 16 + 216 entries leave 24, filled with greys 8, 18 and so on up to 238.
        for (int level = 8; next < table.size(); level += 10)
            table[next++] = rgb(level, level, level);
        return table;
    }

} // namespace

const std::array<quint32, 16> kVga16Colors = { 0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
    0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF };

std::span<const quint32, 256> fixed256Colors()
{
    // Built on the first call and kept, so the returned span stays valid.
    static const std::array<quint32, 256> table = makeFixed256();
    return table;
}

int nearestColorIndex(std::span<const quint32> table, quint32 c)
{
    int best = 0;
    // Negative means nothing compared yet, so the first entry is taken whatever its distance.
    int bestDistance = -1;
    for (size_t i = 0; i < table.size(); ++i) {
        const int d = distance(table[i], c);
        if (bestDistance < 0 || d < bestDistance) {
            best = int(i);
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

} // namespace emblo
