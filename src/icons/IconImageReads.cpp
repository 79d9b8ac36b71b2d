#include "IconImage.h"

#include "platform/RangeReads.h"
#include "platform/Streams.h"

#include <unordered_map>

namespace emblo {

namespace {

    // The images of one source and the ranges asked of it for them, in the images' order.
    struct SourceReads {
        std::vector<size_t> images;
        std::vector<RangeRequest> ranges;
    };

} // namespace

std::vector<QByteArray> TIconImage::DataOf(std::span<const TIconImage* const> images)
{
    // Grouped by source so that each file's pictures are read together; those too large
    // to hold are left out here and refused below, in their turn.
    std::unordered_map<const ByteSource*, SourceReads> bySource;
    for (size_t i = 0; i < images.size(); ++i) {
        const ByteRange& place = images[i]->place_;
        if (place.source && place.size <= MaxWholeFileBytes) {
            SourceReads& reads = bySource[place.source.get()];
            reads.images.push_back(i);
            reads.ranges.push_back({ place.offset, place.size });
        }
    }
    std::vector<std::optional<QByteArray>> read(images.size());
    for (auto& [source, reads] : bySource) {
        std::vector<std::optional<QByteArray>> bytes = readRanges(*source, reads.ranges);
        for (size_t k = 0; k < reads.images.size(); ++k)
            read[reads.images[k]] = std::move(bytes[k]);
    }
    std::vector<QByteArray> data;
    data.reserve(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const TIconImage& image = *images[i];
        if (!image.place_.source)
            data.push_back(image.data_);
        else if (image.place_.size > MaxWholeFileBytes)
            image.ThrowTooLarge();
        else if (!read[i])
            image.ThrowCannotRead();
        else
            data.push_back(std::move(*read[i]));
    }
    return data;
}

} // namespace emblo
