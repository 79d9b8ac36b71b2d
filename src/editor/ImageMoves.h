#pragma once

namespace emblo {

class TBitmap;

enum class MoveDirection { Up, Down, Left, Right };

// Shifts the whole picture by one pixel; the row or column pushed out comes back in at
// the opposite edge.
void MovePicture(TBitmap& picture, MoveDirection direction);

// One-level undo: the view takes over the undo copy (pixels, size and format, its own
// canvas settings kept) and the picture is re-taken from it. An empty undo copy (no
// press yet) changes nothing.
void RestoreFromUndo(TBitmap& view, const TBitmap& undo, TBitmap& picture);

} // namespace emblo
