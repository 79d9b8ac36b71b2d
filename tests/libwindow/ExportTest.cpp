/*
 * Exports the selected image of the library window in three ways: into the editor, to a BMP file
 * and to a GIF file. The tests build icons whose pixels and directory entries are known, show them
 * as the whole library, call the window's handlers directly and inspect the editor's bitmap or the
 * written file. Dialog answers are queued before a handler runs, and the messages and dialogs it
 * raised are read from the same object afterwards. The editor's picture is shared state, so a copy
 * into it can ask about the copy made before.
 */
#include "LibWindowFixture.h"
#include "shared/Bitmap.h"

#include <QImage>
#include <QtEndian>

namespace emblo::test {
namespace {

    // A side x side picture in red whose top-left pixel is black and transparent:
    //   T r r ...
    //   r r r ...
    // A 256-pixel picture is stored as 0 in its entry.
    std::unique_ptr<TAdvancedIcon> redIconWithHole(int side)
    {
        DibPicture p;
        p.width = p.height = side;
        p.pixels.assign(size_t(side * side), qRgb(255, 0, 0));
        p.mask.assign(size_t(side * side), 0);
        // The hole is black underneath, so an export that ignored the mask would show black where
        // the tests expect white.
        p.pixels[0] = qRgb(0, 0, 0);
        p.mask[0] = 1;
        const QByteArray bytes = dibBytes(p);
        TIconImageInfo info { uint8_t(side & 0xFF), uint8_t(side & 0xFF), 0, 0, 1, 24,
            uint32_t(bytes.size()) };
        auto icon = std::make_unique<TAdvancedIcon>();
        icon->Images().Add(std::make_unique<TIconImage>(info, bytes));
        return icon;
    }

    class ExportFixture : public LibWindowTest {
    protected:
        // Takes over the icon and makes it the whole library. The tests call the export handlers
        // straight afterwards, so they depend on its image being the current one without a click.
        void showOnly(std::unique_ptr<TAdvancedIcon> icon)
        {
            std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
            icons.emplace_back(QStringLiteral("only"), std::move(icon));
            showIcons(std::move(icons));
        }

        uint16_t le16(const QByteArray& bytes, int at) const
        {
            // Does no bounds check: the caller must first make sure that two bytes exist at the
            // offset.
            return qFromLittleEndian<uint16_t>(bytes.constData() + at);
        }
    };

    TEST_F(ExportFixture, CopyToEditorRefusesEveryImageButA32x32One)
    {
        // One size below 32, one above, and 256, whose entry holds 0. The messages are not cleared
        // between rounds, so three refusals add up to three messages.
        for (int side : { 16, 48, 256 }) {
            showOnly(redIconWithHole(side));
            window->ButtonEditIconImageClick();
        }
        ASSERT_EQ(dialogs->messages.size(), 3);
        for (const auto& message : dialogs->messages) {
            EXPECT_EQ(message.text, QStringLiteral("Only 32x32 Icons can be edited"));
            EXPECT_EQ(message.caption, QStringLiteral("Emblo 5"));
            EXPECT_EQ(message.kind, MessageKind::Plain);
        }
        // All the icons offered are red at (5, 5), so white here means that none was drawn before
        // its refusal.
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(5, 5), clWhite)
            << "the editor's picture is untouched";
    }

    TEST_F(ExportFixture, CopyToEditorGoesByThePicturesOwnSizeNotItsEntry)
    {
        // Entries that misstate: a 32x16 picture listed as 32x32, a 32x32 PNG and a 32x32
        // bitmap listed as 0x0 (256).
        auto imageWithEntry = [](const QByteArray& bytes, uint8_t side) {
            // The side goes into the entry's width and height whatever the bytes hold, which lets
            // an entry contradict its picture.
            TIconImageInfo info { side, side, 0, 0, 1, 32, uint32_t(bytes.size()) };
            auto icon = std::make_unique<TAdvancedIcon>();
            icon->Images().Add(std::make_unique<TIconImage>(info, bytes));
            return icon;
        };
        QImage green(32, 32, QImage::Format_ARGB32);
        green.fill(qRgba(0, 255, 0, 255));
        const QByteArray png = pngBytes(green);
        struct Case {
            const char* what;
            QByteArray picture;
            uint8_t entrySide;
            bool accepted;
        };
        // Going by the entry would turn every result round: the 32x16 picture would pass as 32x32,
        // and the other two would be refused as 256.
        const Case cases[] = {
            { "32x16 listed as 32x32", pictureBytes(32, 16, qRgb(0, 0, 255)), 32, false },
            { "32x32 PNG listed as 256", png, 0, true },
            { "32x32 bitmap listed as 256", pictureBytes(32, 32, qRgb(0, 0, 255)), 0, true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each round judges acceptance by an empty message list, so a refusal from the round
            // before must not remain.
            dialogs->messages.clear();
            dialogs->questionAnswers = { Answer::Discard }; // the copy before is not saved
            showOnly(imageWithEntry(c.picture, c.entrySide));
            window->ButtonEditIconImageClick();
            EXPECT_EQ(dialogs->messages.isEmpty(), c.accepted);
        }
        // The order of the cases matters: the PNG before was green, so blue shows that the last
        // bitmap replaced it. The first blue picture was refused and cannot be the source.
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(5, 5), clBlue) << "the last accepted picture";
    }

    TEST_F(ExportFixture, CopyToEditorDrawsTheImageOverWhiteIntoTheEditorsPicture)
    {
        // The window is shown first so that the check at the end can tell whether the copy closed
        // it.
        window->show();
        showOnly(redIconWithHole(32));
        window->ButtonEditIconImageClick();
        EXPECT_TRUE(dialogs->messages.isEmpty());
        const TBitmap& picture = EmbloU::EditorBitmap();
        ASSERT_EQ(picture.Width(), 32);
        ASSERT_EQ(picture.Height(), 32);
        EXPECT_EQ(picture.Canvas().Pixel(0, 0), clWhite) << "the transparent pixel stays white";
        EXPECT_EQ(picture.Canvas().Pixel(1, 0), clRed);
        EXPECT_EQ(picture.Canvas().Pixel(31, 31), clRed);
        // RebuildView ran: the magnified view shows the new picture, eight pixels per cell.
        EXPECT_EQ(EmbloU::PicBitmap().Canvas().Pixel(3, 3), clWhite);
        // Column 12 / 8 = 1 and row 3 / 8 = 0, so this is picture pixel (1, 0), the red neighbour
        // of the hole.
        EXPECT_EQ(EmbloU::PicBitmap().Canvas().Pixel(12, 3), clRed);
        EXPECT_TRUE(editor->isVisible()) << "the editor comes to the front";
        EXPECT_TRUE(window->isVisible()) << "the library window stays open";
    }

    TEST_F(ExportFixture, BmpExportHasTheImagesSizeWithTransparentPixelsWhite)
    {
        struct Case {
            int side;
            int expected;
        };
        // 0 in the entry stands for a 256-pixel picture, which exports at its real size.
        for (const Case c : { Case { 16, 16 }, Case { 256, 256 } }) {
            showOnly(redIconWithHole(c.side));
            // Confirms the premise: for 256 the entry reads 0, so a correct size in the file can
            // only come from the picture.
            ASSERT_EQ(window->Current().Images().Get(0)->Info().Width, c.side & 0xFF);
            // Given without an extension; the export adds .bmp. The side in the name keeps the
            // second save from meeting the first file.
            const QString name = path(QStringLiteral("image%1").arg(c.side));
            dialogs->saveAnswers.push_back(name);
            window->btnsavebmpClick();
            TBitmap saved;
            saved.LoadFromFile(name + QStringLiteral(".bmp"));
            EXPECT_EQ(saved.Width(), c.expected);
            EXPECT_EQ(saved.Height(), c.expected);
            EXPECT_EQ(saved.Canvas().Pixel(0, 0), clWhite);
            // The far corner shows that the picture fills the whole bitmap, not just part of one
            // with the right size.
            EXPECT_EQ(saved.Canvas().Pixel(c.expected - 1, c.expected - 1), clRed);
        }
    }

    TEST_F(ExportFixture, GifExportTakesTheWindowsOwnTransparencyOptionAndTheGifExtension)
    {
        showOnly(redIconWithHole(16));
        struct Case {
            bool tick;
            const char* version;
        };
        for (const Case c : { Case { true, "GIF89a" }, Case { false, "GIF87a" } }) {
            // The click toggles, so it is made only when the option differs from the case.
            if (window->GifTransparent() != c.tick)
                window->giftransClick();
            // The answer carries the wrong extension on purpose: it has to be replaced, giving
            // pic.gif, not pic.gif beside or after .bmp.
            dialogs->saveAnswers.push_back(path(QStringLiteral("pic.bmp")));
            window->SaveImageasGIF1Click();
            const QByteArray gif = readFile(path(QStringLiteral("pic.gif")));
            ASSERT_GE(gif.size(), 13);
            EXPECT_EQ(gif.left(6), QByteArray(c.version));
            EXPECT_EQ(le16(gif, 6), 16);
            EXPECT_EQ(le16(gif, 8), 16);
            // Two colours, red the most frequent: table of two entries, red first.
            EXPECT_EQ(uint8_t(gif[10]), 0x88);
            // The low three bits of 0x88 are 0, which means two colours, so the table takes bytes
            // 13 to 18. Of the 256 pixels 255 are red and one is white, the hole drawn over white.
            EXPECT_EQ(gif.mid(13, 6), QByteArray("\xFF\x00\x00\xFF\xFF\xFF", 6));
            if (c.tick) {
                // The bottom-left pixel is red: red, index 0, is transparent.
                EXPECT_EQ(gif.mid(19, 3), QByteArray("\x21\xF9\x04", 3));
                // The extension starts at 19 with three fixed bytes, so its flags are at 22; two
                // bytes of delay follow, then the index at 25.
                EXPECT_EQ(uint8_t(gif[22]), 0x01) << "transparent flag";
                EXPECT_EQ(uint8_t(gif[25]), 0) << "transparent index";
            }
            QFile::remove(path(QStringLiteral("pic.gif"))); // so the next save asks nothing
        }
        // The last round left the window's option off, so a shared option would read false here.
        EXPECT_TRUE(editor->GifTransparent()) << "the editor keeps its own option";
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("pic.bmp"))));
    }

    TEST_F(ExportFixture, ExportWithoutASelectedImageShowsNoDialog)
    {
        // No icon was shown in this test, so nothing is selected. Each handler has to return
        // before it opens a dialog, for which no answer is queued.
        window->btnsavebmpClick();
        window->SaveImageasGIF1Click();
        window->ButtonEditIconImageClick();
        window->btncopyIcoImageClick();
        EXPECT_TRUE(dialogs->fileDialogs.isEmpty());
        EXPECT_TRUE(dialogs->messages.isEmpty());
        EXPECT_FALSE(window->HasCopiedImage());
    }

} // namespace
} // namespace emblo::test
