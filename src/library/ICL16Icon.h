#pragma once

#include "icons/AdvancedIcon.h"
#include "platform/IconTypes.h"

namespace emblo {

// An icon read from a 16-bit module or .icl file, with its name: from the file's
// names area, or generated for its group ("TOOLS 001") where the file has none.
class TICL16Icon : public TAdvancedIcon {
public:
    QString Name;
};

// An image of a 16-bit library: the group entry's Info exactly as stored (no size
// rule) and the RT_ICON block as its picture, left in the file until used; alignment
// fill past Info.BytesInRes is not part of the picture.
class TICL16IconImage : public TIconImage {
public:
    TICL16IconImage(const TGroupIconDirEntry& entry, ByteRange block)
        : TIconImage(entry.Info, std::move(block))
    {
    }
};

} // namespace emblo
