#pragma once

#include "icons/IconImage.h"
#include "platform/Exception.h"

#include <QImage>
#include <QString>
#include <cstdint>

namespace emblo {

// A picture refused because decoding it would go beyond the command's budget.
class EDecodeBudget : public Exception {
public:
    using Exception::Exception;
};

// The decoded bytes one command may make. Small files can claim huge pictures, and
// many entries can name one; each picture's claimed size is checked against what is
// left before it is decoded, and the decoded copy is dropped after its one use, so a
// command's time and memory stay bounded by its input.
class DecodeBudget {
public:
    // A fixed allowance for the smallest inputs, and so much per byte of input read.
    static constexpr int64_t kBaseBytes = 64 << 20;
    static constexpr int64_t kBytesPerInputByte = 64;

    DecodeBudget() = default;
    // Widens the budget for one more input file of the size.
    void addInput(uint64_t size);

    // The picture with its transparency, decoded now and not kept; a null image when its
    // bytes do not decode. Throws EDecodeBudget, naming the file, when the size the
    // picture's header claims is more than is left.
    QImage decode(const TIconImage& image, const QString& path);
    // The same as the decoded handle, whose colours keep what the mask hides.
    IconHandle decodeHandle(const TIconImage& image, const QString& path);

    // Takes what the picture's header claims from what is left, for a picture decoded
    // later or elsewhere; throws EDecodeBudget as decode does.
    void charge(const TIconImage& image, const QString& path);

    // The decoded bytes still allowed.
    int64_t left() const { return left_; }

private:
    int64_t left_ = kBaseBytes;
};

} // namespace emblo
