// The lists at the screen's device pixel ratio: pictures are scaled from their own
// pixels to the device's, never from a copy at the list's size. CTest runs this program
// also at QT_SCALE_FACTOR 1.5 and 2, where the shown list itself draws at that ratio.
#include "LibWindowFixture.h"

#include <QPainter>
#include <QPixmap>

namespace emblo::test {
namespace {

    constexpr QRgb kRed = qRgb(255, 0, 0);
    constexpr QRgb kBlue = qRgb(0, 0, 255);

    // A side x side picture of one-pixel squares, red where x + y is even.
    std::unique_ptr<TIconImage> checkerImage(int side)
    {
        DibPicture p;
        p.width = p.height = side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                p.pixels.push_back((x + y) % 2 == 0 ? kRed : kBlue);
        const QByteArray bytes = dibBytes(p);
        TIconImageInfo info;
        info.Width = info.Height = uint8_t(side);
        info.Planes = 1;
        info.BitCount = 24;
        info.BytesInRes = uint32_t(bytes.size());
        return std::make_unique<TIconImage>(info, bytes);
    }

    class HiDpiListsTest : public LibWindowTest {
    protected:
        // One icon whose first image is the checker of the side, shown in the left list.
        void showChecker(int side)
        {
            auto icon = std::make_unique<TAdvancedIcon>();
            icon->Images().Add(checkerImage(side));
            std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
            icons.emplace_back(QStringLiteral("checker"), std::move(icon));
            showIcons(std::move(icons));
        }

        // The first row painted as the list paints it, at the ratio.
        QImage paintedRow(qreal ratio)
        {
            TOwnerDrawListBox* list = window->LibraryList();
            const QRect row(0, 0, 249, list->ItemHeight(0));
            QImage target((QSizeF(row.size()) * ratio).toSize(), QImage::Format_RGB32);
            target.setDevicePixelRatio(ratio);
            target.fill(Qt::black);
            QPainter painter(&target);
            list->PaintItem(painter, row, 0, {});
            return target;
        }

        // Whether the device pixels from (left, top) show the checker one pixel to `block`.
        static bool showsChecker(const QImage& image, int left, int top, int side, int block)
        {
            for (int y = 0; y < side * block; ++y)
                for (int x = 0; x < side * block; ++x) {
                    const QRgb want = ((x / block) + (y / block)) % 2 == 0 ? kRed : kBlue;
                    if (image.pixel(left + x, top + y) != want)
                        return false;
                }
            return true;
        }
    };

    // A 16-pixel picture at 2: each of its pixels becomes a 2x2 block of its own colour,
    // 6 list pixels in and 2 down as at 1.
    TEST_F(HiDpiListsTest, ASmallPictureIsEnlargedFromItsOwnPixels)
    {
        showChecker(16);
        const QImage at1 = paintedRow(1);
        EXPECT_TRUE(showsChecker(at1, 22, 2, 16, 1));
        const QImage at2 = paintedRow(2);
        const int height = window->LibraryList()->ItemHeight(0);
        ASSERT_EQ(at2.size(), QSize(498, 2 * height));
        EXPECT_TRUE(showsChecker(at2, 44, 4, 16, 2));
        const QImage at15 = paintedRow(1.5);
        EXPECT_EQ(at15.size(), (QSizeF(249, height) * 1.5).toSize());
        // At 1.5 the squares cannot all be alike, but each device pixel is one of the two.
        for (int y = 3; y < 3 + 24; ++y)
            for (int x = 33; x < 33 + 24; ++x)
                ASSERT_TRUE(at15.pixel(x, y) == kRed || at15.pixel(x, y) == kBlue) << x << "," << y;
    }

    // A 96-pixel picture shown 48 wide: at 2 every one of its pixels reaches the screen;
    // a 48-pixel copy enlarged would have blended each pair of squares into one colour.
    TEST_F(HiDpiListsTest, ALargePictureIsReducedFromItsOwnPixelsToTheDevices)
    {
        showChecker(96);
        const QImage at2 = paintedRow(2);
        EXPECT_TRUE(showsChecker(at2, 12, 4, 96, 1));
        const QImage at1 = paintedRow(1);
        EXPECT_NE(at1.pixel(6, 2), kRed) << "at 1 the squares are smoothed together";
        EXPECT_NE(at1.pixel(6, 2), kBlue);
    }

    // The list on the screen draws at the ratio the program runs at (QT_SCALE_FACTOR):
    // at 2 the large picture's every pixel reaches the screen, at 1 it is smoothed.
    TEST_F(HiDpiListsTest, TheShownListDrawsAtTheScreensRatio)
    {
        window->show();
        showChecker(96);
        TOwnerDrawListBox* list = window->LibraryList();
        list->doItemsLayout();
        const qreal ratio = list->devicePixelRatioF();
        const QImage shown = list->viewport()->grab().toImage();
        EXPECT_EQ(shown.devicePixelRatio(), ratio);
        EXPECT_EQ(shown.width(), qRound(list->viewport()->width() * ratio));
        if (ratio == 2) {
            EXPECT_TRUE(showsChecker(shown, 12, 4, 96, 1));
        } else if (ratio == 1) {
            EXPECT_FALSE(showsChecker(shown, 6, 2, 48, 1));
        }
    }

} // namespace
} // namespace emblo::test
