#pragma once

#include "icons/AdvancedIcon.h"

#include <QImage>

namespace emblo {

// The decoded picture of an image with its transparency; a null image when the
// picture's bytes do not decode.
QImage exportedPicture(const TIconImage& image);

// The thumbnail of an icon: its largest picture that fits into size x size, or
// else its smallest picture scaled down smoothly to fit. Null when no image of the
// icon decodes.
QImage thumbnailOf(const TAdvancedIcon& icon, int size);

} // namespace emblo
