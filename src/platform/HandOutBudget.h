#pragma once

#include <cstdint>

namespace emblo {

// How many bytes of pictures a reader may hand out for one file before it gives up.
// Directories may name one large picture thousands of times; honest files name each
// picture once, so what they name stops at a few times the file's size (plus a fixed
// slack for tiny files), and using every picture stays linear in the file. The one
// definition of that budget: the .ico reader and both module readers count against it.
class HandOutBudget {
public:
    static constexpr uint64_t kPerFileByte = 8;
    static constexpr uint64_t kSlack = uint64_t(1) << 20;

    explicit HandOutBudget(uint64_t fileSize)
        : left_(kPerFileByte * fileSize + kSlack)
    {
    }

    // Counts the bytes; false once what was handed out passes the budget, and from
    // then on.
    bool spend(uint64_t bytes)
    {
        if (bytes > left_) {
            left_ = 0;
            spent_ = true;
            return false;
        }
        left_ -= bytes;
        return !spent_;
    }

private:
    uint64_t left_;
    bool spent_ = false;
};

} // namespace emblo
