#include "editor/ImageMoves.h"

#include "editor/EditorPicture.h"
#include "shared/Bitmap.h"

#include <vector>

namespace emblo {

namespace {

    // What one move does: which line leaves, where the rest goes, where the line comes back.
    struct MovePlan {
        bool column; // a column moves across (left, right) or a row (up, down)
        int savedLine; // index of the row or column pushed out
        int restoredLine; // index where it comes back in
        TRect dest;
        TRect source;
    };

    MovePlan planFor(MoveDirection direction, int w, int h)
    {
        switch (direction) {
        case MoveDirection::Up:
            return { false, 0, h - 1, { 0, 0, w, h - 1 }, { 0, 1, w, h } };
        case MoveDirection::Down:
            return { false, h - 1, 0, { 0, 1, w, h }, { 0, 0, w, h - 1 } };
        case MoveDirection::Left:
            return { true, 0, w - 1, { 0, 0, w - 1, h }, { 1, 0, w, h } };
        case MoveDirection::Right:
            break;
        }
        return { true, w - 1, 0, { 1, 0, w, h }, { 0, 0, w - 1, h } };
    }

    std::vector<TColor> readLine(const TCanvas& canvas, bool column, int index, int length)
    {
        std::vector<TColor> line(static_cast<size_t>(length));
        for (int k = 0; k < length; ++k)
            line[static_cast<size_t>(k)] = column ? canvas.Pixel(index, k) : canvas.Pixel(k, index);
        return line;
    }

    void writeLine(TCanvas& canvas, bool column, int index, const std::vector<TColor>& line)
    {
        for (int k = 0; k < int(line.size()); ++k) {
            if (column)
                canvas.SetPixel(index, k, line[static_cast<size_t>(k)]);
            else
                canvas.SetPixel(k, index, line[static_cast<size_t>(k)]);
        }
    }

} // namespace

void MovePicture(TBitmap& picture, MoveDirection direction)
{
    if (picture.Empty())
        return;
    const MovePlan plan = planFor(direction, picture.Width(), picture.Height());
    TCanvas& canvas = picture.Canvas();
    const int length = plan.column ? picture.Height() : picture.Width();
    const std::vector<TColor> saved = readLine(canvas, plan.column, plan.savedLine, length);
    canvas.CopyRect(plan.dest, canvas, plan.source);
    writeLine(canvas, plan.column, plan.restoredLine, saved);
}

void RestoreFromUndo(TBitmap& view, const TBitmap& undo, TBitmap& picture)
{
    if (undo.Empty())
        return;
    view.Assign(undo);
    ReduceViewIntoPicture(view, picture);
}

} // namespace emblo
