/*
 * Drives the editor through its view, buttons and menu items, then checks the bitmaps, the saved
 * files and what the scripted dialogs recorded. Mouse events go in at view coordinates, where 8x8
 * pixels of the 256x256 view stand for one pixel of the 32x32 picture; a release also composes the
 * preview and the window icon. The bitmaps are reached through EmbloU's functions, not through the
 * window. A test calls open() before it touches a control, and scripts an answer before the
 * command that asks for it.
 */
#include "EditorFixture.h"
#include "EditorTestSupport.h"

#include "editor/IconComposer.h"
#include "editor/ImageControl.h"
#include "platform/widgets/ScriptedDialogService.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QToolButton>

namespace emblo::test {
namespace {

    // The window driven as a person would: mouse events on the view, clicks on buttons and
    // menu items, dialogs answered by a script.
    class EditorCommandsTest : public EditorFixture {
    protected:
        // Looked up anew on each call, so no pointer to the control is kept across window.reset().
        TImage* view() const { return control<TImage>("pic"); }
        void click(const char* button) { control<QToolButton>(button)->click(); }
        void trigger(const char* item) { action(item)->trigger(); }

        // Mouse events as the view receives them from the desktop.
        void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
        {
            QMouseEvent event(
                type, QPointF(at), view()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
            // sendEvent delivers before it returns, so a test can check the result on the next
            // line without running an event loop.
            QApplication::sendEvent(view(), &event);
        }
        void press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
        {
            held_ = button;
            send(QEvent::MouseButtonPress, at, button, button);
        }
        // Qt reports a move with no button of its own; the buttons still down come from held_,
        // which press() sets and release() clears.
        void moveTo(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, held_); }
        void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
        {
            held_ = Qt::NoButton;
            send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
        }
        // A whole drag with one stop halfway: (20, 100) to (200, 100) also moves through (110,
        // 100). With equal ends it is a click that stays inside one cell.
        void stroke(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
        {
            press(from, button);
            moveTo((from + to) / 2);
            moveTo(to);
            release(to, button);
        }

        // Both return references to the editor's own bitmaps, so setting a brush or pen through
        // them changes what the next stroke draws with.
        static TBitmap& picture() { return EmbloU::EditorBitmap(); }
        static TBitmap& viewBitmap() { return EmbloU::PicBitmap(); }

        Qt::MouseButton held_ = Qt::NoButton;
    };

    TEST_F(EditorCommandsTest, AnyMouseButtonDraws)
    {
        for (Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton }) {
            SCOPED_TRACE(int(button));
            open();
            click("pntblock");
            click("btnsolid");
            viewBitmap().Canvas().Brush.Color = clRed;
            press(QPoint(20, 20), button);
            EXPECT_TRUE(EmbloU::Drawing());
            // At 8 view pixels to a cell, x 20 lies in column 2 and x 44 in column 5, both in row
            // 2: the two cells checked below.
            moveTo(QPoint(20, 20));
            moveTo(QPoint(44, 20));
            release(QPoint(44, 20), button);
            EXPECT_FALSE(EmbloU::Drawing());
            EXPECT_TRUE(allPixels(viewBitmap(), cellRect(2, 2), clRed));
            EXPECT_TRUE(allPixels(viewBitmap(), cellRect(5, 2), clRed));
            EXPECT_EQ(picture().Canvas().Pixel(2, 2), clRed);
            EXPECT_EQ(picture().Canvas().Pixel(5, 2), clRed);
            // The release composed the icon: red on silver in the preview, and the window icon.
            EXPECT_EQ(EmbloU::PreviewBitmap().Canvas().Pixel(5, 2), clRed);
            EXPECT_EQ(EmbloU::PreviewBitmap().Canvas().Pixel(20, 20), clSilver);
            // Black at the drawn cell and white at the untouched one, matching the window icon
            // below, which is opaque at the first and transparent at the second.
            EXPECT_EQ(EmbloU::MpicBitmap().Canvas().Pixel(5, 2), clBlack);
            EXPECT_EQ(EmbloU::MpicBitmap().Canvas().Pixel(20, 20), clWhite);
            const QImage icon = QApplication::windowIcon().pixmap(32, 32).toImage();
            // qRgb carries full alpha, so this checks that the pixel is opaque as well as red.
            EXPECT_EQ(icon.pixel(5, 2), qRgb(255, 0, 0));
            EXPECT_EQ(qAlpha(icon.pixel(20, 20)), 0);
            // Dropped here so that the next button starts with a newly opened window.
            window.reset();
        }
    }

    TEST_F(EditorCommandsTest, EveryToolDrawsThroughTheView)
    {
        const char* tools[] = { "pntline", "pntfree", "pntellipse", "pntrect", "pntroundrect", "pntflood",
            "pntblock", "pnttext" };
        for (const char* tool : tools) {
            SCOPED_TRACE(tool);
            open();
            click(tool);
            click("btnsolid");
            viewBitmap().Canvas().Brush.Color = clBlue;
            // Slanted, 120 by 130 view pixels, so that a tool spanning a shape between the two
            // ends has both width and height to draw.
            stroke(QPoint(60, 70), QPoint(180, 200));
            // Compared with new, blank bitmaps: the tool must leave some mark on the view and on
            // the picture, whatever its shape.
            EXPECT_FALSE(changedArea(TBitmap(256, 256), viewBitmap()).isNull());
            EXPECT_FALSE(changedArea(TBitmap(32, 32), picture()).isNull());
            window.reset();
        }
    }

    TEST_F(EditorCommandsTest, UndoAfterAMoveRevertsTheMoveAndTheStroke)
    {
        open();
        const TBitmap blankView(viewBitmap());
        trigger("Undo1"); // nothing to undo yet
        EXPECT_TRUE(samePixels(viewBitmap(), blankView));

        stroke(QPoint(20, 100), QPoint(200, 100));
        // Without a visible stroke the comparisons after the undo would hold even if undo did
        // nothing.
        ASSERT_FALSE(samePixels(viewBitmap(), blankView));
        click("moveright");
        // One undo goes back past the move to the state before the stroke, so a move is no undo
        // step of its own.
        trigger("Undo1");
        EXPECT_TRUE(samePixels(viewBitmap(), blankView));
        EXPECT_TRUE(samePixels(picture(), TBitmap(32, 32)));
        click("btnUndo"); // a second undo gives the same
        EXPECT_TRUE(samePixels(viewBitmap(), blankView));
    }

    TEST_F(EditorCommandsTest, MovesWrapAroundAndResetPenAndBrush)
    {
        open();
        click("pntblock");
        click("btnsolid");
        viewBitmap().Canvas().Brush.Color = clRed;
        stroke(QPoint(4, 4), QPoint(4, 4));
        // A colour other than black, so that the reset to black after the move can be seen.
        viewBitmap().Canvas().Pen.Color = clLime;
        click("moveleft");
        // The red cell leaves column 0 on the left and comes back in column 31, with white in its
        // old place.
        EXPECT_EQ(picture().Canvas().Pixel(31, 0), clRed);
        EXPECT_EQ(picture().Canvas().Pixel(0, 0), clWhite);
        EXPECT_TRUE(allPixels(viewBitmap(), cellRect(31, 0), clRed));
        EXPECT_EQ(viewBitmap().Canvas().Pen.Color, clBlack);
        EXPECT_EQ(viewBitmap().Canvas().Brush.Style, TBrushStyle::Clear);
        // From (31, 0) the cell wraps up to (31, 31), down again to (31, 0), and right over the
        // edge to (0, 0).
        click("moveup");
        click("movedown");
        click("moveright");
        EXPECT_EQ(picture().Canvas().Pixel(0, 0), clRed);
    }

    TEST_F(EditorCommandsTest, RotateTurnsAnticlockwiseAndKeepsThePen)
    {
        open();
        click("pntblock");
        click("btnsolid");
        viewBitmap().Canvas().Brush.Color = clRed;
        stroke(QPoint(250, 4), QPoint(250, 4)); // top-right cell
        // Lime must survive the turn, whereas a move sets the pen back to black.
        viewBitmap().Canvas().Pen.Color = clLime;
        const TBitmap before(viewBitmap());
        click("btnrotate");
        EXPECT_EQ(picture().Canvas().Pixel(0, 0), clRed); // top-right went to top-left
        EXPECT_EQ(viewBitmap().Canvas().Pen.Color, clLime);
        // With the turn above these make four quarter turns, which must give back the very image
        // the test began with.
        for (int i = 0; i < 3; ++i)
            click("btnrotate");
        EXPECT_TRUE(viewBitmap().Image() == before.Image());
    }

    TEST_F(EditorCommandsTest, SaveAsWritesTheIconAndOpenReadsItBack)
    {
        ScopedScriptedDialogs dialogs;
        open();
        click("pntblock");
        click("btnsolid");
        viewBitmap().Canvas().Brush.Color = clRed;
        stroke(QPoint(100, 100), QPoint(100, 100));
        const QString hires = dir.filePath(QStringLiteral("hires.ico"));
        // Named without an extension on purpose: the command has to add .ico, as the size check
        // below expects.
        const QString vga = dir.filePath(QStringLiteral("vga"));
        dialogs->saveAnswers = { hires, vga };
        trigger("SaveAs1");
        action("HiresIconMode")->trigger(); // unticked: 16 colours
        trigger("SaveAs1");
        // 22 bytes of icon directory, 40 of bitmap header, 1024 of palette for 256 colours, 1024
        // of pixels and 128 of mask make 2238.
        EXPECT_EQ(QFileInfo(hires).size(), 2238);
        // With 16 colours the palette takes 64 bytes and the pixels 512: 22 + 40 + 64 + 512 + 128
        // = 766.
        EXPECT_EQ(QFileInfo(vga + QStringLiteral(".ico")).size(), 766);
        ASSERT_EQ(dialogs->fileDialogs.size(), 2);
        EXPECT_EQ(dialogs->fileDialogs[0].filter, QStringLiteral("Icons|*.ico"));

        // Cleared first, so that the red found afterwards can only have come from the file. Point
        // (100, 100) was in cell (12, 12).
        click("btnclear");
        dialogs->openAnswers = { { hires } };
        trigger("Open1");
        EXPECT_EQ(picture().Canvas().Pixel(12, 12), clRed);
        EXPECT_EQ(picture().Canvas().Pixel(0, 0), clWhite);
        EXPECT_TRUE(allPixels(viewBitmap(), cellRect(12, 12), clRed));
        EXPECT_EQ(EmbloF()->StatusText(), QStringLiteral("hires.ico"));
        EXPECT_EQ(
            dialogs->fileDialogs.last().filter, QStringLiteral("Icons|*.ico|BMP and Icons|*.ico;*.bmp"));
        EXPECT_TRUE(dialogs->messages.isEmpty());
    }

    TEST_F(EditorCommandsTest, CancelledOpenAndSaveChangeNothing)
    {
        ScopedScriptedDialogs dialogs;
        open();
        stroke(QPoint(20, 100), QPoint(200, 100));
        const TBitmap before(picture());
        // A marker text: a command that wrongly reported a file would replace it.
        EmbloF()->SetStatusText(QStringLiteral("earlier.ico"));
        dialogs->openAnswers = { QStringList() };
        dialogs->saveAnswers = { QString() };
        trigger("Open1");
        trigger("SaveAs1");
        EXPECT_TRUE(samePixels(picture(), before));
        EXPECT_EQ(EmbloF()->StatusText(), QStringLiteral("earlier.ico"));
        EXPECT_TRUE(QDir(dir.path()).entryList({ QStringLiteral("*.ico") }).isEmpty());
    }

    TEST_F(EditorCommandsTest, OpeningAMissingFileSaysSo)
    {
        ScopedScriptedDialogs dialogs;
        open();
        const QString missing = dir.filePath(QStringLiteral("gone.ico"));
        dialogs->openAnswers = { { missing } };
        trigger("Open1");
        ASSERT_EQ(dialogs->fileDialogs.size(), 1);
        EXPECT_FALSE(dialogs->fileDialogs[0].mustExist) << "the dialog leaves the check to the command";
        ASSERT_FALSE(dialogs->messages.isEmpty());
        EXPECT_EQ(dialogs->messages.last().text,
            QStringLiteral("Cannot open file %1: there is no such file.").arg(QDir::toNativeSeparators(missing)));
    }

    TEST_F(EditorCommandsTest, OpeningAFileWithoutA32x32PictureKeepsTheDrawing)
    {
        ScopedScriptedDialogs dialogs;
        open();
        stroke(QPoint(20, 100), QPoint(200, 100));
        const TBitmap drawn(picture());
        EmbloF()->SetStatusText(QStringLiteral("earlier.ico"));
        const QString big = dir.filePath(QStringLiteral("big.bmp"));
        TBitmap(48, 48).SaveToFile(big);
        const QString other = dir.filePath(QStringLiteral("picture.png"));
        // This one has the right size, yet under a .png name it must be refused with the same
        // message as the 48x48 bitmap.
        TBitmap(32, 32).SaveToFile(other);
        for (const QString& file : { big, other }) {
            dialogs->openAnswers = { { file } };
            // Scripted anew in each round, because the kept drawing is still unsaved. An
            // unanswered question counts as Cancel, and the file would not be tried.
            dialogs->questionAnswers = { Answer::Discard }; // asked first, about the stroke
            trigger("Open1");
            EXPECT_TRUE(samePixels(picture(), drawn));
            EXPECT_EQ(EmbloF()->StatusText(), QStringLiteral("earlier.ico"));
            ASSERT_FALSE(dialogs->messages.isEmpty());
            EXPECT_EQ(dialogs->messages.last().text,
                QStringLiteral("Cannot open file %1: Size must be 32x32.")
                    .arg(QDir::toNativeSeparators(file)));
        }
    }

    TEST_F(EditorCommandsTest, TextCaptionAndFontCommands)
    {
        ScopedScriptedDialogs dialogs;
        open();
        // Answers are used up in order. No value means cancelled and keeps the caption "I", while
        // an empty string is a real answer and clears it.
        dialogs->inputAnswers = { std::nullopt, QStringLiteral("Hi"), QString() };
        trigger("TextCaption1");
        EXPECT_EQ(EmbloU::TextCaption(), QStringLiteral("I"));
        ASSERT_EQ(dialogs->inputsAsked.size(), 1);
        EXPECT_EQ(dialogs->inputsAsked[0],
            (QStringList {
                QStringLiteral("Bumper Text"), QStringLiteral("Enter Caption"), QStringLiteral("I") }));
        trigger("TextCaption1");
        EXPECT_EQ(EmbloU::TextCaption(), QStringLiteral("Hi"));
        trigger("TextCaption1");
        EXPECT_EQ(EmbloU::TextCaption(), QString());

        QFont chosen(QStringLiteral("Liberation Serif"));
        chosen.setPointSize(40);
        chosen.setItalic(true);
        dialogs->fontAnswers = { std::nullopt, FontChoice { chosen, Qt::black } };
        trigger("Text2");
        // The first answer was a cancel, so the canvas keeps the size it had, and the second
        // dialog is offered that same 144.
        EXPECT_EQ(viewBitmap().Canvas().Font.Size, 144);
        trigger("Text2");
        ASSERT_EQ(dialogs->fontsOffered.size(), 2);
        EXPECT_EQ(dialogs->fontsOffered[0].font.pointSize(), 144);
        EXPECT_EQ(viewBitmap().Canvas().Font.Name, QStringLiteral("Liberation Serif"));
        EXPECT_EQ(viewBitmap().Canvas().Font.Size, 40);
        EXPECT_TRUE(viewBitmap().Canvas().Font.Italic);
        EXPECT_EQ(viewBitmap().Canvas().Font, EmbloU::FontDialogFont());
    }

    TEST_F(EditorCommandsTest, PreviewButtonComposesWithoutAStroke)
    {
        open();
        EXPECT_TRUE(EmbloU::PreviewBitmap().Empty());
        click("btnpreview");
        // Nothing has been drawn, so the silver background shows in all 32x32 pixels.
        EXPECT_TRUE(allPixels(EmbloU::PreviewBitmap(), QRect(0, 0, 32, 32), clSilver));
    }

} // namespace
} // namespace emblo::test
