#pragma once

#include "editor/DrawingTools.h"

namespace emblo {

class TBitmap;

// In a true-colour picture the alpha view (grey levels, the alpha of each view pixel)
// follows the strokes on the colour view, drawn with the alpha of the pen and brush
// colours. Rubber bands only touch the colour view, so alpha stays as it was until the
// shape is put down. The caller sets the alpha view's pen and brush.

// While the stroke moves: freehand and block follow; lines and shapes wait for release.
void FollowMoveInAlpha(StrokeState& alphaStroke, TBitmap& alphaView, TBitmap& alphaPicture, int x, int y);

// Fills the 4-connected area of the view pixel's colour and alpha together with the brush
// colour and the alpha view's brush grey: an area that differs only in alpha fills as
// well. Nothing outside the view or with a clear brush; true when it filled.
bool FillTrueColorArea(TBitmap& view, TBitmap& alphaView, int x, int y);

} // namespace emblo
