#pragma once

namespace emblo {

class TBitmap;

// 255 above 255, 0 below 0, the value otherwise.
int ClampToByte(int value);

// high above high, else low below low, else the value: the upper bound is tested first,
// so ClampInt(5, 10, 0) is 0.
int ClampInt(int value, int low, int high);

// Writes into dest the source turned by angle degrees (positive: clockwise on screen)
// about the point (centerX, centerY) of dest, the source centred in dest. Each channel
// is interpolated from the pixel at the rounded source position and its right and lower
// neighbours; destination pixels whose source position falls outside the source keep
// their content. Meant for 24-bit bitmaps; other formats are read and written by colour.
void RotateBitmap(const TBitmap& source, TBitmap& dest, int centerX, int centerY, double angle);

// Turns the view's picture about its centre; the view becomes a 24-bit bitmap and keeps
// its canvas settings. A quarter turn is an exact permutation of pixels.
void RotateView(TBitmap& view, double angle);

} // namespace emblo
