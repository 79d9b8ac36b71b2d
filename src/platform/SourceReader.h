#pragma once

#include "ByteSource.h"

#include <QByteArray>
#include <cstdint>

namespace emblo {

// ByteReader's checked little-endian reads over a source instead of bytes in memory:
// the reads are served from a window of the source that moves with the cursor, so a
// reader can walk the tables of a large file without reading the whole file. The
// first read or seek that would leave the source (or that the file, cut short since it
// was opened, no longer serves) sets a sticky error flag, after which every read
// yields 0 or nothing and the cursor stays where it was.
class SourceReader {
public:
    // The source must outlive the reader.
    explicit SourceReader(const ByteSource& source);

    uint64_t size() const { return source_->size(); }
    uint64_t offset() const { return offset_; }
    bool ok() const { return ok_; }
    bool has(uint64_t offset, uint64_t count) const { return source_->has(offset, count); }

    void seek(uint64_t offset);
    void skip(uint64_t count);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    // An owned copy of the next count bytes; checked before anything is allocated.
    QByteArray copy(uint64_t count);

private:
    // The next count bytes, within the window after it has moved if need be; nullptr
    // (and the error set) when they cannot be read.
    const char* take(uint64_t count);

    static constexpr uint64_t kWindowSize = 64 * 1024;

    const ByteSource* source_;
    uint64_t offset_ = 0;
    bool ok_ = true;
    QByteArray window_;
    uint64_t windowAt_ = 0;
};

} // namespace emblo
