/*
 * Saves the editor's picture through its BMP and GIF commands and checks the files byte by byte.
 * Each test prepares the bitmap, queues a file name for the save dialog, runs the command and
 * reads the result back from disk. The queued names also show how extensions are handled: a
 * missing one is added and a different one is replaced.
 */
#include "LibWindowFixture.h"
#include "shared/Bitmap.h"

#include <QtEndian>

namespace emblo::test {
namespace {

    using EditorExportTest = LibWindowTest;

    TEST_F(EditorExportTest, BmpKeepsTheEditorPicturesFourBitFormat)
    {
        // The format is set before the red pixel is drawn, so the colour goes straight into a
        // 4-bit picture.
        TBitmap& picture = EmbloU::EditorBitmap();
        picture.SetPixelFormat(TPixelFormat::Bit4);
        picture.Canvas().SetPixel(3, 4, clRed);
        dialogs->saveAnswers.push_back(path(QStringLiteral("editor")));
        editor->SaveasBMP1Click();
        ASSERT_EQ(dialogs->fileDialogs.size(), 1);
        EXPECT_EQ(dialogs->fileDialogs[0].filter, QStringLiteral("BMP Files|*.bmp"));
        EXPECT_TRUE(dialogs->fileDialogs[0].promptOverwrite);

        const QByteArray bmp = readFile(path(QStringLiteral("editor.bmp")));
        // 54 bytes are the 14-byte file header and the 40-byte info header, in which width is at
        // offset 18, height at 22 and bit depth at 28.
        ASSERT_GE(bmp.size(), 54);
        EXPECT_EQ(qFromLittleEndian<int32_t>(bmp.constData() + 18), 32);
        EXPECT_EQ(qFromLittleEndian<int32_t>(bmp.constData() + 22), 32);
        EXPECT_EQ(qFromLittleEndian<uint16_t>(bmp.constData() + 28), 4) << "bits per pixel";
        TBitmap reread;
        reread.LoadFromFile(path(QStringLiteral("editor.bmp")));
        EXPECT_EQ(reread.Canvas().Pixel(3, 4), clRed);
        EXPECT_EQ(reread.Canvas().Pixel(0, 0), clWhite);
    }

    // A 16 or 32-bit picture opened into the editor, by Open or by Open Image, is saved as
    // BMP at its own depth: the file comes back as it was.
    TEST_F(EditorExportTest, BmpOfAPictureOpenedAtSixteenOrThirtyTwoBitsIsTheFileItCameFrom)
    {
        // The unary plus turns each lambda into a plain function pointer; without it the two would
        // have different types and could not share one list.
        const auto openers = { +[](TEmbloF& e, const QString& name) { return e.OpenFile(name); },
            +[](TEmbloF& e, const QString& name) { return e.OpenImageFile(name); } };
        int saves = 0;
        for (const TPixelFormat format : { TPixelFormat::Bit15, TPixelFormat::Bit16, TPixelFormat::Bit32 }) {
            TBitmap stored(32, 32);
            for (int i = 0; i < 32; ++i)
                stored.Canvas().SetPixel(i, 31 - i, RGB(8 * i + 3, 250 - 7 * i, 100 + i));
            // Converting after drawing puts any loss of colour into in.bmp itself. A red of 3, for
            // instance, has no exact 5-bit value, but the file already holds the reduced one, so
            // opening and saving must lose nothing more.
            stored.SetPixelFormat(format);
            const QString in = path(QStringLiteral("in.bmp"));
            stored.SaveToFile(in);
            for (const auto& open : openers) {
                SCOPED_TRACE(testing::Message() << "format " << int(format));
                ASSERT_TRUE(open(*editor, in));
                EXPECT_EQ(EmbloU::EditorBitmap().PixelFormat(), format);
                // A new name for each of the six saves, out1.bmp to out6.bmp, so none meets an
                // existing file.
                const QString out = path(QStringLiteral("out%1.bmp").arg(++saves));
                dialogs->saveAnswers.push_back(out);
                editor->SaveasBMP1Click();
                EXPECT_TRUE(readFile(out) == readFile(in));
            }
        }
    }

    TEST_F(EditorExportTest, GifIs32x32AndFollowsTheEditorsOwnOption)
    {
        // Mostly white with a silver pixel at the bottom left.
        EmbloU::EditorBitmap().Canvas().SetPixel(0, 31, clSilver);
        window->giftransClick(); // the library window's option does not count here
        struct Case {
            bool tick;
            const char* version;
        };
        for (const Case c : { Case { true, "GIF89a" }, Case { false, "GIF87a" } }) {
            // Clicks only when the option differs from the case, so its starting state does not
            // matter.
            if (editor->GifTransparent() != c.tick)
                editor->giftransClick();
            dialogs->saveAnswers.push_back(path(QStringLiteral("a.b.c")));
            editor->SaveasGIF1Click();
            const QByteArray gif = readFile(path(QStringLiteral("a.b.gif")));
            ASSERT_GE(gif.size(), 25);
            EXPECT_EQ(gif.left(6), QByteArray(c.version));
            EXPECT_EQ(qFromLittleEndian<uint16_t>(gif.constData() + 6), 32);
            EXPECT_EQ(qFromLittleEndian<uint16_t>(gif.constData() + 8), 32);
            // White first (1023 pixels), then silver reduced to 153.
            EXPECT_EQ(gif.mid(13, 6), QByteArray("\xFF\xFF\xFF\x99\x99\x99", 6));
            // The colour table starts at 13 and its two colours take 6 bytes, so the graphic
            // control extension starts at 19 and its transparent index is at 25. Index 1 is
            // silver, the second colour. GIF87a has no such extension.
            if (c.tick) {
                EXPECT_EQ(uint8_t(gif[25]), 1) << "the bottom-left colour is transparent";
            }
            QFile::remove(path(QStringLiteral("a.b.gif"))); // so the next save asks nothing
        }
    }

} // namespace
} // namespace emblo::test
