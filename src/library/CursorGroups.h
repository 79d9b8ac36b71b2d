#pragma once

#include "icons/AdvancedIcon.h"
#include "platform/ByteSource.h"
#include "platform/ResourceModule.h"

#include <QPoint>
#include <QStringList>
#include <memory>
#include <vector>

namespace emblo {

// One RT_GROUP_CURSOR resource of a module in one language: its images, whose pictures
// stay in the module, and each image's hotspot, which the RT_CURSOR resource holds in its
// first four bytes before the picture.
struct CursorGroup {
    QString name;
    quint32 language = 0;
    std::unique_ptr<TAdvancedIcon> cursor;
    std::vector<QPoint> hotspots;
};

// How a module's resources differ where it matters to its cursors.
struct CursorGroupRules {
    // The resources' lengths may count fill after the picture (16-bit modules round them
    // up to their alignment unit), so a picture ends where its group entry's size says.
    bool entrySizeEndsPicture = false;
};

// The cursor groups in the module's directory order, each language apart. A cursor
// directory has an icon group's layout (its entries' first four bytes hold the size as two
// 16-bit words, which the pictures' own headers state anyway). A group that is cut short
// or names an absent or too short cursor resource is left out and described in problems.
std::vector<CursorGroup> readCursorGroups(
    const ResourceModule& module, QStringList& problems, const CursorGroupRules& rules = {});

// Whether the source starts as an animated cursor (.ani) does: a RIFF form of type ACON.
bool isAnimatedCursorFile(const ByteSource& source);

} // namespace emblo
