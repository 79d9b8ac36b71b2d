/*
 * Measures text and draws it on a canvas. TextExtent and TextOut both get their font from ToQFont,
 * so the measured size is also the size of the background box. TextOut marks box and glyphs in a
 * ShapeMask, and apply puts the real colours on the bitmap.
 */
#include "shared/Bitmap.h"
#include "shared/ShapeMask.h"

#include <QFontMetrics>
#include <cmath>

namespace emblo {

int FontPixelSize(int points)
{
    // A negative size is a height in pixels already.
    if (points < 0)
        return -points;
    // 8 points give 10.67, rounded to 11 pixels. The lower bound is needed because Qt does not
    // accept a pixel size of 0.
    return std::max(1, int(std::lround(points * 96.0 / 72.0)));
}

QFont ToQFont(const TFont& font)
{
    QFont result(font.Name);
    result.setPixelSize(FontPixelSize(font.Size));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    result.setStrikeOut(font.StrikeOut);
    result.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    return result;
}

QSize TCanvas::TextExtent(const QString& text) const
{
    const QFontMetrics metrics(ToQFont(Font));
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    const QSize extent = TextExtent(text);
    const QRect box(QPoint(x, y), extent);
    // Glyph parts may overhang the advance box (italics); let the mask reach a little further.
    const int overhang = extent.height() / 2;
    ShapeMask mask(Bitmap(), box.adjusted(-overhang, 0, overhang, 0));
    if (mask.empty())
        return;
    QPainter& painter = mask.painter();
    // The background covers the advance box, not the wider mask, and goes first so that the glyphs
    // lie on top.
    if (Brush.Style == TBrushStyle::Solid)
        painter.fillRect(box, QColor::fromRgb(ShapeMask::kBrush));
    painter.setFont(ToQFont(Font));
    painter.setPen(QColor::fromRgb(ShapeMask::kPen));
    const QFontMetrics metrics(painter.font());
    // drawText expects the baseline, so the ascent is added to the top edge.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    mask.apply(Bitmap(), Font.Color, Brush.Color, TPenMode::Copy);
}

} // namespace emblo
