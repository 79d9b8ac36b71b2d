#include "RangeReads.h"

#include "ByteSource.h"

#include <algorithm>

namespace emblo {

namespace {

    // Ranges that one read serves: [first, last) of the order sorted by offset.
    struct Group {
        size_t first = 0;
        size_t last = 0;
        uint64_t from = 0;
        uint64_t to = 0;
    };

    // The ranges the source holds, by offset, and then by length so a group starts at its lowest.
    std::vector<size_t> orderOfRanges(const ByteSource& source, std::span<const RangeRequest> ranges)
    {
        std::vector<size_t> order;
        order.reserve(ranges.size());
        for (size_t i = 0; i < ranges.size(); ++i)
            if (source.has(ranges[i].offset, ranges[i].count))
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return ranges[a].offset < ranges[b].offset; });
        return order;
    }

    // Ends are within the source's size, so none of these sums can overflow.
    std::vector<Group> groupsOf(
        std::span<const RangeRequest> ranges, const std::vector<size_t>& order, const RangeMerging& merging)
    {
        std::vector<Group> groups;
        for (size_t i = 0; i < order.size(); ++i) {
            const RangeRequest& range = ranges[order[i]];
            const uint64_t end = range.offset + range.count;
            if (!groups.empty()) {
                Group& group = groups.back();
                const uint64_t to = std::max(group.to, end);
                if (range.offset <= group.to + merging.maxGap && to - group.from <= merging.maxSpan) {
                    group.last = i + 1;
                    group.to = to;
                    continue;
                }
            }
            groups.push_back({ i, i + 1, range.offset, end });
        }
        return groups;
    }

    // Whether the group's ranges follow one another without overlapping, so that each can
    // be read straight into its own bytes.
    bool apart(std::span<const RangeRequest> ranges, const std::vector<size_t>& order, const Group& group)
    {
        for (size_t i = group.first + 1; i < group.last; ++i) {
            const RangeRequest& before = ranges[order[i - 1]];
            if (ranges[order[i]].offset < before.offset + before.count)
                return false;
        }
        return true;
    }

    // Each range of a group that could not be read as one, read by itself: a file that
    // changed since it was opened still serves the ranges it read before and still holds,
    // which a read of them together with others need not be.
    void readAlone(const ByteSource& source, std::span<const RangeRequest> ranges,
        const std::vector<size_t>& order, const Group& group, std::vector<std::optional<QByteArray>>& results)
    {
        for (size_t i = group.first; i < group.last; ++i)
            results[order[i]] = source.read(ranges[order[i]].offset, ranges[order[i]].count);
    }

    // One read of the group into each range's own bytes, the gaps between them into one
    // buffer thrown away after.
    void readApart(const ByteSource& source, std::span<const RangeRequest> ranges,
        const std::vector<size_t>& order, const Group& group, std::vector<std::optional<QByteArray>>& results)
    {
        std::vector<QByteArray> bytes;
        bytes.reserve(group.last - group.first);
        uint64_t widestGap = 0;
        for (size_t i = group.first; i < group.last; ++i) {
            const RangeRequest& range = ranges[order[i]];
            bytes.emplace_back(qsizetype(range.count), Qt::Uninitialized);
            if (i > group.first) {
                const RangeRequest& before = ranges[order[i - 1]];
                widestGap = std::max(widestGap, range.offset - (before.offset + before.count));
            }
        }
        std::vector<char> gap(static_cast<size_t>(widestGap));
        std::vector<std::span<char>> parts;
        for (size_t i = group.first; i < group.last; ++i) {
            const RangeRequest& range = ranges[order[i]];
            if (i > group.first) {
                const RangeRequest& before = ranges[order[i - 1]];
                parts.emplace_back(gap.data(), size_t(range.offset - (before.offset + before.count)));
            }
            QByteArray& into = bytes[i - group.first];
            parts.emplace_back(into.data(), size_t(into.size()));
        }
        if (!source.readScattered(group.from, parts)) {
            readAlone(source, ranges, order, group, results);
            return;
        }
        for (size_t i = group.first; i < group.last; ++i)
            results[order[i]] = std::move(bytes[i - group.first]);
    }

} // namespace

std::vector<std::optional<QByteArray>> readRanges(
    const ByteSource& source, std::span<const RangeRequest> ranges, const RangeMerging& merging)
{
    std::vector<std::optional<QByteArray>> results(ranges.size());
    const std::vector<size_t> order = orderOfRanges(source, ranges);
    for (const Group& group : groupsOf(ranges, order, merging)) {
        if (group.last - group.first == 1) {
            const size_t only = order[group.first];
            results[only] = source.read(ranges[only].offset, ranges[only].count);
            continue;
        }
        if (apart(ranges, order, group)) {
            readApart(source, ranges, order, group, results);
            continue;
        }
        const std::optional<QByteArray> bytes = source.read(group.from, group.to - group.from);
        if (!bytes) {
            readAlone(source, ranges, order, group, results);
            continue;
        }
        for (size_t i = group.first; i < group.last; ++i) {
            const RangeRequest& range = ranges[order[i]];
            results[order[i]] = bytes->mid(qsizetype(range.offset - group.from), qsizetype(range.count));
        }
    }
    return results;
}

} // namespace emblo
