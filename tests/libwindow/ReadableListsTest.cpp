// Names and image details that do not fit their row, the row of an icon whose images
// changed, and Quit from the library window.
#include "LibWindowFixture.h"
#include "MenuMnemonics.h"

#include "shared/Bitmap.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QSplitter>
#include <QToolTip>

namespace emblo::test {
namespace {

    class ReadableListsTest : public LibWindowTest {
    protected:
        void showNamed(std::initializer_list<std::pair<QString, std::initializer_list<int>>> specs)
        {
            // Showing from hidden puts the program's own icons in: these come after.
            window->show();
            std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
            for (const auto& [name, sides] : specs)
                icons.emplace_back(name, iconWith(sides));
            showIcons(std::move(icons));
            QCoreApplication::processEvents();
        }

        // The rightmost column in which the drawn item has ink other than the brush's.
        static int inkRight(const TBitmap& bitmap, TColor brush)
        {
            for (int x = bitmap.Width() - 1; x >= 0; --x)
                for (int y = 0; y < bitmap.Height(); ++y)
                    if (bitmap.Canvas().Pixel(x, y) != brush)
                        return x;
            return -1;
        }

        // The tooltip the list shows for the pointer resting on the item.
        static QString toolTipOver(TOwnerDrawListBox* list, int index)
        {
            const QPoint at = list->visualRect(list->model()->index(index, 0)).center();
            QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        }
    };

    const QString kLongName = QStringLiteral("IDI_SHELL_RENAME_FOLDER_WITH_A_VERY_LONG_NAME");

    // The name stops at the item's right edge, ends in "…", and the tooltip has it whole.
    TEST_F(ReadableListsTest, ANameTooLongForItsRowIsElidedAndWholeInTheTooltip)
    {
        showNamed({ { kLongName, { 32 } }, { QStringLiteral("A"), { 32 } } });
        TOwnerDrawListBox* list = window->LibraryList();
        TBitmap drawn(400, 36);
        drawn.Canvas().Brush.Color = clWhite;
        drawn.Canvas().Font = list->CanvasFont();
        window->LIBListBoxDrawItem(list, 0, drawn.Canvas(), TRect { 0, 0, 249, 36 }, {});
        const int right = inkRight(drawn, clWhite);
        EXPECT_GT(right, 200) << "the name is written as far as it fits";
        EXPECT_LT(right, 249) << "and no further than the item";

        EXPECT_EQ(window->ItemToolTip(list, 1), QString()) << "a name that fits needs no tooltip";
        EXPECT_EQ(toolTipOver(list, 1), QString());
        EXPECT_EQ(window->ItemToolTip(list, 0), kLongName);
        EXPECT_EQ(toolTipOver(list, 0), kLongName);
    }

    // The image list's number and detail: the detail is cut where the list is narrow.
    TEST_F(ReadableListsTest, AnImageDetailTooLongIsElidedAndWholeInTheTooltip)
    {
        showNamed({ { QStringLiteral("one"), { 32 } } });
        TOwnerDrawListBox* images = window->ImageList();
        const QString whole = QStringLiteral("1   ") + QString::fromUtf8("32\u00d732 \u00b7 24-bit");
        EXPECT_EQ(window->ItemToolTip(images, 0), QString()) << "the list is wide enough at first";

        window->resize(window->width() - images->viewport()->width() + 130, window->height());
        QCoreApplication::processEvents();
        ASSERT_LT(images->viewport()->width(), 200);
        EXPECT_EQ(window->ItemToolTip(images, 0), whole);
        TBitmap drawn(400, 36);
        drawn.Canvas().Brush.Color = clWhite;
        drawn.Canvas().Font = images->CanvasFont();
        const int width = images->viewport()->width();
        window->ICOListBoxDrawItem(images, 0, drawn.Canvas(), TRect { 0, 0, width, 36 }, {});
        EXPECT_LT(inkRight(drawn, clWhite), width);
    }

    // Deleting the icon's first image changes its row at once: its height and its picture.
    TEST_F(ReadableListsTest, TheIconsRowIsRedrawnAtOnceAfterItsImagesChange)
    {
        showNamed({ { QStringLiteral("pair"), { 48, 16 } }, { QStringLiteral("next"), { 32 } } });
        TOwnerDrawListBox* list = window->LibraryList();
        ASSERT_EQ(list->ItemHeight(0), 52);

        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } counter;
        list->viewport()->installEventFilter(&counter);
        window->ImageList()->SetItemIndex(0);
        window->ButtonDeleteIconImageClick();
        QCoreApplication::processEvents();
        list->viewport()->removeEventFilter(&counter);

        EXPECT_EQ(list->ItemHeight(0), 20) << "measured again for the 16-pixel picture";
        EXPECT_GT(counter.paints, 0) << "the row is repainted without a resize";
        EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).top(), 20) << "the next row moved up";
    }

    // The splitter starts at the designed widths, gives the name column room when moved,
    // and never makes the list narrower than designed; the buttons keep their size.
    TEST_F(ReadableListsTest, TheSplitterStartsAtTheDesignAndWidensTheNameColumn)
    {
        window->show();
        QCoreApplication::processEvents();
        auto* splitter = window->findChild<QSplitter*>(QStringLiteral("LibrarySplitter"));
        ASSERT_NE(splitter, nullptr);
        QWidget* client = window->centralWidget();
        QWidget* panel = window->findChild<QWidget*>(QStringLiteral("Panel"));
        auto* sortSize = window->findChild<QPushButton*>(QStringLiteral("ButtonSizeSort"));
        const auto leftOf = [client](QWidget* widget) { return widget->mapTo(client, QPoint(0, 0)).x(); };
        EXPECT_EQ(window->LibraryList()->width(), 249);
        EXPECT_EQ(leftOf(panel), 249);
        EXPECT_EQ(panel->width(), 192);
        const int buttonLeft = leftOf(sortSize);

        window->resize(window->width() + 300, window->height());
        QCoreApplication::processEvents();
        EXPECT_EQ(window->LibraryList()->width(), 249) << "widening the window widens the image list";
        EXPECT_EQ(leftOf(sortSize), buttonLeft);

        splitter->setSizes({ 400, splitter->width() - 400 });
        QCoreApplication::processEvents();
        EXPECT_EQ(window->LibraryList()->width(), 400);
        EXPECT_EQ(leftOf(panel), 400);
        EXPECT_EQ(panel->width(), 192);
        EXPECT_EQ(leftOf(sortSize), buttonLeft + 151) << "the buttons move with the panel, whole";

        splitter->setSizes({ 100, splitter->width() - 100 });
        QCoreApplication::processEvents();
        EXPECT_EQ(window->LibraryList()->width(), 249) << "never narrower than designed";
    }

    // Ctrl+Q in the library window ends the program as the editor's Exit does.
    TEST_F(ReadableListsTest, QuitInTheLibraryWindowClosesTheEditor)
    {
        editor->show();
        window->show();
        auto* quit = window->findChild<QAction*>(QStringLiteral("Quit1"));
        ASSERT_NE(quit, nullptr);
        EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        quit->trigger();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_FALSE(window->isVisible()) << "the editor takes the library window with it";
    }

    TEST_F(ReadableListsTest, EveryMenuItemHasItsOwnAltKey)
    {
        expectEveryMenuItemHasItsOwnAltKey(*window);
    }

} // namespace
} // namespace emblo::test
