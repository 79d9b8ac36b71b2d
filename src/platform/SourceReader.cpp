/*
 * Serves small reads from a cached window of the source. The typed reads and copy all go through
 * take, which checks the range, refills the window if needed and advances the cursor.
 */
#include "SourceReader.h"

#include "ByteReader.h"

#include <algorithm>

namespace emblo {

SourceReader::SourceReader(const ByteSource& source)
    : source_(&source)
{
}

void SourceReader::seek(uint64_t offset)
{
    if (!ok_ || offset > size()) {
        ok_ = false;
        return;
    }
    offset_ = offset;
}

void SourceReader::skip(uint64_t count)
{
    if (!ok_ || !has(offset_, count)) {
        ok_ = false;
        return;
    }
    offset_ += count;
}

const char* SourceReader::take(uint64_t count)
{
    if (!ok_ || !has(offset_, count)) {
        ok_ = false;
        return nullptr;
    }
    // The first test guards the subtractions: after a seek back before the window they would wrap.
    const bool inWindow = offset_ >= windowAt_ && offset_ - windowAt_ <= uint64_t(window_.size())
        && count <= uint64_t(window_.size()) - (offset_ - windowAt_);
    if (!inWindow) {
        // At offset 100 of a 300-byte source, u32 loads min(max(4, 65536), 200) = 200 bytes; has
        // already ensured that count fits.
        const uint64_t length = std::min(std::max(count, kWindowSize), size() - offset_);
        std::optional<QByteArray> bytes = source_->read(offset_, length);
        if (!bytes) {
            ok_ = false;
            return nullptr;
        }
        window_ = std::move(*bytes);
        windowAt_ = offset_;
    }
    // Valid only until a later take replaces the window, so callers decode or copy at once.
    const char* at = window_.constData() + (offset_ - windowAt_);
    offset_ += count;
    return at;
}

uint8_t SourceReader::u8()
{
    const char* at = take(1);
    return at ? uint8_t(*at) : 0;
}

uint16_t SourceReader::u16()
{
    const char* at = take(2);
    return at ? loadU16({ reinterpret_cast<const std::byte*>(at), 2 }, 0) : 0;
}

uint32_t SourceReader::u32()
{
    const char* at = take(4);
    return at ? loadU32({ reinterpret_cast<const std::byte*>(at), 4 }, 0) : 0;
}

QByteArray SourceReader::copy(uint64_t count)
{
    const char* at = take(count);
    return at ? QByteArray(at, qsizetype(count)) : QByteArray();
}

} // namespace emblo
