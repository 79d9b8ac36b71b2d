#include "BestPicture.h"

#include "ImageOutput.h"

#include <limits>

namespace emblo {

QImage bestPictureOf(
    const TAdvancedIcon& icon, std::optional<int> size, DecodeBudget& budget, const QString& path)
{
    // A thumbnail larger than every picture is the largest picture as it is.
    return thumbnailOf(icon, size.value_or(std::numeric_limits<int>::max()), budget, path);
}

} // namespace emblo
