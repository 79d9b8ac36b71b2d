/*
 * Checks the GIF writer from two sides: some tests compare the bytes of EncodeGif with
 * hand-written values at fixed offsets, and another saves files with SaveAsGif and reads them back
 * through giflib. The byte tests rely on a fixed layout, with a 6 byte signature, 7 bytes of
 * screen descriptor and the colour table from offset 13. What follows the table moves with its
 * size and with the optional transparency block. Expected colours come from reduced(), which is
 * itself checked against a list of limits. The remaining tests cover errors and the choice of file
 * name.
 */
#include "shared/GifExport.h"
#include "PixelArt.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace emblo {
namespace {

    using test::noisePicture;

    // Copies bytes as unsigned values, because char may be signed and 0x88 would then compare as a
    // negative number. The range from + count must lie within the data; it is not checked.
    std::vector<uchar> bytesOf(const QByteArray& data, int from, int count)
    {
        return std::vector<uchar>(data.begin() + from, data.begin() + from + count);
    }

    // The rectangle's right and bottom are excluded, so width and height cover the whole bitmap.
    TBitmap filled(int width, int height, TColor colour)
    {
        TBitmap bitmap(width, height);
        bitmap.Canvas().Brush.Color = colour;
        bitmap.Canvas().FillRect(TRect { 0, 0, width, height });
        return bitmap;
    }

    // The cube level of each channel written out by hand, not by the encoder's formula.
    int reduced(int value)
    {
        // A value moves up to a level once it is at most 3 below it, and otherwise falls to the
        // level beneath: 48 gives 51 while 47 gives 0, and 252 gives 255 while 251 gives 204.
        if (value <= 47)
            return 0;
        if (value <= 98)
            return 51;
        if (value <= 149)
            return 102;
        if (value <= 200)
            return 153;
        if (value <= 251)
            return 204;
        return 255;
    }

    // What the decoder found. Pixels are indices into the table, stored row by row from the top,
    // and transparentIndex keeps its default when the file has no control block.
    struct Decoded {
        int width = 0, height = 0;
        std::vector<TColor> table;
        std::vector<int> pixels;
        int transparentIndex = NO_TRANSPARENT_COLOR;
    };

    // Reads a written file back with giflib's own decoder.
    Decoded decodeWithGiflib(const QString& fileName)
    {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(fileName.toLocal8Bit().constData(), &error);
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns one. Execution goes on after a failure, which is why the pointer is tested
        // again before use.
        EXPECT_NE(gif, nullptr) << GifErrorString(error);
        Decoded result;
        if (!gif)
            return result;
        EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
        EXPECT_EQ(gif->ImageCount, 1);
        result.width = gif->SWidth;
        result.height = gif->SHeight;
        if (gif->SColorMap)
            for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
                const GifColorType c = gif->SColorMap->Colors[i];
                result.table.push_back(RGB(c.Red, c.Green, c.Blue));
            }
        if (gif->ImageCount >= 1) {
            const SavedImage& image = gif->SavedImages[0];
            const size_t count = size_t(image.ImageDesc.Width) * size_t(image.ImageDesc.Height);
            // The indices are copied because closing the file frees the decoder's image memory.
            result.pixels.assign(image.RasterBits, image.RasterBits + count);
            GraphicsControlBlock control;
            // Fails when the image has no control extension, as in an opaque file, and the index
            // then stays at NO_TRANSPARENT_COLOR.
            if (DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
                result.transparentIndex = control.TransparentColor;
        }
        DGifCloseFile(gif, &error);
        return result;
    }

    TEST(GifExport, SingleColourGetsATwoEntryTableAndCodeSizeTwo)
    {
        const QByteArray gif = EncodeGif(filled(4, 3, clWhite), false);
        EXPECT_EQ(gif.left(6), QByteArray("GIF87a"));
        // Width and height are stored low byte first. In 0x88 the top bit announces a global
        // colour table, 0x08 marks it as sorted, and the low three bits hold 0, meaning 2^(0+1) =
        // 2 entries.
        EXPECT_EQ(bytesOf(gif, 6, 7), (std::vector<uchar> { 4, 0, 3, 0, 0x88, 0, 0 }));
        // The only colour comes first, and the unused second entry is filled with black.
        EXPECT_EQ(bytesOf(gif, 13, 6), (std::vector<uchar> { 255, 255, 255, 0, 0, 0 }));
        // No extension: the image descriptor follows the table at once.
        EXPECT_EQ(bytesOf(gif, 19, 11), (std::vector<uchar> { 0x2C, 0, 0, 0, 0, 4, 0, 3, 0, 0, 2 }));
        EXPECT_EQ(uchar(gif.back()), 0x3B);
        EXPECT_EQ(uchar(gif[gif.size() - 2]), 0); // block terminator
    }

    TEST(GifExport, FiveColoursGetAnEightEntryTableByPixelCount)
    {
        // 32x32: 500 silver, 300 red, 150 lime, 50 blue, 24 black pixels.
        TBitmap picture = filled(32, 32, clSilver);
        const std::vector<std::pair<TColor, int>> others { { clRed, 300 }, { clLime, 150 }, { clBlue, 50 },
            { clBlack, 24 } };
        // Runs on across the colours, so each one continues where the last stopped: the 301st
        // pixel is at (12,9). The four counts add up to 524, which leaves 500 of the 1024 pixels
        // silver.
        int at = 0;
        for (const auto& [colour, count] : others)
            for (int i = 0; i < count; ++i, ++at)
                picture.Canvas().SetPixel(at % 32, at / 32, colour);

        const QByteArray gif = EncodeGif(picture, false);
        // Five colours do not fit four entries, so the table grows to eight. The low three bits of
        // 0xAA hold 2, and 2^(2+1) = 8.
        EXPECT_EQ(uchar(gif[10]), 0xAA);
        // Ordered by falling pixel count. Silver is stored as 153 because 192 is reduced to that
        // level, and three black entries fill up the table after the real black.
        EXPECT_EQ(bytesOf(gif, 13, 24),
            (std::vector<uchar> {
                153, 153, 153, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
        // The table takes 8 * 3 = 24 bytes from offset 13, so the descriptor starts at 37. The
        // code size follows its 10 bytes.
        EXPECT_EQ(uchar(gif[37]), 0x2C);
        EXPECT_EQ(uchar(gif[37 + 10]), 3); // minimum code size n
    }

    TEST(GifExport, ChannelsAreReducedToTheCubeLevels)
    {
        struct Case {
            int value, expected;
        };
        // The values sit on both sides of each step, where an off-by-one in the rounding would
        // show.
        const std::vector<Case> cases { { 0, 0 }, { 47, 0 }, { 48, 51 }, { 98, 51 }, { 99, 102 },
            { 149, 102 }, { 150, 153 }, { 192, 153 }, { 200, 153 }, { 201, 204 }, { 251, 204 }, { 252, 255 },
            { 255, 255 } };
        for (const auto& c : cases) {
            // Checks the helper against the written list first, since the giflib test takes its
            // expected colours from it.
            ASSERT_EQ(reduced(c.value), c.expected);
            const QByteArray gif = EncodeGif(filled(2, 2, RGB(c.value, c.value, c.value)), false);
            EXPECT_EQ(bytesOf(gif, 13, 3), (std::vector<uchar>(3, uchar(c.expected)))) << c.value;
        }
        // Channels are reduced each by itself.
        const QByteArray mixed = EncodeGif(filled(1, 1, RGB(252, 99, 47)), false);
        EXPECT_EQ(bytesOf(mixed, 13, 3), (std::vector<uchar> { 255, 102, 0 }));
    }

    // With four white and two red pixels, white gets index 0 and red index 1.
    TEST(GifExport, TransparentWritesVersion89aWithAControlExtension)
    {
        // The bottom-left pixel is red; red is the less frequent colour, so its index is 1.
        TBitmap picture = filled(3, 2, clWhite);
        picture.Canvas().SetPixel(0, 1, clRed);
        picture.Canvas().SetPixel(2, 0, clRed);
        const QByteArray gif = EncodeGif(picture, true);
        EXPECT_EQ(gif.left(6), QByteArray("GIF89a"));
        EXPECT_EQ(uchar(gif[10]), 0x88);
        EXPECT_EQ(bytesOf(gif, 13, 6), (std::vector<uchar> { 255, 255, 255, 255, 0, 0 }));
        // The control block holds its two marker bytes, a length of 4, the flag for transparency,
        // a zero delay in two bytes, the transparent index 1 and a closing zero. These 8 bytes
        // push the descriptor from 19 to 27.
        EXPECT_EQ(bytesOf(gif, 19, 8), (std::vector<uchar> { 0x21, 0xF9, 4, 0x01, 0, 0, 1, 0 }));
        EXPECT_EQ(uchar(gif[27]), 0x2C);

        const QByteArray opaque = EncodeGif(picture, false);
        EXPECT_EQ(opaque.left(6), QByteArray("GIF87a"));
        // Apart from the control block, both files have the same length, so transparency does not
        // change the size of the table or the image data.
        EXPECT_EQ(opaque.size(), gif.size() - 8);
    }

    TEST(GifExport, GiflibReadsBackTheReducedPixelsAndTheTransparentIndex)
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        struct Case {
            const char* name;
            TBitmap picture;
        };
        TBitmap icon = filled(16, 16, clWhite);
        icon.Canvas().Pen.Color = clRed;
        icon.Canvas().Ellipse(2, 2, 14, 14);
        // A width of 300 needs both size bytes (44 and 1, as 300 = 1 * 256 + 44), and a single
        // pixel is the smallest picture that can be encoded.
        std::vector<Case> cases { { "noise", noisePicture(32, 32) }, { "wide", noisePicture(300, 7) },
            { "icon", icon }, { "one pixel", filled(1, 1, clSilver) } };
        for (auto& c : cases) {
            for (bool transparent : { false, true }) {
                const QString name = folder.filePath(QStringLiteral("picture.gif"));
                // Each round writes to the same name, so saving must also replace an existing
                // file.
                SaveAsGif(c.picture, name, transparent);
                const Decoded decoded = decodeWithGiflib(name);
                ASSERT_EQ(decoded.width, c.picture.Width()) << c.name;
                ASSERT_EQ(decoded.height, c.picture.Height()) << c.name;
                ASSERT_EQ(decoded.pixels.size(), size_t(c.picture.Width()) * size_t(c.picture.Height()));

                std::map<int, int> counts;
                for (int y = 0; y < c.picture.Height(); ++y)
                    for (int x = 0; x < c.picture.Width(); ++x) {
                        const TColor p = c.picture.Canvas().Pixel(x, y);
                        const TColor expected
                            = RGB(reduced(GetRValue(p)), reduced(GetGValue(p)), reduced(GetBValue(p)));
                        const int index = decoded.pixels[size_t(y) * size_t(c.picture.Width()) + size_t(x)];
                        // Checked before the index is used, so a bad index ends the test instead
                        // of reading past the table.
                        ASSERT_LT(size_t(index), decoded.table.size());
                        ASSERT_EQ(decoded.table[size_t(index)], expected)
                            << c.name << " at " << x << "," << y;
                        ++counts[index];
                    }
                // Most frequent first, and every used entry is a distinct colour.
                for (int i = 1; i < int(counts.size()); ++i)
                    EXPECT_GE(counts[i - 1], counts[i]) << c.name;
                // The used indices must run from 0 without a gap: with three used colours the
                // highest index has to be 2.
                EXPECT_EQ(int(counts.size()) - 1, counts.rbegin()->first) << c.name;

                // The first pixel of the last row. In the 16x16 icon this is position 15 * 16 =
                // 240.
                const int bottomLeft
                    = decoded.pixels[size_t(c.picture.Height() - 1) * size_t(c.picture.Width())];
                EXPECT_EQ(decoded.transparentIndex, transparent ? bottomLeft : NO_TRANSPARENT_COLOR)
                    << c.name;
            }
        }
    }

    TEST(GifExport, EmptyPictureAndUnwritableFileAreReported)
    {
        // A default bitmap has no pixels, and so no corner to take a transparent colour from.
        EXPECT_THROW(EncodeGif(TBitmap(), true), EInvalidGraphic);
        QTemporaryDir folder;
        // The temporary folder exists but "no-folder" inside it was not created, so opening the
        // file has to fail. The message must name the full path.
        const QString impossible = folder.filePath(QStringLiteral("no-folder/picture.gif"));
        test::expectError<EFCreateError>([&] { SaveAsGif(filled(2, 2, clRed), impossible, true); },
            QStringLiteral("Cannot create file %1: there is no such folder.").arg(impossible));
    }

    // Only what follows the last dot of the file name itself is replaced. Dots in folder names do
    // not count, with "/" or "\\" as separator: "my.pictures/pic" gains an extension and does not
    // become "my.gif". A leading dot does count, so ".hidden" turns into ".gif".
    TEST(GifExport, FileNameGetsTheGifExtension)
    {
        const std::vector<std::pair<QString, QString>> cases {
            { "pic.bmp", "pic.gif" },
            { "pic.GIF", "pic.gif" },
            { "a.b.c", "a.b.gif" },
            { "pic", "pic.gif" },
            { "/home/me/my.pictures/pic", "/home/me/my.pictures/pic.gif" },
            { "/home/me/my.pictures/pic.bmp", "/home/me/my.pictures/pic.gif" },
            { "C:\\my.folder\\pic", "C:\\my.folder\\pic.gif" },
            { "dir/.hidden", "dir/.gif" },
            { "pic.", "pic.gif" },
        };
        for (const auto& [in, out] : cases)
            EXPECT_EQ(GifFileName(in), out) << in.toStdString();
    }

} // namespace
} // namespace emblo
