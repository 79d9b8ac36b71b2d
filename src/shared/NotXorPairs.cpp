/*
 * Works out the whole pairing once, in the constructor, so that the call operator is a plain
 * lookup in partner_. Both sides of a pair are entered together, which is what makes a second pass
 * undo the first.
 */
#include "shared/NotXorPairs.h"

#include "shared/PixelWriter.h"

#include <algorithm>

namespace emblo {

namespace {

    std::vector<TColor> distinctColors(const TPalette& palette)
    {
        std::vector<TColor> colors;
        for (TColor c : palette)
            if (std::find(colors.begin(), colors.end(), c & 0xFFFFFF) == colors.end())
                colors.push_back(c & 0xFFFFFF);
        return colors;
    }

} // namespace

NotXorPairs::NotXorPairs(const TPalette& palette, TColor color)
{
    const std::vector<TColor> colors = distinctColors(palette);
    auto pair = [this](TColor a, TColor b) {
        partner_[a] = b;
        partner_[b] = a;
    };
    auto paired = [this](TColor c) { return partner_.contains(c); };

    // Exact results first: they pair up with each other, as not-xor itself is its own inverse.
    for (TColor c : colors) {
        const TColor target = notXor(color, c);
        // With white as the colour, the target is c itself, so c is paired with itself and stays
        // unchanged.
        if (!paired(c) && !paired(target) && std::find(colors.begin(), colors.end(), target) != colors.end())
            pair(c, target);
    }
    for (TColor c : colors) {
        if (paired(c))
            continue;
        std::vector<TColor> free;
        for (TColor other : colors)
            if (!paired(other))
                free.push_back(other);
        // The free list still holds c, so it is never empty; the last colour left over pairs with
        // itself.
        pair(c, free[size_t(TBitmap::NearestIndex(free, notXor(color, c)))]);
    }
}

TColor NotXorPairs::operator()(TColor pixel) const
{
    const auto it = partner_.find(pixel & 0xFFFFFF);
    return it == partner_.end() ? pixel : it->second;
}

} // namespace emblo
