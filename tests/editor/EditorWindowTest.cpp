/*
 * Tests the editor window from the outside: its start state, layout, menu, buttons, dialogs and
 * end of life. The tests open one window through the fixture, click controls or call the window's
 * methods, and look at the state that the EmbloU functions give out. Two bitmaps matter most:
 * EditorBitmap, the 32 x 32 picture, and PicBitmap, the 256 x 256 view that shows each picture
 * pixel as a cell of 8 x 8. RebuildView goes from picture to view, and TakePictureFromView goes
 * back. Pen, brush and font belong to the view's canvas, so view() is where the tests read the
 * settings.
 */
#include "EditorFixture.h"

#include "editor/ImageControl.h"
#include "platform/widgets/ColorPickerButton.h"
#include "platform/widgets/HelpViewer.h"
#include "platform/widgets/ScriptedDialogService.h"
#include "shared/Bitmap.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace emblo::test {
namespace {

    using EditorWindowTest = EditorFixture;

    TCanvas& view()
    {
        return EmbloU::PicBitmap().Canvas();
    }

    // The first pixel of the bitmap that is not of colour c, as "(x, y)", or "" when all are.
    std::string firstPixelOtherThan(const TBitmap& bitmap, TColor c)
    {
        // Answers with text so that a failed comparison prints the place. A bitmap of no size
        // gives "" as well, which is why the start test checks the sizes first.
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                // Not operator+ on strings: g++ 12 at -O3 warns a false -Wrestrict there.
                if (bitmap.Canvas().Pixel(x, y) != c)
                    return QStringLiteral("(%1, %2)").arg(x).arg(y).toStdString();
            }
        }
        return {};
    }

    TEST_F(EditorWindowTest, StartsWithAWhitePictureFreehandAndABlackPenEightWide)
    {
        open();
        EXPECT_EQ(EmbloU::EditorBitmap().Width(), 32);
        EXPECT_EQ(EmbloU::EditorBitmap().Height(), 32);
        EXPECT_EQ(firstPixelOtherThan(EmbloU::EditorBitmap(), clWhite), "");
        EXPECT_EQ(EmbloU::PicBitmap().Width(), 256);
        EXPECT_EQ(EmbloU::PicBitmap().Height(), 256);
        EXPECT_EQ(firstPixelOtherThan(EmbloU::PicBitmap(), clWhite), "");
        EXPECT_TRUE(EmbloU::PreviewBitmap().Empty());
        EXPECT_TRUE(EmbloU::UndoBitmap().Empty());

        EXPECT_EQ(EmbloU::Tool(), QStringLiteral("freehand"));
        EXPECT_TRUE(control<QToolButton>("pntfree")->isChecked());
        EXPECT_FALSE(EmbloU::Drawing());
        EXPECT_EQ(EmbloU::TextCaption(), QStringLiteral("I"));
        EXPECT_EQ(view().Pen.Color, clBlack);
        EXPECT_EQ(view().Pen.Width, 8);
        EXPECT_EQ(view().Pen.Mode, TPenMode::Copy);
        EXPECT_TRUE(control<QToolButton>("btnpen1")->isChecked());
        EXPECT_EQ(view().Brush.Color, clWhite);
        EXPECT_EQ(view().Brush.Style, TBrushStyle::Solid);
        // The brush starts solid with neither brush button down. After btnclear it is different:
        // the style is Clear and btnbrushclear is down.
        EXPECT_FALSE(control<QToolButton>("btnsolid")->isChecked());
        EXPECT_FALSE(control<QToolButton>("btnbrushclear")->isChecked());
        EXPECT_EQ(control<TColorPickerButton>("selpen")->SelectionColor(), clBlack);
        EXPECT_EQ(control<TColorPickerButton>("selbrush")->SelectionColor(), clWhite);
        EXPECT_EQ(view().Font.Name, QStringLiteral("arial"));
        EXPECT_EQ(view().Font.Size, 144);
        // Compares the whole font, so the font dialog begins with what the view uses.
        EXPECT_EQ(view().Font, EmbloU::FontDialogFont());
    }

    TEST_F(EditorWindowTest, ControlsStandWhereTheyWereDesigned)
    {
        // Must be shown first, since isVisible() is false for every child of a hidden window.
        open().show();
        struct Placed {
            const char* name;
            // Left, top, width and height inside the central widget. The bands add up: Panel1
            // takes 33 rows, Panel2 294 and StatusBar1 19, together 346, the client height that
            // the next test expects.
            QRect clientRect;
            bool visible;
            const char* hint;
        };
        const Placed placed[] = {
            { "Panel1", { 0, 0, 390, 33 }, true, "" },
            { "btnclear", { 8, 4, 23, 22 }, true, "Clear Drawing" },
            { "btnpreview", { 32, 4, 23, 22 }, true, "Preview Icon" },
            { "selpen", { 64, 4, 65, 21 }, true, "Pen Color" },
            { "selbrush", { 136, 4, 65, 21 }, true, "Brush Color" },
            { "btnpen1", { 216, 4, 23, 22 }, true, "Pen Width 1 (1)" },
            { "btnpen2", { 240, 4, 23, 22 }, true, "Pen Width 2 (2)" },
            { "btnpen3", { 264, 4, 23, 22 }, true, "Pen Width 3 (3)" },
            { "btnsolid", { 296, 4, 23, 22 }, true, "Solid Brush (S)" },
            { "btnbrushclear", { 320, 4, 23, 22 }, true, "Clear Brush (C)" },
            { "btnUndo", { 352, 4, 23, 22 }, true, "Undo" },
            { "Panel2", { 0, 33, 380, 294 }, true, "" },
            { "Bevel1", { 32, 41, 273, 273 }, true, "" },
            { "pic", { 40, 49, 256, 256 }, true, "" },
            { "pntline", { 4, 49, 23, 22 }, true, "Line (L)" },
            { "pntfree", { 4, 73, 23, 22 }, true, "Freehand (P)" },
            { "pntellipse", { 4, 97, 23, 22 }, true, "Ellipse (E)" },
            { "pntrect", { 4, 121, 23, 22 }, true, "Rectangle (R)" },
            { "pntroundrect", { 4, 145, 23, 22 }, true, "Round rectangle (O)" },
            { "pntflood", { 4, 169, 23, 22 }, true, "FloodFill (F)" },
            { "pntblock", { 4, 193, 23, 22 }, true, "Pixels (B)" },
            { "pnttext", { 4, 217, 23, 22 }, true, "Text (T)" },
            { "Editor", { 320, 81, 32, 32 }, false, "" },
            { "preview", { 320, 121, 32, 32 }, true, "" },
            { "Mpic", { 336, 41, 32, 32 }, false, "" },
            { "moveup", { 325, 185, 23, 22 }, true, "Move Up (Up)" },
            { "moveleft", { 312, 209, 23, 22 }, true, "Move Left (Left)" },
            { "moveright", { 336, 209, 23, 22 }, true, "Move Right (Right)" },
            { "movedown", { 325, 233, 23, 22 }, true, "Move Down (Down)" },
            { "btnrotate", { 325, 273, 23, 22 }, true, "Rotate (Ctrl+R)" },
            { "Panel3", { 380, 33, 10, 294 }, true, "" },
            { "StatusBar1", { 0, 327, 390, 19 }, true, "" },
        };
        QWidget* client = window->centralWidget();
        for (const Placed& p : placed) {
            QWidget* widget = control<QWidget>(p.name);
            // control() has already recorded the failure; going on lets the other controls be
            // checked too.
            if (!widget)
                continue;
            // mapTo() turns the widget's own corner into client coordinates, so a button inside a
            // panel is measured like the panel itself.
            const QRect actual(widget->mapTo(client, QPoint(0, 0)), widget->size());
            EXPECT_EQ(actual, p.clientRect) << p.name;
            EXPECT_EQ(widget->isVisible(), p.visible) << p.name;
            EXPECT_EQ(widget->toolTip(), QString::fromLatin1(p.hint)) << p.name;
        }
    }

    TEST_F(EditorWindowTest, ClientAreaBelowTheMenuIsFixedAt390By346)
    {
        TEmbloF& w = open();
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Brolm Emblo 5"));
        EXPECT_EQ(w.centralWidget()->size(), QSize(390, 346));
        // bottom() is the last row inside the menu bar, so one more is the first free row. The
        // menu's height depends on the style and is therefore read, not written as a number.
        EXPECT_EQ(w.centralWidget()->y(), w.menuBar()->geometry().bottom() + 1);
        EXPECT_EQ(w.height(), w.menuBar()->height() + 346);
        EXPECT_EQ(w.width(), 390);
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(w.pos(), QPoint(207, 171));
    }

    TEST_F(EditorWindowTest, MenuHoldsEveryCommandWithItsShortcut)
    {
        open();
        struct Item {
            const char* name;
            const char* caption;
            // Empty for a command without a shortcut, and then the action must have none either.
            QKeySequence shortcut;
        };
        const Item items[] = {
            { "Open1", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O) },
            { "SaveAs1", "Save &As Icon...", QKeySequence(Qt::CTRL | Qt::Key_S) },
            { "SaveasBMP1", "Save as &BMP...", {} },
            { "SaveasGIF1", "Save as &GIF...", {} },
            { "Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q) },
            { "Undo1", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z) },
            { "Text2", "Text &Font...", {} },
            { "TextCaption1", "Text &Caption...", {} },
            { "giftrans", "&Transparent GIF", {} },
            { "HiresIconMode", "&256 Color Icons", {} },
            { "Library1", "&Library", {} },
            { "Contents1", "&Contents", QKeySequence(Qt::Key_F1) },
            { "About1", "&About", {} },
        };
        for (const Item& item : items) {
            QAction* a = action(item.name);
            if (!a)
                continue;
            EXPECT_EQ(a->text(), QString::fromLatin1(item.caption)) << item.name;
            EXPECT_EQ(a->shortcut(), item.shortcut) << item.name;
        }
        EXPECT_TRUE(action("N1")->isSeparator());
        EXPECT_TRUE(action("N2")->isSeparator());
        EXPECT_TRUE(action("N3")->isSeparator());
        QStringList menus;
        for (QAction* menu : window->menuBar()->actions())
            menus << menu->text();
        EXPECT_EQ(menus, QStringList({ "&File", "&Edit", "&Options", "&Tools", "&Help" }));

        // The two options are ticked at start and flip on each click.
        EXPECT_TRUE(window->GifTransparent());
        EXPECT_TRUE(window->HiresIcons());
        // One option is flipped through its menu action, the other by calling the handler
        // directly.
        action("giftrans")->trigger();
        window->HiresIconModeClick();
        EXPECT_FALSE(window->GifTransparent());
        EXPECT_FALSE(window->HiresIcons());
    }

    TEST_F(EditorWindowTest, ToolButtonsSetTheToolAndStayDownOneAtATime)
    {
        open();
        // freehand comes last because it is the tool at start, so the first click, like the later
        // ones, changes the tool.
        const std::pair<const char*, const char*> tools[] = {
            { "pntline", "line" },
            { "pntellipse", "ellipse" },
            { "pntrect", "rectangle" },
            { "pntroundrect", "roundrect" },
            { "pntflood", "floodfill" },
            { "pntblock", "block" },
            { "pnttext", "text" },
            { "pntfree", "freehand" },
        };
        for (const auto& [name, tool] : tools) {
            QToolButton* button = control<QToolButton>(name);
            button->click();
            EXPECT_EQ(EmbloU::Tool(), QString::fromLatin1(tool)) << name;
            EXPECT_TRUE(button->isChecked()) << name;
            button->click(); // clicking the button that is down keeps it down
            EXPECT_TRUE(button->isChecked()) << name;
            for (const auto& [other, ignored] : tools) {
                // Compares pointers, which is enough here: both names come from the same array, so
                // the same entry has the same address.
                if (other != name) {
                    EXPECT_FALSE(control<QToolButton>(other)->isChecked()) << other << " with " << name;
                }
            }
        }
    }

    TEST_F(EditorWindowTest, PenWidthBrushStyleAndColourControlsSetTheViewsCanvas)
    {
        open();
        const auto penButtonsDown = [this] {
            return int(control<QToolButton>("btnpen1")->isChecked())
                + int(control<QToolButton>("btnpen2")->isChecked())
                + int(control<QToolButton>("btnpen3")->isChecked());
        };
        // From wide to narrow, because the pen starts at 8: beginning with btnpen1 would change
        // nothing. Each width is a number of cells, so btnpen2 gives 2 * 8 = 16.
        const std::pair<const char*, int> widths[]
            = { { "btnpen3", 24 }, { "btnpen2", 16 }, { "btnpen1", 8 } };
        for (const auto& [name, width] : widths) {
            control<QToolButton>(name)->click();
            EXPECT_EQ(view().Pen.Width, width) << name;
            EXPECT_EQ(penButtonsDown(), 1) << name;
        }
        // The brush starts solid, so Clear is set first and the click on btnsolid has something to
        // change back.
        control<QToolButton>("btnbrushclear")->click();
        EXPECT_EQ(view().Brush.Style, TBrushStyle::Clear);
        control<QToolButton>("btnsolid")->click();
        EXPECT_EQ(view().Brush.Style, TBrushStyle::Solid);
        EXPECT_FALSE(control<QToolButton>("btnbrushclear")->isChecked());

        control<TColorPickerButton>("selpen")->SetSelectionColor(clRed);
        control<TColorPickerButton>("selbrush")->SetSelectionColor(clBlue);
        EXPECT_EQ(view().Pen.Color, clRed);
        EXPECT_EQ(view().Brush.Color, clBlue);
    }

    TEST_F(EditorWindowTest, ClearDrawingWhitensThePictureAndResetsTheSettings)
    {
        open();
        EmbloU::EditorBitmap().Canvas().SetPixel(3, 4, clBlack);
        EmbloU::EditorBitmap().Canvas().SetPixel(31, 31, clRed);
        control<QToolButton>("pntline")->click();
        control<QToolButton>("btnpen3")->click();
        control<QToolButton>("btnsolid")->click();
        control<TColorPickerButton>("selpen")->SetSelectionColor(clRed);
        control<TColorPickerButton>("selbrush")->SetSelectionColor(clYellow);
        // Brings the two pixels into the view as well, so that btnclear has something to whiten
        // there: (3, 4) covers 24 to 31 across and 32 to 39 down.
        window->RebuildView();
        control<QToolButton>("btnclear")->click();

        EXPECT_EQ(firstPixelOtherThan(EmbloU::EditorBitmap(), clWhite), "");
        EXPECT_EQ(firstPixelOtherThan(EmbloU::PicBitmap(), clWhite), "");
        // The tool was line, which RebuildView keeps, so the return to freehand comes from
        // btnclear.
        EXPECT_EQ(EmbloU::Tool(), QStringLiteral("freehand"));
        EXPECT_TRUE(control<QToolButton>("pntfree")->isChecked());
        EXPECT_EQ(view().Brush.Style, TBrushStyle::Clear);
        EXPECT_TRUE(control<QToolButton>("btnbrushclear")->isChecked());
        EXPECT_EQ(view().Brush.Color, clWhite);
        EXPECT_EQ(view().Pen.Color, clBlack);
        EXPECT_EQ(view().Pen.Width, 8);
        EXPECT_TRUE(control<QToolButton>("btnpen1")->isChecked());
        EXPECT_EQ(control<TColorPickerButton>("selpen")->SelectionColor(), clBlack);
        EXPECT_EQ(control<TColorPickerButton>("selbrush")->SelectionColor(), clWhite);
        EXPECT_TRUE(EmbloU::UndoBitmap().Empty()); // clearing takes no undo copy
    }

    TEST_F(EditorWindowTest, RebuildViewEnlargesEveryPixelToOneCellAndResetsPenAndBrush)
    {
        open();
        // Chosen so that the tool differs from the one at start when the end of the test checks
        // that it is kept.
        control<QToolButton>("pntrect")->click();
        TCanvas& picture = EmbloU::EditorBitmap().Canvas();
        // Red is x * 8 and green y * 8, at most 248, so no two pixels share a colour and a cell in
        // the wrong place shows.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                picture.SetPixel(x, y, RGB(x * 8, y * 8, (x * 7 + y * 3) % 256));
        }
        // Detail finer than a cell is replaced by the cells' colours.
        view().SetPixel(100, 100, clRed);
        control<TColorPickerButton>("selpen")->SetSelectionColor(clRed);
        control<QToolButton>("btnpen2")->click();
        // Pixel (100, 100) lies in cell (12, 12), as 100 / 8 = 12, so the red dot there must give
        // way to that cell's RGB(96, 96, 120).
        window->RebuildView();

        std::string mismatch;
        // Ends at the first mismatch, so one message names it instead of up to 65536 failures.
        for (int y = 0; y < 256 && mismatch.empty(); ++y) {
            for (int x = 0; x < 256 && mismatch.empty(); ++x) {
                // Whole division takes 8 view pixels to one picture pixel: x from 40 to 47 gives
                // 5.
                if (view().Pixel(x, y) != picture.Pixel(x / 8, y / 8))
                    mismatch = "view pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
        EXPECT_EQ(mismatch, "");
        EXPECT_EQ(view().Pen.Color, clBlack);
        EXPECT_EQ(control<TColorPickerButton>("selpen")->SelectionColor(), clBlack);
        EXPECT_EQ(view().Pen.Width, 8);
        EXPECT_TRUE(control<QToolButton>("btnpen1")->isChecked());
        EXPECT_EQ(EmbloU::Tool(), QStringLiteral("rectangle")); // the tool is kept
        EXPECT_EQ(view().Font.Size, 144);
    }

    TEST_F(EditorWindowTest, RebuildViewTakesOverThePicturesPixelFormat)
    {
        open();
        TBitmap& picture = EmbloU::EditorBitmap();
        picture.SetPixelFormat(TPixelFormat::Bit4);
        picture.Canvas().SetPixel(5, 6, clNavy);
        window->RebuildView();
        EXPECT_EQ(EmbloU::PicBitmap().PixelFormat(), TPixelFormat::Bit4);
        // The last pixel of cell (5, 6), at (47, 55). Together with the white corner it shows that
        // the colours outlast the change to 4 bits.
        EXPECT_EQ(view().Pixel(5 * 8 + 7, 6 * 8 + 7), clNavy);
        EXPECT_EQ(view().Pixel(0, 0), clWhite);
    }

    TEST_F(EditorWindowTest, PictureIsTakenFromTheSamePlaceInEveryCell)
    {
        open();
        // One black pixel at the same place in every cell: the picture is all black or all white.
        for (int y = 3; y < 256; y += 8) {
            // Only place (5, 3) of each cell is black. Which place the editor reads is left open;
            // reading a different one from cell to cell would mix black and white.
            for (int x = 5; x < 256; x += 8)
                view().SetPixel(x, y, clBlack);
        }
        view().Brush.Color = clRed;
        // Fills 32 to 39 across and 16 to 23 down, and so covers the black dot too: the cell must
        // come out red wherever it is read.
        view().FillRect(TRect { 8 * 4, 8 * 2, 8 * 5, 8 * 3 }); // the whole cell (4, 2)
        window->TakePictureFromView();

        const TCanvas& picture = EmbloU::EditorBitmap().Canvas();
        EXPECT_EQ(picture.Pixel(4, 2), clRed);
        const TColor first = picture.Pixel(0, 0);
        int differing = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (!(x == 4 && y == 2) && picture.Pixel(x, y) != first)
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
    }

    TEST_F(EditorWindowTest, LibraryCommandShowsTheLibraryWindowInFront)
    {
        open();
        action("Library1")->trigger(); // no library window handed over: nothing happens
        QWidget library;
        window->SetLibraryWindow(&library);
        EXPECT_FALSE(library.isVisible());
        action("Library1")->trigger();
        EXPECT_TRUE(library.isVisible());
    }

    TEST_F(EditorWindowTest, ClosingTheEditorEndsTheProgramWhileTheLibraryIsOpen)
    {
        open().show();
        QWidget library;
        // Qt ends the program when the last window with this attribute closes. Without it the open
        // library does not count, and closing the editor is enough.
        library.setAttribute(Qt::WA_QuitOnClose, false);
        window->SetLibraryWindow(&library);
        window->Library1Click();
        // Runs once exec() has started the event loop, because a quit before that would have no
        // effect on it.
        QTimer::singleShot(0, window.get(), [this] { window->close(); });
        // A guard so that a window that fails to end the loop fails the test instead of hanging it.
        QTimer guard;
        guard.setSingleShot(true);
        // Code 1 makes the exec() check below fail after 10 seconds.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(window->isVisible());
    }

    TEST_F(EditorWindowTest, AboutShowsTitleAuthorAndNoInventedAddresses)
    {
        // Made before the command runs, so the message is recorded in dialogs->messages instead of
        // waiting for a user.
        ScopedScriptedDialogs dialogs;
        open();
        action("About1")->trigger();
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("Emblo 5"));
        // Compared line by line; the version comes from EMBLO_VERSION, joined to the text when the
        // test is compiled.
        EXPECT_EQ(dialogs->messages[0].text.split(u'\n'),
            QStringList({ "Emblo 5 by the Emblo developers", "Version " EMBLO_VERSION, "",
                "WebSite:", "\u2014", "", "Email:", "\u2014" }));
    }

    TEST_F(EditorWindowTest, HelpOpensAtTheEmbloTopicAndDescribesEveryCommand)
    {
        ScopedScriptedDialogs dialogs;
        open();
        action("Contents1")->trigger();
        // No message may appear. The text is read only when the check fails, and then messages[0]
        // exists.
        ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages[0].text.toStdString();
        auto* viewer = window->findChild<HelpViewer*>();
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->helpFile(), EmbloU::HelpFileName());
        // Searches the text as shown, without markup, so tags inside a name in the help page
        // cannot hide it.
        const QString text = viewer->toPlainText();
        // Holds more than the editor's own controls: the names from "Load Icon" on are in none of
        // the tables above.
        const char* commands[] = { "Open...", "Save As Icon...", "Save as BMP...", "Save as GIF...", "Undo",
            "Text Font...", "Text Caption...", "Transparent GIF", "256 Color Icons", "Library", "Contents",
            "About", "Clear Drawing", "Preview Icon", "Pen Color", "Brush Color", "Solid Brush",
            "Clear Brush", "Line", "Freehand", "Ellipse", "Rectangle", "Round rectangle", "FloodFill",
            "Pixels", "Text", "Move Up", "Move Left", "Move Right", "Move Down", "Rotate", "Load Icon",
            "Save Icon", "Load Library", "Save Library", "Save Image as BMP", "Save Image as GIF",
            "Sort Size", "Sort Colors", "Copy", "Add", "Delete", "Copy to Editor", "Clear", "Delete Icon",
            "Rename..." };
        for (const char* command : commands)
            EXPECT_TRUE(text.contains(QString::fromUtf8(command))) << command;
    }

    TEST_F(EditorWindowTest, StatusBarShowsItsText)
    {
        open();
        window->SetStatusText(QStringLiteral("smile.ico"));
        EXPECT_EQ(window->StatusText(), QStringLiteral("smile.ico"));
        EXPECT_EQ(control<QStatusBar>("StatusBar1")->height(), 19);
    }

    TEST_F(EditorWindowTest, TheWindowIsReachableWhileItExists)
    {
        open();
        EXPECT_EQ(EmbloF(), window.get());
        // The pointer that EmbloF() gives must be cleared when the window is destroyed. TearDown
        // resets window again, which does nothing on an empty pointer.
        window.reset();
        EXPECT_EQ(EmbloF(), nullptr);
    }

    TEST_F(EditorWindowTest, ASecondWindowStopsTheProgram)
    {
        // The editor's values exist once; a second window would reset them under the first.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // In the threadsafe style the child process runs the test again from its start, so it
        // opens a first window of its own before it makes the second.
        open();
        EXPECT_DEATH({ TEmbloF second; }, "A second editor window was made while one exists");
        // The second window was tried only in the child, so the one here must be untouched.
        EXPECT_EQ(EmbloF(), window.get());
    }

} // namespace
} // namespace emblo::test
