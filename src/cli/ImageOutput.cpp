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

    // For a thumbnail of the size: a picture at least that large beats a smaller one, as
    // scaling down keeps detail that scaling up cannot make. Among those large enough the
    // smallest wins, among the others the largest; then more colour depth.
    bool better(const Candidate& a, const Candidate& b, int size)
    {
        const bool aCovers = a.side >= size;
        if (aCovers != (b.side >= size))
            return aCovers;
        if (a.side != b.side)
            return aCovers ? a.side < b.side : a.side > b.side;
        return a.bits > b.bits;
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
    std::optional<Candidate> chosen;
    for (Candidate& candidate : candidates(icon)) {
        if (!chosen || better(candidate, *chosen, size))
            chosen = std::move(candidate);
    }
    if (!chosen)
        return QImage();
    if (chosen->side <= size)
        return chosen->picture;
    // Premultiplied alpha keeps transparent pixels' colours out of the blend.
    return chosen->picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace emblo
