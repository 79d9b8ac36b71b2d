// Lists that hold today's icons: 256-pixel pictures scaled down to a 52-pixel row, and an
// image list that says what each image is.
#include "LibWindowFixture.h"
#include "libwindow/ListPictures.h"
#include "shared/Bitmap.h"

#include <QImage>

namespace emblo::test {
namespace {

    using TodaysIconsTest = LibWindowTest;

    // A PNG picture whose columns alternate black and white: scaled down smoothly it turns
    // grey, scaled by picking pixels it stays black and white.
    QByteArray stripedPng(int width, int height)
    {
        // Even columns are black and odd ones white, so no grey exists in the source and any grey
        // found later comes from blending neighbours.
        QImage picture(width, height, QImage::Format_ARGB32);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                picture.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        return pngBytes(picture);
    }

    // Builds the image as an icon file would hold it: an entry plus PNG bytes. The entry's size
    // fields are one byte wide, so 256 & 0xFF gives 0 while 128 stays 128; the true size of a
    // 256-pixel picture is then only in the PNG itself.
    std::unique_ptr<TIconImage> pngImage(int width, int height)
    {
        const QByteArray bytes = stripedPng(width, height);
        TIconImageInfo info;
        info.Width = uint8_t(width & 0xFF);
        info.Height = uint8_t(height & 0xFF);
        info.Planes = 1;
        info.BitCount = 32;
        info.BytesInRes = uint32_t(bytes.size());
        return std::make_unique<TIconImage>(info, bytes);
    }

    TEST_F(TodaysIconsTest, PicturesLargerThan48AreScaledToFitA52PixelRow)
    {
        auto icon = std::make_unique<TAdvancedIcon>();
        icon->Images().Add(pngImage(256, 256));
        icon->Images().Add(pngImage(128, 64));
        icon->Images().Add(imageOf(48));
        icon->Images().Add(imageOf(16));
        std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
        icons.emplace_back(QStringLiteral("today"), std::move(icon));
        showIcons(std::move(icons));

        EXPECT_EQ(window->LibraryList()->ItemHeight(0), 52);
        // A row is the drawn picture's height plus 4: 256 shrinks to 48 and gives 52, 128x64
        // becomes 48x24 and gives 28, and 48 and 16 keep their size for 52 and 20.
        const int heights[] = { 52, 28, 52, 20 }; // 128x64 keeps its proportions: 48x24
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(window->ImageList()->ItemHeight(i), heights[i]) << i;

        // The 256-pixel picture in the library list: 48 wide in its 60-pixel column, smooth,
        // and the name beside it, not across it.
        TBitmap row(249, 52);
        TCanvas& canvas = row.Canvas();
        // Lime occurs neither in the stripes nor in their blends, so a pixel that is not lime has
        // been drawn on.
        canvas.Brush.Color = clLime;
        canvas.Font = window->LibraryList()->CanvasFont();
        window->LIBListBoxDrawItem(window->LibraryList(), 0, canvas, TRect { 0, 0, 249, 52 }, {});
        int left = -1;
        int right = -1;
        int greys = 0;
        // One pixel row through the picture is enough. The scan stops at column 100, where the
        // name begins, so its letters cannot be taken for the picture's right edge.
        for (int x = 0; x < 100; ++x) {
            const TColor c = canvas.Pixel(x, 20);
            if (c == clLime)
                continue;
            if (left < 0)
                left = x;
            right = x;
            greys += c != clBlack && c != clWhite;
        }
        // 48 pixels centred in the 60-pixel column leave (60 - 48) / 2 = 6 on each side, so the
        // picture covers columns 6 to 53.
        EXPECT_EQ(left, 6);
        EXPECT_EQ(right, 53);
        EXPECT_GT(greys, 40) << "scaled down smoothly, the stripes blend to grey";
        // The picture covers rows 2 to 49, so rows 1 and 50 are the nearest ones that must keep
        // the background.
        EXPECT_EQ(canvas.Pixel(30, 1), clLime) << "the picture starts at top + 2";
        EXPECT_EQ(canvas.Pixel(30, 50), clLime) << "and ends 48 pixels lower";
        for (int x = 60; x < 100; ++x)
            EXPECT_EQ(canvas.Pixel(x, 20), clLime) << "nothing drawn between the column and the name";
    }

    TEST(ImageDescription, SaysSizeDepthAndPngFromThePictureItself)
    {
        TIconImageInfo lying; // the entry says nothing; the picture's own header counts
        const QByteArray dib = pictureBytes(32, 32, qRgb(1, 2, 3));
        lying.BytesInRes = uint32_t(dib.size());
        EXPECT_EQ(ImageDescription(TIconImage(lying, dib)), QStringLiteral("32\u00d732 \u00b7 24-bit"));
        // This picture's entry holds 0 for width and height, so the 256 in the text has to come
        // from the PNG data.
        EXPECT_EQ(
            ImageDescription(*pngImage(256, 256)), QStringLiteral("256\u00d7256 \u00b7 32-bit \u00b7 PNG"));
        EXPECT_EQ(ImageDescription(*pngImage(48, 40)), QStringLiteral("48\u00d740 \u00b7 32-bit \u00b7 PNG"));
    }

    TEST_F(TodaysIconsTest, TheImageListDrawsWhatEachImageIsInGreyAfterItsNumber)
    {
        auto icon = std::make_unique<TAdvancedIcon>();
        icon->Images().Add(imageOf(32));
        icon->Images().Add(pngImage(256, 256));
        std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
        icons.emplace_back(QStringLiteral("two"), std::move(icon));
        showIcons(std::move(icons));
        EXPECT_EQ(itemTexts(window->ImageList()), QStringList({ "1", "2" }))
            << "the item text stays the number";

        struct Case {
            TOwnerDrawState state;
            bool grey;
        };
        // The first case is a plain row, the second a selected one. They differ in the colour of
        // the description, which is grey only while the row is not selected.
        for (const Case& c : { Case { {}, true }, Case { { true, true }, false } }) {
            TBitmap row(400, 36);
            TCanvas& canvas = row.Canvas();
            canvas.Brush.Color = clWhite;
            canvas.Font = window->ImageList()->CanvasFont();
            canvas.Font.Color = clBlack;
            window->ICOListBoxDrawItem(window->ImageList(), 0, canvas, TRect { 0, 0, 400, 36 }, c.state);
            // The row's text starts at column 100. Measuring the number with its three spaces
            // finds where the description begins; starting two pixels earlier still lies within
            // the spaces, so the number's black ink is not counted.
            const int descriptionLeft = 100 + canvas.TextWidth(QStringLiteral("1   "));
            int black = 0;
            int grey = 0;
            for (int y = 0; y < 36; ++y)
                for (int x = descriptionLeft - 2; x < 400; ++x) {
                    const TColor p = canvas.Pixel(x, y);
                    black += p == clBlack;
                    // Equal red and green is taken as grey, which leaves out coloured pixels.
                    // Smoothed edges of black letters are grey too, so the selected row is judged
                    // by its black pixels and not by a lack of grey.
                    grey += p != clBlack && p != clWhite && GetRValue(p) == GetGValue(p);
                }
            EXPECT_GT(black + grey, 50) << "a description is drawn after the number";
            if (c.grey) {
                EXPECT_EQ(black, 0) << "in grey, not in the text colour";
            } else {
                EXPECT_GT(black, 20) << "a selected row keeps the selection's text colour";
            }
            // The description is drawn in another colour on the same canvas, so the drawing has to
            // put the caller's font colour back before it returns.
            EXPECT_EQ(canvas.Font.Color, clBlack) << "the canvas font is left as it came";
        }
    }

} // namespace
} // namespace emblo::test
