#pragma once

#include <QStringList>

namespace emblo {

// The texts with an Alt key each: a text that has one ("&Save") keeps it; the others get
// one on the first letter or digit no other text has taken, word starts first, so
// "Discard" becomes "&Discard" beside "&Save". A text whose letters are all taken stays
// without one. "&&" is a literal ampersand, not a mark.
QStringList withMnemonics(const QStringList& texts);

} // namespace emblo
