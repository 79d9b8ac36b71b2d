#pragma once

#include <QImage>
#include <memory>
#include <set>
#include <vector>

namespace emblo {

class SvgDrawing;

// The masters an icon set is made from: square pictures (PNG artwork, perhaps hand-drawn
// small sizes) and SVG drawings. Each size comes from the best master for it: a picture
// of exactly that size as it is, else the first drawing rendered at that size from the
// vector, else the largest picture scaled down smoothly (the most detail to scale from).
// Nothing is scaled up.
class MasterPictures {
public:
    // Pictures of the sides in `kept` (and every side up to 256, which a plain icon takes
    // as an image of its own) are all held; of the others only the largest, the source
    // of the sizes to scale. So forty 4096-pixel inputs cost one, not forty.
    explicit MasterPictures(std::set<int> kept = {});
    ~MasterPictures();
    MasterPictures(MasterPictures&&) noexcept;
    MasterPictures& operator=(MasterPictures&&) noexcept;

    void addPicture(QImage picture);
    void addDrawing(std::shared_ptr<const SvgDrawing> drawing);

    // The picture for side x side (ARGB32). Throws Exception when no master can give it:
    // no drawing, and every picture smaller.
    QImage at(int side) const;
    bool canMake(int side) const;

    // The side of the largest picture; 0 when there are only drawings.
    int largestPicture() const;
    // The first drawing given, or null.
    const SvgDrawing* drawing() const;

    // The pictures of at most 256 pixels in the order given: a plain icon's own images.
    std::vector<QImage> iconSizedPictures() const;

private:
    const QImage* exact(int side) const;
    const QImage* largest() const;

    std::set<int> kept_;
    std::vector<QImage> pictures_; // held sides, in the order given
    QImage largestOther_;
    std::vector<std::shared_ptr<const SvgDrawing>> drawings_;
};

} // namespace emblo
