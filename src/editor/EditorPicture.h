#pragma once

#include "shared/Bitmap.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

namespace emblo {

// The two kinds of picture the editor holds. Palette: colours only, the bottom-left colour
// turns transparent when the icon is composed, 16 or 256 colours on save. True colour:
// 32 bits with an alpha channel that every tool, move, turn and undo keeps.
enum class PictureKind { Palette, TrueColor };

// The sides the editor takes.
constexpr int MinPictureSide = 1;
constexpr int MaxPictureSide = 256;

// The editor's picture: its colours, and for true colour its alpha as grey levels
// (red = green = blue = alpha), so that the bitmap operations that move, turn and enlarge
// colours do the same to alpha. A palette picture's alpha is all opaque and never used.
class EditorPicture {
public:
    EditorPicture(); // the white 32 x 32 palette picture
    EditorPicture(const EditorPicture& other);
    EditorPicture& operator=(const EditorPicture&) = delete; // Assign keeps canvas settings
    void Assign(const EditorPicture& other);

    TBitmap& Colors() { return colors_; }
    const TBitmap& Colors() const { return colors_; }
    TBitmap& Alpha() { return alpha_; }
    const TBitmap& Alpha() const { return alpha_; }
    PictureKind Kind() const { return kind_; }
    int Width() const { return colors_.Width(); }
    int Height() const { return colors_.Height(); }

    // The picture the editor's own commands know: 32 x 32, palette.
    bool Standard() const;
    // Bits per pixel it is stored at: 4 or 8 for a palette picture with a 4 or 8-bit
    // palette, 0 for one without (the icon's depth is then the user's choice), 32.
    int Depth() const;

    // A blank picture: white at the palette depth (4 or 8 bits, or 0 for no palette), or
    // fully transparent for true colour.
    void MakeBlank(int width, int height, PictureKind kind, int paletteBits);
    // A palette picture of these colours, keeping their pixel format and palette.
    void SetPaletteColors(const TBitmap& colors);
    // A true-colour picture of the image's pixels and alpha.
    void SetImage(const QImage& image);
    // Colours and alpha as ARGB32, not premultiplied (palette pictures fully opaque).
    QImage ToImage() const;

    // Same size, colours and alpha; formats and palettes are not looked at.
    bool SamePixels(const EditorPicture& other) const;

    // A quarter turn against the clock (as the Rotate button turns), width and height
    // swapped, pixels moved exactly.
    void TurnQuarter();

    // "48×48 · 32-bit", "16×16 · 16 colours".
    QString Facts() const;

private:
    TBitmap colors_;
    TBitmap alpha_;
    PictureKind kind_ = PictureKind::Palette;
};

// Where the enlarged picture lies in the square view frame: each picture pixel becomes a
// cell of `cell` x `cell` view pixels, the frame's side divided by the larger side, and
// the enlargement is centred.
struct ViewPlacement {
    int cell = 8;
    QPoint origin; // top-left of the enlargement in the frame
    QSize size; // the enlargement's size
};
ViewPlacement PlaceView(int pictureWidth, int pictureHeight, int frameSide = 256);

// The view pixel a pointer position in the frame stands for: the floor of the unrounded
// position, so every device pixel of a cell lands in that cell at any screen scaling (at
// 200 % the last device pixel of a cell is half a logical pixel before the next). The one
// place that maps the pointer to the view.
QPoint ViewPointFromPointer(const ViewPlacement& placement, QPointF pointer);

// The view is the picture enlarged by the cell size; the picture is taken back from the view by
// sampling one view pixel of every cell (the same place in every cell).

// Makes the view the exact enlargement of the picture, with the picture's pixel format and
// palette, at the view's current size. The view's canvas keeps its pen, brush and font.
void EnlargePictureIntoView(const TBitmap& picture, TBitmap& view);

// Re-takes the whole picture from the view.
void ReduceViewIntoPicture(const TBitmap& view, TBitmap& picture);

// The two pictures have the same size and every pixel the same colour; the pixel format
// and the palette are not looked at.
bool SamePicture(const TBitmap& a, const TBitmap& b);

// The grey level of an alpha value, as the alpha bitmaps store it, and back.
constexpr TColor AlphaGrey(int alpha)
{
    return RGB(alpha, alpha, alpha);
}
constexpr int AlphaOfGrey(TColor grey)
{
    return GetRValue(grey);
}

} // namespace emblo
