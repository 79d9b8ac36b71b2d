#include "ImageOutput.h"

#include "icons/PictureFacts.h"

#include <algorithm>
#include <vector>

namespace emblo {

namespace {

    struct Candidate {
        const TIconImage* image = nullptr;
        int side = 0; // the larger of width and height, as the picture's header states them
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

    std::vector<Candidate> rankedCandidates(const TAdvancedIcon& icon, int size)
    {
        std::vector<Candidate> list;
        const TIconImageList& images = icon.Images();
        for (uint16_t i = 0; i < images.Count(); ++i) {
            const PictureFacts facts = pictureFacts(*images.Get(i));
            list.push_back({ images.Get(i), std::max(facts.width, facts.height), facts.bits });
        }
        std::stable_sort(
            list.begin(), list.end(), [size](const Candidate& a, const Candidate& b) { return better(a, b, size); });
        return list;
    }

} // namespace

QImage thumbnailOf(const TAdvancedIcon& icon, int size, DecodeBudget& budget, const QString& path)
{
    for (const Candidate& candidate : rankedCandidates(icon, size)) {
        const QImage picture = budget.decode(*candidate.image, path);
        if (picture.isNull())
            continue;
        if (std::max(picture.width(), picture.height()) <= size)
            return picture;
        // Premultiplied alpha keeps transparent pixels' colours out of the blend.
        return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    }
    return QImage();
}

} // namespace emblo
