#pragma once

#include <QString>

namespace emblo {

class TBitmap;

// The state of one stroke on the view, from a press to the next release. Coordinates
// are view pixels as the pointer delivers them, also outside the view.
struct StrokeState {
    QString Tool = QStringLiteral("freehand");
    bool Drawing = false;
    int StartX = 0;
    int StartY = 0;
    int LastX = 0;
    int LastY = 0;
};

// The eight tool names, as the tool buttons set them.
namespace ToolName {
    inline const QString Line = QStringLiteral("line");
    inline const QString Freehand = QStringLiteral("freehand");
    inline const QString Ellipse = QStringLiteral("ellipse");
    inline const QString Rectangle = QStringLiteral("rectangle");
    inline const QString RoundRect = QStringLiteral("roundrect");
    inline const QString FloodFill = QStringLiteral("floodfill");
    inline const QString Block = QStringLiteral("block");
    inline const QString Text = QStringLiteral("text");
} // namespace ToolName

// Press: the undo copy becomes a copy of the view, the stroke starts at (x, y) and the
// view's pen moves there. Nothing is drawn.
void PressStroke(StrokeState& stroke, TBitmap& view, TBitmap& undo, int x, int y);

// Move: while a stroke is under way, draws the tool's rubber band, segment or cell and
// re-takes the picture from the view. The icon is not composed here.
void MoveStroke(StrokeState& stroke, TBitmap& view, TBitmap& picture, int x, int y);

// Release: ends the stroke with the tool's final shape, fill, cell or text, then (also
// when no stroke was under way) puts the pen back to copy mode and re-takes the picture.
// The caller composes the icon afterwards.
void ReleaseStroke(
    StrokeState& stroke, TBitmap& view, TBitmap& picture, const QString& textCaption, int x, int y);

// Fills the view cell that holds (x, y) with the view's brush; the cell index is the
// coordinate divided by the cell size, truncated toward zero.
void FillCellAt(TBitmap& view, int cellSize, int x, int y);

// Stamps the caption in the view's font, its top-left corner a seventh of its width left
// of and a fifth of its height above (x, y), without a background.
void StampText(TBitmap& view, const QString& caption, int x, int y);

} // namespace emblo
