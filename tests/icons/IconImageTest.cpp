/*
 * Follows a single icon image from the ways it comes into being, an .ico file, a module resource,
 * a copy or a plain entry with bytes, to its drawing. The first tests compare the stored sizes,
 * fields and bytes with small pictures built in memory. The later ones deal with the decoded
 * handle, which is made only when needed, can be dropped under a memory budget and is then made
 * again from the picture bytes. Pixels drawn on a small bitmap show that the right picture went
 * through its mask.
 */
#include "icons/IconImage.h"
#include "IconTestSupport.h"
#include "TestSupport.h"
#include "icons/AdvancedIcon.h"
#include "platform/ByteReader.h"
#include "platform/IcoDirectory.h"
#include "platform/Streams.h"
#include "shared/Bitmap.h"

#include <QImage>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    // Only the width and height fields matter to the size rule; the rest is a 1x1 picture.
    QByteArray headerWithSize(int32_t width, uint32_t heightField)
    {
        // A bitmap info header has its width at byte 4 and its height at byte 8, both 32 bits with
        // the low byte first. A height field of 626, or 0x272, is therefore written as 72 02 00
        // 00.
        QByteArray bytes = solidDib(1, 1);
        for (int i = 0; i < 4; ++i) {
            bytes[4 + i] = char((uint32_t(width) >> (8 * i)) & 0xFF);
            bytes[8 + i] = char((heightField >> (8 * i)) & 0xFF);
        }
        return bytes;
    }

    QByteArray pngBytes(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        // The qualification is needed: this function hides the one of the same name in the test
        // namespace, so an unqualified call would find only the two-number form.
        return test::pngBytes(image);
    }

    struct SizeCase {
        const char* what;
        QByteArray picture;
        uint8_t expectedWidth;
        uint8_t expectedHeight;
    };

    std::vector<SizeCase> sizeCases()
    {
        // In an icon the header's height counts the colour lines and the mask lines together, so
        // the rule halves it: 64 gives 32, and 41 gives 20. A PNG states its real height, which is
        // taken unhalved. Both are then cut to a byte, so 313 is stored as 57.
        return {
            { "32 x 32", headerWithSize(32, 64), 32, 32 },
            { "256 x 256 gives 0", headerWithSize(256, 512), 0, 0 },
            { "16 wide, height field 64", headerWithSize(16, 64), 16, 32 },
            { "48 wide, 16 tall", headerWithSize(48, 32), 48, 16 },
            { "76 x 24", headerWithSize(76, 48), 76, 24 },
            { "194 x 313 keeps the low 8 bits", headerWithSize(194, 626), 194, 313 & 0xFF },
            { "odd height field rounds down", headerWithSize(40, 41), 40, 20 },
            { "PNG 194 x 313", pngBytes(194, 313), 194, 313 & 0xFF },
            { "PNG 32 x 32", pngBytes(32, 32), 32, 32 },
            // Fewer than 12 bytes: the entry's own values stay (5 and 7 below).
            { "picture too short for the rule", QByteArray(11, '\x40'), 5, 7 },
        };
    }

    // The images of an .ico file in memory, read by the icon's reader of .ico files.
    std::unique_ptr<TAdvancedIcon> icoIcon(const QByteArray& bytes)
    {
        auto icon = std::make_unique<TAdvancedIcon>();
        icon->LoadFromIco(MemorySource(bytes), QStringLiteral("test.ico"));
        return icon;
    }

    // The entries of a group directory, through its one reader.
    std::vector<TGroupIconDirEntry> groupEntries(const QByteArray& group)
    {
        ByteReader in(group);
        return readGroupDirectory(in).entries;
    }

    TEST(IconImage, SizeRuleAppliesToFileResourceAndCopiedImages)
    {
        for (const SizeCase& c : sizeCases()) {
            SCOPED_TRACE(c.what);
            // Except in the last case, 5 and 7 differ from the expected sizes, so a load that kept
            // the entry's own values would be noticed.
            IcoEntry entry { c.picture, 5, 7 };
            const auto icon = icoIcon(icoFile({ entry }));
            const TIconImage* fromFile = icon->Images().Get(0);
            ASSERT_TRUE(fromFile);
            EXPECT_EQ(fromFile->Info().Width, c.expectedWidth);
            EXPECT_EQ(fromFile->Info().Height, c.expectedHeight);

            FakeModule module;
            TIconImageInfo info { 5, 7, 0, 0, 1, 8, uint32_t(c.picture.size()) };
            module.add(RT_ICON, quint16(9), c.picture);
            // The entry passes through the written group directory and its reader, so the picture
            // is found by the id 9 stored there.
            const auto fromResource = TResourceIconImage::CreateFromResource(
                groupEntries(groupBytes({ { info, 9 } })).at(0), module);
            EXPECT_EQ(fromResource->Info().Width, c.expectedWidth);
            EXPECT_EQ(fromResource->Info().Height, c.expectedHeight);

            // Built from an entry directly, the entry's sizes stay; a copy derives them.
            const TIconImage plain(info, c.picture);
            EXPECT_EQ(plain.Info().Width, 5);
            const auto copy = TIconImage::CreateCopy(plain);
            EXPECT_EQ(copy->Info().Width, c.expectedWidth);
            EXPECT_EQ(copy->Info().Height, c.expectedHeight);
        }
    }

    TEST(IconImage, EntryFieldsOtherThanTheSizeAreKept)
    {
        // The sizes 99 and 98 are replaced from the 2 x 2 picture. The other fields are not
        // corrected: Planes stays 0 even though an icon entry usually has 1.
        IcoEntry entry { solidDib(2, 2), 99, 98, 16, 0, 4 };
        const auto icon = icoIcon(icoFile({ entry }));
        const TIconImage* image = icon->Images().Get(0);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Info().ColorCount, 16);
        EXPECT_EQ(image->Info().Planes, 0);
        EXPECT_EQ(image->Info().BitCount, 4);
        EXPECT_EQ(image->Info().BytesInRes, uint32_t(entry.picture.size()));
        EXPECT_EQ(image->Data(), entry.picture);
        EXPECT_FALSE(image->HasHandle()); // reading decodes nothing
    }

    TEST(IconImage, EachEntryTakesThePictureItsOffsetNamesWhereverItLies)
    {
        // The pictures lie in reverse order, far from their entries.
        const QByteArray first = solidDib(1, 1, qRgb(1, 1, 1));
        const QByteArray second = solidDib(2, 2, qRgb(2, 2, 2));
        // The directory takes 6 bytes and its two entries 16 each; with the gap of 100 the first
        // picture in the file starts at 138. That is the second entry's picture, and the first
        // entry's follows directly after it.
        const uint32_t dataStart = 6 + 32 + 100;
        QByteArray bytes = icoFile({ IcoEntry { first, 0, 0, 0, 1, 0, -1, dataStart + second.size() },
            IcoEntry { second, 0, 0, 0, 1, 0, -1, dataStart } });
        // Only the directory made by icoFile is kept. The pictures are appended anew so that they
        // lie where the offsets say.
        bytes.truncate(6 + 32);
        bytes += QByteArray(100, '\0') + second + first;

        const auto icon = icoIcon(bytes);
        ASSERT_EQ(icon->Images().Count(), 2);
        EXPECT_EQ(icon->Images().Get(0)->Data(), first);
        EXPECT_EQ(icon->Images().Get(1)->Data(), second);
    }

    TEST(IconImage, PictureBeyondTheEndIsAReadErrorWithoutAllocating)
    {
        struct Case {
            const char* what;
            int64_t bytesInRes;
            int64_t offset;
        };
        // One entry puts the picture at 6 + 16 = 22, and its 40 bytes end at 62. Asking for 41
        // bytes from 22 is therefore just one too many.
        for (const Case& c : { Case { "cut short by one byte", 41, 22 },
                 Case { "claims 4 GiB", 0xFFFFFFFF, 22 }, Case { "offset beyond the end", 4, 0xFFFFFFF0 } }) {
            SCOPED_TRACE(c.what);
            QByteArray bytes
                = icoFile({ IcoEntry { QByteArray(40, 'x'), 1, 1, 0, 1, 0, c.bytesInRes, c.offset } });
            TAdvancedIcon icon;
            test::expectError<EReadError>(
                [&] { icon.LoadFromIco(MemorySource(bytes), QStringLiteral("test.ico")); },
                QStringLiteral("Stream read error"));
            // The entry that failed must not leave a half-made image behind.
            EXPECT_EQ(icon.Images().Count(), 0);
        }
    }

    TEST(IconImage, PictureBytesAreExactlyBytesInRes)
    {
        // The entry counts 6 bytes. With only "abc" to hold, the image lowers BytesInRes to 3, so
        // the count written to a directory matches the bytes that SaveToStream writes.
        const TIconImageInfo info { 32, 32, 0, 0, 1, 4, 6 };
        struct Case {
            const char* what;
            QByteArray data;
            QByteArray kept;
            uint32_t bytesInRes;
        };
        for (const Case& c : { Case { "fill beyond the count is dropped", "abcdef\0\0", "abcdef", 6 },
                 Case { "fewer bytes than counted", "abc", "abc", 3 }, Case { "no bytes", "", "", 0 } }) {
            SCOPED_TRACE(c.what);
            const TIconImage image(info, c.data);
            EXPECT_EQ(image.Data(), c.kept);
            EXPECT_EQ(image.Info().BytesInRes, c.bytesInRes);
            TMemoryStream out;
            image.SaveToStream(out);
            EXPECT_EQ(out.Bytes(), c.kept);
        }
    }

    TEST(IconImage, ResourceImageTakesTheNamedIconResource)
    {
        const QByteArray picture = solidDib(16, 16);
        FakeModule module;
        module.add(RT_ICON, quint16(3), picture + QByteArray(8, '\0')); // padded, as 16-bit modules do
        // The size counts the picture without its padding, which is how the image knows to leave
        // out the 8 zero bytes. The width of 0 is replaced by the picture's 16.
        const TIconImageInfo info { 0, 0, 0, 0, 1, 24, uint32_t(picture.size()) };
        // Both ids are in the directory, but the module holds only 3, so reading the second entry
        // succeeds and loading its picture fails.
        const auto entries = groupEntries(groupBytes({ { info, 3 }, { info, 7 } }));
        ASSERT_EQ(entries.size(), 2u);
        const auto image = TResourceIconImage::CreateFromResource(entries[0], module);
        EXPECT_EQ(image->Data(), picture);
        EXPECT_EQ(image->Info().Width, 16);

        test::expectError<EResNotFound>([&] { TResourceIconImage::CreateFromResource(entries[1], module); },
            QStringLiteral("Resource 7 not found"));
    }

    // Each picture is 2 x 2: top line masked black, masked white; bottom line red, green.
    QByteArray maskedPicture()
    {
        return dibBytes(
            { 2, 2, 24, {}, 0, { 0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00 }, { 1, 1, 0, 0 } });
    }

    // Reads a 2 x 2 block, the upper line first and left to right in each, the same order as in
    // maskedPicture. The block has to lie inside the bitmap.
    std::vector<TColor> pixelsAt(const TBitmap& bitmap, int x, int y)
    {
        return { bitmap.Canvas().Pixel(x, y), bitmap.Canvas().Pixel(x + 1, y),
            bitmap.Canvas().Pixel(x, y + 1), bitmap.Canvas().Pixel(x + 1, y + 1) };
    }

    TEST(IconImage, DrawPutsThePictureThroughItsMask)
    {
        const TIconImage image(TIconImageInfo { 2, 2, 0, 0, 1, 24, 0 }, QByteArray());
        TBitmap bitmap(4, 4);
        image.Draw(bitmap.Canvas(), 1, 1); // no bytes: nothing drawn
        // A new bitmap is white, so four white pixels mean that nothing was painted.
        EXPECT_EQ(pixelsAt(bitmap, 1, 1), std::vector<TColor>(4, clWhite));

        const QByteArray picture = maskedPicture();
        const TIconImage drawable(TIconImageInfo { 2, 2, 0, 0, 1, 24, uint32_t(picture.size()) }, picture);
        // On silver the pixels that are kept, inverted and painted all look different. Inverting
        // turns each channel from 0xC0 into 0x3F.
        bitmap.Canvas().Brush.Color = clSilver;
        bitmap.Canvas().FillRect({ 0, 0, 4, 4 });
        drawable.Draw(bitmap.Canvas(), 1, 1);
        // Masked black keeps silver, masked white inverts it, the rest is opaque.
        EXPECT_EQ(pixelsAt(bitmap, 1, 1), (std::vector<TColor> { clSilver, 0x3F3F3F, clRed, clLime }));
        // The corners outside the 2 x 2 block show that the picture stays within its size at the
        // offset given.
        EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), clSilver);
        EXPECT_EQ(bitmap.Canvas().Pixel(3, 3), clSilver);
    }

    TEST(IconImage, CopiesOwnSeparateHandles)
    {
        const QByteArray picture = maskedPicture();
        auto source = std::make_unique<TIconImage>(
            TIconImageInfo { 2, 2, 0, 0, 1, 24, uint32_t(picture.size()) }, picture);
        EXPECT_FALSE(source->HasHandle());
        const auto copy = TIconImage::CreateCopy(*source);
        EXPECT_TRUE(source->HasHandle()); // made on the source by the copy
        EXPECT_TRUE(copy->HasHandle());
        EXPECT_EQ(copy->Data(), picture);

        source.reset(); // destroying the source leaves the copy drawable
        TBitmap bitmap(2, 2);
        copy->Draw(bitmap.Canvas(), 0, 0);
        // On white, masked black keeps the white and masked white inverts it to black.
        EXPECT_EQ(pixelsAt(bitmap, 0, 0), (std::vector<TColor> { clWhite, clBlack, clRed, clLime }));
    }

    TEST(IconImage, UndecodableBytesGiveNoHandleAndNoError)
    {
        // Forty bytes are as many as a bitmap info header has, but the first field, the header's
        // own size, reads 0x6A6A6A6A, so no picture can be made of them.
        const QByteArray junk(40, 'j');
        const TIconImage image(TIconImageInfo { 2, 2, 0, 0, 1, 24, uint32_t(junk.size()) }, junk);
        EXPECT_TRUE(image.GetHandle().isNull());
        const auto copy = TIconImage::CreateCopy(image);
        // The copy keeps the bytes although they cannot be decoded, and drawing it paints nothing
        // instead of failing.
        EXPECT_FALSE(copy->HasHandle());
        EXPECT_EQ(copy->Data(), junk);
        TBitmap bitmap(2, 2);
        copy->Draw(bitmap.Canvas(), 0, 0);
        EXPECT_EQ(pixelsAt(bitmap, 0, 0), std::vector<TColor>(4, clWhite));
    }

    // The side must stay below 256 to fit the stored byte. The image is built directly in the
    // caller's variable, so returning it copies no handle.
    TIconImage solidImage(int side, QRgb color)
    {
        const QByteArray bytes = solidDib(side, side, color);
        return TIconImage(
            TIconImageInfo { uint8_t(side), uint8_t(side), 0, 0, 1, 24, uint32_t(bytes.size()) }, bytes);
    }

    TEST(IconImage, AHandleTheBudgetDroppedIsMadeAgainWhenDrawn)
    {
        const TIconImage red = solidImage(16, qRgb(255, 0, 0));
        const TIconImage blue = solidImage(16, qRgb(0, 0, 255));
        // Drawing blue needs the room that red holds, so red's handle goes. Drawing red again
        // makes it from the picture bytes, and this time blue's goes.
        const ScopedDecodeBudget budget(IconHandle::bytesFor(QSize(16, 16))); // room for one
        TBitmap bitmap(16, 16);
        red.Draw(bitmap.Canvas(), 0, 0);
        EXPECT_TRUE(red.HasHandle());
        blue.Draw(bitmap.Canvas(), 0, 0);
        EXPECT_TRUE(blue.HasHandle());
        EXPECT_FALSE(red.HasHandle()) << "the one used least recently goes";
        EXPECT_EQ(bitmap.Canvas().Pixel(5, 5), clBlue);
        red.Draw(bitmap.Canvas(), 0, 0);
        EXPECT_EQ(bitmap.Canvas().Pixel(5, 5), clRed);
        EXPECT_TRUE(red.HasHandle());
        EXPECT_FALSE(blue.HasHandle());
    }

    TEST(IconImage, CopiesThatWouldPassTheBudgetDecodeWhenFirstDrawn)
    {
        const TIconImage source = solidImage(16, qRgb(0, 255, 0));
        // Room for the picture once, not for the source's and the copy's.
        const ScopedDecodeBudget budget(IconHandle::bytesFor(QSize(16, 16)) * 3 / 2);
        const auto copy = TIconImage::CreateCopy(source);
        EXPECT_FALSE(source.HasHandle());
        EXPECT_FALSE(copy->HasHandle());
        EXPECT_EQ(copy->Data(), source.Data());
        EXPECT_EQ(copy->Info(), source.Info());
        TBitmap bitmap(16, 16);
        copy->Draw(bitmap.Canvas(), 0, 0);
        EXPECT_EQ(bitmap.Canvas().Pixel(8, 8), clLime);
        EXPECT_TRUE(copy->HasHandle());
    }

    TEST(IconImage, AReducedPictureIsKeptWithoutTheWholeOne)
    {
        const TIconImage image = solidImage(64, qRgb(0, 0, 255));
        // The count belongs to the class and not to this image, so the test compares the change
        // and not the total.
        const int64_t before = KeptHandle::heldBytes();
        const QImage reduced = image.Reduced(QSize(16, 16));
        ASSERT_EQ(reduced.size(), QSize(16, 16));
        // A QColor made from a pixel value ignores its alpha, so only the colour is compared.
        EXPECT_EQ(QColor(reduced.pixel(8, 8)), QColor(0, 0, 255));
        EXPECT_FALSE(image.HasHandle()) << "the whole picture was decoded for it only";
        // The whole picture has 16 times the pixels of the reduced one, so keeping it too would
        // show in the difference.
        EXPECT_EQ(KeptHandle::heldBytes() - before, int64_t(reduced.sizeInBytes()));
        // Equal cache keys mean that both results share the same pixel data, so the second call
        // did not scale again.
        EXPECT_EQ(image.Reduced(QSize(16, 16)).cacheKey(), reduced.cacheKey()) << "kept, not made again";
        EXPECT_EQ(image.Reduced(QSize(8, 8)).size(), QSize(8, 8));
        // An image without bytes gives a null picture instead of an error.
        EXPECT_TRUE(TIconImage().Reduced(QSize(8, 8)).isNull());
    }

} // namespace
} // namespace emblo
