#pragma once

#include <QFont>

namespace emblo {

struct TFont;

// The font as the font dialog shows it: family, size in points and style.
QFont DialogFontOf(const TFont& font);

// The text tool's font after the dialog: the chosen name, size and style; the colour and
// character set, which the dialog does not offer, stay those of the previous font.
TFont FontFromDialog(const QFont& chosen, const TFont& previous);

} // namespace emblo
