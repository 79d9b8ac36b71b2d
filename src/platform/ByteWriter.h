#pragma once

#include <QByteArray>
#include <cstdint>

namespace emblo {

// The one way numbers are written out: little-endian, field by field, appended to bytes
// in memory, which a writer then stores in one piece. A place already written can be
// filled in later (an offset known only once what follows is laid out).
class ByteWriter {
public:
    uint64_t size() const { return uint64_t(bytes_.size()); }

    void u8(uint8_t value);
    void u16(uint16_t value);
    void u32(uint32_t value);
    void bytes(const QByteArray& bytes) { bytes_.append(bytes); }
    void zeros(uint64_t count) { bytes_.append(qsizetype(count), '\0'); }

    // Overwrites bytes already written at the offset.
    void patchU16(uint64_t at, uint16_t value);
    void patchU32(uint64_t at, uint32_t value);

    const QByteArray& written() const { return bytes_; }
    QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

} // namespace emblo
