/*
 * Runs strokes through the press, move and release functions on plain bitmaps, without opening a
 * window, and checks the result pixel by pixel. The three phases share the stroke state, the
 * enlarged view that is drawn on and the small picture taken from it; the press also fills an undo
 * copy. Moves draw or show a rubber band, and the release finishes the shape and takes the picture
 * again. One picture pixel stands for an 8 by 8 cell of the view, so many expected positions are
 * view coordinates divided by 8.
 */
#include "editor/DrawingTools.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace emblo {
namespace {

    using namespace test;

    // A view, its picture and a stroke, as the window keeps them.
    struct Sketch {
        // Starts out white. Tests that expect an untouched view compare it with a second
        // makeView().
        TBitmap view = makeView();
        TBitmap picture { kPictureSize, kPictureSize };
        TBitmap undo;
        StrokeState stroke;

        explicit Sketch(const QString& tool) { stroke.Tool = tool; }

        // The undo copy is handed over here and nowhere else, so a move or release cannot
        // overwrite the state an undo returns to.
        void press(int x, int y) { PressStroke(stroke, view, undo, x, y); }
        void move(int x, int y) { MoveStroke(stroke, view, picture, x, y); }
        void release(int x, int y, const QString& caption = QStringLiteral("I"))
        {
            ReleaseStroke(stroke, view, picture, caption, x, y);
        }
        // Needs at least one point in through, because back() on an empty vector is undefined. The
        // last point is sent twice, first as a move and then as the release.
        void drag(QPoint from, const std::vector<QPoint>& through)
        {
            press(from.x(), from.y());
            for (QPoint p : through)
                move(p.x(), p.y());
            release(through.back().x(), through.back().y());
        }
    };

    TEST(DrawingTools, PressAndReleaseAtOnePoint)
    {
        // Freehand draws nothing; block fills the one cell under the pointer; flood fill fills
        // the white view; the shapes are degenerate, from the point to itself, and draw nothing.
        struct Case {
            QString tool;
            // A null rectangle means that no pixel of the view may change.
            QRect changed;
        };
        for (const Case& c :
            { Case { ToolName::Freehand, QRect() }, Case { ToolName::Block, cellRect(12, 12) },
                Case { ToolName::Line, QRect() }, Case { ToolName::Rectangle, QRect() },
                Case { ToolName::RoundRect, QRect() }, Case { ToolName::Ellipse, QRect() },
                Case { ToolName::FloodFill, QRect(0, 0, kViewSize, kViewSize) } }) {
            SCOPED_TRACE(c.tool.toStdString());
            Sketch s(c.tool);
            s.view.Canvas().Brush.Color = clRed;
            const TBitmap before(s.view);
            // 100 / 8 is 12, so the block case expects cell (12, 12), which covers pixels 96 to
            // 103 in both directions. No move follows, so nothing here can have been drawn by
            // MoveStroke.
            s.press(100, 100);
            EXPECT_TRUE(s.stroke.Drawing);
            s.release(100, 100);
            EXPECT_FALSE(s.stroke.Drawing);
            EXPECT_EQ(changedArea(before, s.view), c.changed);
        }
    }

    TEST(DrawingTools, PressTakesTheUndoCopyAndDrawsNothing)
    {
        Sketch s(ToolName::Line);
        // Noise instead of plain white, so that a blank, shifted or partial undo copy would not
        // match.
        s.view.Assign(noise(kViewSize, kViewSize));
        const TBitmap before(s.view);
        s.press(30, 40);
        EXPECT_TRUE(samePixels(s.undo, before));
        EXPECT_TRUE(samePixels(s.view, before));
        // LineTo draws from the pen position, so the press must leave it at the pressed point.
        EXPECT_EQ(s.view.Canvas().PenPos, QPoint(30, 40));
    }

    TEST(DrawingTools, DraggedShapeEndsAsTheShapeDrawnOnce)
    {
        // The rubber bands vanish: the view ends as if the final shape had been drawn in copy mode.
        for (const QString& tool :
            { ToolName::Line, ToolName::Rectangle, ToolName::RoundRect, ToolName::Ellipse }) {
            SCOPED_TRACE(tool.toStdString());
            Sketch s(tool);
            s.view.Canvas().Brush.Color = clLime;
            TBitmap expected(s.view);
            // Only the first and last points may count, giving a shape from (40, 50) to (120,
            // 180). The middle point (150, 200) lies beyond that end, so a rubber band that was
            // not erased would stick out and fail the comparison.
            s.drag({ 40, 50 }, { { 90, 60 }, { 150, 200 }, { 120, 180 } });

            TCanvas& e = expected.Canvas();
            if (tool == ToolName::Line) {
                e.MoveTo(40, 50);
                e.LineTo(120, 180);
            } else if (tool == ToolName::Rectangle) {
                e.Rectangle(40, 50, 120, 180);
            } else if (tool == ToolName::RoundRect) {
                // The corner size of 10 by 10 has to match the one the tool uses.
                e.RoundRect(40, 50, 120, 180, 10, 10);
            } else {
                e.Ellipse(40, 50, 120, 180);
            }
            EXPECT_TRUE(samePixels(s.view, expected));
            // A pen left in the rubber band's mode would combine later drawing with what lies
            // under it.
            EXPECT_EQ(s.view.Canvas().Pen.Mode, TPenMode::Copy);
        }
    }

    TEST(DrawingTools, RectangleDraggedEitherWayGivesTheSameShape)
    {
        Sketch forward(ToolName::Rectangle);
        forward.drag({ 40, 40 }, { { 100, 120 }, { 200, 180 } });
        Sketch backward(ToolName::Rectangle);
        // The same two corners in the opposite order, so the end lies above and to the left of the
        // start.
        backward.drag({ 200, 180 }, { { 100, 120 }, { 40, 40 } });
        EXPECT_TRUE(samePixels(forward.view, backward.view));
        // Guards against a false pass: two views on which nothing was drawn would also be equal.
        EXPECT_FALSE(changedArea(makeView(), forward.view).isNull());
    }

    TEST(DrawingTools, RubberBandWithWhiteBrushInvertsTheOutlineAndKeepsTheInterior)
    {
        Sketch s(ToolName::Rectangle);
        TBitmap background = noise(kViewSize, kViewSize);
        s.view.Assign(background);
        s.press(40, 40);
        // There is no release, so the band is still showing. Not-xor gives ~(pen ^ pixel): over
        // 0x123456 a white brush gives 0x123456 back, while a black pen gives 0xEDCBA9. The mask
        // in the outline check drops the high byte that ~ also sets.
        s.move(200, 200);
        // The interior, inside the 8-wide outline, is as before.
        for (int y = 48; y < 192; y += 7)
            for (int x = 48; x < 192; x += 5)
                ASSERT_EQ(s.view.Canvas().Pixel(x, y), background.Canvas().Pixel(x, y)) << x << "," << y;
        // The outline is the inverse of what lay under it (not-xor with a black pen).
        for (QPoint p : { QPoint(40, 100), QPoint(100, 40), QPoint(199, 120) })
            EXPECT_EQ(
                s.view.Canvas().Pixel(p.x(), p.y()), ~background.Canvas().Pixel(p.x(), p.y()) & 0xFFFFFF);
    }

    TEST(DrawingTools, ClearBrushLeavesBlockAndFloodFillWithoutEffect)
    {
        for (const QString& tool : { ToolName::Block, ToolName::FloodFill }) {
            SCOPED_TRACE(tool.toStdString());
            Sketch s(tool);
            s.view.Canvas().Brush = TBrush { clRed, TBrushStyle::Clear };
            s.view.Canvas().FillRect(TRect { 0, 0, 8, 8 }); // nothing, as the stroke should do
            const TBitmap before(s.view);
            // A marker that the view does not have. It turns white again only if the picture is
            // taken from the view, which tells a repeated copy from a skipped one.
            s.picture.Canvas().SetPixel(5, 5, clBlue); // the picture is re-taken all the same
            s.drag({ 20, 20 }, { { 30, 30 }, { 60, 60 } });
            EXPECT_TRUE(samePixels(s.view, before));
            EXPECT_EQ(s.picture.Canvas().Pixel(5, 5), clWhite);
        }
    }

    TEST(DrawingTools, BlockLeftOfTheViewTruncatesTowardZero)
    {
        struct Case {
            int x;
            bool paintsColumnZero;
        };
        // Integer division drops the fraction: -1 / 8 and -7 / 8 are both 0 and hit the first
        // column, while -8 / 8 is -1 and falls outside. Rounding down would give -1 for the first
        // two as well.
        for (const Case& c :
            { Case { -1, true }, Case { -7, true }, Case { -8, false }, Case { -20, false } }) {
            SCOPED_TRACE(c.x);
            Sketch s(ToolName::Block);
            s.view.Canvas().Brush.Color = clRed;
            const TBitmap before(s.view);
            // Column 20 / 8 = 2 stays unpainted, as the expected area below shows: the press
            // itself fills no cell.
            s.press(20, 100);
            s.move(c.x, 100);
            const QRect changed = changedArea(before, s.view);
            EXPECT_EQ(changed, c.paintsColumnZero ? cellRect(0, 12) : QRect());
            EXPECT_EQ(s.picture.Canvas().Pixel(0, 12), c.paintsColumnZero ? clRed : clWhite);
        }
    }

    TEST(DrawingTools, BlockFillsOnlyTheCellsUnderEachMove)
    {
        Sketch s(ToolName::Block);
        s.view.Canvas().Brush.Color = clBlue;
        // The first move repeats the press point so that cell 0 is painted too. The next one jumps
        // to 28 / 8 = 3, with no event over cells 1 and 2.
        s.drag({ 4, 4 }, { { 4, 4 }, { 28, 4 } });
        EXPECT_TRUE(allPixels(s.view, cellRect(0, 0), clBlue));
        EXPECT_TRUE(allPixels(s.view, cellRect(1, 0), clWhite)); // passed over between events
        EXPECT_TRUE(allPixels(s.view, cellRect(3, 0), clBlue));
    }

    TEST(DrawingTools, FreehandDrawsEachSegmentAndRetakesThePicture)
    {
        Sketch s(ToolName::Freehand);
        s.press(4, 99); // the 8-wide pen covers rows 96..103: the cells' top row
        // Row 99 / 8 is 12. The loop leaves out columns 0 and 31, where the stroke begins and
        // ends.
        s.move(250, 99);
        // The picture follows the view during the drag, before any release.
        for (int column = 1; column < 31; ++column)
            EXPECT_EQ(s.picture.Canvas().Pixel(column, 12), clBlack) << column;
        EXPECT_EQ(s.picture.Canvas().Pixel(10, 3), clWhite);
    }

    TEST(DrawingTools, MoveWithoutPressDoesNothing)
    {
        Sketch s(ToolName::Freehand);
        // The view is white here, so this red pixel survives only if the move leaves the picture
        // alone.
        s.picture.Canvas().SetPixel(0, 0, clRed);
        s.move(200, 200);
        EXPECT_TRUE(samePixels(s.view, makeView()));
        EXPECT_EQ(s.picture.Canvas().Pixel(0, 0), clRed);
    }

    TEST(DrawingTools, ReleaseWithoutPressDrawsNothingButRetakesThePicture)
    {
        Sketch s(ToolName::Block);
        s.view.Canvas().Brush.Color = clRed;
        // Set by hand to stand in for a leftover rubber band mode, which the release must put back
        // to copy even when no stroke is running.
        s.view.Canvas().Pen.Mode = TPenMode::NotXor;
        s.picture.Canvas().SetPixel(3, 3, clBlue);
        s.release(100, 100);
        EXPECT_TRUE(samePixels(s.view, makeView()));
        EXPECT_EQ(s.picture.Canvas().Pixel(3, 3), clWhite);
        EXPECT_EQ(s.view.Canvas().Pen.Mode, TPenMode::Copy);
    }

    TEST(DrawingTools, FloodFillFillsTheClickedArea)
    {
        Sketch s(ToolName::FloodFill);
        // With a clear brush the rectangle is only an outline, leaving a white inside that the
        // fill must not leave.
        s.view.Canvas().Brush.Style = TBrushStyle::Clear;
        s.view.Canvas().Rectangle(64, 64, 192, 192);
        s.view.Canvas().Brush = TBrush { clRed, TBrushStyle::Solid };
        s.press(128, 128);
        s.release(128, 128);
        // Pixels 80 to 175 keep well away from the outline around 64 and 192, so the pen's width
        // does not matter.
        EXPECT_TRUE(allPixels(s.view, QRect(80, 80, 96, 96), clRed));
        EXPECT_EQ(s.view.Canvas().Pixel(10, 10), clWhite);
        EXPECT_EQ(s.picture.Canvas().Pixel(16, 16), clRed);

        // Released outside the view: nothing to fill.
        const TBitmap before(s.view);
        s.view.Canvas().Brush.Color = clBlue;
        s.press(10, 10);
        // The press point lies in a white area that could be filled, so an unchanged view shows
        // that the release point decides.
        s.release(-30, 10);
        EXPECT_TRUE(samePixels(s.view, before));
    }

    TEST(DrawingTools, TextIsStampedAboveAndLeftOfTheReleasePoint)
    {
        Sketch s(ToolName::Text);
        TCanvas& canvas = s.view.Canvas();
        canvas.Font.Name = QStringLiteral("arial");
        canvas.Font.Size = 72;
        canvas.Font.Color = clBlue;
        canvas.Brush = TBrush { clRed, TBrushStyle::Solid };
        const QString caption = QStringLiteral("Ab");
        TBitmap expected(s.view);
        expected.Canvas().Brush.Style = TBrushStyle::Clear;
        // The text moves left by a seventh of its width and up by a fifth of its height. A caption
        // 70 wide and 100 high would start at (110, 120).
        expected.Canvas().TextOut(
            120 - canvas.TextWidth(caption) / 7, 140 - canvas.TextHeight(caption) / 5, caption);

        s.press(10, 10); // the press point is not used
        s.release(120, 140, caption);
        EXPECT_TRUE(samePixels(s.view, expected));
        EXPECT_FALSE(changedArea(makeView(), s.view).isNull());
        EXPECT_EQ(canvas.Brush.Style, TBrushStyle::Solid); // restored after the stamp

        const TBitmap before(s.view);
        s.press(10, 10);
        // An empty caption must stamp nothing, though the press and release run as usual.
        s.release(60, 60, QString());
        EXPECT_TRUE(samePixels(s.view, before));
    }

} // namespace
} // namespace emblo
