#pragma once

#include "DecodeBudget.h"
#include "icons/AdvancedIcon.h"

#include <QImage>
#include <optional>

namespace emblo {

// The one picture of an icon that a launcher or a menu wants: with a size, the picture
// nearest it from above scaled down smoothly to fit size x size, or the largest as it is
// when none is that large (never scaled up); without one, the largest picture as it is.
// Among pictures of one size the one with the most colours. Null when no image decodes.
QImage bestPictureOf(
    const TAdvancedIcon& icon, std::optional<int> size, DecodeBudget& budget, const QString& path);

// The largest side extract --size takes.
constexpr int MaxBestPictureSize = 4096;

} // namespace emblo
