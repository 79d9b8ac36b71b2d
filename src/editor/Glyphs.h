#pragma once

#include <QIcon>

namespace emblo {

// The 16x16 pictures on the editor's speed buttons, drawn in code.
enum class Glyph {
    Clear,
    Preview,
    Pen1,
    Pen2,
    Pen3,
    SolidBrush,
    ClearBrush,
    Undo,
    Line,
    Freehand,
    Ellipse,
    Rectangle,
    RoundRect,
    FloodFill,
    Pixels,
    Text,
    MoveUp,
    MoveLeft,
    MoveRight,
    MoveDown,
    Rotate,
};

QIcon glyphIcon(Glyph glyph);

} // namespace emblo
