#pragma once

#include "platform/Colors.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace emblo {

class TBitmap;

// Device is the display's format: 24 bits per pixel here. Bit1 to Bit8 keep a palette;
// Bit15 (5-5-5) and Bit16 (5-6-5) are 16 bits a pixel with fewer bits a channel.
enum class TPixelFormat { Device, Bit1, Bit4, Bit8, Bit15, Bit16, Bit24, Bit32 };
// NotXor: pixel := NOT(colour XOR pixel), so drawing the same thing twice restores it.
enum class TPenMode { Copy, NotXor };
enum class TBrushStyle { Solid, Clear };
// Surface: fill the area of the given colour; Border: fill up to pixels of that colour.
enum class TFillStyle { Surface, Border };
// How Draw, StretchDraw and CopyRect put source pixels down.
enum class TCopyMode { SrcCopy, SrcInvert };

// A rectangle with right and bottom exclusive; corners need not be ordered.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1; // pixels; wide pens have round ends and joins
    TPenMode Mode = TPenMode::Copy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::Solid;
};

struct TFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Size = 8; // points, at 96 pixels per inch
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = clWindowText;
    int Charset = 1; // the default character set; kept for copies, not used to pick glyphs
    friend bool operator==(const TFont&, const TFont&) = default;
};

// Pixel size of a font's point size on our fixed 96 pixels per inch.
int FontPixelSize(int points);
// The Qt font that text is drawn with: not antialiased, so every pixel has the font colour.
QFont ToQFont(const TFont& font);

// The drawing surface of one TBitmap. Pen, brush and font are plain values that belong to
// the canvas and survive whatever happens to the bitmap's pixels (Assign, SetSize...).
// Every operation clips to the bitmap; in a palette format each drawn pixel becomes the
// nearest palette colour.
class TCanvas {
public:
    explicit TCanvas(TBitmap& owner)
        : owner_(&owner)
    {
    }
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;
    QPoint PenPos;
    TCopyMode CopyMode = TCopyMode::SrcCopy;

    TBitmap& Bitmap() { return *owner_; }
    const TBitmap& Bitmap() const { return *owner_; }

    // Lines: the end point is not drawn by a one-pixel pen; it becomes PenPos.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Shapes: corners in any order, right and bottom edge excluded; pen outline, brush inside.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);
    // cornerWidth x cornerHeight is the size of the ellipse that rounds each corner.
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);

    // Brush over Left <= x < Right, Top <= y < Bottom, always in copy mode.
    void FillRect(const TRect& r);
    // Surface: the 4-connected area of colour c holding (x, y); Border: the 4-connected area
    // holding (x, y) that is bounded by colour c. A clear brush paints nothing.
    void FloodFill(int x, int y, TColor c, TFillStyle style);

    // Text with its top-left corner at (x, y) in the font colour, on the brush unless clear.
    void TextOut(int x, int y, const QString& text);
    QSize TextExtent(const QString& text) const;
    int TextWidth(const QString& text) const { return TextExtent(text).width(); }
    int TextHeight(const QString& text) const { return TextExtent(text).height(); }

    // The source at its own size with CopyMode; if source.Transparent(), pixels of its
    // TransparentColor() are skipped.
    void Draw(int x, int y, const TBitmap& source);
    // Nearest neighbour, never blended: enlarging repeats pixels in blocks, reducing keeps
    // the top-left pixel of every cell. Honours CopyMode and the source's transparency.
    void StretchDraw(const TRect& dest, const TBitmap& source);
    // Copies (stretching like StretchDraw if the sizes differ) with CopyMode. Source and
    // destination may be the same canvas and overlap: the result is the plain shift.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);
    // Like CopyRect from a bitmap, but source pixels of exactly c become the brush colour.
    void BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect, TColor c);

    // clNone outside the bitmap; setting outside does nothing.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);

private:
    void drawLineSegment(QPoint from, QPoint to);
    void drawShape(const QPainterPath& path);
    void stretchFrom(const TRect& dest, const QImage& source, const TRect& sourceRect, TColor transparent,
        bool skipTransparent, TColor replaced, bool replace);

    TBitmap* owner_;
};

} // namespace emblo
