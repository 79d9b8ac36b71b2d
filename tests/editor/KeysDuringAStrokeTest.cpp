// Keys pressed while a stroke is under way wait for its release: the drawing ends as the
// same drag without the key, followed by the key.
#include "EditorFixture.h"
#include "EditorTestSupport.h"

#include "editor/ImageControl.h"
#include "platform/widgets/ColorPickerButton.h"
#include "platform/widgets/ScriptedDialogService.h"

#include <QApplication>
#include <QTest>

namespace emblo::test {
namespace {

    // Each test makes a reference drag, records its Outcome, then repeats the drag in a fresh
    // window with keys or a second button put in before the release, and expects the same result.
    // A run starts with openFor, which sets the tool, pen and brush; after that the mouse helpers
    // act on the pic control and type acts on the window. Results are read through EmbloU's
    // functions, which take no window, so a run's outcome has to be taken before the next openFor.
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        // The drag's pen width in cells and brush, chosen so that the key changes them.
        int penCells = 2;
        bool solidBrush = true;
    };

    // A key that sets what is already set would prove nothing, so pen width 2 starts from width 1
    // and the solid brush from a clear one. The other entries keep the defaults, width 2 and
    // solid.
    const Key keys[] = {
        { "line", Qt::Key_L },
        { "freehand", Qt::Key_P },
        { "ellipse", Qt::Key_E },
        { "rectangle", Qt::Key_R },
        { "round rectangle", Qt::Key_O },
        { "flood fill", Qt::Key_F },
        { "pixels", Qt::Key_B },
        { "text", Qt::Key_T },
        { "pen width 1", Qt::Key_1 },
        { "pen width 2", Qt::Key_2, Qt::NoModifier, 1 },
        { "pen width 3", Qt::Key_3 },
        { "solid brush", Qt::Key_S, Qt::NoModifier, 2, false },
        { "clear brush", Qt::Key_C },
        { "move up", Qt::Key_Up },
        { "move left", Qt::Key_Left },
        { "move right", Qt::Key_Right },
        { "move down", Qt::Key_Down },
        { "rotate", Qt::Key_R, Qt::ControlModifier },
        { "undo", Qt::Key_Z, Qt::ControlModifier },
    };

    // Everything a key or a stroke can change.
    struct Outcome {
        TBitmap view;
        TBitmap picture;
        QString tool;
        TPen pen;
        TBrush brush;
    };

    // In cells of kCell = 8 the drag runs from (5, 6) through (18, 25) back to (15, 22). The shape
    // at kThrough is larger than the final one, so a key that acted there would work on a
    // different drawing.
    constexpr QPoint kPress(40, 50);
    constexpr QPoint kThrough(150, 200);
    constexpr QPoint kRelease(120, 180);

    class KeysDuringAStrokeTest : public EditorFixture {
    protected:
        // A fresh window, shown and active so that keys reach their shortcuts, drawing the
        // tool with the key's pen and brush over a lime brush interior.
        void openFor(const Key& key, void (TEmbloF::*tool)())
        {
            // The previous run's window is destroyed first, so the second run does not start from
            // the first one's drawing.
            window.reset();
            open();
            window->show();
            QApplication::setActiveWindow(window.get());
            // Activation arrives through window system events, so it has to be waited for before
            // any key is sent.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            (window.get()->*tool)();
            // Any penCells other than 1 gives width 2; the table uses only these two.
            if (key.penCells == 1)
                window->btnpen1Click();
            else
                window->btnpen2Click();
            if (key.solidBrush)
                window->btnsolidClick();
            else
                window->btnbrushclearClick();
            // A coloured interior makes a solid brush differ visibly from a clear one, which a
            // white interior on a white view would not.
            control<TColorPickerButton>("selbrush")->SetSelectionColor(clLime);
        }

        // Looked up on each call, because openFor replaces the window and its controls with it.
        TImage* pic() const { return control<TImage>("pic"); }

        void press(Qt::MouseButton button, QPoint at)
        {
            QTest::mousePress(pic(), button, Qt::NoModifier, at);
        }
        void move(QPoint at) { QTest::mouseMove(pic(), at); }
        void release(Qt::MouseButton button, QPoint at)
        {
            QTest::mouseRelease(pic(), button, Qt::NoModifier, at);
        }
        // A full press and release of the key, sent to the window while the mouse events go to
        // pic.
        void type(const Key& key) { QTest::keyClick(window.get(), key.key, key.modifiers); }

        Outcome outcome() const
        {
            return { EmbloU::PicBitmap(), EmbloU::EditorBitmap(), EmbloU::Tool(),
                EmbloU::PicBitmap().Canvas().Pen, EmbloU::PicBitmap().Canvas().Brush };
        }

        static void expectSame(const Outcome& actual, const Outcome& expected)
        {
            EXPECT_TRUE(samePixels(actual.view, expected.view));
            EXPECT_TRUE(samePixels(actual.picture, expected.picture));
            EXPECT_EQ(actual.tool, expected.tool);
            EXPECT_EQ(actual.pen.Width, expected.pen.Width);
            EXPECT_EQ(actual.pen.Color, expected.pen.Color);
            // Compared with a fixed value, not with the other run: if both runs left the pen in
            // some other mode, they would agree with each other and hide it.
            EXPECT_EQ(actual.pen.Mode, TPenMode::Copy);
            EXPECT_EQ(actual.brush.Style, expected.brush.Style);
            EXPECT_EQ(actual.brush.Color, expected.brush.Color);
        }
    };

    TEST_F(KeysDuringAStrokeTest, AKeyPressedDuringADragActsOnceTheDragHasEnded)
    {
        ScopedScriptedDialogs dialogs;
        const struct {
            const char* name;
            void (TEmbloF::*choose)();
        } tools[] = { { "rectangle", &TEmbloF::pntrectClick }, { "line", &TEmbloF::pntlineClick } };
        for (const auto& tool : tools) {
            for (const Key& key : keys) {
                // expectSame is shared by all pairs of tool and key, so its own failure lines
                // would not tell which pair was running.
                SCOPED_TRACE(testing::Message() << "dragging a " << tool.name << ", key " << key.name);
                openFor(key, tool.choose);
                press(Qt::LeftButton, kPress);
                move(kThrough);
                move(kRelease);
                release(Qt::LeftButton, kRelease);
                // The reference: the same key, typed only after the release.
                type(key);
                const Outcome expected = outcome();

                openFor(key, tool.choose);
                press(Qt::LeftButton, kPress);
                move(kThrough);
                // The key comes between two moves, so the stroke must also go on following the
                // pointer to kRelease after it.
                type(key);
                move(kRelease);
                release(Qt::LeftButton, kRelease);
                expectSame(outcome(), expected);
            }
        }
    }

    // Keys pressed during one drag wait their turn and then act in the order they came.
    TEST_F(KeysDuringAStrokeTest, KeysDuringADragActInTheirOrder)
    {
        // Turning and then shifting gives a different picture from shifting and then turning, so
        // keys acting in the wrong order would show in the pixels.
        const Key rotate { "rotate", Qt::Key_R, Qt::ControlModifier };
        const Key right { "move right", Qt::Key_Right };
        openFor(rotate, &TEmbloF::pntrectClick);
        press(Qt::LeftButton, kPress);
        move(kRelease);
        release(Qt::LeftButton, kRelease);
        type(rotate);
        type(right);
        const Outcome expected = outcome();

        openFor(rotate, &TEmbloF::pntrectClick);
        press(Qt::LeftButton, kPress);
        type(rotate);
        type(right);
        // Checked with the button still down and both keys waiting: the drag keeps its tool.
        EXPECT_EQ(EmbloU::Tool(), QStringLiteral("rectangle"));
        move(kRelease);
        release(Qt::LeftButton, kRelease);
        expectSame(outcome(), expected);
    }

    // A second button pressed during a drag belongs to it: the stroke ends at the first
    // release, as one drawn with a single button.
    TEST_F(KeysDuringAStrokeTest, ASecondButtonDuringADragStartsNoStroke)
    {
        // This key is never typed; it only hands openFor the default pen width and brush.
        const Key none { "none", Qt::Key_unknown };
        openFor(none, &TEmbloF::pntrectClick);
        press(Qt::LeftButton, kPress);
        move(kThrough);
        move(kRelease);
        release(Qt::LeftButton, kRelease);
        const Outcome expected = outcome();
        // Outcome does not hold the undo bitmap, so it is kept separately. A stroke begun by the
        // second button could leave the same picture and still change what undo brings back.
        const TBitmap undo = EmbloU::UndoBitmap();

        openFor(none, &TEmbloF::pntrectClick);
        press(Qt::LeftButton, kPress);
        move(kThrough);
        press(Qt::RightButton, kThrough);
        move(kRelease);
        // The right button goes up first and that alone ends the stroke, although the left one is
        // still down.
        release(Qt::RightButton, kRelease);
        EXPECT_FALSE(EmbloU::Drawing());
        // This release finds no stroke under way and must change nothing, which is why the outcome
        // is compared after it.
        release(Qt::LeftButton, kRelease);
        expectSame(outcome(), expected);
        EXPECT_TRUE(samePixels(EmbloU::UndoBitmap(), undo));
    }

} // namespace
} // namespace emblo::test
