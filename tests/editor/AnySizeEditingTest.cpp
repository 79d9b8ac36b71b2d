/*
 * Drives the editor window through its commands and mouse handlers with pictures of many sizes and
 * kinds, and checks pixels, alpha, palettes, view, status text and saved files. The usual path is
 * to write a picture into the fixture's folder, open it, act on the window, then read the result
 * through EmbloU or decode the saved file again. Answers to dialogs must be queued before the
 * action that asks for them. Mouse handlers called directly take points of the enlarged picture,
 * while events sent to the view control also include the margin around it.
 */
#include "../cli/MakeReaders.h"
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "TestSupport.h"

#include "editor/EditorPicture.h"
#include "editor/ImageControl.h"
#include "editor/PictureFiles.h"
#include "icons/AdvancedIcon.h"
#include "icons/IconFromPictures.h"
#include "icons/PictureFacts.h"
#include "platform/IconHandle.h"
#include "platform/widgets/ColorPickerButton.h"
#include "platform/widgets/ScriptedDialogService.h"
#include "shared/ColorTables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>

namespace emblo::test {
namespace {

    // Every pixel its own colour and a soft alpha, so a lost or moved pixel or alpha shows.
    QImage softAlphaPicture(int width, int height)
    {
        // This format does not premultiply, so colours under a low alpha survive exactly. Alpha
        // runs from 1 to 254, never quite clear or opaque: at (1, 1) it is (11 + 3) % 254 + 1 =
        // 15. Blue can pass 255 in wide pictures, and qRgba keeps its low eight bits.
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y,
                    qRgba((x * 7 + y) & 0xFF, (y * 5 + 3) & 0xFF, (x * 3) ^ y, (x * 11 + y * 3) % 254 + 1));
        return image;
    }

    // A failed open leaves only this helper, and the calling test goes on. The file is closed, and
    // its bytes flushed, on return, so the caller can open it at once.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The one image of an icon file as our reader decodes it, with its own header's facts.
    struct ReadBack {
        PictureFacts facts;
        QImage pixels;
        std::vector<QRgb> palette;
    };
    // Uses EXPECT because ASSERT cannot leave a function that returns a value. The facts come from
    // the stored image, the pixels and palette from its decoded handle, so a wrong depth in the
    // file shows even when the pixels look right.
    ReadBack readOnlyImage(const QString& ico)
    {
        TAdvancedIcon icon;
        EXPECT_TRUE(icon.LoadFromFile(ico));
        EXPECT_EQ(icon.Images().Count(), 1);
        const TIconImage& image = *icon.Images().Get(0);
        const IconHandle handle = image.Decode();
        return { pictureFacts(image), handle.toImage(), handle.palette() };
    }

    class AnySizeEditingTest : public EditorFixture {
    protected:
        // Each test starts with the editor open on its standard picture. Tests that open nothing
        // first, or check that a refused file changed nothing, rely on that.
        void SetUp() override
        {
            EditorFixture::SetUp();
            open();
        }

        QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

        // Opens a PNG of the picture through Open Image.
        void openPng(const QImage& image, const char* name = "picture.png")
        {
            // Writing truncates, so a loop may open one picture after another under the same name.
            writeFile(path(name), pngBytes(image));
            ASSERT_TRUE(window->OpenImageFile(path(name)));
        }

        // A stroke of the block tool along a row of the picture, filling the cells from
        // x1 to x2 (both) with the brush, as the block tool does.
        void drawRow(int row, int x1, int x2)
        {
            // The width of one picture pixel in the enlargement. For a side of 48 it is 240 / 48 =
            // 5, and row 24 is then hit at y = 24 * 5 + 2 = 122, the middle of the cell. Aiming at
            // the middle keeps rounding from picking a neighbour.
            const int cell = EmbloU::ViewWidth() / EmbloU::ImageWidth();
            const int y = row * cell + cell / 2;
            window->pntblockClick();
            window->btnsolidClick();
            window->picMouseDown(Qt::LeftButton, Qt::NoModifier, x1 * cell + cell / 2, y);
            // One move for each cell, the first and last included, so the stroke does not depend
            // on the tool filling gaps between distant points.
            for (int x = x1; x <= x2; ++x)
                window->picMouseMove(Qt::NoModifier, x * cell + cell / 2, y);
            window->picMouseUp(Qt::LeftButton, Qt::NoModifier, x2 * cell + cell / 2, y);
        }

        void saveImageAs(const QString& fileName)
        {
            // Queued before the trigger, because the command asks for the file name while trigger
            // is still running.
            dialogs->saveAnswers.push_back(fileName);
            action("SaveImageAs1")->trigger();
        }

        TColorPickerButton* pen() const { return control<TColorPickerButton>("selpen"); }
        TColorPickerButton* brush() const { return control<TColorPickerButton>("selbrush"); }

        // Built with the fixture, so the scripted answers are in place before SetUp opens the
        // editor, and destroyed before the members of the base class.
        ScopedScriptedDialogs dialogs;
    };

    TEST(ViewPlacement, TheCellIs256DivTheLargerSideAndTheEnlargementIsCentred)
    {
        // The origin is half of what the enlargement leaves of 256. For 20x40 the cell is 256 / 40
        // = 6, the enlargement 120x240, and the margins are (256 - 120) / 2 = 68 and (256 - 240) /
        // 2 = 8.
        struct Case {
            int width, height, cell, left, top;
        } const cases[] = {
            { 32, 32, 8, 0, 0 }, // the standard picture fills the frame
            { 16, 16, 16, 0, 0 },
            { 48, 48, 5, 8, 8 }, // 240 pixels, 8 left over on each side
            { 20, 40, 6, 68, 8 },
            { 256, 256, 1, 0, 0 },
            { 1, 1, 256, 0, 0 },
            { 100, 3, 2, 28, 125 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
            const ViewPlacement placement = PlaceView(c.width, c.height);
            EXPECT_EQ(placement.cell, c.cell);
            EXPECT_EQ(placement.origin, QPoint(c.left, c.top));
            EXPECT_EQ(placement.size, QSize(c.width * c.cell, c.height * c.cell));
            // The pointer's place has the margin taken off: (68, 8) in the control is (0, 0) in
            // the enlargement of the 20x40 picture.
            EXPECT_EQ(ViewPointFromPointer(placement, QPoint(c.left, c.top)), QPoint(0, 0));
        }
    }

    TEST(PictureSize, TextsOfANewImage)
    {
        // A lone number stands for both sides. Two numbers may be parted by the multiplication
        // sign or by an x in either case, with spaces around them.
        EXPECT_EQ(ParsePictureSize(QStringLiteral("48")), QSize(48, 48));
        EXPECT_EQ(ParsePictureSize(QStringLiteral("48\u00D732")), QSize(48, 32));
        EXPECT_EQ(ParsePictureSize(QStringLiteral(" 16 x 20 ")), QSize(16, 20));
        EXPECT_EQ(ParsePictureSize(QStringLiteral("256X256")), QSize(256, 256));
        // 0 and 257 lie just outside the range of 1 to 256, "48x0" has one good side and one bad,
        // and "12x" lacks its second number. A refusal is an empty optional, not a size moved into
        // range.
        for (const char* refused : { "0", "257", "48x0", "abc", "", "12x", "-4" })
            EXPECT_EQ(ParsePictureSize(QString::fromLatin1(refused)), std::nullopt) << refused;
    }

    // The whole round: a true-colour PNG opened, a line drawn, saved as .ico; untouched
    // pixels keep their exact colour and alpha, and other readers see the same picture.
    TEST_F(AnySizeEditingTest, TrueColourPicturesKeepTheAlphaOfUntouchedPixelsThroughASave)
    {
        // The three sides cover different paths: 16 fills the view exactly, 48 leaves a margin,
        // and 256 has cells of one pixel and is stored as PNG inside the icon.
        for (const int side : { 16, 48, 256 }) {
            SCOPED_TRACE(side);
            const QImage original = softAlphaPicture(side, side);
            openPng(original);
            // The division drops its remainder, so a side of 48 gives 48 * 5 = 240 and not 256.
            EXPECT_EQ(EmbloU::ViewWidth(), side * (256 / side));
            const int row = side / 2;
            brush()->SetSelectionColor(clRed);
            // Two pixels at each end of the row stay untouched: for a side of 16 the stroke covers
            // columns 2 to 13. A stroke that runs too far is therefore noticed.
            drawRow(row, 2, side - 3);
            const QString ico = dir.filePath(QStringLiteral("saved%1.ico").arg(side));
            saveImageAs(ico);

            const ReadBack read = readOnlyImage(ico);
            EXPECT_EQ(read.facts.width, side);
            EXPECT_EQ(read.facts.height, side);
            EXPECT_EQ(read.facts.bits, 32);
            EXPECT_EQ(read.facts.png, side == 256);
            // An ASSERT, since the loop below reads up to side in both directions and must not run
            // on a smaller picture.
            ASSERT_EQ(read.pixels.size(), QSize(side, side));
            // Differences are counted and checked once, as a lost alpha at side 256 would
            // otherwise print up to 65536 failures.
            int wrong = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const bool drawn = y == row && x >= 2 && x <= side - 3;
                    const QRgb expected = drawn ? qRgba(255, 0, 0, 255) : original.pixel(x, y);
                    wrong += read.pixels.pixel(x, y) != expected;
                }
            EXPECT_EQ(wrong, 0);

            for (const IcoReader& reader : independentIcoReaders()) {
                // A reader that reports something missing is passed over, so the test does not
                // depend on what the machine has installed.
                if (!reader.missing().isEmpty())
                    continue;
                SCOPED_TRACE(reader.name);
                const std::vector<ReadImage> images = reader.read(ico, dir.path());
                ASSERT_EQ(images.size(), 1u);
                EXPECT_EQ(images[0].width, side);
                EXPECT_EQ(images[0].height, side);
                // A reader that gives 0 for the depth is not held to 32 bits.
                if (images[0].bits != 0) {
                    EXPECT_EQ(images[0].bits, 32);
                }
                // Readers differ in how they round colours under a low alpha; not in alpha.
                EXPECT_EQ(qAlpha(images[0].pixels.pixel(1, 1)), qAlpha(original.pixel(1, 1)));
                // The first pixel of the stroke is opaque, so its colour can be compared exactly
                // in each reader.
                EXPECT_EQ(images[0].pixels.pixel(2, row), qRgba(255, 0, 0, 255));
            }
        }
    }

    // The text joins file name, size and kind with middle dots. Turning the 20x40 picture must
    // change only the size in it, to 40x20.
    TEST_F(AnySizeEditingTest, TheStatusBarNamesTheSizeAndKindOfAPictureOfAnotherSizeOrKind)
    {
        openPng(softAlphaPicture(48, 48), "soft.png");
        EXPECT_EQ(control<QLabel>("StatusText")->text(),
            QStringLiteral("soft.png \u00B7 48\u00D748 \u00B7 32-bit"));
        // Rotating a picture that is not square changes its size, and the text with it.
        openPng(softAlphaPicture(20, 40), "tall.png");
        window->btnrotateClick();
        EXPECT_EQ(control<QLabel>("StatusText")->text(),
            QStringLiteral("tall.png \u00B7 40\u00D720 \u00B7 32-bit"));
    }

    TEST_F(AnySizeEditingTest, AQuarterTurnOfAPictureThatIsNotSquareSwapsItsSidesAndKeepsAlpha)
    {
        const QImage original = softAlphaPicture(20, 40);
        openPng(original);
        window->btnrotateClick();
        const QImage turned = EmbloU::Picture().ToImage();
        // The loop below reads columns up to 39 and rows up to 19, so it needs the sides to be
        // swapped already.
        ASSERT_EQ(turned.size(), QSize(40, 20));
        // The larger side is still 40, so the cell stays 256 / 40 = 6, and the view becomes 40 * 6
        // by 20 * 6.
        EXPECT_EQ(EmbloU::ViewWidth(), 240);
        EXPECT_EQ(EmbloU::ViewHeight(), 120);
        // Against the clock, as the Rotate button turns the standard picture.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(turned.pixel(x, y), original.pixel(19 - y, x)) << x << "," << y;
        EXPECT_TRUE(window->Modified());
    }

    TEST_F(AnySizeEditingTest, MovesAndUndoKeepAlpha)
    {
        const QImage original = softAlphaPicture(24, 16);
        openPng(original);
        // A move wraps round: each pixel comes from the column to its right, and column 23 takes
        // the old column 0, since (23 + 1) % 24 = 0.
        window->moveleftClick();
        QImage moved = EmbloU::Picture().ToImage();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(moved.pixel(x, y), original.pixel((x + 1) % 24, y)) << x << "," << y;

        // Taken after the move, not before it. Undo must give back the moved picture, so it takes
        // back the stroke alone.
        const QImage beforeLine = EmbloU::Picture().ToImage();
        drawRow(3, 0, 10);
        // Without this check a stroke that drew nothing would let the undo check below pass for no
        // reason.
        EXPECT_NE(EmbloU::Picture().ToImage(), beforeLine);
        window->Undo1Click();
        EXPECT_EQ(EmbloU::Picture().ToImage(), beforeLine);
    }

    TEST_F(AnySizeEditingTest, TheTransparentColourErasesAndIsOfferedOnlyForTrueColour)
    {
        // The standard picture has a palette and no alpha to draw with, so the choice is absent
        // until a true-colour picture opens.
        EXPECT_FALSE(pen()->TransparentOffered());
        const QImage original = softAlphaPicture(16, 16);
        openPng(original);
        ASSERT_TRUE(pen()->TransparentOffered());
        ASSERT_TRUE(brush()->TransparentOffered());
        brush()->ChooseTransparent();
        // Erases columns 1 to 6 of row 4. Columns 0 and 7 are checked below as the nearest
        // neighbours on both sides.
        drawRow(4, 1, 6);
        const QImage drawn = EmbloU::Picture().ToImage();
        for (int x = 1; x <= 6; ++x)
            EXPECT_EQ(qAlpha(drawn.pixel(x, 4)), 0) << x;
        EXPECT_EQ(drawn.pixel(0, 4), original.pixel(0, 4));
        EXPECT_EQ(drawn.pixel(7, 4), original.pixel(7, 4));

        // Back to a palette picture: no transparent colour, the brush is an opaque colour again.
        dialogs->questionAnswers = { Answer::Discard };
        // The stroke has left unsaved changes, so clearing asks first and takes the Discard queued
        // above.
        window->btnclearClick();
        EXPECT_FALSE(brush()->TransparentOffered());
        EXPECT_FALSE(brush()->TransparentChosen());
    }

    TEST_F(AnySizeEditingTest, TheRubberBandLeavesAlphaAsItWasUntilTheShapeIsPutDown)
    {
        QImage clear(16, 16, QImage::Format_ARGB32);
        clear.fill(qRgba(255, 255, 255, 0));
        openPng(clear);
        // Taken before the button goes down, to be compared with the alpha view in the middle of
        // the drag.
        const TBitmap alphaBefore(EmbloU::AlphaViewBitmap());
        window->pntrectClick();
        // Cells are 256 / 16 = 16 wide, so the drag runs from cell 16 / 16 = 1 to cell 120 / 16 =
        // 7 in both directions. The outline's corner is then pixel (1, 1), and (4, 4) lies well
        // inside.
        window->picMouseDown(Qt::LeftButton, Qt::NoModifier, 16, 16);
        window->picMouseMove(Qt::NoModifier, 120, 120);
        EXPECT_TRUE(SamePicture(alphaBefore, EmbloU::AlphaViewBitmap()));
        EXPECT_FALSE(SamePicture(EmbloU::PicBitmap(), TBitmap(256, 256))); // the band shows
        window->picMouseUp(Qt::LeftButton, Qt::NoModifier, 120, 120);
        const QImage drawn = EmbloU::Picture().ToImage();
        EXPECT_EQ(drawn.pixel(1, 1), qRgba(0, 0, 0, 255)); // the outline's corner
        EXPECT_EQ(qAlpha(drawn.pixel(4, 4)), 0); // inside, with the clear brush
    }

    TEST_F(AnySizeEditingTest, AFillTakesTheAreaOfOneColourAndAlpha)
    {
        // Left half transparent white, right half opaque white: the same colour channels.
        QImage halves(16, 16, QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                halves.setPixel(x, y, qRgba(255, 255, 255, x < 8 ? 0 : 255));
        openPng(halves);
        window->pntfloodClick();
        window->btnsolidClick();
        brush()->SetSelectionColor(clRed);
        // Point (20, 20) falls in cell (1, 1), as 20 / 16 = 1, which is in the transparent half.
        window->picMouseDown(Qt::LeftButton, Qt::NoModifier, 20, 20);
        window->picMouseUp(Qt::LeftButton, Qt::NoModifier, 20, 20);
        const QImage filled = EmbloU::Picture().ToImage();
        EXPECT_EQ(filled.pixel(0, 0), qRgba(255, 0, 0, 255));
        // The far corner of the clear half shows that the fill went all the way. Column 8, checked
        // next, has the same red, green and blue as the filled area had, so only its alpha can
        // have stopped the fill.
        EXPECT_EQ(filled.pixel(7, 15), qRgba(255, 0, 0, 255));
        EXPECT_EQ(filled.pixel(8, 0), qRgba(255, 255, 255, 255));
    }

    TEST_F(AnySizeEditingTest, ThePreviewShowsThePictureOverSilver)
    {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(qRgba(0, 0, 0, 0));
        image.setPixel(1, 0, qRgba(0, 0, 255, 255));
        image.setPixel(2, 0, qRgba(255, 255, 255, 128));
        openPng(image);
        // Held by reference while another picture opens below, so PreviewBitmap has to keep giving
        // the same bitmap with new content.
        const TBitmap& preview = EmbloU::PreviewBitmap();
        ASSERT_EQ(preview.Width(), 48);
        EXPECT_EQ(preview.Canvas().Pixel(0, 0), clSilver);
        EXPECT_EQ(preview.Canvas().Pixel(1, 0), clBlue);
        // Alpha 128 mixes 255 * 128 / 255 = 128 of white with 192 * 127 / 255 = 95.6 of silver,
        // which rounds to 224.
        EXPECT_EQ(preview.Canvas().Pixel(2, 0), RGB(224, 224, 224)); // half white over 0xC0

        // A larger picture is reduced to fit beside the view, keeping its proportions.
        QImage wide(256, 128, QImage::Format_ARGB32);
        wide.fill(qRgba(0, 0, 255, 255));
        openPng(wide, "wide.png");
        // 256x128 shrinks to 48x24, but the preview is still 32 high. Row 23 is the picture's
        // last, and row 25 lies in the silver below it.
        EXPECT_EQ(QSize(preview.Width(), preview.Height()), QSize(48, 32));
        EXPECT_EQ(control<TImage>("preview")->size(), QSize(48, 32));
        EXPECT_EQ(preview.Canvas().Pixel(47, 23), clBlue);
        EXPECT_EQ(preview.Canvas().Pixel(47, 25), clSilver);
    }

    TEST_F(AnySizeEditingTest, NewImageMakesABlankPictureOfTheChosenSizeAndKind)
    {
        // The command asks twice, first for the size and then for the kind, and takes the answers
        // in that order.
        dialogs->textChoiceAnswers = { QStringLiteral("40\u00D724"), QStringLiteral("32-bit") };
        action("NewImage1")->trigger();
        // This reference is read again after each later command, so it must follow the current
        // picture.
        const EditorPicture& picture = EmbloU::Picture();
        EXPECT_EQ(picture.Kind(), PictureKind::TrueColor);
        EXPECT_EQ(QSize(picture.Width(), picture.Height()), QSize(40, 24));
        EXPECT_EQ(qAlpha(picture.ToImage().pixel(0, 0)), 0);
        // The larger side sets the cell: 256 / 40 = 6, and 40 * 6 = 240. The control's own bitmap
        // must have the same width as the view.
        EXPECT_EQ(EmbloU::ViewWidth(), 240);
        EXPECT_EQ(control<TImage>("pic")->Picture()->Width(), 240);
        ASSERT_EQ(dialogs->textChoicesOffered.size(), 2);
        EXPECT_TRUE(dialogs->textChoicesOffered[0].contains(QStringLiteral("256\u00D7256")));

        dialogs->textChoiceAnswers = { QStringLiteral("16"), QStringLiteral("16 colours") };
        action("NewImage1")->trigger();
        EXPECT_EQ(picture.Kind(), PictureKind::Palette);
        // Four bits a pixel give the 16 colours that were chosen.
        EXPECT_EQ(picture.Depth(), 4);
        // A new picture has no file yet, so the text starts with the size.
        EXPECT_EQ(control<QLabel>("StatusText")->text(), QStringLiteral("16\u00D716 \u00B7 16 colours"));

        // A size the editor does not take says so and leaves the picture.
        dialogs->textChoiceAnswers = { QStringLiteral("300") };
        // Only the size has an answer here: 300 is above 256, so the command stops there and shows
        // its message.
        action("NewImage1")->trigger();
        EXPECT_EQ(picture.Width(), 16);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("\"300\" is not a size")));
    }

    TEST_F(AnySizeEditingTest, ClearDrawingGivesTheWhite32x32PalettePictureAgain)
    {
        openPng(softAlphaPicture(48, 48));
        // The picture was only opened and has no changes to lose, so no answer to a question is
        // queued.
        window->btnclearClick();
        const EditorPicture& picture = EmbloU::Picture();
        EXPECT_TRUE(picture.Standard());
        EXPECT_EQ(EmbloU::ViewWidth(), 256);
        // The 48-pixel picture had a view of 240. The bitmap has to grow back to 256, or the
        // standard picture would be cut off.
        EXPECT_EQ(EmbloU::PicBitmap().Width(), 256);
        EXPECT_TRUE(allPixels(picture.Colors(), QRect(0, 0, 32, 32), clWhite));
        EXPECT_EQ(EmbloU::PreviewBitmap().Width(), 32);
        EXPECT_EQ(control<TImage>("preview")->size(), QSize(32, 32));
        EXPECT_EQ(control<QLabel>("StatusText")->text(), QString()); // no size and kind left over
    }

    // Hand-made palette icons in palettes of their own keep them, in their order, and their
    // depth, also where they use only part of the table.
    TEST_F(AnySizeEditingTest, APaletteImageKeepsItsOwnPaletteThroughASave)
    {
        // The first two cases use their whole table. The third uses 12 entries of 256, which would
        // show a save that drops unused entries or lowers the depth.
        struct Case {
            int side, bits, entries;
        } const cases[] = { { 16, 4, 16 }, { 48, 8, 256 }, { 24, 8, 12 } };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.side << " at " << c.bits);
            // The table is filled to two to the power of the depth. In the third case 12 colours
            // are followed by 244 black entries that no pixel uses.
            IndexedPixels pixels;
            for (int i = 0; i < (1 << c.bits); ++i)
                pixels.Table.push_back(
                    i < c.entries ? RGB(i * 16 + 5, 200 - i * 9 % 200, (i * 37) % 256) : clBlack);
            for (int y = 0; y < c.side; ++y)
                for (int x = 0; x < c.side; ++x)
                    pixels.Indices.push_back((x + y) % c.entries);
            const auto image
                = MakePaletteIconImage(pixels, c.side, c.side, c.bits, [](int, int) { return false; });
            TAdvancedIcon icon;
            icon.Images().Add(TIconImage::CreateCopy(*image));
            icon.SaveToFile(path("own.ico"));

            // Assigned rather than appended, so an answer that one case leaves unused does not
            // pile up for the next.
            dialogs->questionAnswers = { Answer::Discard };
            ASSERT_TRUE(window->OpenImageFile(path("own.ico")));
            EXPECT_EQ(EmbloU::Picture().Kind(), PictureKind::Palette);
            EXPECT_EQ(EmbloU::Picture().Depth(), c.bits);
            brush()->SetSelectionColor(clBlack);
            drawRow(3, 0, 2); // black is not in the palette: it becomes the nearest entry
            // Both commands save the same edited picture, and each result must keep the palette.
            for (const char* item : { "SaveImageAs1", "SaveAs1" }) {
                SCOPED_TRACE(item);
                // The name holds both command and side, so no save overwrites a file from another
                // round.
                const QString saved
                    = dir.filePath(QStringLiteral("%1-%2.ico").arg(QLatin1String(item)).arg(c.side));
                dialogs->saveAnswers.push_back(saved);
                action(item)->trigger();
                const ReadBack read = readOnlyImage(saved);
                EXPECT_EQ(read.facts.width, c.side);
                EXPECT_EQ(read.facts.bits, c.bits);
                std::vector<QRgb> table;
                for (const TColor color : pixels.Table)
                    table.push_back(ToQRgb(color));
                // Compares order and length as well as colours, with the black padding included.
                EXPECT_EQ(read.palette, table);
                // The bottom-left colour turned transparent; the pixels beside it kept theirs.
                EXPECT_EQ(qAlpha(read.pixels.pixel(0, c.side - 1)), 0);
                // This pixel has index 10 in all three cases. That is never the corner's index, so
                // it must stay opaque with its own colour.
                EXPECT_EQ(read.pixels.pixel(5, 5), ToQRgb(pixels.Table[size_t(10 % c.entries)]));
                // The table's padding is black too, so black may be drawn exactly.
                const int nearest = TBitmap::NearestIndex(pixels.Table, clBlack);
                // Pixel (1, 3) lies in the stroke over columns 0 to 2. The expected entry is
                // looked up in the original table, so the check holds whether or not black is in
                // it.
                EXPECT_EQ(read.pixels.pixel(1, 3), ToQRgb(pixels.Table[size_t(nearest)]));
            }
        }
    }

    TEST_F(AnySizeEditingTest, OpenImageOfAnIconWithSeveralImagesAsksWhichOne)
    {
        TAdvancedIcon icon;
        icon.Images().Add(MakeIconImage(softAlphaPicture(16, 16), 32));
        icon.Images().Add(MakeIconImage(softAlphaPicture(48, 48), 32));
        // Stored at 8 bits, so the list has to name two different kinds.
        icon.Images().Add(MakeIconImage(softAlphaPicture(24, 24), 8));
        icon.SaveToFile(path("three.ico"));

        // Answers count from 0, so this picks the second image, the 48x48 one.
        dialogs->pictureChoiceAnswers = { 1 };
        ASSERT_TRUE(window->OpenImageFile(path("three.ico")));
        ASSERT_EQ(dialogs->pictureChoicesOffered.size(), 1);
        // The images are offered in the order of the file, not by size: 48 stands before 24.
        EXPECT_EQ(dialogs->pictureChoicesOffered[0],
            QStringList(
                { QStringLiteral("16\u00D716 \u00B7 32-bit"), QStringLiteral("48\u00D748 \u00B7 32-bit"),
                    QStringLiteral("24\u00D724 \u00B7 256 colours") }));
        EXPECT_EQ(EmbloU::Picture().ToImage(), softAlphaPicture(48, 48));

        // Cancelling the choice keeps the picture.
        ASSERT_FALSE(window->OpenImageFile(path("three.ico")));
        // The single queued answer went to the first opening, so the second had none and left the
        // picture alone.
        EXPECT_EQ(EmbloU::Picture().Width(), 48);
    }

    TEST_F(AnySizeEditingTest, ACursorOpensLikeAnIcon)
    {
        TAdvancedIcon icon;
        icon.Images().Add(MakeIconImage(softAlphaPicture(32, 32), 32));
        icon.SaveToFile(path("arrow.ico"));
        QByteArray bytes = readFile(path("arrow.ico"));
        // The directory's type is at offset 2, where 1 means icon and 2 means cursor.
        bytes[2] = 2; // a cursor's directory, the hot spot where an icon keeps planes and bits
        // The first entry starts at offset 6, so offsets 10 and 12 are the low bytes of its planes
        // and bit count, which a cursor uses for the hot spot, here (5, 7). The 7 replaces the 32,
        // so a reader that took the depth from the directory would go wrong.
        bytes[10] = 5;
        bytes[12] = 7;
        writeFile(path("arrow.cur"), bytes);
        ASSERT_TRUE(window->OpenImageFile(path("arrow.cur")));
        EXPECT_EQ(EmbloU::Picture().ToImage(), softAlphaPicture(32, 32));
        // The size alone does not make a picture standard: this one is 32x32 but true colour.
        EXPECT_FALSE(EmbloU::Picture().Standard());
    }

    TEST_F(AnySizeEditingTest, APictureTheEditorDoesNotTakeIsReportedAndChangesNothing)
    {
        // An icon whose only image is larger than the editor takes.
        TAdvancedIcon icon;
        icon.Images().Add(MakeIconImage(softAlphaPicture(300, 300), 32));
        icon.SaveToFile(path("large.ico"));
        EXPECT_FALSE(window->OpenImageFile(path("large.ico")));
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text,
            QStringLiteral(
                "Cannot open file %1: it holds no image of 1 to 256 pixels a side that can be read.")
                .arg(QDir::toNativeSeparators(path("large.ico"))));
        // Emptied so that the count of 1 below belongs to the PNG alone.
        dialogs->messages.clear();

        // Only the width is over 256. One side too large is enough for a refusal, and the message
        // names the size.
        writeFile(path("huge.png"), pngBytes(softAlphaPicture(300, 20)));
        EXPECT_FALSE(window->OpenImageFile(path("huge.png")));
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("300\u00D720 pixels")))
            << dialogs->messages[0].text.toStdString();
        // Checked after both refusals: the picture from the start of the test is still there.
        EXPECT_TRUE(EmbloU::Picture().Standard());
    }

    TEST_F(AnySizeEditingTest, SaveAsIconWritesAPictureOfAnotherKindAsOneImageOfItsOwn)
    {
        const QImage original = softAlphaPicture(48, 48);
        openPng(original);
        dialogs->saveAnswers.push_back(path("ctrl-s.ico"));
        action("SaveAs1")->trigger();
        // Also expects exactly one image in the file, so this picture is not accompanied by other
        // sizes or depths.
        const ReadBack read = readOnlyImage(path("ctrl-s.ico"));
        EXPECT_EQ(read.facts.bits, 32);
        EXPECT_EQ(read.pixels, original);
        EXPECT_FALSE(window->Modified());

        saveImageAs(path("again.png"));
        // QImage compares formats as well as pixels, so the loaded picture is brought to the
        // format of the original first.
        EXPECT_EQ(QImage(path("again.png")).convertToFormat(QImage::Format_ARGB32), original);
    }

    // The help names each new command by its caption in the menus, in its own section.
    TEST_F(AnySizeEditingTest, TheHelpHasASectionOnEditingImagesOfAnySize)
    {
        QFile file(EmbloU::HelpFileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString help = QString::fromUtf8(file.readAll());
        const qsizetype section = help.indexOf(QStringLiteral("<h2>Editing images of any size</h2>"));
        ASSERT_GE(section, 0);
        // The contents list must link to the section, not just the section exist.
        EXPECT_TRUE(help.contains(QStringLiteral("href=\"#AnySize\"")));
        // Runs from the heading to the end of the help. The menu captions hold the ellipsis as a
        // character while the page spells it as an entity, so one is turned into the other before
        // the search.
        const QString text = help.mid(section).replace(QStringLiteral("&hellip;"), QStringLiteral("\u2026"));
        for (const char* item : { "NewImage1", "OpenImage1", "SaveImageAs1", "StoreInLibrary1" }) {
            // The ampersand only marks the Alt key in the menu and does not appear in the help.
            const QString caption = action(item)->text().remove(u'&');
            EXPECT_TRUE(text.contains(QStringLiteral("<b>%1</b>").arg(caption))) << item;
        }
    }

    // Pointer positions on the view control reach the picture through the centring: the
    // 48-pixel picture starts 8 pixels in, and the margin around it is not drawn on.
    TEST_F(AnySizeEditingTest, ThePointerDrawsOnTheCentredPicture)
    {
        QImage clear(48, 48, QImage::Format_ARGB32);
        clear.fill(qRgba(0, 0, 0, 0));
        openPng(clear);
        window->pntblockClick();
        window->btnsolidClick();
        brush()->SetSelectionColor(clRed);
        TImage* view = control<TImage>("pic");
        // Sends real events to the control, so its own conversion of the pointer is tested, which
        // drawRow passes by. A release reports no buttons as held, as Qt does, and sendEvent
        // returns only after the event is handled.
        const auto click = [view](QPoint at) {
            for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
                QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(view, &event);
            }
        };
        // The margin is (256 - 240) / 2 = 8 wide, so this point lies 5 pixels before the picture
        // on both axes and must not be taken for cell (0, 0).
        click(QPoint(3, 3)); // in the margin
        EXPECT_EQ(EmbloU::Picture().ToImage(), clear);
        // The point is (30, 47). Less the margin it is (22, 39), and 22 / 5 = 4 and 39 / 5 = 7.
        // Row 39 is the last of its cell, so a margin wrongly taken off by one would reach the
        // next cell.
        click(QPoint(8 + 5 * 4 + 2, 8 + 5 * 7 + 4)); // cell (4, 7)
        const QImage drawn = EmbloU::Picture().ToImage();
        EXPECT_EQ(drawn.pixel(4, 7), qRgba(255, 0, 0, 255));
        EXPECT_EQ(qAlpha(drawn.pixel(3, 7)), 0);
        EXPECT_EQ(qAlpha(drawn.pixel(4, 6)), 0);
        EXPECT_EQ(control<QLabel>("StatusText")->text(),
            QStringLiteral("picture.png \u00B7 48\u00D748 \u00B7 32-bit"));
        // Saving under another name must put that name in the status text, with size and kind
        // unchanged.
        saveImageAs(path("renamed.png"));
        EXPECT_EQ(control<QLabel>("StatusText")->text(),
            QStringLiteral("renamed.png \u00B7 48\u00D748 \u00B7 32-bit"));
    }

    TEST_F(AnySizeEditingTest, PenWidthsAreOneTwoAndThreeCellsAtEverySize)
    {
        for (const int side : { 16, 48, 100 }) {
            SCOPED_TRACE(side);
            openPng(softAlphaPicture(side, side), "pens.png");
            // The pen works on the enlargement, so its width follows the cell: 16, 5 and 2 for the
            // three sides. Three cells at side 48 are therefore 15 view pixels.
            const int cell = 256 / side;
            EXPECT_EQ(EmbloU::PicBitmap().Canvas().Pen.Width, cell); // a new picture starts at one
            window->btnpen2Click();
            EXPECT_EQ(EmbloU::PicBitmap().Canvas().Pen.Width, 2 * cell);
            window->btnpen3Click();
            EXPECT_EQ(EmbloU::PicBitmap().Canvas().Pen.Width, 3 * cell);
            window->btnpen1Click();
            EXPECT_EQ(EmbloU::PicBitmap().Canvas().Pen.Width, cell);
        }
    }

    // The undo copy belongs to the picture it was taken of: after another picture opens,
    // Undo has nothing to give back.
    TEST_F(AnySizeEditingTest, UndoDoesNotBringBackThePictureBeforeAnOpen)
    {
        brush()->SetSelectionColor(clRed);
        drawRow(3, 0, 10);
        ASSERT_TRUE(window->Modified());
        // The same size as the standard picture drawn on before, so an undo copy left over would
        // fit and could not be turned down for its size.
        const QImage opened = softAlphaPicture(32, 32);
        dialogs->questionAnswers = { Answer::Discard };
        openPng(opened);
        // The question shows that the stroke counted as unsaved work, and Discard let the opening
        // go on.
        ASSERT_EQ(dialogs->questions.size(), 1);
        window->Undo1Click();
        EXPECT_EQ(EmbloU::Picture().ToImage(), opened);
        // Giving back the old picture would also count as a change, so the flag must stay down
        // after Undo.
        EXPECT_FALSE(window->Modified());
    }

    // Text is put down in the font's colour, opaque: alpha follows the glyphs exactly.
    TEST_F(AnySizeEditingTest, TextOnATransparentPictureIsOpaqueWhereItIsDrawn)
    {
        QImage clear(48, 48, QImage::Format_ARGB32);
        clear.fill(qRgba(255, 255, 255, 0));
        openPng(clear);
        window->pnttextClick();
        // At 5 view pixels a cell this puts the text at cell (12, 12), as 60 / 5 = 12, with room
        // to the right and below.
        window->picMouseDown(Qt::LeftButton, Qt::NoModifier, 60, 60);
        window->picMouseUp(Qt::LeftButton, Qt::NoModifier, 60, 60);
        const QImage drawn = EmbloU::Picture().ToImage();
        int opaque = 0;
        int mixed = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const QRgb pixel = drawn.pixel(x, y);
                opaque += pixel == qRgba(0, 0, 0, 255);
                // Counts pixels that are neither opaque black nor the untouched clear white.
                // Smoothed glyph edges or a half-set alpha would land here.
                mixed += pixel != qRgba(0, 0, 0, 255) && pixel != qRgba(255, 255, 255, 0);
            }
        // Makes sure that text was drawn at all, since an empty picture would have no mixed pixels
        // either.
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(mixed, 0);
    }

} // namespace
} // namespace emblo::test
