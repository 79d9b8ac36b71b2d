/*
 * Keeps the alpha view in step with the colour view in true-colour pictures. Strokes are passed on
 * to MoveStroke for the tools that draw as they move, and the fill works on both images at once,
 * pixel by pixel.
 */
#include "editor/AlphaStrokes.h"

#include "shared/Bitmap.h"

#include <vector>

namespace emblo {

void FollowMoveInAlpha(StrokeState& alphaStroke, TBitmap& alphaView, TBitmap& alphaPicture, int x, int y)
{
    if (alphaStroke.Tool == ToolName::Freehand || alphaStroke.Tool == ToolName::Block)
        MoveStroke(alphaStroke, alphaView, alphaPicture, x, y);
}

bool FillTrueColorArea(TBitmap& view, TBitmap& alphaView, int x, int y)
{
    const int width = view.Width();
    const int height = view.Height();
    // Both images are read at the same coordinates, so their sizes must agree.
    if (x < 0 || y < 0 || x >= width || y >= height || alphaView.Width() != width
        || alphaView.Height() != height || view.Canvas().Brush.Style == TBrushStyle::Clear)
        return false;
    QImage& colors = view.Image();
    QImage& alpha = alphaView.Image();
    const QRgb targetColor = colors.pixel(x, y);
    const QRgb targetAlpha = alpha.pixel(x, y);
    const QRgb fillColor = ToQRgb(view.MapColor(view.Canvas().Brush.Color));
    const QRgb fillAlpha = ToQRgb(alphaView.Canvas().Brush.Color);
    // Needed for the loop to end: filled pixels would still match the target and be queued again
    // without end.
    if (targetColor == fillColor && targetAlpha == fillAlpha)
        return true;
    std::vector<QPoint> pending { QPoint(x, y) };
    const auto inArea = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < width && py < height && colors.pixel(px, py) == targetColor
            && alpha.pixel(px, py) == targetAlpha;
    };
    while (!pending.empty()) {
        const QPoint at = pending.back();
        pending.pop_back();
        // Neighbours are queued unchecked, so a pixel may come up several times or lie outside;
        // once filled it no longer matches.
        if (!inArea(at.x(), at.y()))
            continue;
        colors.setPixel(at, fillColor);
        alpha.setPixel(at, fillAlpha);
        pending.insert(pending.end(),
            { QPoint(at.x() + 1, at.y()), QPoint(at.x() - 1, at.y()), QPoint(at.x(), at.y() + 1),
                QPoint(at.x(), at.y() - 1) });
    }
    view.Modified();
    alphaView.Modified();
    return true;
}

} // namespace emblo
