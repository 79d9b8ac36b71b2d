#pragma once

namespace emblo {

struct FontChoice;
struct TFont;

// The font as the font dialog shows it: the family that text in it is drawn with (the
// dialog lists installed families, and "arial" may be drawn with "Liberation Sans"), its
// size in points, style and colour.
FontChoice DialogFontOf(const TFont& font);

// The text tool's font after the dialog was offered `offered` and gave `chosen`. What the
// user left as offered stays as it was, the name as asked included, so OK without a change
// keeps the font exactly; the rest is taken from the choice. The character set, which the
// dialog does not offer, stays that of the previous font.
TFont FontFromDialog(const FontChoice& chosen, const FontChoice& offered, const TFont& previous);

} // namespace emblo
