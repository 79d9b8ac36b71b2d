/*
 * Checks saved icons first byte by byte and then through readers. The layout tests compose a small
 * picture, save it to a memory stream and compare headers, colour table, pixel rows and mask with
 * the offsets in k256 or k16. The round trip tests save a fuller picture to a temporary folder and
 * read it back with LoadEditorPicture, Qt and icotool. The byte helpers do no range check of their
 * own, so checkLayout tests the size before it uses them.
 */
#include "editor/EditorIcoWriter.h"
#include "EditorTestSupport.h"
#include "TestSupport.h"
#include "editor/EditorOpen.h"
#include "editor/IconComposer.h"
#include "platform/Streams.h"
#include "shared/ColorTables.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    // Puts four bytes together with the lowest first, so EF BE AD DE reads as 0xDEADBEEF. The cast
    // to uint8_t comes first because char may be signed, and a byte such as 0xEF would otherwise
    // spread ones over the higher bits.
    uint32_t u32At(const QByteArray& b, int at)
    {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8
            | uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    }
    uint16_t u16At(const QByteArray& b, int at)
    {
        return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
    }
    int byteAt(const QByteArray& b, int at)
    {
        return uint8_t(b[at]);
    }

    // The colour of table entry `index` of a table starting at `at` (blue, green, red, 0).
    TColor tableColor(const QByteArray& b, int at, int index)
    {
        const int e = at + 4 * index;
        EXPECT_EQ(byteAt(b, e + 3), 0);
        return RGB(byteAt(b, e + 2), byteAt(b, e + 1), byteAt(b, e));
    }

    // White background (transparent), red top-left, blue at (1, 31) in the bottom row,
    // lime at (31, 0).
    TBitmap layoutPicture()
    {
        TBitmap picture(kPictureSize, kPictureSize);
        picture.Canvas().SetPixel(0, 0, clRed);
        picture.Canvas().SetPixel(1, 31, clBlue);
        picture.Canvas().SetPixel(31, 0, clLime);
        return picture;
    }

    // Where the parts of a saved 32 x 32 icon lie, all in bytes except bits and the two counts of
    // colours. checkLayout also tests that the numbers agree with each other.
    struct Layout {
        int bits;
        int fileSize;
        int bytesInRes;
        int tableEntries;
        int imageSize;
        int colorsUsed;
        int rowsAt;
        int maskAt;
    };

    // The parts follow each other: 22 bytes of header and entry, 40 of bitmap header, the table,
    // the rows and a 128 byte mask. For 256 colours that gives 62 + 1024 = 1086 for the rows, 1086
    // + 1024 = 2110 for the mask and 2110 + 128 = 2238 for the file.
    const Layout k256 { 8, 2238, 2216, 256, 1024, 0, 1086, 2110 };
    // With 16 colours the table takes 64 bytes and each row 16, so the rows start at 126, the mask
    // at 638 and the file ends at 766. Here colorsUsed is 16, while the 256 colour header holds 0.
    const Layout k16 { 4, 766, 744, 16, 512, 16, 126, 638 };

    // The colour index of pixel (x, y) of a bottom-up row block.
    int indexAt(const QByteArray& b, const Layout& l, int x, int y)
    {
        const int rowBytes = l.bits == 8 ? 32 : 16;
        // Pixel (31, 0) at 16 colours: row 0 is stored last, so the byte is 126 + 31 * 16 + 15 =
        // 637, the last one before the mask, and the odd x picks its low half.
        const int at = l.rowsAt + (31 - y) * rowBytes + x * l.bits / 8;
        const int byte = byteAt(b, at);
        return l.bits == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 0x0F);
    }

    // A mask row is 32 bits in 4 bytes, again bottom row first, with the leftmost pixel in the
    // highest bit. For x = 9 that is byte 1 and bit 0x40.
    bool maskBit(const QByteArray& b, const Layout& l, int x, int y)
    {
        return (byteAt(b, l.maskAt + (31 - y) * 4 + x / 8) & (0x80 >> (x % 8))) != 0;
    }

    void checkLayout(const QByteArray& b, const Layout& l)
    {
        // Stops at a wrong size, since the reads below use fixed offsets that fit no other file.
        ASSERT_EQ(b.size(), l.fileSize);
        // Header: reserved 0, type 1, one image.
        EXPECT_EQ(u16At(b, 0), 0);
        EXPECT_EQ(u16At(b, 2), 1);
        EXPECT_EQ(u16At(b, 4), 1);
        // Entry: 32 x 32, colour count = planes x bits, planes 0, bit count 0.
        EXPECT_EQ(byteAt(b, 6), 32);
        EXPECT_EQ(byteAt(b, 7), 32);
        EXPECT_EQ(byteAt(b, 8), l.bits);
        EXPECT_EQ(byteAt(b, 9), 0);
        EXPECT_EQ(u16At(b, 10), 0);
        EXPECT_EQ(u16At(b, 12), 0);
        EXPECT_EQ(u32At(b, 14), uint32_t(l.bytesInRes));
        EXPECT_EQ(u32At(b, 18), 22u);
        EXPECT_EQ(22 + l.bytesInRes, l.fileSize);
        // Bitmap header with the doubled height.
        EXPECT_EQ(u32At(b, 22), 40u);
        EXPECT_EQ(u32At(b, 26), 32u);
        // The height counts the colour rows and the mask rows together, 32 + 32.
        EXPECT_EQ(u32At(b, 30), 64u);
        EXPECT_EQ(u16At(b, 34), 1);
        EXPECT_EQ(u16At(b, 36), l.bits);
        EXPECT_EQ(u32At(b, 38), 0u);
        EXPECT_EQ(u32At(b, 42), uint32_t(l.imageSize));
        EXPECT_EQ(u32At(b, 46), 0u);
        EXPECT_EQ(u32At(b, 50), 0u);
        EXPECT_EQ(u32At(b, 54), uint32_t(l.colorsUsed));
        EXPECT_EQ(u32At(b, 58), 0u);
        EXPECT_EQ(62 + 4 * l.tableEntries, l.rowsAt);
        EXPECT_EQ(l.rowsAt + l.imageSize, l.maskAt);
        EXPECT_EQ(l.maskAt + 128, l.fileSize);

        // Pixels through the table: rows bottom first, transparent pixels black with mask 1.
        struct Probe {
            int x, y;
            TColor color;
            bool transparent;
        };
        for (const Probe& p :
            { Probe { 0, 0, clRed, false }, Probe { 1, 31, clBlue, false }, Probe { 31, 0, clLime, false },
                Probe { 0, 31, clBlack, true }, Probe { 5, 9, clBlack, true } }) {
            EXPECT_EQ(tableColor(b, 62, indexAt(b, l, p.x, p.y)), p.color) << p.x << "," << p.y;
            EXPECT_EQ(maskBit(b, l, p.x, p.y), p.transparent) << p.x << "," << p.y;
        }
    }

    TEST(EditorIcoWriter, Layout256Colours)
    {
        TMemoryStream stream;
        SaveIcon256(stream, ComposeIcon(layoutPicture()));
        checkLayout(stream.Bytes(), k256);
        // The table holds exactly the picture's colours, in order of first appearance.
        EXPECT_EQ(tableColor(stream.Bytes(), 62, 0), clRed);
        // The top row is scanned from the left: red at (0, 0), then black for the transparent (1,
        // 0), then lime at (31, 0). The order follows the picture, though the rows are stored from
        // the bottom.
        EXPECT_EQ(tableColor(stream.Bytes(), 62, 1), clBlack);
        EXPECT_EQ(tableColor(stream.Bytes(), 62, 2), clLime);
    }

    TEST(EditorIcoWriter, Layout16Colours)
    {
        TMemoryStream stream;
        SaveIcon16(stream, ComposeIcon(layoutPicture()));
        checkLayout(stream.Bytes(), k16);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(tableColor(stream.Bytes(), 62, i), Vga16Table()[size_t(i)]) << i;
        // Two pixels a byte, the left one in the high nibble: red (9), then black (0).
        EXPECT_EQ(byteAt(stream.Bytes(), k16.rowsAt + 31 * 16), 0x90);
    }

    TEST(EditorIcoWriter, WritesAtTheStreamPosition)
    {
        TMemoryStream stream;
        stream.WriteU32(0xDEADBEEF);
        SaveIcon16(stream, ComposeIcon(layoutPicture()));
        EXPECT_EQ(stream.Size(), 4 + 766);
        // The four marker bytes stay in front, and the rest must equal an icon made on its own, so
        // a position counted from the start of the stream would show here.
        EXPECT_EQ(stream.Bytes().mid(4), EditorIconBytes(ComposeIcon(layoutPicture()), 4));
    }

    TEST(EditorIcoWriter, ManyColoursUseTheFixedTableWithNearestColours)
    {
        TBitmap picture = noise(kPictureSize, kPictureSize); // 1024 different colours
        picture.Canvas().SetPixel(3, 3, RGB(51, 102, 153)); // a colour of the cube, kept exactly
        picture.Canvas().SetPixel(4, 3, RGB(50, 104, 150)); // and one near it
        const QByteArray b = EditorIconBytes(ComposeIcon(picture), 8);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(tableColor(b, 62, i), Fixed256Table()[size_t(i)]) << i;
        EXPECT_EQ(tableColor(b, 62, indexAt(b, k256, 3, 3)), RGB(51, 102, 153));
        // The channels are off by 1, 2 and 3, so the pixel takes the cube colour instead of an
        // entry of its own.
        EXPECT_EQ(tableColor(b, 62, indexAt(b, k256, 4, 3)), RGB(51, 102, 153));
    }

    TEST(EditorIcoWriter, EmptyIconIsNotAValidBitmap)
    {
        const ComposedIcon empty { TBitmap(), TBitmap() };
        test::expectError<EInvalidGraphic>(
            [&] { EditorIconBytes(empty, 8); }, QStringLiteral("Bitmap image is not valid"));
    }

    TEST(EditorIcoWriter, FileThatCannotBeCreatedIsReportedAndNothingIsLeft)
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("missing/folder/a.ico"));
        test::expectError<EFCreateError>([&] { SaveEditorIcon(name, ComposeIcon(layoutPicture()), true); },
            QStringLiteral("Cannot create file %1: there is no such folder.").arg(name));
        // The list includes folders, so this also shows that the writer did not create
        // missing/folder on the way.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // Pictures whose colours survive saving: 200 arbitrary colours at 256, the VGA colours at 16.
    TBitmap colourfulPicture(bool vgaOnly)
    {
        TBitmap picture(kPictureSize, kPictureSize);
        for (int y = 0; y < kPictureSize; ++y)
            for (int x = 0; x < kPictureSize; ++x) {
                // k runs from 0 to 199 and is also the red value, so there are 200 different
                // colours. With yellow they stay below 256 entries, and none has to be replaced by
                // a near one.
                const int k = (x + 32 * y) % 200;
                const TColor c
                    = vgaOnly ? Vga16Table()[size_t((x + y) % 16)] : RGB(k, 255 - k, (k * 7) % 256);
                picture.Canvas().SetPixel(x, y, c);
            }
        picture.Canvas().SetPixel(0, 31, clYellow); // transparent colour, also at (9, 9)
        picture.Canvas().SetPixel(9, 9, clYellow);
        return picture;
    }

    TEST(EditorIcoWriter, SavedIconOpensWithTheSamePicture)
    {
        for (bool hires : { true, false }) {
            SCOPED_TRACE(hires ? "256 colours" : "16 colours");
            QTemporaryDir dir;
            const QString name = dir.filePath(QStringLiteral("round.ico"));
            const TBitmap picture = colourfulPicture(!hires);
            SaveEditorIcon(name, ComposeIcon(picture), hires);
            EXPECT_EQ(QFile(name).size(), hires ? 2238 : 766);

            TBitmap opened(kPictureSize, kPictureSize);
            ASSERT_TRUE(LoadEditorPicture(name, opened));
            for (int y = 0; y < kPictureSize; ++y)
                for (int x = 0; x < kPictureSize; ++x) {
                    const TColor drawn = picture.Canvas().Pixel(x, y);
                    const TColor expected = drawn == clYellow ? clWhite : drawn; // transparent over white
                    ASSERT_EQ(opened.Canvas().Pixel(x, y), expected) << x << "," << y;
                }
        }
    }

    // Someone else's reader must see the same picture: Qt's ICO plugin and icoutils' icotool.
    void expectSamePicture(const QImage& image, const TBitmap& picture)
    {
        ASSERT_EQ(image.size(), QSize(32, 32));
        for (int y = 0; y < kPictureSize; ++y)
            for (int x = 0; x < kPictureSize; ++x) {
                const TColor drawn = picture.Canvas().Pixel(x, y);
                const QRgb seen = image.pixel(x, y);
                // Goes by colour, not by place, so any other yellow pixel in the picture must be
                // transparent too.
                if (drawn == clYellow) {
                    ASSERT_EQ(qAlpha(seen), 0) << x << "," << y;
                } else {
                    ASSERT_EQ(qAlpha(seen), 255) << x << "," << y;
                    ASSERT_EQ(FromQRgb(seen), drawn) << x << "," << y;
                }
            }
    }

    TEST(EditorIcoWriter, IndependentReadersSeeTheSamePixels)
    {
        for (bool hires : { true, false }) {
            SCOPED_TRACE(hires ? "256 colours" : "16 colours");
            QTemporaryDir dir;
            const QString name = dir.filePath(QStringLiteral("check.ico"));
            const TBitmap picture = colourfulPicture(!hires);
            SaveEditorIcon(name, ComposeIcon(picture), hires);

            QImageReader qtReader(name, "ico");
            const QImage viaQt = qtReader.read().convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(viaQt.isNull()) << qtReader.errorString().toStdString();
            expectSamePicture(viaQt, picture);

            QProcess icotool;
            icotool.start(QStringLiteral("icotool"),
                { QStringLiteral("-x"), QStringLiteral("-o"), dir.filePath(QStringLiteral("out.png")),
                    name });
            // Also false when icotool cannot be started, so the test needs the program installed.
            // The limit is 30 seconds.
            ASSERT_TRUE(icotool.waitForFinished(30000));
            ASSERT_EQ(icotool.exitCode(), 0) << icotool.readAllStandardError().toStdString();
            // A missing out.png gives a null image, which then fails the size check in
            // expectSamePicture.
            const QImage viaIcotool
                = QImage(dir.filePath(QStringLiteral("out.png"))).convertToFormat(QImage::Format_ARGB32);
            expectSamePicture(viaIcotool, picture);
        }
    }

} // namespace
} // namespace emblo
