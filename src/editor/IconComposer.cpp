/*
 * Turns a picture into a masked icon, a colour bitmap plus a 1-bit mask, and paints icons and
 * pictures for the preview. Composing copies the picture, makes the bottom-left colour black,
 * reads the mask off the black pixels and then restores the real black. DrawComposedIcon and
 * ComposedIconImage depend on that result, with black under each transparent pixel. Pictures with
 * their own alpha take a separate path that blends them on silver without a mask.
 */
#include "editor/IconComposer.h"

#include <algorithm>

namespace emblo {

namespace {

    template <typename Change> void forEachPixel(TBitmap& bitmap, Change change)
    {
        TCanvas& canvas = bitmap.Canvas();
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                canvas.SetPixel(x, y, change(canvas.Pixel(x, y)));
    }

    // Only exact matches change; a shade that differs by one level is left as it is.
    void replaceColor(TBitmap& bitmap, TColor from, TColor to)
    {
        forEachPixel(bitmap, [=](TColor c) { return c == from ? to : c; });
    }

    // 1 (white) where the colour bitmap is black, 0 (black) elsewhere.
    TBitmap maskOf(const TBitmap& color)
    {
        TBitmap mask(color.Width(), color.Height());
        for (int y = 0; y < color.Height(); ++y)
            for (int x = 0; x < color.Width(); ++x)
                mask.Canvas().SetPixel(x, y, color.Canvas().Pixel(x, y) == clBlack ? clWhite : clBlack);
        // The format is reduced last, when each pixel is already pure black or white.
        mask.SetPixelFormat(TPixelFormat::Bit1);
        return mask;
    }

    // The picture is not scaled: what exceeds the bitmap is cut off. A 16x16 picture on a 32x32
    // bitmap leaves pixel (0, 31) uncovered, so there the transparent colour comes from the blank
    // bitmap.
    TBitmap drawnOnIconBitmap(const TBitmap& picture, int width, int height)
    {
        TBitmap color(width, height);
        color.Canvas().Draw(0, 0, picture);
        return color;
    }

    // Takes its own copy to alter. With white at the bottom left, black first becomes MarkerColor,
    // then white becomes black, the mask marks that black as transparent, and MarkerColor turns
    // back to black, now opaque.
    ComposedIcon composeFrom(TBitmap color)
    {
        const TColor transparent = color.Canvas().Pixel(0, color.Height() - 1);
        // Skipped when black itself is the transparent colour; otherwise no black would be left
        // for the mask to find.
        if (transparent != clBlack)
            replaceColor(color, clBlack, MarkerColor);
        replaceColor(color, transparent, clBlack);
        // The mask has to be taken before the marker turns black again, or the opaque black pixels
        // would count as transparent.
        TBitmap mask = maskOf(color);
        replaceColor(color, MarkerColor, clBlack);
        return ComposedIcon { TBitmap(color), TBitmap(mask) };
    }

} // namespace

ComposedIcon ComposeIcon(const TBitmap& picture, int size)
{
    return composeFrom(drawnOnIconBitmap(picture, size, size));
}

ComposedIcon ComposePictureIcon(const TBitmap& picture)
{
    return composeFrom(drawnOnIconBitmap(picture, picture.Width(), picture.Height()));
}

void DrawComposedIcon(TBitmap& target, int x, int y, const ComposedIcon& icon)
{
    TCanvas& canvas = target.Canvas();
    for (int row = 0; row < icon.Height(); ++row) {
        for (int col = 0; col < icon.Width(); ++col) {
            const TColor under = canvas.Pixel(x + col, y + row);
            if (under == clNone)
                continue;
            const TColor kept = icon.Transparent(col, row) ? under : clBlack;
            // An opaque pixel is black XOR its colour, which is the colour; a transparent one is
            // the background XOR black, which leaves the background.
            canvas.SetPixel(x + col, y + row, kept ^ icon.Color.Canvas().Pixel(col, row));
        }
    }
}

void PaintPreview(TBitmap& preview, const ComposedIcon& icon)
{
    // Grows each side separately: 0x0 becomes 32x32, and 48x20 becomes 48x32.
    if (preview.Width() < StandardIconSize
        || preview.Height() < StandardIconSize) // blank until the first icon
        preview.SetSize(
            std::max(preview.Width(), StandardIconSize), std::max(preview.Height(), StandardIconSize));
    TCanvas& canvas = preview.Canvas();
    canvas.Brush.Color = clSilver;
    canvas.Brush.Style = TBrushStyle::Solid;
    // Needed before each drawing, since the icon's transparent pixels would let the previous
    // preview show through.
    canvas.FillRect(TRect { 0, 0, StandardIconSize, StandardIconSize });
    DrawComposedIcon(preview, 0, 0, icon);
}

void PaintPicturePreview(TBitmap& preview, const QImage& picture)
{
    // Larger pictures are shown reduced, smoothly and with premultiplied alpha so that
    // see-through pixels do not darken their neighbours, to fit beside the view.
    QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // The longer side becomes 48 and the other follows: 96x64 is reduced to 48x32.
    if (std::max(argb.width(), argb.height()) > LargestPreviewSide)
        argb = argb.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                   .scaled(
                       LargestPreviewSide, LargestPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32);
    TBitmap painted(std::max(argb.width(), StandardIconSize), std::max(argb.height(), StandardIconSize));
    // The loop visits only the picture's own pixels, so the fill supplies the silver beside or
    // below a small one.
    painted.Image().fill(ToQRgb(clSilver));
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            // Straight alpha over an opaque background, rounded to the nearest level.
            const QRgb over = argb.pixel(x, y);
            const int a = qAlpha(over);
            // Alpha 0 gives the background and 255 the picture. For top 255 on 0xC0 (192) at alpha
            // 128 it is (32640 + 24384 + 127) / 255 = 224.
            const auto blend = [a](int top, int under) { return (top * a + under * (255 - a) + 127) / 255; };
            painted.Image().setPixel(
                x, y, qRgb(blend(qRed(over), 0xC0), blend(qGreen(over), 0xC0), blend(qBlue(over), 0xC0)));
        }
    preview.Assign(painted);
}

QImage ComposedIconImage(const ComposedIcon& icon)
{
    // The image starts uninitialised, which is fine because the loop writes each pixel.
    QImage image(icon.Width(), icon.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < icon.Height(); ++y)
        for (int x = 0; x < icon.Width(); ++x)
            image.setPixel(x, y, icon.Transparent(x, y) ? 0u : ToQRgb(icon.Color.Canvas().Pixel(x, y)));
    return image;
}

} // namespace emblo
