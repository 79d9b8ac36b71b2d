#pragma once

#include "icons/IconImage.h"

namespace emblo {

// What an icon picture really is, read from its own header: directory entries
// often lie about the size (0 for 256, or a size the bitmap does not have).
struct PictureFacts {
    int width = 0;
    int height = 0;
    int bits = 0; // bits per pixel of the picture itself
    int colors = 0; // palette entries; 0 for pictures without a palette
    bool png = false;
    bool fromHeader = false; // false: the header did not read, the entry's values stand in
};

PictureFacts pictureFacts(const TIconImage& image);

} // namespace emblo
