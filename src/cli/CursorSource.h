#pragma once

#include "IconSource.h"
#include "library/CursorGroups.h"

#include <memory>

namespace emblo {

class ByteSource;

// A .cur file: one cursor named after the file, with each image's hotspot from its
// directory entry. Throws Exception with the reason when it cannot be read.
IconFile readCurFile(const QString& path, const std::shared_ptr<const ByteSource>& source);

// An animated cursor: each frame of its "fram" list (an icon or cursor file of its own)
// as one icon, named after the file and the frame's number from 1. Throws Exception when
// the RIFF structure is cut short or holds no frames list; a frame that cannot be read
// is left out and noted in problems.
IconFile readAniFile(const QString& path, const std::shared_ptr<const ByteSource>& source);

// The .cur file of a cursor: an .ico file's layout with ImageType 2 and each entry's
// Planes and BitCount holding its hotspot. Throws as TIconImage::Data() does.
QByteArray curFileBytes(const TAdvancedIcon& cursor, const std::vector<QPoint>& hotspots);

} // namespace emblo
