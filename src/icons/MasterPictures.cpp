/*
 * Sorts added pictures into two stores and answers size requests from them. Icon-sized and kept
 * sides go to pictures_, while other sides compete for the single slot largestOther_, so a lookup
 * has to check both. at() and canMake() test the same three sources in the same order and must be
 * changed together. exact() and largest() return pointers into these members, which a later
 * addPicture() can invalidate.
 */
#include "icons/MasterPictures.h"

#include "icons/IconFromPictures.h"
#include "platform/Exception.h"
#include "platform/SvgDrawing.h"
#include "shared/IconDib.h"

namespace emblo {

MasterPictures::MasterPictures(std::set<int> kept)
    : kept_(std::move(kept))
{
}

MasterPictures::~MasterPictures() = default;
MasterPictures::MasterPictures(MasterPictures&&) noexcept = default;
MasterPictures& MasterPictures::operator=(MasterPictures&&) noexcept = default;

// Sorted by width alone. With 512 as the one kept side, adding 300, 512 and 1024 puts 512 in
// pictures_, while 1024 pushes 300 out of largestOther_; an 800 added afterwards is dropped.
void MasterPictures::addPicture(QImage picture)
{
    const int side = picture.width();
    if (side <= PngImageSide || kept_.count(side) > 0)
        pictures_.push_back(std::move(picture));
    else if (side > largestOther_.width())
        largestOther_ = std::move(picture);
}

void MasterPictures::addDrawing(std::shared_ptr<const SvgDrawing> drawing)
{
    drawings_.push_back(std::move(drawing));
}

const QImage* MasterPictures::exact(int side) const
{
    for (const QImage& picture : pictures_)
        if (picture.width() == side)
            return &picture;
    return largestOther_.width() == side ? &largestOther_ : nullptr;
}

const QImage* MasterPictures::largest() const
{
    // The first of the largest, as the plain icon has always taken it.
    const QImage* best = largestOther_.isNull() ? nullptr : &largestOther_;
    for (const QImage& picture : pictures_)
        if (best == nullptr || picture.width() > best->width())
            best = &picture;
    return best;
}

bool MasterPictures::canMake(int side) const
{
    return exact(side) != nullptr || !drawings_.empty() || largestPicture() > side;
}

QImage MasterPictures::at(int side) const
{
    if (const QImage* picture = exact(side))
        return picture->convertToFormat(QImage::Format_ARGB32);
    if (!drawings_.empty())
        return drawings_.front()->render(side);
    // For a side of 0 or more, passing this test means some picture is held, so largest() is not
    // null.
    if (largestPicture() > side)
        return ScaledPicture(*largest(), side);
    throw Exception(
        QStringLiteral("A %1x%1 image was asked for, but the largest picture is %2x%2 pixels; sizes "
                       "are only made by scaling down.")
            .arg(side)
            .arg(largestPicture()));
}

int MasterPictures::largestPicture() const
{
    int largest = largestOther_.width();
    for (const QImage& picture : pictures_)
        largest = std::max(largest, picture.width());
    return largest;
}

const SvgDrawing* MasterPictures::drawing() const
{
    return drawings_.empty() ? nullptr : drawings_.front().get();
}

std::vector<QImage> MasterPictures::iconSizedPictures() const
{
    std::vector<QImage> own;
    // Filtered again because pictures_ also holds kept sides above the icon limit, such as 512.
    for (const QImage& picture : pictures_)
        if (picture.width() <= PngImageSide)
            own.push_back(picture);
    return own;
}

} // namespace emblo
