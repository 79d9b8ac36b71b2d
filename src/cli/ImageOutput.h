#pragma once

#include "icons/AdvancedIcon.h"

#include <QImage>

namespace emblo {

// The decoded picture of an image with its transparency; a null image when the
// picture's bytes do not decode.
QImage exportedPicture(const TIconImage& image);

// The thumbnail of an icon: its smallest picture at least size pixels on its longer
// side, scaled down smoothly to fit size x size; an icon without one gives its largest
// picture as it is. Null when no image of the icon decodes.
QImage thumbnailOf(const TAdvancedIcon& icon, int size);

} // namespace emblo
