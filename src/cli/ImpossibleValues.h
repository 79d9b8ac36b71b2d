#pragma once

#include "icons/PictureFacts.h"

namespace emblo {

// Which values a picture's header claims that no picture of its bytes can have: a
// depth no bitmap or PNG has, or a bitmap whose colour rows alone need more bytes
// than the picture holds (16 x 1073741824 in a few hundred bytes). list marks them
// instead of printing them as if they were true.
struct ImpossibleValues {
    bool size = false;
    bool bits = false;
    bool any() const { return size || bits; }
};

ImpossibleValues impossibleValues(const PictureFacts& facts, qint64 pictureBytes);

} // namespace emblo
