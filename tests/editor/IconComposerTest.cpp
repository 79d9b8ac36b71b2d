/*
 * Checks how a 32x32 picture becomes an icon in which the bottom-left colour is transparent. The
 * tests draw four probe pixels on a plain background, pass the picture to ComposeIcon and look at
 * the probes in the resulting colour bitmap and one-bit mask. Some hand the composed icon on to
 * PaintPreview, which shows it on silver, or to ComposedIconImage, which expresses the mask as
 * alpha. The tests share no state.
 */
#include "editor/IconComposer.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    // A picture filled with the bottom-left colour and four probe pixels.
    constexpr QPoint kBlackAt(5, 5);
    constexpr QPoint kMarkerAt(6, 6);
    constexpr QPoint kRedAt(7, 7);
    constexpr QPoint kWhiteAt(8, 8);

    // The fill comes first, since it would wipe the probes. None of them lies at (0, 31), so the
    // bottom-left pixel keeps the background colour that decides what becomes transparent.
    TBitmap probePicture(TColor background)
    {
        TBitmap picture(kPictureSize, kPictureSize);
        picture.Canvas().Brush.Color = background;
        picture.Canvas().FillRect(TRect { 0, 0, kPictureSize, kPictureSize });
        picture.Canvas().SetPixel(kBlackAt.x(), kBlackAt.y(), clBlack);
        picture.Canvas().SetPixel(kMarkerAt.x(), kMarkerAt.y(), MarkerColor);
        picture.Canvas().SetPixel(kRedAt.x(), kRedAt.y(), clRed);
        picture.Canvas().SetPixel(kWhiteAt.x(), kWhiteAt.y(), clWhite);
        return picture;
    }

    // What one pixel of the composed icon is: transparent, or opaque in a colour.
    struct Expected {
        bool transparent;
        TColor color; // of an opaque pixel; every transparent pixel is black
    };

    struct CompositionCase {
        const char* name;
        TColor bottomLeft;
        Expected black, marker, red, white, background;
    };

    TEST(IconComposer, BottomLeftColourBecomesTransparent)
    {
        const Expected clear { true, clBlack };
        // With a white corner the white probe vanishes along with the background, while the marker
        // probe comes out opaque black. With a marker corner both the marker and the black probe
        // are transparent. Lime matches no probe, so all four stay opaque, the marker again as
        // black.
        const CompositionCase cases[] = {
            { "white", clWhite, { false, clBlack }, { false, clBlack }, { false, clRed }, clear, clear },
            { "black", clBlack, clear, { false, clBlack }, { false, clRed }, { false, clWhite }, clear },
            { "marker", MarkerColor, clear, clear, { false, clRed }, { false, clWhite }, clear },
            { "lime", clLime, { false, clBlack }, { false, clBlack }, { false, clRed }, { false, clWhite },
                clear },
        };
        for (const CompositionCase& c : cases) {
            SCOPED_TRACE(c.name);
            const ComposedIcon icon = ComposeIcon(probePicture(c.bottomLeft));
            // The size is asserted because the probes below read as far as row 31.
            ASSERT_EQ(icon.Width(), 32);
            ASSERT_EQ(icon.Height(), 32);
            // (0, 31) is the corner pixel that picks the colour; (20, 3) shows that the same
            // colour is cleared far away from it too.
            const std::pair<QPoint, Expected> probes[]
                = { { kBlackAt, c.black }, { kMarkerAt, c.marker }, { kRedAt, c.red }, { kWhiteAt, c.white },
                      { QPoint(0, 31), c.background }, { QPoint(20, 3), c.background } };
            for (const auto& [at, expected] : probes) {
                EXPECT_EQ(icon.Transparent(at.x(), at.y()), expected.transparent) << at.x() << "," << at.y();
                EXPECT_EQ(icon.Color.Canvas().Pixel(at.x(), at.y()), expected.color)
                    << at.x() << "," << at.y();
            }
        }
    }

    TEST(IconComposer, MaskIsOneBitWhiteWhereTransparent)
    {
        const ComposedIcon icon = ComposeIcon(probePicture(clWhite));
        EXPECT_EQ(icon.Mask.PixelFormat(), TPixelFormat::Bit1);
        EXPECT_EQ(icon.Mask.Canvas().Pixel(0, 0), clWhite);
        EXPECT_EQ(icon.Mask.Canvas().Pixel(kRedAt.x(), kRedAt.y()), clBlack);
    }

    TEST(IconComposer, AllWhitePictureGivesAFullyTransparentIconAndASilverPreview)
    {
        // The new bitmap is left undrawn and white, so its corner colour matches the whole
        // picture.
        const ComposedIcon icon = ComposeIcon(TBitmap(kPictureSize, kPictureSize));
        TBitmap preview(kPictureSize, kPictureSize);
        PaintPreview(preview, icon);
        EXPECT_TRUE(allPixels(preview, QRect(0, 0, 32, 32), clSilver));
        EXPECT_TRUE(allPixels(icon.Mask, QRect(0, 0, 32, 32), clWhite));
    }

    TEST(IconComposer, PreviewShowsOpaquePixelsOnSilver)
    {
        const ComposedIcon icon = ComposeIcon(probePicture(clWhite));
        TBitmap preview(kPictureSize, kPictureSize);
        preview.Canvas().Brush.Color = clRed;
        preview.Canvas().FillRect(TRect { 0, 0, 32, 32 }); // an old preview, painted over
        PaintPreview(preview, icon);
        // Black and silver prove the repaint, because the old fill had the same red as the red
        // probe.
        EXPECT_EQ(preview.Canvas().Pixel(kBlackAt.x(), kBlackAt.y()), clBlack);
        EXPECT_EQ(preview.Canvas().Pixel(kMarkerAt.x(), kMarkerAt.y()), clBlack);
        EXPECT_EQ(preview.Canvas().Pixel(kRedAt.x(), kRedAt.y()), clRed);
        EXPECT_EQ(preview.Canvas().Pixel(kWhiteAt.x(), kWhiteAt.y()), clSilver);
        EXPECT_EQ(preview.Canvas().Pixel(31, 0), clSilver);
    }

    TEST(IconComposer, WindowIconImageIsTransparentWhereTheMaskIs)
    {
        const QImage image = ComposedIconImage(ComposeIcon(probePicture(clWhite)));
        ASSERT_EQ(image.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        // qRgb gives an alpha of 255, so this comparison checks opacity together with colour.
        EXPECT_EQ(image.pixel(kRedAt.x(), kRedAt.y()), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(kBlackAt.x(), kBlackAt.y()), qRgb(0, 0, 0));
    }

    TEST(IconComposer, PalettePictureComposesInItsColours)
    {
        TBitmap picture = probePicture(clWhite);
        // Converted after drawing, so ComposeIcon starts from a palette bitmap and red must still
        // come through exactly.
        picture.SetPixelFormat(TPixelFormat::Bit4);
        const ComposedIcon icon = ComposeIcon(picture);
        EXPECT_EQ(icon.Color.Canvas().Pixel(kRedAt.x(), kRedAt.y()), clRed);
        EXPECT_TRUE(icon.Transparent(kWhiteAt.x(), kWhiteAt.y()));
    }

} // namespace
} // namespace emblo
