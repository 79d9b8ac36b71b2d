/*
 * Checks the outlines, fills and lines that TCanvas draws with its pen and brush, down to single
 * edge pixels. Small shapes are compared with letter pictures. The others are probed at chosen
 * points or compared with a second bitmap that was drawn differently or saved beforehand. Where
 * several shapes share a rule, the drawing calls sit in a table of named lambdas, and loops run
 * them over pen widths, brush styles and pixel formats. Pen and brush have to be set before the
 * shape is drawn, and lines also depend on the pen position left by the previous call.
 */
#include "PixelArt.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using test::fromArt;
    using test::noisePicture;
    using test::samePixels;
    using test::toArt;
    using Art = std::vector<std::string>;

    // Gives a blank bitmap whose clear brush keeps shapes hollow, so that what appears in the
    // result comes from the pen alone.
    TBitmap whitePicture(int width, int height)
    {
        TBitmap bitmap(width, height);
        bitmap.Canvas().Brush.Style = TBrushStyle::Clear;
        return bitmap;
    }

    // The outline runs along the last column and row inside the rectangle. Rectangle(1, 1, 5, 4)
    // therefore draws columns 1 to 4 and rows 1 to 3, and leaves column 5 and row 4 untouched.
    TEST(CanvasShapes, ThinRectangleLeavesOutRightAndBottomEdge)
    {
        TBitmap bitmap = whitePicture(7, 6);
        bitmap.Canvas().Rectangle(1, 1, 5, 4);
        EXPECT_EQ(toArt(bitmap),
            (Art { ".......", //
                ".####..", //
                ".#..#..", //
                ".####..", //
                ".......", //
                "......." }));
    }

    TEST(CanvasShapes, SolidBrushFillsInsideThePenOutline)
    {
        TBitmap bitmap(6, 5);
        bitmap.Canvas().Brush.Color = clRed;
        // The outline takes columns 0 and 4 and rows 0 and 3, which leaves 3 by 2 pixels for the
        // brush.
        bitmap.Canvas().Rectangle(0, 0, 5, 4);
        EXPECT_EQ(toArt(bitmap),
            (Art { "#####.", //
                "#rrr#.", //
                "#rrr#.", //
                "#####.", //
                "......" }));
    }

    // Corners must be put in order before the right and bottom edge is left out. Otherwise a shape
    // drawn from its far corner would lose its left or top edge instead and sit one pixel off.
    TEST(CanvasShapes, CornerOrderDoesNotMatter)
    {
        using Shape = std::function<void(TCanvas&, int, int, int, int)>;
        const std::vector<std::pair<const char*, Shape>> shapes {
            { "rectangle", [](TCanvas& c, int a, int b, int d, int e) { c.Rectangle(a, b, d, e); } },
            { "ellipse", [](TCanvas& c, int a, int b, int d, int e) { c.Ellipse(a, b, d, e); } },
            { "roundrect", [](TCanvas& c, int a, int b, int d, int e) { c.RoundRect(a, b, d, e, 10, 10); } },
        };
        for (const auto& [name, draw] : shapes) {
            // A thin and a wide pen are both tried, since the pen's width affects where the
            // outline falls around the rectangle.
            for (int width : { 1, 8 }) {
                TBitmap reference(40, 40);
                reference.Canvas().Pen.Width = width;
                reference.Canvas().Brush.Color = clRed;
                draw(reference.Canvas(), 5, 7, 31, 27);
                // Both axes swapped, then only x, then only y, each naming the same rectangle as
                // the reference.
                const int corners[3][4] = { { 31, 27, 5, 7 }, { 31, 7, 5, 27 }, { 5, 27, 31, 7 } };
                for (const auto& c : corners) {
                    TBitmap other(40, 40);
                    other.Canvas().Pen.Width = width;
                    other.Canvas().Brush.Color = clRed;
                    draw(other.Canvas(), c[0], c[1], c[2], c[3]);
                    EXPECT_TRUE(samePixels(reference, other))
                        << name << " width " << width << " corners " << c[0] << "," << c[1] << "," << c[2]
                        << "," << c[3];
                }
            }
        }
    }

    TEST(CanvasShapes, ThinShapesStayInsideTheirRectangle)
    {
        const std::vector<std::pair<const char*, std::function<void(TCanvas&)>>> shapes {
            { "rectangle", [](TCanvas& c) { c.Rectangle(3, 4, 20, 15); } },
            { "ellipse", [](TCanvas& c) { c.Ellipse(3, 4, 20, 15); } },
            { "roundrect", [](TCanvas& c) { c.RoundRect(3, 4, 20, 15, 10, 10); } },
        };
        for (const auto& [name, draw] : shapes) {
            TBitmap bitmap(24, 20);
            bitmap.Canvas().Brush.Color = clRed;
            draw(bitmap.Canvas());
            // The start values lie beyond the 24x20 bitmap on the opposite side, so the first
            // painted pixel replaces them. If nothing is painted they remain and the checks below
            // fail.
            int minX = 99, minY = 99, maxX = -1, maxY = -1;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 24; ++x)
                    if (bitmap.Canvas().Pixel(x, y) != clWhite) {
                        minX = std::min(minX, x), maxX = std::max(maxX, x);
                        minY = std::min(minY, y), maxY = std::max(maxY, y);
                    }
            // Equality is asked for, not just containment: the shape has to touch all four sides.
            // With right at 20 and bottom at 15 excluded, the last column is 19 and the last row
            // 14.
            EXPECT_EQ(minX, 3) << name;
            EXPECT_EQ(minY, 4) << name;
            EXPECT_EQ(maxX, 19) << name;
            EXPECT_EQ(maxY, 14) << name;
            // The centre is brush, the outline's middle points are pen.
            EXPECT_EQ(bitmap.Canvas().Pixel(11, 9), clRed) << name;
            EXPECT_EQ(bitmap.Canvas().Pixel(11, 4), clBlack) << name;
            EXPECT_EQ(bitmap.Canvas().Pixel(3, 9), clBlack) << name;
        }
    }

    // Not-xor computes ~(pixel ^ pen), and doing it again with the same colour gives the pixel
    // back. Drawing a shape a second time therefore erases it without a saved copy, provided both
    // passes touch the same pixels the same number of times.
    TEST(CanvasShapes, DrawingTwiceInNotXorRestoresEveryPixel)
    {
        const std::vector<std::pair<const char*, std::function<void(TCanvas&)>>> shapes {
            { "line", [](TCanvas& c) { c.MoveTo(-5, 3), c.LineTo(50, 37); } },
            { "rectangle", [](TCanvas& c) { c.Rectangle(30, 2, 4, 33); } },
            { "ellipse", [](TCanvas& c) { c.Ellipse(2, 2, 45, 30); } },
            { "roundrect", [](TCanvas& c) { c.RoundRect(6, 5, 38, 36, 10, 10); } },
            { "clipped", [](TCanvas& c) { c.Rectangle(-20, -20, 60, 20); } },
        };
        // A palette view cannot hold most not-xor results, yet the second pass must still
        // find its way back to every pixel.
        const TPixelFormat formats[] = { TPixelFormat::Device, TPixelFormat::Bit1, TPixelFormat::Bit4,
            TPixelFormat::Bit8, TPixelFormat::Bit24 };
        for (TPixelFormat format : formats) {
            TBitmap before = noisePicture(40, 40);
            // Converted before the copies are made, so the comparison is with the colours this
            // format can hold and not with the original noise.
            before.SetPixelFormat(format);
            for (const auto& [name, draw] : shapes) {
                for (int width : { 1, 8, 16, 24 }) {
                    for (TBrushStyle style : { TBrushStyle::Solid, TBrushStyle::Clear }) {
                        TBitmap bitmap(before);
                        TCanvas& canvas = bitmap.Canvas();
                        canvas.Pen = TPen { clRed, width, TPenMode::NotXor };
                        canvas.Brush = TBrush { clLime, style };
                        draw(canvas);
                        // Guards the check below, which would also succeed if neither pass had
                        // drawn anything.
                        EXPECT_FALSE(samePixels(bitmap, before)) << name << " drew nothing";
                        draw(canvas);
                        EXPECT_TRUE(samePixels(bitmap, before))
                            << name << " width " << width << " format " << int(format);
                    }
                }
            }
        }
    }

    TEST(CanvasShapes, NotXorOnAPaletteViewKeepsItsColours)
    {
        for (TPixelFormat format : { TPixelFormat::Bit1, TPixelFormat::Bit4, TPixelFormat::Bit8 }) {
            TBitmap bitmap = noisePicture(12, 12);
            bitmap.SetPixelFormat(format);
            // Two corners of the outline get known colours, because the noise could hold anything
            // there. Rectangle(2, 2, 11, 11) has its outline on rows and columns 2 and 10, so both
            // pixels are hit by the pen.
            bitmap.Canvas().SetPixel(2, 2, clBlack);
            bitmap.Canvas().SetPixel(10, 10, clWhite);
            const TBitmap before(bitmap);
            bitmap.Canvas().Pen = TPen { clBlack, 1, TPenMode::NotXor };
            bitmap.Canvas().Brush = TBrush { clWhite, TBrushStyle::Solid };
            bitmap.Canvas().Rectangle(2, 2, 11, 11);
            // Black and white swap as on any view; a white brush leaves the inside alone.
            EXPECT_EQ(bitmap.Canvas().Pixel(2, 2), clWhite) << int(format);
            EXPECT_EQ(bitmap.Canvas().Pixel(10, 10), clBlack) << int(format);
            // With a white brush ~(pixel ^ white) is the pixel itself, so rows and columns 3 to 9
            // must be unchanged.
            for (int y = 3; y < 10; ++y)
                for (int x = 3; x < 10; ++x)
                    EXPECT_EQ(bitmap.Canvas().Pixel(x, y), before.Canvas().Pixel(x, y)) << int(format);
            const TPalette& palette = bitmap.Palette();
            // Every pixel along the top edge must still be a palette colour, although the exact
            // inverse of a noise colour may be missing from the palette.
            for (int x = 2; x < 11; ++x)
                EXPECT_NE(std::find(palette.begin(), palette.end(), bitmap.Canvas().Pixel(x, 2)), palette.end());
        }
    }

    TEST(CanvasShapes, NotXorWithBlackInvertsAndWithWhiteKeeps)
    {
        TBitmap bitmap = noisePicture(10, 10);
        // Both colours are read before drawing, since the rectangle changes the first of them.
        const TColor outline = bitmap.Canvas().Pixel(2, 2);
        const TColor inside = bitmap.Canvas().Pixel(5, 5);
        bitmap.Canvas().Pen = TPen { clBlack, 1, TPenMode::NotXor };
        bitmap.Canvas().Brush = TBrush { clWhite, TBrushStyle::Solid };
        bitmap.Canvas().Rectangle(2, 2, 9, 9);
        // Inverting also sets the bits above the 24 colour bits, so they are masked off. 0x102030
        // would become 0xEFDFCF.
        EXPECT_EQ(bitmap.Canvas().Pixel(2, 2), ~outline & 0xFFFFFF);
        EXPECT_EQ(bitmap.Canvas().Pixel(5, 5), inside);
    }

    TEST(CanvasShapes, ThinLineLeavesOutItsEndPoint)
    {
        TBitmap bitmap = whitePicture(6, 3);
        bitmap.Canvas().MoveTo(0, 1);
        bitmap.Canvas().LineTo(4, 1);
        EXPECT_EQ(toArt(bitmap), (Art { "......", "####..", "......" }));
        // The position moves to the end point although that pixel was not painted. This lets
        // joined lines paint each joint once, which matters for pen modes that combine with what
        // is there.
        EXPECT_EQ(bitmap.Canvas().PenPos, QPoint(4, 1));

        // Continuing from there draws the former end point.
        bitmap.Canvas().LineTo(4, 3);
        // The second line paints (4,1) and (4,2). Its end point (4,3) is left out and lies below
        // the bitmap anyway.
        EXPECT_EQ(toArt(bitmap), (Art { "......", "#####.", "....#." }));
    }

    TEST(CanvasShapes, WideLineHasRoundEnds)
    {
        TBitmap bitmap = whitePicture(40, 40);
        bitmap.Canvas().Pen.Width = 16;
        bitmap.Canvas().MoveTo(20, 20);
        // One pixel long, because a line without length draws nothing.
        bitmap.Canvas().LineTo(20, 21);
        // A near-dot is a disc of diameter 16: its middle row reaches 8 pixels out, corners stay.
        EXPECT_EQ(bitmap.Canvas().Pixel(13, 20), clBlack);
        EXPECT_EQ(bitmap.Canvas().Pixel(27, 20), clBlack);
        EXPECT_EQ(bitmap.Canvas().Pixel(11, 20), clWhite);
        // Six pixels out on both axes is about 8.5 from the start point, beyond the radius of 8. A
        // square end would have covered it.
        EXPECT_EQ(bitmap.Canvas().Pixel(14, 14), clWhite);
        EXPECT_EQ(bitmap.Canvas().Pixel(20, 13), clBlack);
    }

    // Equal left and right, equal top and bottom, or a line ending where it starts leave no pixel
    // once the excluded edge or end point is taken off. The pen is at its default, so only the
    // geometry keeps the bitmap blank.
    TEST(CanvasShapes, DegenerateShapesDrawNothing)
    {
        TBitmap bitmap(10, 10);
        const TBitmap before(bitmap);
        bitmap.Canvas().Rectangle(3, 3, 3, 8);
        bitmap.Canvas().Ellipse(3, 3, 8, 3);
        bitmap.Canvas().MoveTo(4, 4);
        bitmap.Canvas().LineTo(4, 4);
        EXPECT_TRUE(samePixels(bitmap, before));
    }

} // namespace
} // namespace emblo
