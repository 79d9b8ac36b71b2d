/*
 * Checks the operations that change a whole picture or view: one-pixel moves, rotation, the
 * clamping helpers and undo. The move and quarter-turn tests start from noise, where a misplaced
 * pixel shows, and compare with a copy made beforehand, because these operations work in place. In
 * the stroke test the press fills the undo copy, the release carries the view into the picture,
 * and RestoreFromUndo later brings both back.
 */
#include "EditorTestSupport.h"
#include "editor/EditorPicture.h"
#include "editor/DrawingTools.h"
#include "editor/ImageMoves.h"
#include "editor/zbBitmapFX.h"

#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    struct MoveCase {
        MoveDirection direction;
        int dx; // the pixel that lands at (x, y) came from (x - dx, y - dy), wrapping around
        int dy;
        const char* name;
    };

    // Moving up makes (x, 0) take the pixel of (x, 1), and (x, 31) that of (x, 32), which wraps to
    // row 0.
    const MoveCase kMoves[] = { { MoveDirection::Up, 0, -1, "up" }, { MoveDirection::Down, 0, 1, "down" },
        { MoveDirection::Left, -1, 0, "left" }, { MoveDirection::Right, 1, 0, "right" } };

    int wrap(int value)
    {
        // The size is added first because -1 % 32 is -1 in C++. This way -1 becomes 31 and 32
        // becomes 0; values below -32 would still come out negative or zero.
        return (value + kPictureSize) % kPictureSize;
    }

    TEST(ImageMoves, EachMoveShiftsOnePixelWithWrapAround)
    {
        for (const MoveCase& c : kMoves) {
            SCOPED_TRACE(c.name);
            const TBitmap before = noise(kPictureSize, kPictureSize);
            TBitmap picture(before);
            MovePicture(picture, c.direction);
            for (int y = 0; y < kPictureSize; ++y)
                for (int x = 0; x < kPictureSize; ++x)
                    ASSERT_EQ(
                        picture.Canvas().Pixel(x, y), before.Canvas().Pixel(wrap(x - c.dx), wrap(y - c.dy)))
                        << x << "," << y;
        }
    }

    TEST(ImageMoves, ThirtyTwoMovesGiveThePictureBack)
    {
        for (const MoveCase& c : kMoves) {
            SCOPED_TRACE(c.name);
            const TBitmap before = noise(kPictureSize, kPictureSize);
            TBitmap picture(before);
            // One move short of a full round the picture must still differ; otherwise a move that
            // did nothing would pass the final check.
            for (int i = 0; i < 31; ++i)
                MovePicture(picture, c.direction);
            EXPECT_FALSE(samePixels(picture, before));
            MovePicture(picture, c.direction);
            EXPECT_TRUE(samePixels(picture, before));
        }
    }

    TEST(ImageMoves, UpThenDownGivesThePictureBack)
    {
        const TBitmap before = noise(kPictureSize, kPictureSize);
        TBitmap picture(before);
        MovePicture(picture, MoveDirection::Up);
        MovePicture(picture, MoveDirection::Down);
        EXPECT_TRUE(samePixels(picture, before));
    }

    TEST(ZbBitmapFX, ClampIntTestsTheUpperBoundFirst)
    {
        // The arguments are value, low and high. Here low exceeds high: 5 is above the high bound
        // 0, so 0 is returned, while testing the low bound first would give 10.
        EXPECT_EQ(ClampInt(5, 10, 0), 0);
        EXPECT_EQ(ClampInt(-3, 0, 9), 0);
        EXPECT_EQ(ClampInt(12, 0, 9), 9);
        EXPECT_EQ(ClampInt(4, 0, 9), 4);
        EXPECT_EQ(ClampToByte(256), 255);
        EXPECT_EQ(ClampToByte(-1), 0);
        EXPECT_EQ(ClampToByte(255), 255);
        EXPECT_EQ(ClampToByte(0), 0);
    }

    TEST(ZbBitmapFX, RotateByZeroCopiesTheSource)
    {
        const TBitmap source = noise(40, 30);
        TBitmap dest(40, 30);
        RotateBitmap(source, dest, 20, 15, 0);
        EXPECT_TRUE(samePixels(dest, source));
    }

    TEST(ZbBitmapFX, RotateBy45LeavesTheCornersAsTheyWere)
    {
        TBitmap source(64, 64);
        source.Canvas().Brush.Color = clRed;
        source.Canvas().FillRect(TRect { 0, 0, 64, 64 });
        TBitmap dest(64, 64);
        dest.Canvas().Brush.Color = clBlue;
        dest.Canvas().FillRect(TRect { 0, 0, 64, 64 });
        RotateBitmap(source, dest, 32, 32, 45);
        // The turned square covers points whose horizontal and vertical distances from the centre
        // add up to at most about 45. (5, 5) has 27 + 27 = 54 and keeps the blue already in dest;
        // (32, 1) has 31 and becomes red.
        for (QPoint corner : { QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63), QPoint(5, 5) })
            EXPECT_EQ(dest.Canvas().Pixel(corner.x(), corner.y()), clBlue) << corner.x() << "," << corner.y();
        EXPECT_EQ(dest.Canvas().Pixel(32, 32), clRed);
        EXPECT_EQ(dest.Canvas().Pixel(32, 1), clRed); // the turned square's corner points up
    }

    TEST(ZbBitmapFX, QuarterTurnIsAnExactPermutation)
    {
        TBitmap view = noise(kViewSize, kViewSize);
        const TBitmap before(view);
        RotateView(view, -90);
        EXPECT_EQ(view.PixelFormat(), TPixelFormat::Bit24);
        // The turn is counterclockwise: the new (0, 0) comes from (255, 0), the old top-right
        // pixel. The steps of 3 and 5 take a sample of the view.
        for (int row = 0; row < kViewSize; row += 3)
            for (int i = 0; i < kViewSize; i += 5)
                ASSERT_EQ(view.Canvas().Pixel(i, row), before.Canvas().Pixel(255 - row, i))
                    << i << "," << row;
    }

    TEST(ZbBitmapFX, FourQuarterTurnsGiveTheViewBack)
    {
        TBitmap view = noise(kViewSize, kViewSize); // detail finer than a cell included
        view.Canvas().Pen = TPen { clRed, 16, TPenMode::Copy };
        view.Canvas().Brush = TBrush { clLime, TBrushStyle::Clear };
        const TBitmap before(view);
        // This can be exact because a quarter turn moves pixels without blending them.
        for (int i = 0; i < 4; ++i)
            RotateView(view, -90);
        EXPECT_TRUE(view.Image() == before.Image());
        // The view's drawing settings survive the rotation.
        EXPECT_EQ(view.Canvas().Pen.Color, clRed);
        EXPECT_EQ(view.Canvas().Pen.Width, 16);
        EXPECT_EQ(view.Canvas().Brush.Style, TBrushStyle::Clear);
    }

    TEST(Undo, EmptyUndoCopyChangesNothing)
    {
        TBitmap view = noise(kViewSize, kViewSize);
        TBitmap picture = noise(kPictureSize, kPictureSize);
        const TBitmap viewBefore(view);
        const TBitmap pictureBefore(picture);
        RestoreFromUndo(view, TBitmap(), picture);
        EXPECT_TRUE(samePixels(view, viewBefore));
        EXPECT_TRUE(samePixels(picture, pictureBefore));
    }

    TEST(Undo, RestoresTheViewOfTheLastPressAndRetakesThePicture)
    {
        TBitmap view = makeView();
        TBitmap picture(kPictureSize, kPictureSize);
        TBitmap undo;
        StrokeState stroke { ToolName::Block };
        view.Canvas().Brush.Color = clRed;
        PressStroke(stroke, view, undo, 20, 20);
        ReleaseStroke(stroke, view, picture, QString(), 20, 20);
        // The turn follows the press that filled the undo copy, so undo must take back both stroke
        // and turn. View point (20, 20) lies in cell 20 / 8 = 2, and the turn carries picture
        // pixel (2, 2) to (2, 31 - 2) = (2, 29).
        RotateView(view, -90);
        ReduceViewIntoPicture(view, picture);
        ASSERT_EQ(picture.Canvas().Pixel(2, 29), clRed);

        // The second round shows that restoring does not use up the undo copy.
        for (int twice = 0; twice < 2; ++twice) {
            RestoreFromUndo(view, undo, picture);
            EXPECT_TRUE(samePixels(view, makeView()));
            EXPECT_TRUE(samePixels(picture, TBitmap(kPictureSize, kPictureSize)));
            EXPECT_EQ(view.Canvas().Brush.Color, clRed); // the canvas settings stay
        }
    }

} // namespace
} // namespace emblo
