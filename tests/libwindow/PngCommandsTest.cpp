/*
 * Drives the window's Add PNG and Save PNG buttons through real clicks, with file dialogs and
 * message boxes replaced by the scripted `dialogs` object. Each test queues the file name a dialog
 * is to return, clicks, and then compares the current icon, the library and the recorded dialogs
 * with what it expects. The answer has to be queued before the click, since a dialog without one
 * counts as cancelled. Pictures come from `artwork`, whose pixels can be computed again from their
 * position, so colours and alpha can be checked after the trip through a PNG file.
 */
#include "LibWindowFixture.h"

#include <QImage>
#include <QPushButton>

namespace emblo::test {
namespace {

    // A side x side picture: opaque colours from the position, its top-left quarter
    // fully transparent, a half-transparent pixel at the bottom right.
    QImage artwork(int side)
    {
        // For side 16 the transparent quarter is x and y from 0 to 7, and pixel (14, 3) is opaque
        // (14, 3, 99). qRgba keeps the low eight bits of each part, so colours repeat beyond 255;
        // that touches only the 300-pixel picture, which is there to be refused.
        QImage art(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                art.setPixel(x, y, x < side / 2 && y < side / 2 ? 0u : qRgba(x, y, 99, 255));
        // Written after the loop, which has already made this pixel opaque. Alpha 100 is neither 0
        // nor 255, so lost alpha shows, and it lies below the 128 at which a bitmap's mask starts
        // to hide a pixel.
        art.setPixel(side - 1, side - 1, qRgba(10, 20, 30, 100));
        return art;
    }

    class PngCommands : public LibWindowTest {
    protected:
        void SetUp() override
        {
            LibWindowTest::SetUp();
            std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
            // Every test starts from one icon holding one 32-pixel image. The counts below rely on
            // it: an image added first gets index 1, and a refused one leaves the count at 1.
            icons.emplace_back(QStringLiteral("first"), iconWith({ 32 }));
            showIcons(std::move(icons));
        }

        // Clicks the button as a user does: errors go to the window's message box.
        void click(const char* name)
        {
            auto* button = window->findChild<QPushButton*>(QLatin1String(name));
            // A failed ASSERT returns from this helper only, so the calling test runs on to its
            // own checks. It also requires the helper to return void, which is why `savePng`, with
            // its return value, uses EXPECT.
            ASSERT_NE(button, nullptr) << name;
            button->click();
        }

        QString savePng(const QString& name, const QImage& picture)
        {
            EXPECT_TRUE(picture.save(path(name), "PNG"));
            return path(name);
        }

        // Reads from the library's first icon and not from `window->Current()`, so a test using it
        // sees what was really stored. The index counts from 0, and the reference is into the
        // library, so fetch it again after the images change.
        const TIconImage& libraryImage(uint16_t index) const
        {
            return *window->Library().Icons.Icon(0)->Images().Get(index);
        }
    };

    TEST_F(PngCommands, ThePngButtonsStandBelowTheDesignedPairAndShowTheirWholeCaptions)
    {
        // The window is shown and its events handled first, so that the layout has run before
        // positions and widths are read.
        window->show();
        QCoreApplication::processEvents();
        const auto* saveIcon = window->findChild<QPushButton*>(QStringLiteral("ButtonSaveIcon"));
        ASSERT_NE(saveIcon, nullptr);
        EXPECT_EQ(saveIcon->width(), 100) << "the designed buttons keep their width";
        const auto* sortSize = window->findChild<QPushButton*>(QStringLiteral("ButtonSizeSort"));
        ASSERT_NE(sortSize, nullptr);
        // Both positions are mapped to the window, as x() alone is relative to each button's own
        // parent.
        EXPECT_EQ(saveIcon->mapTo(window, QPoint(0, 0)).x(), sortSize->mapTo(window, QPoint(0, 0)).x())
            << "and their place in the column";
        int lastBottom = saveIcon->geometry().bottom();
        for (const char* name : { "ButtonAddPng", "ButtonSavePng" }) {
            const auto* button = window->findChild<QPushButton*>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            // QRect's bottom is the last row inside the rectangle, so a greater y means the
            // buttons do not overlap. Carrying `lastBottom` along also fixes their order: Add PNG
            // above Save PNG.
            EXPECT_GT(button->y(), lastBottom) << name;
            lastBottom = button->geometry().bottom();
            EXPECT_GE(button->width(), button->sizeHint().width()) << name;
            EXPECT_LE(button->geometry().right(), button->parentWidget()->width()) << name;
        }
    }

    TEST_F(PngCommands, AddPngAppendsABitmapWithMaskOrA256PixelPngToTheIconAndTheLibrary)
    {
        // The icon entry keeps its width in one byte, so 256 is stored as 0. The 256-pixel picture
        // is also the one kept as PNG data; 16 and 48 become bitmaps with a mask.
        struct Case {
            int side;
            uint8_t storedSide;
            bool png;
        };
        // Images pile up over the turns: the count goes from the initial 1 to 2, 3 and 4, and the
        // newest image is at count - 1.
        uint16_t count = 1;
        for (const Case c : { Case { 16, 16, false }, Case { 256, 0, true }, Case { 48, 48, false } }) {
            SCOPED_TRACE(c.side);
            dialogs->openAnswers.push_back({ savePng(QStringLiteral("art%1.png").arg(c.side), artwork(c.side)) });
            click("ButtonAddPng");
            ++count;
            ASSERT_EQ(window->Current().Images().Count(), count);
            EXPECT_EQ(window->CountLabelText(), QStringLiteral("Number of Subicons: %1").arg(count));
            EXPECT_EQ(window->Library().Icons.Icon(0)->Images().Count(), count) << "stored into the library";
            EXPECT_TRUE(window->LibraryChanged());

            const TIconImage& added = libraryImage(uint16_t(count - 1));
            EXPECT_EQ(added.Info().Width, c.storedSide);
            EXPECT_EQ(added.Info().BitCount, 32);
            // The hex escape ends before the P, which is no hex digit, so this compares the byte
            // 0x89 followed by the letters PNG.
            EXPECT_EQ(added.Data().startsWith("\x89PNG"), c.png);
            const IconHandle& handle = added.GetHandle();
            ASSERT_EQ(handle.width(), c.side);
            // For side 16 this is pixel (14, 3): right of the transparent quarter and clear of the
            // half-transparent corner, so it must come back opaque and unchanged.
            EXPECT_EQ(handle.colors().pixel(c.side - 2, 3), qRgba(c.side - 2, 3, 99, 255));
            EXPECT_EQ(qAlpha(handle.colors().pixel(0, 0)), 0);
            EXPECT_EQ(handle.colors().pixel(c.side - 1, c.side - 1), qRgba(10, 20, 30, 100)) << "alpha kept";
            EXPECT_TRUE(handle.masked(0, 0));
            // A bitmap's mask hides alpha below 128; a PNG has no mask of its own.
            EXPECT_EQ(handle.masked(c.side - 1, c.side - 1), !c.png);
            EXPECT_FALSE(handle.masked(c.side - 2, c.side - 2));
        }
        const FileDialogOptions& asked = dialogs->fileDialogs.last();
        EXPECT_EQ(asked.filter, QStringLiteral("PNG Pictures (*.png)|*.png"));
        EXPECT_TRUE(dialogs->messages.isEmpty());
    }

    TEST_F(PngCommands, AddPngRefusesPicturesAnIconCannotTakeAndChangesNothing)
    {
        // Each file is paired with a piece of the message it must cause. The last two are readable
        // PNGs that fail on their measurements alone, so the pixels of the 32x16 one are never
        // set.
        const std::vector<std::pair<QString, QString>> cases {
            { fixturePath("hostile/image/png_cut_short.png"), "cut short" },
            { fixturePath("hostile/image/png_claims_100000.png"), "100000x100000" },
            { fixturePath("hostile/image/png_16_bit.png"), "16 bits per channel" },
            { fixturePath("hostile/image/png_grey_alpha.png"), "grey with alpha" },
            { savePng("wide.png", QImage(32, 16, QImage::Format_ARGB32)), "square" },
            { savePng("large.png", artwork(300)), "at most 256x256" },
        };
        for (const auto& [file, reason] : cases) {
            SCOPED_TRACE(file.toStdString());
            dialogs->openAnswers.push_back({ file });
            click("ButtonAddPng");
            ASSERT_FALSE(dialogs->messages.isEmpty());
            // Messages pile up over the turns. Looking for this turn's file name in the last one
            // keeps an earlier refusal from passing for this one.
            EXPECT_TRUE(dialogs->messages.last().text.contains(file)) << dialogs->messages.last().text.toStdString();
            EXPECT_TRUE(dialogs->messages.last().text.contains(reason)) << dialogs->messages.last().text.toStdString();
            EXPECT_EQ(window->Current().Images().Count(), 1);
            EXPECT_EQ(window->Library().Icons.Icon(0)->Images().Count(), 1);
            EXPECT_FALSE(window->LibraryChanged());
        }
        // The six queued answers are used up by now, so this dialog returns no file.
        click("ButtonAddPng"); // cancelled: nothing happens
        EXPECT_EQ(window->Current().Images().Count(), 1);
    }

    TEST_F(PngCommands, SaveImageAsPngWritesTheSelectedImageWithItsAlpha)
    {
        dialogs->openAnswers.push_back({ savePng("art.png", artwork(24)) });
        click("ButtonAddPng");
        // Index 0 is the 32-pixel image from SetUp; index 1 is the picture just added.
        window->ImageList()->SetItemIndex(1);
        dialogs->saveAnswers.push_back(path("out")); // the extension is added
        click("ButtonSavePng");
        // The streamed text is evaluated only on failure, when there is a message, so last() is
        // not called on an empty list.
        ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.last().text.toStdString();
        // A missing or unreadable file gives a null image, which the size check stops before any
        // pixel is read. Converting to ARGB32 makes the comparison independent of the format the
        // reader picks.
        const QImage saved = QImage(path("out.png")).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(saved.size(), QSize(24, 24));
        EXPECT_TRUE(saved.hasAlphaChannel());
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(saved.pixel(x, y), artwork(24).pixel(x, y)) << x << "," << y;
        // The first recorded dialog belongs to Add PNG, so the save dialog is the last one.
        const FileDialogOptions& asked = dialogs->fileDialogs.last();
        EXPECT_EQ(asked.defaultExt, QStringLiteral("png"));
        EXPECT_TRUE(asked.promptOverwrite) << "it asks before replacing a file";
    }

    TEST_F(PngCommands, SaveImageAsPngWithoutAnImageShowsNoDialog)
    {
        // Clearing leaves no image to save. The library is unchanged at this point, so clearing
        // asks nothing.
        window->ButtonClearLibraryClick();
        click("ButtonSavePng");
        EXPECT_TRUE(dialogs->fileDialogs.isEmpty());
    }

} // namespace
} // namespace emblo::test
