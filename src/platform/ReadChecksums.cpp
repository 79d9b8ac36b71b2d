#include "ReadChecksums.h"

#include <algorithm>
#include <cstdint>
#include <libdeflate.h>

namespace emblo {

uint32_t checksumOf(std::span<const char> bytes, uint32_t before)
{
    return libdeflate_crc32(before, bytes.data(), bytes.size());
}

ReadChecksums::Comparison ReadChecksums::compare(uint64_t offset, uint64_t count, uint32_t checksum) const
{
    const auto found = sums_.find({ offset, count });
    if (found == sums_.end())
        return Comparison::NotReadBefore;
    return found->second == checksum ? Comparison::Same : Comparison::Different;
}

void ReadChecksums::record(uint64_t offset, uint64_t count, uint32_t checksum)
{
    if (sums_.try_emplace({ offset, count }, checksum).second)
        longest_ = std::max(longest_, count);
}

std::optional<ReadChecksums::Range> ReadChecksums::containing(uint64_t offset, uint64_t count) const
{
    // Ranges are within the file, so these ends cannot overflow. A range holding this one
    // starts at or before it, and no further before its end than the longest range kept.
    const uint64_t end = offset + count;
    auto at = sums_.upper_bound({ offset, UINT64_MAX });
    while (at != sums_.begin()) {
        --at;
        const auto [start, length] = at->first;
        if (end - start > longest_)
            break;
        if (start + length >= end)
            return Range { start, length, at->second };
    }
    return std::nullopt;
}

} // namespace emblo
