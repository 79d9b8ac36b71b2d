#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace emblo {

class ByteSource;

// One range asked of a source: count bytes from offset.
struct RangeRequest {
    uint64_t offset = 0;
    uint64_t count = 0;
};

// How far apart ranges may lie and still be read together, and how long one read may be.
struct RangeMerging {
    // Bytes between two ranges read and thrown away rather than paying for another read.
    uint64_t maxGap = 4096;
    // The longest read of several ranges; a longer range alone is read as it is.
    uint64_t maxSpan = uint64_t(1) << 20;
};

// Exactly the bytes of each range, in the order asked, as ByteSource::read gives them:
// nullopt for a range beyond the source or one the source can no longer serve. Ranges
// that lie close together (adjacent, overlapping or a small gap apart) are read in one
// read, so thousands of small pictures cost a few reads and a few of the source's checks
// instead of one each. No read is longer than maxSpan unless one range alone is. Where a
// read of several fails, each of them is read alone.
std::vector<std::optional<QByteArray>> readRanges(
    const ByteSource& source, std::span<const RangeRequest> ranges, const RangeMerging& merging = {});

} // namespace emblo
