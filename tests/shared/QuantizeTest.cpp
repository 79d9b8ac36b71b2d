/*
 * Checks colour reduction with a palette made per picture, both by its structure and by its
 * measured error. One generated ramp is reduced at each depth with dithering off and on, and the
 * result must beat the fixed table's MeanColourError on the same picture. A three-colour picture
 * covers the opposite case, where nothing may be lost.
 */
#include "shared/Quantize.h"
#include "shared/IconDib.h"

#include <gtest/gtest.h>
#include <set>

namespace emblo {
namespace {

    // A ramp of many colours with a transparent left quarter and a half-transparent band.
    QImage rampArt(int side)
    {
        QImage art(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // With side 48, columns 0-11 have alpha 0 and columns 24-47 have 255. Between them
                // even rows get 127 and odd rows 128, so masked and drawn pixels alternate down
                // the band.
                const int alpha = x < side / 4 ? 0 : x < side / 2 ? 127 + (y % 2) : 255;
                art.setPixel(x, y, qRgba(x * 255 / side, y * 255 / side, (x + y) * 127 / side, alpha));
            }
        return art;
    }

    TEST(Quantize, APalettePerPictureHoldsTheDepthMasksBlackAndBeatsTheFixedTables)
    {
        const QImage art = rampArt(48);
        for (int bits : { 8, 4 }) {
            for (Dithering dithering : { Dithering::Off, Dithering::On }) {
                SCOPED_TRACE(bits * 10 + int(dithering));
                const IndexedPixels reduced
                    = ReducedColours(art, bits, { PaletteKind::PerPicture, dithering });
                ASSERT_EQ(reduced.Table.size(), size_t(1) << bits);
                ASSERT_EQ(reduced.Indices.size(), size_t(48 * 48));
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 48; ++x) {
                        const int index = reduced.Indices[size_t(y * 48 + x)];
                        // The range is asserted first because the index is then used to read the
                        // table.
                        ASSERT_GE(index, 0);
                        ASSERT_LT(index, 1 << bits);
                        if (qAlpha(art.pixel(x, y)) < 128) {
                            EXPECT_EQ(reduced.Table[size_t(index)], TColor(0)) << x << "," << y;
                        }
                    }
                // The baseline is measured against the same art, so the two errors are directly
                // comparable.
                const double fixed
                    = MeanColourError(art, ReducedColours(art, bits, { PaletteKind::Fixed, {} }));
                EXPECT_LT(MeanColourError(art, reduced), fixed);
            }
        }
    }

    TEST(Quantize, FewColoursStayExactAndDitheringChangesOnlyRichPictures)
    {
        QImage few(16, 16, QImage::Format_ARGB32);
        const QRgb colours[] = { qRgb(12, 34, 56), qRgb(250, 200, 10), qRgb(90, 90, 200) };
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                few.setPixel(x, y, colours[(x + y) % 3]);
        const IndexedPixels exact = ReducedColours(few, 4, { PaletteKind::PerPicture, Dithering::On });
        // Exact equality with 0.0 works because three colours fit in 16 entries: no pixel is off,
        // so dithering has no error to spread.
        EXPECT_EQ(MeanColourError(few, exact), 0.0);

        const QImage art = rampArt(32);
        const IndexedPixels plain = ReducedColours(art, 4, { PaletteKind::PerPicture, Dithering::Off });
        const IndexedPixels dithered = ReducedColours(art, 4, { PaletteKind::PerPicture, Dithering::On });
        EXPECT_NE(plain.Indices, dithered.Indices);
        // The set drops repeats, leaving the number of distinct entries in use, at most 16 for 4
        // bits.
        const std::set<int> used(plain.Indices.begin(), plain.Indices.end());
        EXPECT_LE(used.size(), 16u);
    }

} // namespace
} // namespace emblo
