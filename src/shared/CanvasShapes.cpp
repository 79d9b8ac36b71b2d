/*
 * Draws lines, rectangles, ellipses and rounded rectangles. A shape is first painted into a
 * ShapeMask with two marker colours, one for the pen and one for the brush, and mask.apply then
 * carries it to the bitmap with the real colours and the pen mode. Closed shapes go through
 * frameOf and drawShape, while lines start at PenPos and go through drawLineSegment.
 */
#include "shared/Bitmap.h"
#include "shared/ShapeMask.h"

#include <QPainterPath>
#include <algorithm>

namespace emblo {

namespace {

    int penWidth(const TPen& pen)
    {
        return std::max(pen.Width, 1);
    }

    // Paints with the marker colour and not with pen.Color, which mask.apply receives separately.
    QPen maskPen(const TPen& pen)
    {
        QPen result { QColor::fromRgb(ShapeMask::kPen) };
        result.setWidth(penWidth(pen));
        result.setCapStyle(Qt::RoundCap);
        result.setJoinStyle(Qt::RoundJoin);
        return result;
    }

    // Corners in any order; the frame runs through the centres of the outermost pixels, so the
    // right and bottom edges themselves stay outside.
    std::optional<QRectF> frameOf(int x1, int y1, int x2, int y2)
    {
        const int left = std::min(x1, x2), right = std::max(x1, x2);
        const int top = std::min(y1, y2), bottom = std::max(y1, y2);
        if (right == left || bottom == top)
            return std::nullopt;
        // Corners 2 and 7 give a frame from 2.5 to 6.5, the centres of pixels 2 and 6.
        return QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    }

} // namespace

void TCanvas::MoveTo(int x, int y)
{
    PenPos = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    drawLineSegment(PenPos, to);
    // PenPos moves on even if nothing was drawn, so a path that leaves the bitmap continues from
    // the right point.
    PenPos = to;
}

void TCanvas::drawLineSegment(QPoint from, QPoint to)
{
    if (from == to)
        return;
    // A margin of the full pen width leaves room for the half stroke and the round ends on every
    // side.
    const int width = penWidth(Pen);
    ShapeMask mask(Bitmap(), QRect(from, to).normalized().adjusted(-width, -width, width, width));
    if (mask.empty())
        return;
    mask.painter().setPen(maskPen(Pen));
    // The half-pixel shift moves the integer points to pixel centres, as in frameOf.
    mask.painter().drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    // A thin line stops before its end point, so joined segments touch each pixel once.
    if (width == 1)
        mask.clear(to);
    mask.apply(Bitmap(), Pen.Color, Brush.Color, Pen.Mode);
}

void TCanvas::drawShape(const QPainterPath& path)
{
    const int width = penWidth(Pen);
    ShapeMask mask(Bitmap(), path.boundingRect().toAlignedRect().adjusted(-width, -width, width, width));
    if (mask.empty())
        return;
    QPainter& painter = mask.painter();
    // The fill has to precede the stroke, so that the pen mark wins where the two overlap.
    if (Brush.Style == TBrushStyle::Solid)
        painter.fillPath(path, QColor::fromRgb(ShapeMask::kBrush));
    painter.strokePath(path, maskPen(Pen));
    mask.apply(Bitmap(), Pen.Color, Brush.Color, Pen.Mode);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (const auto frame = frameOf(x1, y1, x2, y2)) {
        QPainterPath path;
        path.addRect(*frame);
        drawShape(path);
    }
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (const auto frame = frameOf(x1, y1, x2, y2)) {
        QPainterPath path;
        path.addEllipse(*frame);
        drawShape(path);
    }
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight)
{
    if (const auto frame = frameOf(x1, y1, x2, y2)) {
        QPainterPath path;
        // Qt takes radii, so the ellipse size is halved; a size of 10 or -10 gives 5.
        path.addRoundedRect(*frame, std::abs(cornerWidth) / 2.0, std::abs(cornerHeight) / 2.0);
        drawShape(path);
    }
}

} // namespace emblo
