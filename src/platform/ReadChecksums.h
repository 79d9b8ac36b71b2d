#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>

namespace emblo {

// The CRC-32 of some bytes, continued from the checksum of the bytes before them (0 for none).
uint32_t checksumOf(std::span<const char> bytes, uint32_t before = 0);

// A checksum of every range read from one file, so that what was read can be checked
// again later without keeping the bytes: a file's times change without its bytes (a
// touch, a backup or sync tool, a checkout), and only the bytes tell whether what was
// read still stands. One entry a range, however often it is read.
class ReadChecksums {
public:
    struct Range {
        uint64_t offset = 0;
        uint64_t count = 0;
        uint32_t checksum = 0;
    };

    // How bytes read now compare with what was read of the same range before.
    enum class Comparison {
        NotReadBefore,
        Same,
        Different,
    };
    Comparison compare(uint64_t offset, uint64_t count, uint32_t checksum) const;

    // Keeps the checksum of a range read; one kept already stays as it is.
    void record(uint64_t offset, uint64_t count, uint32_t checksum);

    // A range read before that holds all of [offset, offset + count); nullopt for none.
    std::optional<Range> containing(uint64_t offset, uint64_t count) const;

    // Calls f(range) for each range, by offset, until f returns false; false then.
    template <typename F> bool allOf(F f) const
    {
        for (const auto& [place, checksum] : sums_)
            if (!f(Range { place.first, place.second, checksum }))
                return false;
        return true;
    }

    bool empty() const { return sums_.empty(); }

private:
    std::map<std::pair<uint64_t, uint64_t>, uint32_t> sums_; // (offset, count) -> checksum
    uint64_t longest_ = 0; // the longest range kept, which bounds the search for one holding another
};

} // namespace emblo
