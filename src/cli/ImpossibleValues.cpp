#include "ImpossibleValues.h"

#include "platform/PictureHeader.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace emblo {

namespace {

    bool isBitmapDepth(int bits)
    {
        constexpr std::array<int, 7> depths = { 1, 2, 4, 8, 16, 24, 32 };
        return std::find(depths.begin(), depths.end(), bits) != depths.end();
    }

    // Channels times bits per channel of every PNG colour type.
    bool isPngDepth(int bits)
    {
        constexpr std::array<int, 9> depths = { 1, 2, 4, 8, 16, 24, 32, 48, 64 };
        return std::find(depths.begin(), depths.end(), bits) != depths.end();
    }

} // namespace

ImpossibleValues impossibleValues(const PictureFacts& facts, qint64 pictureBytes)
{
    ImpossibleValues result;
    if (!facts.fromHeader)
        return result; // the directory entry's values stand in; nothing more to go on
    if (facts.png) {
        result.bits = !isPngDepth(facts.bits);
        return result;
    }
    result.bits = !isBitmapDepth(facts.bits);
    // A compressed PNG may describe any size; a bitmap's rows are all there.
    const uint64_t bits = result.bits ? 1 : uint64_t(facts.bits);
    const uint64_t rowBytes = dibRowBytes(uint64_t(facts.width), bits);
    result.size = rowBytes * uint64_t(facts.height) > uint64_t(std::max<qint64>(pictureBytes, 0));
    return result;
}

} // namespace emblo
