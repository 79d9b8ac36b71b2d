/*
 * Checks how the library window's two lists measure, place and draw their rows, and how they
 * follow the library. Most tests put icons in through the fixture's showIcons, which ends in
 * ShowLibrary, and then read the lists, call a draw handler on an in-memory canvas or send mouse
 * events. The size and placement rules are also tested as plain functions, with no window. Rows
 * follow an image's displayed height plus 4 pixels, and drawing relies on the same numbers, so a
 * change to one rule shows up in several tests. The last tests show the real window, which
 * replaces the library's content, so they put in their own icons afterwards.
 */
#include "LibWindowFixture.h"
#include "libwindow/ImagePictures.h"
#include "shared/Bitmap.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace emblo::test {
namespace {

    using ListsTest = LibWindowTest;

    // Builds the argument for showIcons from names and sides. The icons are held by unique_ptr and
    // cannot be copied out of an initializer list, so they are made one by one and moved along. An
    // empty side list gives an icon without images.
    std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> iconsOf(
        std::initializer_list<std::pair<const char*, std::initializer_list<int>>> specs)
    {
        std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
        for (const auto& [name, sides] : specs)
            icons.emplace_back(QString::fromLatin1(name), iconWith(sides));
        return icons;
    }

    TEST_F(ListsTest, RowHeightIsTheFirstImagesHeightPlusFourAndStays48WithoutImages)
    {
        // 0 in the entry stands for 256: the picture is scaled down to 48, so the row is 52 high
        // instead of 4 (or 260, two rows a screen).
        showIcons(iconsOf(
            { { "sixteen", { 16, 32 } }, { "thirtytwo", { 32 } }, { "empty", {} }, { "big", { 0 } } }));
        const TOwnerDrawListBox* list = window->LibraryList();
        ASSERT_EQ(list->Count(), 4);
        EXPECT_EQ(list->ItemHeight(0), 20);
        EXPECT_EQ(list->ItemHeight(1), 36);
        EXPECT_EQ(list->ItemHeight(2), 48);
        EXPECT_EQ(list->ItemHeight(3), 52);
        // The image list measures its own rows the same way (first icon: 16 and 32).
        EXPECT_EQ(window->ImageList()->ItemHeight(0), 20);
        EXPECT_EQ(window->ImageList()->ItemHeight(1), 36);
    }

    // The size comes from the picture's own header where it has one, and the entry's bytes do not
    // override it. No fixture is needed, as the images are built directly.
    TEST(ImageDisplaySize, ZeroEntriesTakeThePicturesOwnSizeWithoutDecodingIt)
    {
        // The sides differ so that a swapped width and height would be noticed.
        QImage png(48, 40, QImage::Format_ARGB32);
        png.fill(Qt::red);
        const QByteArray pngPicture = pngBytes(png);
        ASSERT_FALSE(pngPicture.isEmpty());
        TIconImageInfo unstated;
        unstated.BytesInRes = uint32_t(pngPicture.size());
        const TIconImage pngImage(unstated, pngPicture);
        EXPECT_EQ(ImageDisplaySize(pngImage), QSize(48, 40));
        // Still having no handle shows that the size was read from the header without decoding the
        // picture.
        EXPECT_FALSE(pngImage.HasHandle());

        const QByteArray bitmapBytes = pictureBytes(256, 256, qRgb(1, 2, 3));
        unstated.BytesInRes = uint32_t(bitmapBytes.size());
        const TIconImage bitmapImage(unstated, bitmapBytes);
        EXPECT_EQ(ImageDisplaySize(bitmapImage), QSize(256, 256));
        // Bytes that state no size at all count as 256.
        unstated.BytesInRes = 2;
        // Two bytes are too short for any picture header, so neither the entry nor the data gives
        // a size.
        const TIconImage garbage(unstated, QByteArray("xy"));
        EXPECT_EQ(ImageDisplaySize(garbage), QSize(256, 256));
        // Here the entry claims 16 x 16 and the picture 48 x 40, so the result tells which of the
        // two wins.
        TIconImageInfo stated = unstated;
        stated.BytesInRes = uint32_t(pngPicture.size());
        stated.Width = 16;
        stated.Height = 16;
        // An entry holds only the low 8 bits of each side: the picture's header says the size.
        EXPECT_EQ(ImageDisplaySize(TIconImage(stated, pngPicture)), QSize(48, 40));
    }

    // Checks the arithmetic alone: the picture's left edge is centred in the column, its top is 2
    // below the item's, and the text starts 100 from the left.
    TEST(PlaceListItem, CentresTheImageInA60PixelColumnAndTheTextOnItsHeight)
    {
        struct Case {
            TRect rect;
            int side;
            int textHeight;
            QPoint image;
            QPoint text;
        };
        // For side 48 and text height 16, the picture starts at (60 - 48) / 2 = 6 and the text at
        // 2 + (48 - 16) / 2 = 18. A 64 picture is wider than the column and starts at -2. In the
        // item at (10, 100) the same offsets are added to its corner: 10 + 22 = 32 and 100 + 2 =
        // 102.
        const Case cases[] = {
            { { 0, 0, 249, 52 }, 48, 16, { 6, 2 }, { 100, 18 } },
            { { 0, 0, 249, 68 }, 64, 16, { -2, 2 }, { 100, 26 } },
            { { 0, 0, 249, 36 }, 32, 16, { 14, 2 }, { 100, 10 } },
            { { 10, 100, 249, 120 }, 16, 16, { 32, 102 }, { 110, 102 } },
            // Taller text than picture: (16 - 21) / 2 truncates toward zero to -2.
            { { 0, 0, 249, 20 }, 16, 21, { 22, 2 }, { 100, 0 } },
            // An odd width: (60 - 45) / 2 = 7.
            { { 0, 0, 249, 49 }, 45, 16, { 7, 2 }, { 100, 16 } },
            // Centred on a 1-pixel picture, the text would start 5 above the item: it is
            // centred on the item instead.
            { { 0, 0, 249, 16 }, 1, 16, { 29, 2 }, { 100, 0 } },
            { { 0, 30, 249, 50 }, 1, 16, { 29, 32 }, { 100, 32 } },
        };
        for (const Case& c : cases) {
            const ItemPlacement at = PlaceListItem(c.rect, QSize(c.side, c.side), c.textHeight);
            EXPECT_EQ(at.image, c.image) << "side " << c.side;
            EXPECT_EQ(at.text, c.text) << "side " << c.side;
        }
    }

    // Left and right edges of the drawn picture's colour in one row of a canvas.
    std::pair<int, int> spanOf(const TBitmap& bitmap, int row, TColor color)
    {
        // Both edges stay -1 when the colour is absent from the row, so a picture that was not
        // drawn cannot match an expected span.
        int first = -1;
        int last = -1;
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Canvas().Pixel(x, row) == color) {
                // The first hit is kept while the last one is overwritten. Gaps between the two
                // edges go unnoticed.
                if (first < 0)
                    first = x;
                last = x;
            }
        return { first, last };
    }

    TEST_F(ListsTest, DrawPutsTheImageInItsColumnAndFillsTheItemWithTheBrush)
    {
        // Two colours in one icon let each row's picture be recognised, so drawing the wrong index
        // fails too.
        auto icon = std::make_unique<TAdvancedIcon>();
        icon->Images().Add(imageOf(48, qRgb(255, 0, 0)));
        icon->Images().Add(imageOf(64, qRgb(0, 0, 255)));
        std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
        icons.emplace_back(QStringLiteral("pair"), std::move(icon));
        showIcons(std::move(icons));

        struct Case {
            int index;
            TColor color;
            int left;
            int right;
        };
        // The item starts at x = 20: a 48 image 6 pixels in; a 64 image is scaled down to 48
        // and stands in the same place.
        const Case cases[] = { { 0, clRed, 26, 73 }, { 1, clBlue, 26, 73 } };
        for (const Case& c : cases) {
            TBitmap canvasBitmap(300, 120);
            TCanvas& canvas = canvasBitmap.Canvas();
            canvas.Brush.Color = clLime;
            // The height comes from the list, so measuring and drawing are tested together.
            const TRect rect { 20, 10, 269, 10 + window->ImageList()->ItemHeight(c.index) };
            window->ICOListBoxDrawItem(window->ImageList(), c.index, canvas, rect, {});
            // Row 12 is the picture's top row, 10 + 2. The left edge is 20 + 6 = 26, and 48 pixels
            // end at 73.
            EXPECT_EQ(spanOf(canvasBitmap, 12, c.color), std::make_pair(c.left, c.right)) << c.index;
            EXPECT_EQ(canvas.Pixel(30, 11), clLime) << "the picture starts at top + 2";
            EXPECT_EQ(canvas.Pixel(30, 12), c.color);
            // Right and Bottom lie just outside the item, so this is its last pixel in both
            // directions.
            EXPECT_EQ(canvas.Pixel(268, rect.Bottom - 1), clLime) << "the whole item takes the brush";
            EXPECT_EQ(canvas.Pixel(10, 12), clWhite) << "nothing is drawn outside the item";
        }
    }

    TEST_F(ListsTest, TheItemTextIsCentredOnTheImageHeight)
    {
        showIcons(iconsOf({ { "W", { 32 } } }));
        TBitmap canvasBitmap(249, 36);
        TCanvas& canvas = canvasBitmap.Canvas();
        canvas.Brush.Color = clWhite;
        // The handler must draw in the list's font, otherwise the height measured below would
        // belong to different text.
        canvas.Font = window->LibraryList()->CanvasFont();
        window->LIBListBoxDrawItem(window->LibraryList(), 0, canvas, TRect { 0, 0, 249, 36 }, {});
        const int textHeight = canvas.TextHeight(QStringLiteral("W"));
        // The picture is 32 high and starts at 2. With a text height of 16, for example, the text
        // would start at 2 + 8 = 10.
        const int top = 2 + (32 - textHeight) / 2;
        // The bounds start the wrong way round, so the first inked pixel sets both. If nothing was
        // drawn, inkBottom stays -1 and the assertion stops the test.
        int inkTop = 36;
        int inkBottom = -1;
        for (int y = 0; y < 36; ++y)
            for (int x = 100; x < 140; ++x)
                if (canvas.Pixel(x, y) != clWhite) {
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
        ASSERT_GE(inkBottom, 0) << "the name is written at left + 100";
        // The glyph need not fill its line, so the ink is required to lie within the text's height
        // rather than to match its edges.
        EXPECT_GE(inkTop, top);
        EXPECT_LT(inkBottom, top + textHeight);
        for (int y = 0; y < 36; ++y)
            EXPECT_EQ(canvas.Pixel(99, y), clWhite) << "nothing between the column and the text, row " << y;
    }

    // Both rows are painted with the same state, so the difference in background comes from the
    // icon having images or not.
    TEST_F(ListsTest, AnIconWithoutImagesDrawsNothingNotEvenTheSelection)
    {
        showIcons(iconsOf({ { "empty", {} }, { "full", { 16 } } }));
        TOwnerDrawListBox* list = window->LibraryList();
        const QColor base = list->palette().color(QPalette::Base);
        const QColor highlight = list->palette().color(QPalette::Highlight);
        // If the two colours were equal, the comparison below could not tell a selected row from a
        // plain one.
        ASSERT_NE(base, highlight);
        for (int index : { 0, 1 }) {
            QImage target(249, 48, QImage::Format_RGB32);
            target.fill(Qt::black);
            QPainter painter(&target);
            list->PaintItem(painter, QRect(0, 0, 249, 48), index, TOwnerDrawState { true, false });
            painter.end();
            // The pixel lies left of the 16-pixel picture, which starts at 22, so it shows the
            // row's background.
            EXPECT_EQ(target.pixelColor(5, 5), index == 0 ? base : highlight) << index;
        }
    }

    // Shows the initial state after a load, then that a click moves the selection and exchanges
    // the images shown.
    TEST_F(ListsTest, ShowLibrarySelectsTheFirstIconAndShowsACopyOfItsImages)
    {
        showIcons(iconsOf({ { "one", { 16, 32, 48 } }, { "two", { 32 } } }));
        EXPECT_EQ(itemTexts(window->LibraryList()), QStringList({ "one", "two" }));
        EXPECT_EQ(window->LibraryList()->ItemIndex(), 0);
        EXPECT_EQ(itemTexts(window->ImageList()), QStringList({ "1", "2", "3" }));
        EXPECT_EQ(window->ImageList()->ItemIndex(), 0);
        EXPECT_EQ(window->CountLabelText(), QStringLiteral("Number of Subicons: 3"));
        // A copy, not the library's own icon.
        EXPECT_NE(window->Current().Images().Get(0), window->Library().Icons.Icon(0)->Images().Get(0));

        // A click on the second icon shows its images.
        TOwnerDrawListBox* list = window->LibraryList();
        // The window is hidden here, so the layout is forced before the row's rectangle is asked
        // for.
        list->doItemsLayout();
        const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
        // A click needs both events. On release no button is held any more, so the pressed buttons
        // differ while the button that caused the event stays the left one.
        for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &event);
        }
        EXPECT_EQ(list->ItemIndex(), 1);
        EXPECT_EQ(window->CountLabelText(), QStringLiteral("Number of Subicons: 1"));
        EXPECT_EQ(window->Current().Images().Get(0)->Info().Width, 32);
    }

    // With no icon to select, the working copy and its list are left as they were, while the label
    // and the icon list follow the library.
    TEST_F(ListsTest, AnEmptyLibraryKeepsTheImagesThatWereShown)
    {
        showIcons(iconsOf({ { "one", { 16, 32 } } }));
        window->Library().FileName = QStringLiteral("/some/where.dll");
        window->Library().Icons.Clear();
        window->ShowLibrary();
        EXPECT_EQ(window->LibraryLabelText(), QStringLiteral(" Library: /some/where.dll"));
        EXPECT_EQ(window->LibraryList()->Count(), 0);
        EXPECT_EQ(window->ImageList()->Count(), 2);
        EXPECT_EQ(window->CountLabelText(), QStringLiteral("Number of Subicons: 2"));
        window->StoreCurrentIcon(); // no icon to store into: nothing happens
        EXPECT_EQ(imageCount(), 2);
    }

    // Loading happens on show, not on construction. A library opened in between is dropped at the
    // next show, but the copied image is not.
    TEST_F(ListsTest, EveryShowReplacesTheLibraryByTheProgramsOwnIcons)
    {
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->LibraryList()->Count(), 0) << "nothing is loaded while the window is hidden";
        window->show();
        const QStringList own = { "A", "HELP", "MAINICON", "WORLD" };
        EXPECT_EQ(iconNames(), own);
        EXPECT_EQ(window->Library().FileName, QCoreApplication::applicationFilePath());
        EXPECT_EQ(window->LibraryLabelText(), " Library: " + QCoreApplication::applicationFilePath());

        // The dialog's answer is queued before the click, because the click opens the dialog and
        // takes its answer at once.
        dialogs->openAnswers.push_back({ fixturePath(QStringLiteral("pe/groups32.dll")) });
        window->LoadLIBClick();
        ASSERT_EQ(window->Library().Icons.Count(), 3);
        window->btncopyIcoImageClick();
        window->hide();
        window->show();
        EXPECT_EQ(iconNames(), own);
        // The copied image survives the new show and can be added.
        const int before = imageCount();
        window->btnAddIcoImageClick();
        EXPECT_EQ(imageCount(), before + 1);
    }

    // Decoding is what makes drawing costly, so a large library must decode the rows that are
    // painted and leave the others alone.
    TEST_F(ListsTest, TheShownListDrawsOnlyTheRowsOnScreenAndKeepsWhatItDecoded)
    {
        // Many icons with one 32x32 picture each: the rows share one height.
        const QByteArray bytes = pictureBytes(32, 32, qRgb(0, 128, 0));
        TIconImageInfo info { 32, 32, 0, 0, 1, 24, uint32_t(bytes.size()) };
        // Showing comes first because it loads the program's own icons, which would otherwise
        // replace those added below.
        window->show();
        window->Library().Icons.Clear();
        constexpr int count = 20000;
        for (int i = 0; i < count; ++i) {
            auto icon = std::make_unique<TAdvancedIcon>();
            icon->Images().Add(std::make_unique<TIconImage>(info, bytes));
            window->Library().Icons.AddIcon(QString(), std::move(icon));
        }
        window->ShowLibrary();
        TOwnerDrawListBox* list = window->LibraryList();
        // With one shared height the view can measure a single row instead of all 20000.
        EXPECT_TRUE(list->uniformItemSizes());
        // An image has a handle once it was decoded, so this tells which rows have been drawn
        // without causing any decoding itself.
        const auto decoded
            = [&](int index) { return window->Library().Icons.Icon(index)->Images().Get(0)->HasHandle(); };

        list->doItemsLayout();
        // Grabbing the viewport paints the visible rows, which is what triggers their decoding.
        const QImage shown = list->viewport()->grab().toImage();

        EXPECT_TRUE(decoded(1));
        EXPECT_FALSE(decoded(count / 2));
        EXPECT_FALSE(decoded(count - 1));
        // The first picture is drawn 14 pixels in and 2 down, in its own green.
        EXPECT_EQ(shown.pixelColor(14, 2), QColor(0, 128, 0));
        // A 32-pixel picture is centred at (60 - 32) / 2 = 14, so the pixel before it belongs to
        // the background.
        EXPECT_NE(shown.pixelColor(13, 2), QColor(0, 128, 0));

        // Scrolling jumps straight to the end, so the rows in the middle are never painted and
        // must stay undecoded.
        list->scrollToBottom();
        list->viewport()->grab();
        EXPECT_TRUE(decoded(count - 1));
        EXPECT_FALSE(decoded(count / 2));
        EXPECT_TRUE(decoded(1)) << "a picture once drawn keeps its decoded handle";
    }

} // namespace
} // namespace emblo::test
