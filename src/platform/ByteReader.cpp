/*
 * Reads numbers and byte runs out of a view, [begin_, end_), of memory or of a source. Each number
 * read goes through take(), which checks the range against the view, gets the bytes from fetch()
 * and only then moves offset_; fetch() answers from memory_ or refills window_ from the source.
 * offset_ counts from begin_, while begin_, end_ and memoryAt_ count from the start of the source.
 * Methods that move the cursor test ok() first, so the first failure stays the one reported.
 */
#include "ByteReader.h"

#include "ByteSource.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace emblo {

namespace {

    QString hex(uint64_t value)
    {
        return QStringLiteral("0x%1").arg(value, 0, 16);
    }

} // namespace

ByteReader::ByteReader(std::span<const std::byte> bytes)
    : memory_(bytes)
    , end_(bytes.size())
{
}

ByteReader::ByteReader(const QByteArray& bytes)
    : ByteReader(byteSpan(bytes))
{
}

ByteReader::ByteReader(const ByteSource& source, uint64_t windowSize)
    : source_(&source)
    , memory_(source.inMemory())
    , windowSize_(windowSize)
    , end_(source.size())
{
}

QString endOfDataText(uint64_t dataEnd, uint64_t from, uint64_t to)
{
    return QStringLiteral("unexpected end of data at offset %1 while reading [%2, %3)")
        .arg(hex(dataEnd), hex(from), hex(to));
}

QString ByteReader::error() const
{
    if (!failure_)
        return {};
    if (failure_->changed)
        return QStringLiteral("the file changed after it was opened, while reading [%1, %2)")
            .arg(hex(failure_->from), hex(failure_->to));
    return endOfDataText(failure_->dataEnd, failure_->from, failure_->to);
}

bool ByteReader::has(uint64_t offset, uint64_t count) const
{
    // Compared by subtraction so that offset + count can never wrap around.
    return offset <= size() && count <= size() - offset;
}

void ByteReader::fail(uint64_t from, uint64_t count, bool changed)
{
    // The end is capped instead of wrapping: from 0x10 with a count of 2^64 - 1 would otherwise
    // end at 0xf, before its own start.
    const uint64_t to = count > std::numeric_limits<uint64_t>::max() - from
        ? std::numeric_limits<uint64_t>::max()
        : from + count;
    failure_ = Failure { end_, from, to, changed };
}

void ByteReader::seek(uint64_t offset)
{
    if (!ok())
        return;
    if (offset > size()) {
        fail(begin_ + std::min(offset, std::numeric_limits<uint64_t>::max() - begin_), 0);
        return;
    }
    offset_ = offset;
}

void ByteReader::skip(uint64_t count)
{
    if (!ok())
        return;
    if (!has(offset_, count)) {
        fail(begin_ + offset_, count);
        return;
    }
    offset_ += count;
}

bool ByteReader::need(uint64_t count)
{
    const std::byte* ignored = nullptr;
    if (!take(count, ignored))
        return false;
    // The bytes now lie in memory_, so after stepping back the field reads that follow are served
    // without asking the source again.
    offset_ -= count;
    return true;
}

// The range must already be checked against the view, or the source's size less at could wrap. A
// refill replaces window_, which ends the life of pointers into the old one.
const std::byte* ByteReader::fetch(uint64_t at, uint64_t count)
{
    // With 4096 bytes held from offset 4096, a read of 4 at 8190 starts 4094 in and finds only 2
    // left, so a new window is read from 8190.
    if (at >= memoryAt_ && at - memoryAt_ <= memory_.size() && count <= memory_.size() - (at - memoryAt_))
        return memory_.data() + (at - memoryAt_);
    if (!source_)
        return nullptr;
    // A window may reach past the view (never past the source): the bytes after it are
    // what a walk through neighbouring sub-views reads next.
    const uint64_t length = std::min(std::max(count, windowSize_), source_->size() - at);
    std::optional<QByteArray> bytes = source_->read(at, length);
    if (!bytes)
        return nullptr;
    window_ = std::move(*bytes);
    memory_ = byteSpan(window_);
    memoryAt_ = at;
    return memory_.data();
}

bool ByteReader::take(uint64_t count, const std::byte*& where)
{
    if (!ok())
        return false;
    const uint64_t at = begin_ + offset_;
    if (!has(offset_, count)) {
        fail(at, count);
        return false;
    }
    // Nothing is fetched for an empty read: where stays as the caller set it, and a null there is
    // not mistaken for a source failure.
    if (count == 0)
        return true;
    where = fetch(at, count);
    if (!where) {
        fail(at, count, true);
        return false;
    }
    offset_ += count;
    return true;
}

uint8_t ByteReader::u8()
{
    const std::byte* p = nullptr;
    return take(1, p) ? std::to_integer<uint8_t>(p[0]) : 0;
}

uint16_t ByteReader::u16()
{
    const std::byte* p = nullptr;
    return take(2, p) ? loadU16({ p, 2 }, 0) : 0;
}

uint32_t ByteReader::u32()
{
    const std::byte* p = nullptr;
    return take(4, p) ? loadU32({ p, 4 }, 0) : 0;
}

int32_t ByteReader::i32()
{
    return static_cast<int32_t>(u32());
}

uint64_t ByteReader::u64()
{
    const std::byte* p = nullptr;
    if (!take(8, p))
        return 0;
    // Bytes 01 00 00 00 02 00 00 00 give 0x200000001.
    return uint64_t(loadU32({ p, 8 }, 0)) | (uint64_t(loadU32({ p, 8 }, 4)) << 32);
}

uint32_t ByteReader::u32be()
{
    const std::byte* p = nullptr;
    if (!take(4, p))
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | std::to_integer<uint32_t>(p[i]);
    return value;
}

std::span<const std::byte> ByteReader::bytes(uint64_t count)
{
    const std::byte* p = nullptr;
    if (!take(count, p))
        return {};
    return { p, static_cast<size_t>(count) };
}

QByteArray ByteReader::copy(uint64_t count)
{
    if (!ok())
        return {};
    const uint64_t at = begin_ + offset_;
    const bool inMemory
        = at >= memoryAt_ && at - memoryAt_ <= memory_.size() && count <= memory_.size() - (at - memoryAt_);
    // A long copy from a source is read as it stands, leaving the window where it was.
    if (source_ && !inMemory && count > windowSize_ && has(offset_, count)) {
        std::optional<QByteArray> bytes = source_->read(at, count);
        if (!bytes) {
            fail(at, count, true);
            return {};
        }
        offset_ += count;
        return *std::move(bytes);
    }
    // A range out of bounds comes here too, so that take() sets the error. An empty result means a
    // count of 0 or a failure; ok() tells which.
    const auto view = bytes(count);
    if (view.empty())
        return {};
    return QByteArray(reinterpret_cast<const char*>(view.data()), static_cast<qsizetype>(view.size()));
}

std::span<const std::byte> ByteReader::all()
{
    if (!ok())
        return {};
    // The cursor does not move, and an empty view is no failure.
    const std::byte* p = size() == 0 ? nullptr : fetch(begin_, size());
    if (size() > 0 && !p) {
        fail(begin_, size(), true);
        return {};
    }
    return { p, static_cast<size_t>(size()) };
}

void ByteReader::adoptWindow(const ByteReader& other)
{
    if (!source_ || other.source_ != source_ || other.window_.isEmpty())
        return;
    // memory_ points into the buffer that both arrays now share, so the three fields have to be
    // taken over together.
    window_ = other.window_;
    memory_ = other.memory_;
    memoryAt_ = other.memoryAt_;
}

ByteReader ByteReader::sub(uint64_t from, uint64_t count) const
{
    // The copy shares the window's buffer, so its memory_ stays valid after this cursor loads
    // another window.
    ByteReader result = *this;
    result.offset_ = 0;
    result.failure_.reset();
    if (!has(from, count)) {
        // fail() records end_ as the end of the data, so it runs before the view is emptied. In a
        // view of 0x20 bytes at 0x40, sub(0x30, 8) reports [0x60, 0x68).
        result.fail(begin_ + std::min(from, size()), count);
        result.end_ = result.begin_;
        return result;
    }
    result.begin_ = begin_ + from;
    result.end_ = result.begin_ + count;
    return result;
}

uint16_t loadU16(std::span<const std::byte> bytes, size_t at)
{
    assert(at + 2 <= bytes.size());
    return static_cast<uint16_t>(
        std::to_integer<uint16_t>(bytes[at]) | (std::to_integer<uint16_t>(bytes[at + 1]) << 8));
}

uint32_t loadU32(std::span<const std::byte> bytes, size_t at)
{
    assert(at + 4 <= bytes.size());
    // Widened to 32 unsigned bits first, so a top byte of 0x80 or more is not shifted into a sign
    // bit.
    return std::to_integer<uint32_t>(bytes[at]) | (std::to_integer<uint32_t>(bytes[at + 1]) << 8)
        | (std::to_integer<uint32_t>(bytes[at + 2]) << 16) | (std::to_integer<uint32_t>(bytes[at + 3]) << 24);
}

} // namespace emblo
