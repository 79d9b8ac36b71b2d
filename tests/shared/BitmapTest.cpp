/*
 * Checks TBitmap through resizing, copying, drawing, scan-line access and the loading and saving
 * of BMP data. Small pictures are written as rows of characters: fromArt makes a bitmap of them
 * and toArt turns one back, with . for white, # for black and r for red. In the palette formats
 * whatever reaches the pixels, by the canvas or by Modified after direct writes, must end as a
 * palette colour, and the save tests rely on this to get equal pixels back. Each test builds its
 * own bitmaps, so none depends on another having run.
 */
#include "PixelArt.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using test::fromArt;
    using test::noisePicture;
    using test::samePixels;
    using test::toArt;
    using Art = std::vector<std::string>;

    // One bitmap goes through a chain of sizes, each expectation resting on the step before. It
    // stays empty until both sides are above zero, so a width of 3 alone is not enough.
    TEST(Bitmap, NewBitmapIsWhiteAndResizingKeepsTheOverlap)
    {
        TBitmap bitmap;
        EXPECT_TRUE(bitmap.Empty());
        // Red is set before there are any pixels, to tell two fills apart: the first pixels are
        // white, while area added to existing pixels takes the brush colour.
        bitmap.Canvas().Brush.Color = clRed;
        bitmap.SetWidth(3);
        EXPECT_TRUE(bitmap.Empty());
        bitmap.SetHeight(2);
        EXPECT_EQ(toArt(bitmap), (Art { "...", "..." })); // white, whatever the brush

        bitmap.Canvas().SetPixel(2, 1, clBlack);
        // Going from 3x2 to 4x3 keeps the six old pixels at the top left, the black one at (2, 1)
        // included; the new column and row come out red.
        bitmap.SetSize(4, 3);
        EXPECT_EQ(toArt(bitmap), (Art { "...r", "..#r", "rrrr" }));
        bitmap.SetSize(2, 1);
        EXPECT_EQ(toArt(bitmap), (Art { ".." }));
        bitmap.SetSize(0, 5);
        EXPECT_TRUE(bitmap.Empty());
    }

    TEST(Bitmap, AssignTakesPixelsAndFormatButKeepsItsCanvasSettings)
    {
        TBitmap source = fromArt({ "#r", "g." });
        // Bit4 brings a palette with it, so Assign has both to carry over. The picture's four
        // colours survive the reduction, as the art comparison below shows.
        source.SetPixelFormat(TPixelFormat::Bit4);
        source.Canvas().Pen = TPen { clRed, 5, TPenMode::NotXor };
        source.Canvas().Brush = TBrush { clBlue, TBrushStyle::Clear };
        source.Canvas().Font.Name = QStringLiteral("courier");

        // The target differs from the source in size and in every setting checked below, so a
        // setting copied by mistake cannot go unnoticed.
        TBitmap target(10, 10);
        target.Canvas().Pen = TPen { clLime, 8, TPenMode::Copy };
        target.Canvas().Brush = TBrush { clWhite, TBrushStyle::Solid };
        target.Canvas().Font = TFont { QStringLiteral("arial"), 144 };
        target.Assign(source);

        EXPECT_EQ(toArt(target), (Art { "#r", "g." }));
        EXPECT_EQ(target.PixelFormat(), TPixelFormat::Bit4);
        EXPECT_EQ(target.Palette(), source.Palette());
        EXPECT_EQ(target.Canvas().Pen.Color, clLime);
        EXPECT_EQ(target.Canvas().Pen.Width, 8);
        EXPECT_EQ(target.Canvas().Brush.Style, TBrushStyle::Solid);
        EXPECT_EQ(target.Canvas().Font.Name, QStringLiteral("arial"));

        // The copies do not share pixels.
        target.Canvas().SetPixel(0, 0, clWhite);
        EXPECT_EQ(source.Canvas().Pixel(0, 0), clBlack);
    }

    TEST(Bitmap, PaletteFormatsMapEveryDrawnColourToTheirPalette)
    {
        for (TPixelFormat format : { TPixelFormat::Bit1, TPixelFormat::Bit4, TPixelFormat::Bit8 }) {
            TBitmap bitmap = noisePicture(16, 16);
            bitmap.SetPixelFormat(format);
            // Copied before the drawing, so a canvas that changed the palette to suit the drawn
            // colours would fail too.
            const TPalette palette = bitmap.Palette();
            ASSERT_EQ(palette.size(), size_t(1) << TBitmap::BitsPerPixel(format));
            TCanvas& canvas = bitmap.Canvas();
            // The calls below reach the pixels by different routes: outline, fill, single pixel,
            // picture and text. NotXor combines the pen with what is already there, and the result
            // need not be a palette colour even when both inputs are, so the result itself has to
            // be mapped.
            canvas.Pen = TPen { RGB(200, 30, 30), 3, TPenMode::NotXor };
            canvas.Brush.Color = RGB(10, 120, 250);
            canvas.Ellipse(1, 1, 14, 12);
            canvas.FillRect(TRect { 0, 0, 3, 3 });
            canvas.SetPixel(15, 15, RGB(1, 2, 3));
            canvas.Draw(5, 5, noisePicture(4, 4));
            canvas.TextOut(0, 8, QStringLiteral("x"));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_NE(std::find(palette.begin(), palette.end(), canvas.Pixel(x, y)), palette.end())
                        << int(format) << " at " << x << "," << y;
            EXPECT_EQ(bitmap.PixelFormat(), format);
        }
    }

    // Writes through Image() do not pass the canvas, so Modified has to follow them to restore the
    // palette rule. Here (250, 10, 10) goes to red at (255, 0, 0) and (0, 0, 120) to navy at (0,
    // 0, 128).
    TEST(Bitmap, ModifiedMapsPixelsWrittenStraightIntoTheImage)
    {
        TBitmap bitmap(4, 4);
        bitmap.SetPixelFormat(TPixelFormat::Bit4);
        bitmap.Image().setPixel(1, 1, qRgb(250, 10, 10));
        bitmap.Image().setPixel(2, 2, qRgba(0, 0, 120, 0));
        bitmap.Modified();
        EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), clRed);
        EXPECT_EQ(bitmap.Canvas().Pixel(2, 2), clNavy);
        EXPECT_EQ(qAlpha(bitmap.Image().pixel(2, 2)), 255);

        // A caller that changed the image's format gets RGB32 back.
        bitmap.Image() = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
        bitmap.Modified();
        EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB32);
    }

    TEST(Bitmap, MonochromeMakesTheBrushColourWhiteAndAllElseBlack)
    {
        TBitmap bitmap = fromArt({ ".r#", "gb." });
        bitmap.SetMonochrome(true);
        EXPECT_TRUE(bitmap.Monochrome());
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::Bit1);
        EXPECT_EQ(toArt(bitmap), (Art { ".##", "##." }));

        TBitmap redBackground = fromArt({ ".r#" });
        // The brush must be set before SetMonochrome, which reads it while converting. With red as
        // the background, the row that gave .## above gives #.# instead: white turns black and red
        // turns white.
        redBackground.Canvas().Brush.Color = clRed;
        redBackground.SetMonochrome(true);
        EXPECT_EQ(toArt(redBackground), (Art { "#.#" }));
    }

    TEST(Bitmap, ScanLinesRunFromTheTopInBlueGreenRedOrder)
    {
        TBitmap bitmap(2, 2);
        bitmap.Canvas().SetPixel(1, 0, RGB(10, 20, 30));
        // A scan line holds three bytes a pixel without the padding of a BMP row: two pixels give
        // 6 bytes, where the file would use 8.
        const std::vector<std::uint8_t> top = bitmap.ScanLine(0);
        EXPECT_EQ(top, (std::vector<std::uint8_t> { 255, 255, 255, 30, 20, 10 }));

        const std::vector<std::uint8_t> row { 1, 2, 3, 4, 5, 6 };
        bitmap.SetScanLine(1, row);
        EXPECT_EQ(bitmap.Canvas().Pixel(0, 1), RGB(3, 2, 1));
        EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), RGB(6, 5, 4));
        // With a height of 2 the valid rows are 0 and 1; the nearest row outside on either side
        // must throw.
        EXPECT_THROW(bitmap.ScanLine(2), EInvalidGraphic);
        EXPECT_THROW(bitmap.ScanLine(-1), EInvalidGraphic);
    }

    TEST(Bitmap, LoadsPaletteFilesWithTheirDepthAndColours)
    {
        TBitmap oneBit;
        oneBit.LoadFromFile(test::fixturePath(QStringLiteral("shared/red_blue_1bit.bmp")));
        EXPECT_EQ(oneBit.PixelFormat(), TPixelFormat::Bit1);
        EXPECT_EQ(oneBit.Palette(), (TPalette { clRed, clBlue }));
        // Nine pixels at 1 bit each put the last one in a second byte, so the reader must cross a
        // byte edge and then skip the row's padding.
        EXPECT_EQ(toArt(oneBit), (Art { "rbrbrbrbb", "bbbbrrrrr" }));

        TBitmap fourBit;
        fourBit.LoadFromFile(test::fixturePath(QStringLiteral("shared/made_up_4bit.bmp")));
        EXPECT_EQ(fourBit.PixelFormat(), TPixelFormat::Bit4);
        ASSERT_EQ(fourBit.Palette().size(), 16u);
        EXPECT_EQ(fourBit.Palette()[3], RGB(48, 207, 240));
        EXPECT_EQ(fourBit.Canvas().Pixel(3, 0), RGB(48, 207, 240)); // stored top-down
        // Column 3 above lies in the low half of its byte and column 4 in the high half of the
        // next, so both halves are covered.
        EXPECT_EQ(fourBit.Canvas().Pixel(4, 1), fourBit.Palette()[11]);

        TBitmap eightBit;
        eightBit.LoadFromFile(test::fixturePath(QStringLiteral("shared/three_entries_8bit.bmp")));
        EXPECT_EQ(eightBit.PixelFormat(), TPixelFormat::Bit8);
        EXPECT_EQ(eightBit.Canvas().Pixel(1, 0), RGB(200, 100, 50));
        EXPECT_EQ(eightBit.Canvas().Pixel(0, 1), clLime);

        TBitmap trueColour;
        trueColour.LoadFromFile(test::fixturePath(QStringLiteral("shared/plain_32bit.bmp")));
        EXPECT_EQ(trueColour.PixelFormat(), TPixelFormat::Bit32);
        EXPECT_EQ(trueColour.Canvas().Pixel(1, 0), RGB(250, 251, 252));
    }

    TEST(Bitmap, BrokenFilesAreReportedAndLeaveTheBitmapAlone)
    {
        TBitmap bitmap = fromArt({ "#r" });
        const TBitmap before(bitmap);
        const QStringList broken { QStringLiteral("shared/truncated_4bit.bmp") };
        // A real file cut short, the signature alone, text without a signature, and no bytes. A
        // loader that cleared or resized the bitmap before finding the fault would fail the pixel
        // comparison.
        for (const QByteArray& bytes : { test::readFile(test::fixturePath(broken[0])), QByteArray("BM"),
                 QByteArray("not a bitmap at all, just some words"), QByteArray() }) {
            test::expectError<EInvalidGraphic>(
                [&] { bitmap.LoadFromBytes(bytes); }, QStringLiteral("Bitmap image is not valid"));
            EXPECT_TRUE(samePixels(bitmap, before));
        }
        const QString missing = QDir::temp().filePath(QStringLiteral("emblo-no-such-folder/none.bmp"));
        test::expectError<EFOpenError>(
            [&] { bitmap.LoadFromFile(missing); }, QStringLiteral("Cannot open file %1").arg(missing));
    }

    TEST(Bitmap, SavesAtItsOwnDepthAndLoadsBackTheSame)
    {
        // The bits field is the depth written to the file and loaded is the format read back; they
        // part ways for Device, which is saved at 24 bits and returns as Bit24. Only Bit16 needs
        // the last two fields: compression 3 and three 4-byte masks.
        struct Depth {
            TPixelFormat format;
            int bits;
            TPixelFormat loaded;
            int compression = 0;
            int masksBytes = 0;
        };
        const std::vector<Depth> depths { { TPixelFormat::Bit1, 1, TPixelFormat::Bit1 },
            { TPixelFormat::Bit4, 4, TPixelFormat::Bit4 }, { TPixelFormat::Bit8, 8, TPixelFormat::Bit8 },
            { TPixelFormat::Bit15, 16, TPixelFormat::Bit15 },
            { TPixelFormat::Bit16, 16, TPixelFormat::Bit16, 3, 12 }, // bit fields say 5-6-5
            { TPixelFormat::Bit24, 24, TPixelFormat::Bit24 },
            { TPixelFormat::Device, 24, TPixelFormat::Bit24 },
            { TPixelFormat::Bit32, 32, TPixelFormat::Bit32 } };
        for (const auto& d : depths) {
            TBitmap bitmap = noisePicture(13, 7); // odd width: every row needs padding
            bitmap.SetPixelFormat(d.format);
            bitmap.Canvas().Pen.Color = RGB(220, 20, 60);
            bitmap.Canvas().Rectangle(1, 1, 12, 6);
            const QByteArray bytes = bitmap.SaveToBytes();

            // Rounds a row up to whole 32-bit words: at 4 bits, 52 bits become 64, or 8 bytes; at
            // 24 bits, 312 become 320, or 40 bytes.
            const int rowBytes = ((13 * d.bits + 31) / 32) * 4;
            const int tableBytes = 4 * int(bitmap.Palette().size());
            // File header, info header, masks, four bytes for each palette entry, then seven rows.
            // At 4 bits that is 14 + 40 + 0 + 64 + 56 = 174.
            EXPECT_EQ(bytes.size(), 14 + 40 + d.masksBytes + tableBytes + rowBytes * 7) << d.bits;
            EXPECT_EQ(uchar(bytes[28]), d.bits);
            EXPECT_EQ(uchar(bytes[30]), d.compression); // uncompressed, or bit fields
            // This is the low byte of the height; a top-down file would store -7, whose low byte
            // is 249.
            EXPECT_EQ(uchar(bytes[22]), 7); // positive height: bottom-up rows

            // Qt's own reader sees the same pixels (16-bit ones with the same top bits: it
            // widens them by a shift alone).
            QImage independent;
            ASSERT_TRUE(independent.loadFromData(bytes, "BMP"));
            // QImage equality also compares the format, so both sides must be RGB32.
            independent.convertTo(QImage::Format_RGB32);
            // Bit15 and Bit16 both come here. A full five-bit level of 31 arrives from Qt as 248,
            // while TBitmap shows 255; MapColor cuts 248 back to 31 and widens it to 255.
            if (d.bits == 16) {
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 13; ++x)
                        independent.setPixel(
                            x, y, ToQRgb(bitmap.MapColor(FromQRgb(independent.pixel(x, y)))));
            }
            EXPECT_EQ(independent, bitmap.Image()) << d.bits;

            TBitmap back;
            back.LoadFromBytes(bytes);
            EXPECT_EQ(back.PixelFormat(), d.loaded);
            EXPECT_EQ(back.Palette(), bitmap.Palette());
            EXPECT_TRUE(samePixels(back, bitmap)) << d.bits;
        }
    }

    TEST(Bitmap, LoadedPaletteFileSavesWithTheSameDepthAndPalette)
    {
        for (const char* name : { "shared/made_up_4bit.bmp", "shared/three_entries_8bit.bmp" }) {
            TBitmap bitmap;
            bitmap.LoadFromFile(test::fixturePath(QString::fromUtf8(name)));
            // Taken before the edit: format and palette are compared with this copy, but pixels
            // with the edited bitmap.
            const TBitmap loaded(bitmap);
            bitmap.Canvas().SetPixel(0, 0, clWhite); // becomes the nearest palette colour
            EXPECT_NE(bitmap.Canvas().Pixel(0, 0), clWhite) << name;
            const QByteArray bytes = bitmap.SaveToBytes();
            TBitmap back;
            back.LoadFromBytes(bytes);
            EXPECT_EQ(back.PixelFormat(), loaded.PixelFormat()) << name;
            EXPECT_EQ(back.Palette(), loaded.Palette()) << name;
            EXPECT_TRUE(samePixels(back, bitmap)) << name;
        }
    }

    TEST(Bitmap, SaveToFileReplacesOrReportsTheFile)
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString name = folder.filePath(QStringLiteral("picture.bmp"));
        {
            // The inner scope closes the file, so its content is on disk and no handle is open
            // when SaveToFile replaces it.
            QFile old(name);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old content");
        }
        const TBitmap bitmap = fromArt({ "#r", "g." });
        bitmap.SaveToFile(name);
        EXPECT_EQ(test::readFile(name), bitmap.SaveToBytes());

        const QString impossible = folder.filePath(QStringLiteral("missing-folder/picture.bmp"));
        test::expectError<EFCreateError>([&] { bitmap.SaveToFile(impossible); },
            QStringLiteral("Cannot create file %1: there is no such folder.").arg(impossible));
    }

} // namespace
} // namespace emblo
