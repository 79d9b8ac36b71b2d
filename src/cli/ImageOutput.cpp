#include "ImageOutput.h"

#include "icons/PictureFacts.h"

#include <optional>

namespace emblo {

namespace {

    struct Candidate {
        QImage picture;
        int side = 0; // the larger of width and height
        int bits = 0;
    };

    // Larger pictures first, then more colour depth.
    bool better(const Candidate& a, const Candidate& b)
    {
        return a.side != b.side ? a.side > b.side : a.bits > b.bits;
    }

    std::vector<Candidate> candidates(const TAdvancedIcon& icon)
    {
        std::vector<Candidate> list;
        const TIconImageList& images = icon.Images();
        for (uint16_t i = 0; i < images.Count(); ++i) {
            QImage picture = exportedPicture(*images.Get(i));
            if (picture.isNull())
                continue;
            const int side = std::max(picture.width(), picture.height());
            list.push_back({ std::move(picture), side, pictureFacts(*images.Get(i)).bits });
        }
        return list;
    }

} // namespace

QImage exportedPicture(const TIconImage& image)
{
    const IconHandle& handle = image.GetHandle();
    return handle.isNull() ? QImage() : handle.toImage();
}

QImage thumbnailOf(const TAdvancedIcon& icon, int size)
{
    std::optional<Candidate> fitting;
    std::optional<Candidate> smallestLarger;
    for (Candidate& candidate : candidates(icon)) {
        if (candidate.side <= size) {
            if (!fitting || better(candidate, *fitting))
                fitting = std::move(candidate);
        } else if (!smallestLarger || candidate.side < smallestLarger->side
            || (candidate.side == smallestLarger->side && candidate.bits > smallestLarger->bits)) {
            smallestLarger = std::move(candidate);
        }
    }
    if (fitting)
        return fitting->picture;
    if (!smallestLarger)
        return QImage();
    // Premultiplied alpha keeps transparent pixels' colours out of the blend.
    return smallestLarger->picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace emblo
