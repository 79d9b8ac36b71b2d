/*
 * Makes icons from solid-colour pictures and checks them from the single image up to the saved
 * file. The first test takes one picture at a given side and bit depth and compares its directory
 * fields, its encoding and its decoded pixels. The second builds a whole icon from several
 * pictures plus a list of wanted sizes, then saves it and parses the bytes again, so the entries
 * and pictures in the stream are held against those in memory.
 */
#include "icons/IconFromPictures.h"
#include "platform/ByteReader.h"
#include "platform/IcoDirectory.h"
#include "platform/Streams.h"

#include <gtest/gtest.h>

namespace emblo {
namespace {

    QImage picture(int side, QRgb color = qRgba(200, 30, 60, 255))
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }

    // The signature holds no zero byte, so the literal reaches startsWith whole although it is
    // passed as a C string.
    bool isPng(const QByteArray& data)
    {
        return data.startsWith("\x89PNG\r\n\x1a\n");
    }

    TEST(IconFromPictures, EachDepthGivesItsEntryAndPicture)
    {
        struct Case {
            int side;
            int bits;
            uint8_t storedSide;
            uint8_t colorCount;
            uint16_t storedBits;
            bool png;
        };
        // A side of 256 does not fit the one-byte field and is stored as 0; asked for at 8 bits,
        // it still comes out as a 32-bit PNG. The colour count is 16 at 4 bits, but 0 at 8 bits
        // and above.
        for (const Case c : { Case { 256, 8, 0, 0, 32, true }, Case { 48, 32, 48, 0, 32, false },
                 Case { 32, 8, 32, 0, 8, false }, Case { 16, 4, 16, 16, 4, false } }) {
            SCOPED_TRACE(c.side * 100 + c.bits);
            const auto image = MakeIconImage(picture(c.side), c.bits);
            const TIconImageInfo& info = image->Info();
            EXPECT_EQ(info.Width, c.storedSide);
            EXPECT_EQ(info.Height, c.storedSide);
            EXPECT_EQ(info.ColorCount, c.colorCount);
            EXPECT_EQ(info.Planes, 1);
            EXPECT_EQ(info.BitCount, c.storedBits);
            EXPECT_EQ(qsizetype(info.BytesInRes), image->Data().size());
            EXPECT_EQ(isPng(image->Data()), c.png);
            const IconHandle& handle = image->GetHandle();
            ASSERT_FALSE(handle.isNull());
            EXPECT_EQ(handle.width(), c.side);
            // The exact colour must survive at 8 and 4 bits too, where the pixels go through a
            // palette.
            EXPECT_EQ(handle.colors().pixel(c.side / 2, c.side / 2), qRgba(200, 30, 60, 255));
        }
    }

    TEST(IconFromPictures, PicturesInOrderThenTheMissingSizesScaledFromTheLargest)
    {
        const std::vector<QImage> pictures { picture(32, qRgba(0, 0, 255, 255)),
            picture(512, qRgba(0, 255, 0, 255)), picture(16, qRgba(255, 0, 0, 255)) };
        const auto icon = MakeIcon(pictures, { 16, 48, 256, 32, 24 }, 32);
        std::vector<int> sides;
        for (uint16_t i = 0; i < icon->Images().Count(); ++i)
            sides.push_back(icon->Images().Get(i)->GetHandle().width());
        // 512 only serves as the source; 16 and 32 came as pictures.
        EXPECT_EQ(sides, (std::vector<int> { 32, 16, 48, 256, 24 }));
        // Blue shows that the given 32 picture is used as it is. Green in image 2, the 48 one,
        // shows that it was scaled from 512 and not from the nearer 32.
        EXPECT_EQ(icon->Images().Get(0)->GetHandle().colors().pixel(3, 3), qRgba(0, 0, 255, 255));
        EXPECT_EQ(icon->Images().Get(2)->GetHandle().colors().pixel(3, 3), qRgba(0, 255, 0, 255));

        // The icon writes as a file that reads back with the same images.
        TMemoryStream stream;
        icon->SaveToStream(stream);
        const IcoDirectory directory = readIcoDirectory(byteSpan(stream.Bytes()));
        ASSERT_EQ(directory.status, IcoDirectory::Status::Read);
        ASSERT_EQ(directory.entries.size(), 5u);
        for (uint16_t i = 0; i < 5; ++i) {
            const TIconDirEntry& entry = directory.entries[i];
            EXPECT_EQ(entry.Info, icon->Images().Get(i)->Info()) << i;
            const auto picture = icoPicture(byteSpan(stream.Bytes()), entry);
            ASSERT_TRUE(picture) << i;
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(picture->data()), qsizetype(picture->size())),
                icon->Images().Get(i)->Data())
                << i;
        }
    }

} // namespace
} // namespace emblo
