#pragma once

#include "DecodeBudget.h"
#include "icons/AdvancedIcon.h"

#include <QImage>

namespace emblo {

// The thumbnail of an icon: its smallest picture at least size pixels on its longer
// side, scaled down smoothly to fit size x size; an icon without one gives its largest
// picture as it is. The pictures are ranked by what their headers say, and only the one
// shown is decoded (the next in line when one does not decode), through the budget;
// path names the file in its message. Null when no image of the icon decodes.
QImage thumbnailOf(const TAdvancedIcon& icon, int size, DecodeBudget& budget, const QString& path);

} // namespace emblo
