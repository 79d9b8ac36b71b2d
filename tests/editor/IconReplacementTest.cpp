// What an editor save over an existing .ico file would lose: the editor writes one image,
// so a file of more images, or of one image the save does not keep, is named before it goes.
#include "editor/IconReplacement.h"
#include "editor/EditorPicture.h"
#include "icons/AdvancedIcon.h"
#include "icons/IconFromPictures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace emblo::test {
namespace {

    // Builds .ico files in a temporary folder, asks IconReplacementLoss what a save over them
    // would drop, and compares its answer as a whole sentence. Well-formed icons come from iconOf,
    // which encodes real images; malformed or patched ones come from fileOf, which writes raw
    // bytes. Both write the same x.ico, so the loss has to be asked for before the next file is
    // made. The last test needs no file: it checks the size and depth that WrittenIconOf gives for
    // a picture.
    QImage opaquePicture(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        // At 32×32 this gives 1024 distinct colours, more than an 8-bit image can hold. qRgba
        // keeps the low eight bits of each channel, so in wider pictures red wraps: x = 52 gives
        // 260, stored as 4.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgba(x * 5, y * 3, 40, 255));
        return image;
    }

    struct Image {
        int side;
        int bits;
    };

    class IconReplacementTest : public ::testing::Test {
    protected:
        QString iconOf(const std::vector<Image>& images) const
        {
            TAdvancedIcon icon;
            for (const Image& image : images)
                icon.Images().Add(MakeIconImage(opaquePicture(image.side, image.side), image.bits));
            icon.SaveToFile(path());
            return path();
        }

        QString fileOf(const QByteArray& bytes) const
        {
            // EXPECT rather than ASSERT below, because ASSERT_TRUE can only be used in a function
            // returning void. The file is closed when this object goes out of scope, so the bytes
            // are on disk before the caller reads them.
            QFile file(path());
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            return path();
        }

        QString path() const { return dir.filePath(QStringLiteral("x.ico")); }

        QTemporaryDir dir;
    };

    TEST_F(IconReplacementTest, NamesWhatTheFileHoldsBeyondTheOneImageWritten)
    {
        const WrittenIcon at256 { 32, 32, 8 };
        const WrittenIcon at16 { 32, 32, 4 };
        // For a single image, a loss is named when its size differs from the written one or its
        // depth is greater: 32×32 at 4 bits saved at 8 loses nothing, while 48×48 at 4 bits saved
        // as 32×32 does. With several images the count is named, whatever their kind.
        const struct {
            std::vector<Image> images;
            WrittenIcon written;
            const char* loss;
        } cases[] = {
            { { { 16, 32 }, { 20, 32 }, { 24, 32 }, { 32, 32 }, { 40, 32 }, { 48, 32 }, { 64, 32 },
                  { 96, 32 }, { 128, 32 }, { 256, 32 } },
                at256, "x.ico holds 10 images; saving keeps only this 32\u00D732 picture in 256 colours." },
            // Two images of the very kind written: the second still goes.
            { { { 32, 8 }, { 32, 8 } }, at256,
                "x.ico holds 2 images; saving keeps only this 32\u00D732 picture in 256 colours." },
            { { { 32, 32 } }, at256,
                "x.ico holds a 32\u00D732 image in 32-bit colour; saving keeps only this 32\u00D732 picture "
                "in "
                "256 colours." },
            { { { 32, 8 } }, at16,
                "x.ico holds a 32\u00D732 image in 256 colours; saving keeps only this 32\u00D732 picture in "
                "16 colours." },
            { { { 48, 4 } }, at256,
                "x.ico holds a 48\u00D748 image in 16 colours; saving keeps only this 32\u00D732 picture in "
                "256 colours." },
            { { { 256, 32 } }, WrittenIcon { 48, 48, 32 },
                "x.ico holds a 256\u00D7256 image in 32-bit colour; saving keeps only this 48\u00D748 "
                "picture "
                "in 32-bit colour." },
            // Nothing the save does not keep: the question about replacing says it all.
            { { { 32, 8 } }, at256, "" },
            { { { 32, 4 } }, at256, "" },
            { { { 256, 32 } }, WrittenIcon { 256, 256, 32 }, "" },
        };
        for (const auto& c : cases) {
            const QString loss = IconReplacementLoss(iconOf(c.images), c.written);
            EXPECT_EQ(loss.toStdString(), std::string(c.loss)) << c.images.size() << " images";
        }
    }

    TEST_F(IconReplacementTest, TheImageIsWhatItsOwnHeaderSaysNotItsEntry)
    {
        // The inner scope closes the file before fileOf opens the same path for writing.
        QByteArray bytes;
        {
            iconOf({ { 48, 32 } });
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
        }
        // The file header takes 6 bytes, so the first entry has its width at byte 6, its height at
        // 7 and its bit count in the two bytes from 12, low byte first.
        bytes[6] = 32; // the entry claims 32 x 32 at 8 bits
        bytes[7] = 32;
        bytes[12] = 8;
        // Had the entry been believed, the file would match the written icon and the answer would
        // be empty.
        EXPECT_EQ(IconReplacementLoss(fileOf(bytes), { 32, 32, 8 }).toStdString(),
            "x.ico holds a 48\u00D748 image in 32-bit colour; saving keeps only this 32\u00D732 picture in "
            "256 "
            "colours.");
    }

    TEST_F(IconReplacementTest, AFileThatIsNoIconOrHoldsNoImageAddsNothing)
    {
        // The lengths are given because a QByteArray built from a plain literal stops at the first
        // zero byte and would be empty here.
        const QByteArray files[] = {
            QByteArray("keep me"), QByteArray("\0\0\1\0\0\0", 6), // no images
            QByteArray("\0\0\1\0", 4), // cut short in the header
            QByteArray("\0\0\2\0\1\0", 6), // a cursor's header
        };
        for (const QByteArray& bytes : files)
            EXPECT_EQ(IconReplacementLoss(fileOf(bytes), { 32, 32, 8 }), QString()) << bytes.toHex().data();
        EXPECT_EQ(IconReplacementLoss(dir.filePath(QStringLiteral("missing.ico")), { 32, 32, 8 }), QString());
        EXPECT_EQ(IconReplacementLoss(dir.path(), { 32, 32, 8 }), QString());
    }

    TEST(WrittenIconTest, TheWindowsOwnPictureFollowsTheModeAnyOtherItsOwnDepth)
    {
        EditorPicture standard;
        EXPECT_EQ(WrittenIconOf(standard, true).bits, 8);
        EXPECT_EQ(WrittenIconOf(standard, false).bits, 4);
        // The palette depths 4 and 8 are paired with the opposite mode, so a result that followed
        // the mode would fail. Only a palette picture with paletteBits 0 takes its depth from the
        // mode.
        const struct {
            PictureKind kind;
            int paletteBits;
            bool hires;
            int bits;
        } cases[] = {
            { PictureKind::TrueColor, 0, false, 32 },
            { PictureKind::Palette, 4, true, 4 },
            { PictureKind::Palette, 8, false, 8 },
            { PictureKind::Palette, 0, true, 8 },
            { PictureKind::Palette, 0, false, 4 },
        };
        for (const auto& c : cases) {
            EditorPicture picture;
            // Width and height differ, so swapping them would show.
            picture.MakeBlank(48, 24, c.kind, c.paletteBits);
            const WrittenIcon written = WrittenIconOf(picture, c.hires);
            EXPECT_EQ(written.width, 48);
            EXPECT_EQ(written.height, 24);
            EXPECT_EQ(written.bits, c.bits) << c.paletteBits << " " << c.hires;
        }
    }

} // namespace
} // namespace emblo::test
