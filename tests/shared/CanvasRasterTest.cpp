/*
 * Draws on small bitmaps through TCanvas and compares the resulting pixels exactly, covering
 * fills, flood fills, stretching, copying, colour replacement and text. Small cases are written as
 * rows of letters: fromArt turns them into a bitmap and toArt turns the result back, so a failure
 * prints as a picture. Larger cases start from noisePicture and compare with samePixels or with a
 * coordinate formula. Brush, font and copy mode are state on the canvas, so a test sets them
 * before the call that uses them. Each test builds its own bitmaps and none depends on another
 * having run.
 */
#include "PixelArt.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using test::fromArt;
    using test::noisePicture;
    using test::samePixels;
    using test::toArt;
    using Art = std::vector<std::string>;

    // Left and top belong to the rectangle, right and bottom do not: { 1, 1, 4, 3 } covers columns
    // 1 to 3 and rows 1 to 2, which is 3 by 2 pixels.
    TEST(CanvasRaster, FillRectExcludesRightAndBottom)
    {
        TBitmap bitmap(5, 4);
        bitmap.Canvas().Brush.Color = clBlack;
        bitmap.Canvas().FillRect(TRect { 1, 1, 4, 3 });
        EXPECT_EQ(toArt(bitmap), (Art { ".....", ".###.", ".###.", "....." }));
    }

    TEST(CanvasRaster, FillRectClipsToTheBitmap)
    {
        TBitmap bitmap(4, 3);
        bitmap.Canvas().Brush.Color = clRed;
        // Three sides lie outside the 4x3 bitmap. Only the top edge at 2 falls inside, so the last
        // row alone is painted, over its full width.
        bitmap.Canvas().FillRect(TRect { -8, 2, 99, 99 });
        EXPECT_EQ(toArt(bitmap), (Art { "....", "....", "rrrr" }));
    }

    TEST(CanvasRaster, ClearBrushPaintsNothing)
    {
        TBitmap bitmap = noisePicture(12, 12);
        const TBitmap before(bitmap);
        bitmap.Canvas().Brush = TBrush { clRed, TBrushStyle::Clear };
        bitmap.Canvas().FillRect(TRect { 0, 0, 12, 12 });
        // The seed's own colour is passed, so the surface condition holds at the seed and only the
        // clear brush can keep the fill from painting.
        bitmap.Canvas().FloodFill(3, 3, bitmap.Canvas().Pixel(3, 3), TFillStyle::Surface);
        EXPECT_TRUE(samePixels(bitmap, before));
    }

    // One flood fill written as pictures. The seed is given as x, y and has to lie on a white
    // pixel, because the test passes clWhite as the colour to replace.
    struct FloodCase {
        const char* name;
        Art before;
        QPoint seed;
        Art after;
    };

    // Pixels join through their four sides only. In the corner case (0,0) and (1,1) are both white
    // but touch diagonally, so the fill stays at one pixel. In the winding case the white pocket
    // at (1,2) meets the filled (2,3) only at a corner and stays white too.
    TEST(CanvasRaster, FloodFillSurfaceFillsTheFourConnectedArea)
    {
        const std::vector<FloodCase> cases {
            { "stops at other colours", { "..#...", "..#...", "###...", "......" }, { 0, 0 },
                { "rr#...", "rr#...", "###...", "......" } },
            { "corner contact does not join", { ".#....", "#.....", "......" }, { 0, 0 },
                { "r#....", "#.....", "......" } },
            { "reaches the bitmap edge", { "......", ".####.", "......" }, { 2, 2 },
                { "rrrrrr", "r####r", "rrrrrr" } },
            { "winds around", { ".....#", "####.#", "..##.#", ".#...#", "######" }, { 0, 0 },
                { "rrrrr#", "####r#", "..##r#", ".#rrr#", "######" } },
        };
        for (const auto& c : cases) {
            TBitmap bitmap = fromArt(c.before);
            bitmap.Canvas().Brush.Color = clRed;
            bitmap.Canvas().FloodFill(c.seed.x(), c.seed.y(), clWhite, TFillStyle::Surface);
            EXPECT_EQ(toArt(bitmap), c.after) << c.name;
        }
    }

    TEST(CanvasRaster, FloodFillDoesNothingOffTheColourOrOutside)
    {
        TBitmap bitmap = fromArt({ "..#", "..#" });
        bitmap.Canvas().Brush.Color = clRed;
        bitmap.Canvas().FloodFill(2, 0, clWhite, TFillStyle::Surface); // seed is black
        bitmap.Canvas().FloodFill(-1, 0, clWhite, TFillStyle::Surface);
        // The bitmap has two rows, so y = 2 is the first row past the end.
        bitmap.Canvas().FloodFill(0, 2, clWhite, TFillStyle::Surface);
        EXPECT_EQ(toArt(bitmap), (Art { "..#", "..#" }));
    }

    // Border mode turns the condition round: the colour passed is where the fill stops, and
    // whatever lies inside is replaced. The green and the red pixel therefore both become blue,
    // where a surface fill from the green one would have left the red.
    TEST(CanvasRaster, FloodFillBorderFillsUpToTheColour)
    {
        TBitmap bitmap = fromArt({ "......", ".####.", ".#gr#.", ".####.", "......" });
        bitmap.Canvas().Brush.Color = clBlue;
        bitmap.Canvas().FloodFill(2, 2, clBlack, TFillStyle::Border);
        EXPECT_EQ(toArt(bitmap), (Art { "......", ".####.", ".#bb#.", ".####.", "......" }));
    }

    TEST(CanvasRaster, PixelOutsideGivesTheInvalidColour)
    {
        const TBitmap bitmap(3, 2);
        // One step beyond each of the four sides. For a width of 3 and a height of 2, x = 3 and y
        // = 2 are the first invalid values.
        for (QPoint p : { QPoint(-1, 0), QPoint(0, -1), QPoint(3, 0), QPoint(0, 2) })
            EXPECT_EQ(bitmap.Canvas().Pixel(p.x(), p.y()), clNone) << p.x() << "," << p.y();
        // An empty bitmap has no valid position, so even (0,0) is outside.
        EXPECT_EQ(TBitmap().Canvas().Pixel(0, 0), clNone);
        EXPECT_EQ(bitmap.Canvas().Pixel(2, 1), clWhite);
    }

    TEST(CanvasRaster, ReductionTakesOnePixelAtTheSamePlaceOfEveryCell)
    {
        // Every cell of the 256x256 view holds a different colour at each position.
        TBitmap view(256, 256);
        // Red and green store the pixel's own coordinates, so a colour found in the reduced
        // picture tells where in the view it was taken from. This works because 0 to 255 fits one
        // channel.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                view.Canvas().SetPixel(x, y, RGB(x, y, (x % 8) * 8 + y % 8));
        TBitmap picture(32, 32);
        picture.Canvas().StretchDraw(TRect { 0, 0, 32, 32 }, view);

        // The test leaves open which pixel of an 8x8 cell is taken. It reads the place from the
        // first cell and demands the same one everywhere: with an offset of (4,4), picture pixel
        // (1,2) would have to equal view pixel (12,20). A blended colour would break the match.
        const TColor first = picture.Canvas().Pixel(0, 0);
        const int offsetX = GetRValue(first), offsetY = GetGValue(first);
        ASSERT_LT(offsetX, 8);
        ASSERT_LT(offsetY, 8);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(picture.Canvas().Pixel(x, y), view.Canvas().Pixel(8 * x + offsetX, 8 * y + offsetY))
                    << x << "," << y;
    }

    // Enlarging by 8 turns each pixel into a uniform 8x8 block, for example picture pixel (1,0)
    // into view columns 8 to 15 of rows 0 to 7. Reducing then gives the original whichever pixel
    // of the block is picked, so the round trip loses nothing.
    TEST(CanvasRaster, EnlargingMakesBlocksAndReducingGivesThePictureBack)
    {
        const TBitmap picture = noisePicture(32, 32);
        TBitmap view(256, 256);
        view.Canvas().StretchDraw(TRect { 0, 0, 256, 256 }, picture);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(view.Canvas().Pixel(x, y), picture.Canvas().Pixel(x / 8, y / 8)) << x << "," << y;

        TBitmap back(32, 32);
        back.Canvas().StretchDraw(TRect { 0, 0, 32, 32 }, view);
        EXPECT_TRUE(samePixels(back, picture));
    }

    TEST(CanvasRaster, DrawSkipsTheTransparentColour)
    {
        TBitmap target = fromArt({ "ssss", "ssss", "ssss" });
        TBitmap sprite = fromArt({ "#r", ".b" });
        // Transparency is still off here, so the white pixel of the sprite is copied like the
        // others and lands at (1,2).
        target.Canvas().Draw(1, 1, sprite);
        EXPECT_EQ(toArt(target), (Art { "ssss", "s#rs", "s.bs" }));

        // Draw changed the target, so it is reset before each further step.
        target.Assign(fromArt({ "ssss", "ssss", "ssss" }));
        sprite.SetTransparent(true); // bottom-left colour: white
        target.Canvas().Draw(1, 1, sprite);
        EXPECT_EQ(toArt(target), (Art { "ssss", "s#rs", "ssbs" }));

        target.Assign(fromArt({ "ssss", "ssss", "ssss" }));
        // An explicit colour replaces the one taken from the corner: red is now skipped at (3,0),
        // and white is copied again at (2,1).
        sprite.SetTransparentColor(clRed);
        target.Canvas().Draw(2, 0, sprite);
        EXPECT_EQ(toArt(target), (Art { "ss#s", "ss.b", "ssss" }));
    }

    TEST(CanvasRaster, SourceInvertCombinesByExclusiveOr)
    {
        TBitmap target = noisePicture(4, 4);
        const TBitmap before(target);
        const TBitmap source = noisePicture(4, 4);
        target.Canvas().CopyMode = TCopyMode::SrcInvert;
        target.Canvas().Draw(0, 0, source);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(target.Canvas().Pixel(x, y), 0u); // the same picture cancels itself
        // The target is all zero at this point, and zero combined with a colour by exclusive or is
        // that colour, so the saved picture comes back.
        target.Canvas().Draw(0, 0, before);
        EXPECT_TRUE(samePixels(target, before));
    }

    // Source and destination overlap in one bitmap. Copying in one fixed order would read pixels
    // it had already overwritten: going left to right while shifting right, pixel 2 would receive
    // the new pixel 1 instead of the old one. Each fixed order suits only some directions, hence
    // all four.
    TEST(CanvasRaster, CopyRectWithinOneCanvasShiftsCleanly)
    {
        struct Shift {
            const char* name;
            TRect dest, source;
        };
        const std::vector<Shift> shifts {
            { "right", { 1, 0, 8, 6 }, { 0, 0, 7, 6 } },
            { "left", { 0, 0, 7, 6 }, { 1, 0, 8, 6 } },
            { "down", { 0, 1, 8, 6 }, { 0, 0, 8, 5 } },
            { "up", { 0, 0, 8, 5 }, { 0, 1, 8, 6 } },
        };
        for (const auto& s : shifts) {
            const TBitmap original = noisePicture(8, 6);
            TBitmap bitmap(original);
            bitmap.Canvas().CopyRect(s.dest, bitmap.Canvas(), s.source);
            const int dx = s.dest.Left - s.source.Left, dy = s.dest.Top - s.source.Top;
            // The expected values come from the untouched original, since the bitmap's own source
            // area has partly been overwritten. For "right", dx is 1, so (1,0) must hold the
            // former (0,0).
            for (int y = s.dest.Top; y < s.dest.Bottom; ++y)
                for (int x = s.dest.Left; x < s.dest.Right; ++x)
                    ASSERT_EQ(bitmap.Canvas().Pixel(x, y), original.Canvas().Pixel(x - dx, y - dy)) << s.name;
        }
    }

    TEST(CanvasRaster, BrushCopyReplacesExactlyTheGivenColour)
    {
        TBitmap source = fromArt({ "#r.", "r#g" });
        // Differs from clRed by one step of blue, so a comparison with any tolerance would replace
        // it. In the expected art it appears as "?", having no letter of its own.
        source.Canvas().SetPixel(2, 0, RGB(255, 0, 1)); // nearly red
        TBitmap target(3, 2);
        target.Canvas().Brush.Color = clBlue;
        target.Canvas().BrushCopy(TRect { 0, 0, 3, 2 }, source, TRect { 0, 0, 3, 2 }, clRed);
        EXPECT_EQ(toArt(target), (Art { "#b?", "b#g" }));
        EXPECT_EQ(target.Canvas().Pixel(2, 0), RGB(255, 0, 1));
    }

    TEST(CanvasRaster, TextUsesTheFontColourOnTheBrush)
    {
        TBitmap bitmap(200, 60);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Font.Name = QStringLiteral("arial");
        canvas.Font.Size = 24;
        canvas.Font.Color = clRed;
        canvas.Brush.Color = clLime;
        const QSize extent = canvas.TextExtent(QStringLiteral("Hi"));
        EXPECT_GT(extent.width(), 10);
        // The three measuring calls have to agree, because the box test below relies on extent
        // describing the area TextOut paints.
        EXPECT_EQ(canvas.TextWidth(QStringLiteral("Hi")), extent.width());
        EXPECT_EQ(canvas.TextHeight(QStringLiteral("Hi")), extent.height());
        canvas.TextOut(10, 5, QStringLiteral("Hi"));

        int red = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                const TColor c = canvas.Pixel(x, y);
                const bool inBox = x >= 10 && y >= 5 && x < 10 + extent.width() && y < 5 + extent.height();
                // Glyph pixels may lie outside the measured box, so red is accepted everywhere.
                // The other pixels must be exactly lime inside the box and white outside, which
                // leaves no room for smoothed edges.
                ASSERT_TRUE(c == clRed || c == (inBox ? clLime : clWhite)) << x << "," << y; // never blended
                red += c == clRed;
            }
        // Without a minimum count the loop above would also pass if no glyph had been drawn.
        EXPECT_GT(red, 50);
        EXPECT_EQ(canvas.Pixel(10, 5), clLime);

        // A clear brush leaves the background.
        TBitmap clear(200, 60);
        clear.Canvas().Font = canvas.Font;
        clear.Canvas().Brush.Style = TBrushStyle::Clear;
        clear.Canvas().TextOut(10, 5, QStringLiteral("Hi"));
        EXPECT_EQ(clear.Canvas().Pixel(10, 5), clWhite);
    }

    // A positive size is in points: 144 * 96 / 72 = 192 pixels. A negative size is already in
    // pixels with the sign dropped, so -20 gives 20.
    TEST(CanvasRaster, ArialResolvesAndPointsBecomePixelsAt96Dpi)
    {
        EXPECT_EQ(FontPixelSize(144), 192);
        EXPECT_EQ(FontPixelSize(-20), 20);
        const QFont font = ToQFont(TFont { QStringLiteral("arial"), 144 });
        EXPECT_EQ(font.pixelSize(), 192);
        // QFontInfo reports the font that was really matched, not the one requested, so a fallback
        // to some unrelated family shows up here. Either of the two names is accepted.
        const QFontInfo info(font);
        EXPECT_TRUE(info.family().contains(QStringLiteral("Liberation Sans"), Qt::CaseInsensitive)
            || info.family().contains(QStringLiteral("Arial"), Qt::CaseInsensitive))
            << info.family().toStdString();
        TBitmap view(256, 256);
        view.Canvas().Font = TFont { QStringLiteral("arial"), 144 };
        // The line height includes room above and below the letters, so it exceeds the 192 pixel
        // font size but must still fit a 256 pixel view.
        EXPECT_GT(view.Canvas().TextHeight(QStringLiteral("A")), 192);
        EXPECT_LT(view.Canvas().TextHeight(QStringLiteral("A")), 256);
    }

} // namespace
} // namespace emblo
