/*
 * Draws the strokes of the editor's tools on the enlarged view and takes the small picture back
 * from it. PressStroke saves the undo copy and starts the stroke, MoveStroke draws while it lasts,
 * and ReleaseStroke puts down the final form. StrokeState carries the start and last points
 * between the calls.
 */
#include "editor/DrawingTools.h"
#include "editor/EditorPicture.h"

#include "shared/Bitmap.h"

namespace emblo {

namespace {

    // A view 256 wide over a picture 32 wide gives cells of 8. Only the widths are used, so cells
    // are taken as square.
    int cellSizeOf(const TBitmap& view, const TBitmap& picture)
    {
        // The picture is never empty in the editor; a zero width would only divide by zero.
        return picture.Width() > 0 ? view.Width() / picture.Width() : 1;
    }

    bool isShapeTool(const QString& tool)
    {
        return tool == ToolName::Rectangle || tool == ToolName::RoundRect || tool == ToolName::Ellipse;
    }

    // Rectangle, rounded rectangle or ellipse spanned by the two points.
    void drawShape(TCanvas& canvas, const QString& tool, int x1, int y1, int x2, int y2)
    {
        if (tool == ToolName::Rectangle)
            canvas.Rectangle(x1, y1, x2, y2);
        else if (tool == ToolName::RoundRect)
            canvas.RoundRect(x1, y1, x2, y2, 10, 10);
        else if (tool == ToolName::Ellipse)
            canvas.Ellipse(x1, y1, x2, y2);
    }

    void drawLine(TCanvas& canvas, int x1, int y1, int x2, int y2)
    {
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
    }

    // The rubber band: not-xor removes the previous outline by drawing it again, then
    // draws the new one.
    void dragRubberBand(StrokeState& stroke, TCanvas& canvas, int x, int y)
    {
        // PressStroke sets the last point to the start, so the first move only undoes an outline
        // of no extent.
        canvas.Pen.Mode = TPenMode::NotXor;
        if (stroke.Tool == ToolName::Line) {
            drawLine(canvas, stroke.StartX, stroke.StartY, stroke.LastX, stroke.LastY);
            drawLine(canvas, stroke.StartX, stroke.StartY, x, y);
        } else {
            drawShape(canvas, stroke.Tool, stroke.StartX, stroke.StartY, stroke.LastX, stroke.LastY);
            drawShape(canvas, stroke.Tool, stroke.StartX, stroke.StartY, x, y);
        }
        // Stored after both drawings: the next move must repeat exactly this outline to remove it.
        stroke.LastX = x;
        stroke.LastY = y;
    }

    void floodFillAt(TCanvas& canvas, int x, int y)
    {
        // The colour under the point is the one to replace: Surface fills the connected area that
        // has it.
        const TColor target = canvas.Pixel(x, y);
        if (target != clNone) // outside the view there is nothing to fill
            canvas.FloodFill(x, y, target, TFillStyle::Surface);
    }

    // Freehand has no branch because its moves have already drawn everything. Text and flood fill
    // act only here, at the release point, wherever the press was.
    void finishStroke(
        const StrokeState& stroke, TBitmap& view, TBitmap& picture, const QString& caption, int x, int y)
    {
        TCanvas& canvas = view.Canvas();
        if (stroke.Tool == ToolName::Line) {
            canvas.Pen.Mode = TPenMode::Copy;
            drawLine(canvas, stroke.StartX, stroke.StartY, x, y);
        } else if (stroke.Tool == ToolName::Block) {
            FillCellAt(view, cellSizeOf(view, picture), x, y);
        } else if (stroke.Tool == ToolName::Text) {
            StampText(view, caption, x, y);
        } else if (isShapeTool(stroke.Tool)) {
            // Drawn over the last rubber band, which it covers when released where last moved.
            canvas.Pen.Mode = TPenMode::Copy;
            drawShape(canvas, stroke.Tool, stroke.StartX, stroke.StartY, x, y);
        } else if (stroke.Tool == ToolName::FloodFill) {
            floodFillAt(canvas, x, y);
        }
    }

} // namespace

void PressStroke(StrokeState& stroke, TBitmap& view, TBitmap& undo, int x, int y)
{
    // Copied before the stroke changes a pixel, so undo holds the view as it was at the press.
    undo.Assign(view);
    stroke.StartX = stroke.LastX = x;
    stroke.StartY = stroke.LastY = y;
    // The first freehand LineTo starts from here.
    view.Canvas().MoveTo(x, y);
    stroke.Drawing = true;
}

void MoveStroke(StrokeState& stroke, TBitmap& view, TBitmap& picture, int x, int y)
{
    // Pointer moves without a press draw nothing and leave the picture alone.
    if (!stroke.Drawing)
        return;
    TCanvas& canvas = view.Canvas();
    if (stroke.Tool == ToolName::Line || isShapeTool(stroke.Tool)) {
        dragRubberBand(stroke, canvas, x, y);
    } else if (stroke.Tool == ToolName::Freehand) {
        canvas.Pen.Mode = TPenMode::Copy;
        // LineTo leaves the pen at its end point, so each segment joins on to the one before.
        canvas.LineTo(x, y);
    } else if (stroke.Tool == ToolName::Block) {
        FillCellAt(view, cellSizeOf(view, picture), x, y);
    }
    // Runs for every tool, so the picture also shows the current rubber band during a drag.
    ReduceViewIntoPicture(view, picture);
}

void ReleaseStroke(
    StrokeState& stroke, TBitmap& view, TBitmap& picture, const QString& textCaption, int x, int y)
{
    if (stroke.Drawing)
        finishStroke(stroke, view, picture, textCaption, x, y);
    stroke.Drawing = false;
    // A rubber band leaves the pen in not-xor mode, which would spoil whatever is drawn next.
    view.Canvas().Pen.Mode = TPenMode::Copy;
    ReduceViewIntoPicture(view, picture);
}

// With cells of 8, the point (21, 10) gives left 16 and top 8, so the cell from (16, 8) to (24,
// 16) is filled.
void FillCellAt(TBitmap& view, int cellSize, int x, int y)
{
    // Integer division truncates toward zero: x from -7 to -1 lands in cell 0.
    const int left = (x / cellSize) * cellSize;
    const int top = (y / cellSize) * cellSize;
    view.Canvas().FillRect(TRect { left, top, left + cellSize, top + cellSize });
}

void StampText(TBitmap& view, const QString& caption, int x, int y)
{
    TCanvas& canvas = view.Canvas();
    // The clear style keeps TextOut from painting a background. The old style is put back because
    // later fills use the same brush.
    const TBrushStyle remembered = canvas.Brush.Style;
    canvas.Brush.Style = TBrushStyle::Clear;
    const int height = canvas.TextHeight(caption);
    const int width = canvas.TextWidth(caption);
    // A caption 70 wide and 20 high stamped at (100, 50) starts at (90, 46).
    canvas.TextOut(x - width / 7, y - height / 5, caption);
    canvas.Brush.Style = remembered;
}

} // namespace emblo
