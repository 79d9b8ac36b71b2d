/*
 * Keeps the editor's picture as two bitmaps, one of colours and one of alpha as grey levels, and
 * converts between it and the enlarged view the user draws in. The methods that set a new picture
 * replace both bitmaps and the kind together, and a turn is applied to both, so that each colour
 * pixel keeps its alpha at the same place. The free functions place the view in its frame, map the
 * pointer into it and scale pixels in both directions.
 */
#include "editor/EditorPicture.h"

#include <algorithm>
#include <cmath>

namespace emblo {

namespace {

    constexpr int kStandardSide = 32;

    TBitmap filled(int width, int height, TColor color)
    {
        TBitmap bitmap(width, height);
        bitmap.Image().fill(ToQRgb(color));
        return bitmap;
    }

    // Any count other than 4 or 8 gives the device format, which Depth reports as 0.
    TPixelFormat paletteFormat(int bits)
    {
        return bits == 4 ? TPixelFormat::Bit4 : bits == 8 ? TPixelFormat::Bit8 : TPixelFormat::Device;
    }

    // The bitmap turned a quarter against the clock: the new pixel (x, y) is the old
    // (width - 1 - y, x). Format and palette stay, so no colour is re-mapped.
    void turnQuarter(TBitmap& bitmap)
    {
        const QImage before = bitmap.Image();
        TBitmap turned(bitmap);
        turned.SetSize(0, 0);
        turned.SetSize(bitmap.Height(), bitmap.Width());
        QImage& after = turned.Image();
        // A 3 x 2 bitmap becomes 2 x 3: new (0, 0) takes the old top right pixel (2, 0), and new
        // (0, 2) takes the old (0, 0).
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                after.setPixel(x, y, before.pixel(before.width() - 1 - y, x));
        turned.Modified();
        bitmap.Assign(turned);
    }

} // namespace

EditorPicture::EditorPicture()
    : colors_(kStandardSide, kStandardSide)
    , alpha_(filled(kStandardSide, kStandardSide, AlphaGrey(255)))
{
}

EditorPicture::EditorPicture(const EditorPicture& other)
    : colors_(other.colors_)
    , alpha_(other.alpha_)
    , kind_(other.kind_)
{
}

void EditorPicture::Assign(const EditorPicture& other)
{
    colors_.Assign(other.colors_);
    alpha_.Assign(other.alpha_);
    kind_ = other.kind_;
}

bool EditorPicture::Standard() const
{
    return kind_ == PictureKind::Palette && Width() == kStandardSide && Height() == kStandardSide;
}

int EditorPicture::Depth() const
{
    // The kind is tested first, so the format of the colour bitmap has no say for a true-colour
    // picture.
    if (kind_ == PictureKind::TrueColor)
        return 32;
    switch (colors_.PixelFormat()) {
    // One-bit pictures count as 4 bits, so Facts describes them as 16 colours.
    case TPixelFormat::Bit1:
    case TPixelFormat::Bit4:
        return 4;
    case TPixelFormat::Bit8:
        return 8;
    default:
        return 0;
    }
}

void EditorPicture::MakeBlank(int width, int height, PictureKind kind, int paletteBits)
{
    kind_ = kind;
    // The colours are white for both kinds; a blank true-colour picture is invisible only through
    // its alpha of 0. The palette depth is ignored for true colour.
    TBitmap colors = filled(width, height, clWhite);
    if (kind == PictureKind::Palette)
        colors.SetPixelFormat(paletteFormat(paletteBits));
    colors_.Assign(colors);
    alpha_.Assign(filled(width, height, AlphaGrey(kind == PictureKind::TrueColor ? 0 : 255)));
}

void EditorPicture::SetPaletteColors(const TBitmap& colors)
{
    kind_ = PictureKind::Palette;
    colors_.Assign(colors);
    alpha_.Assign(filled(colors.Width(), colors.Height(), AlphaGrey(255)));
}

void EditorPicture::SetImage(const QImage& image)
{
    kind_ = PictureKind::TrueColor;
    // The conversion gives every row the 32-bit layout that the QRgb pointers below rely on,
    // whatever format came in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    TBitmap colors(argb.width(), argb.height());
    TBitmap alpha(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* colorRow = reinterpret_cast<QRgb*>(colors.Image().scanLine(y));
        auto* alphaRow = reinterpret_cast<QRgb*>(alpha.Image().scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // The pixel is split in two: 0x80FF0000 becomes opaque red 0xFFFF0000 in the colours
            // and grey level 128 in the alpha.
            colorRow[x] = row[x] | 0xFF000000u;
            alphaRow[x] = ToQRgb(AlphaGrey(qAlpha(row[x])));
        }
    }
    colors_.Assign(colors);
    alpha_.Assign(alpha);
}

QImage EditorPicture::ToImage() const
{
    QImage image(Width(), Height(), QImage::Format_ARGB32);
    const bool withAlpha = kind_ == PictureKind::TrueColor;
    for (int y = 0; y < Height(); ++y) {
        const auto* colorRow = reinterpret_cast<const QRgb*>(colors_.Image().constScanLine(y));
        const auto* alphaRow = reinterpret_cast<const QRgb*>(alpha_.Image().constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Width(); ++x) {
            // Red alone is read because the three channels of an alpha grey are equal.
            const int alpha = withAlpha ? qRed(alphaRow[x]) : 255;
            // The colour's unused top byte is masked off first; otherwise its bits would mix with
            // the alpha put there.
            row[x] = (colorRow[x] & 0xFFFFFFu) | (QRgb(alpha) << 24);
        }
    }
    return image;
}

bool EditorPicture::SamePixels(const EditorPicture& other) const
{
    // The kind is not compared either: a palette picture equals a fully opaque true-colour one
    // with the same colours.
    return SamePicture(colors_, other.colors_) && SamePicture(alpha_, other.alpha_);
}

void EditorPicture::TurnQuarter()
{
    turnQuarter(colors_);
    turnQuarter(alpha_);
}

QString EditorPicture::Facts() const
{
    const QString size = QStringLiteral("%1\u00D7%2").arg(Width()).arg(Height());
    QString kind;
    switch (Depth()) {
    case 32:
        kind = QStringLiteral("32-bit");
        break;
    case 4:
        kind = QStringLiteral("16 colours");
        break;
    case 8:
        kind = QStringLiteral("256 colours");
        break;
    default:
        kind = QStringLiteral("palette");
        break;
    }
    return size + QStringLiteral(" \u00B7 ") + kind;
}

ViewPlacement PlaceView(int pictureWidth, int pictureHeight, int frameSide)
{
    // The 1 keeps the division below defined for an empty picture.
    const int larger = std::max({ pictureWidth, pictureHeight, 1 });
    // A 48 x 32 picture in a frame of 256 gets cells of 256 / 48 = 5, a size of 240 x 160 and the
    // origin (8, 48). A picture larger than the frame keeps cells of 1 and gets a negative origin.
    const int cell = std::max(frameSide / larger, 1);
    const QSize size(pictureWidth * cell, pictureHeight * cell);
    return { cell, QPoint((frameSide - size.width()) / 2, (frameSide - size.height()) / 2), size };
}

QPoint ViewPointFromPointer(const ViewPlacement& placement, QPointF pointer)
{
    const QPointF inView = pointer - QPointF(placement.origin);
    // A plain cast would round -0.5 up to 0 and put a pointer just left of the enlargement into
    // its first column; the floor gives -1.
    return QPoint(static_cast<int>(std::floor(inView.x())), static_cast<int>(std::floor(inView.y())));
}

void EnlargePictureIntoView(const TBitmap& picture, TBitmap& view)
{
    const int width = view.Width();
    const int height = view.Height();
    TBitmap enlarged(width, height);
    // Format and palette are set before the drawing, so the enlarged pixels are stored with the
    // picture's own colours.
    enlarged.SetPixelFormat(picture.PixelFormat());
    if (!picture.Palette().empty())
        enlarged.SetPalette(picture.Palette());
    enlarged.Canvas().StretchDraw(TRect { 0, 0, width, height }, picture);
    view.Assign(enlarged);
}

void ReduceViewIntoPicture(const TBitmap& view, TBitmap& picture)
{
    // The picture keeps its size, which decides how many view pixels go into each step of the
    // sampling.
    picture.Canvas().StretchDraw(TRect { 0, 0, picture.Width(), picture.Height() }, view);
}

bool SamePicture(const TBitmap& a, const TBitmap& b)
{
    // Both stores are RGB32, whose comparison leaves out the unused alpha byte.
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Image() == b.Image();
}

} // namespace emblo
