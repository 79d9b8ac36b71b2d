#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace emblo {

class ByteSource;

// The one cursor of every reader of outside bytes: bounds-checked little-endian reads
// over bytes in memory or over a source. Over a source, reads are served from a window
// of it that moves with the cursor, so a reader walks the tables of a large file without
// reading the whole file; each cursor has its own window, so two walks over one file do
// not evict each other's bytes.
//
// A cursor may be a sub-view of a larger one (sub()): its offsets count from the start
// of the view, while its errors give the offsets in the whole source. The first read or
// seek that would leave the view, or that the source no longer serves, sets a sticky
// error that records where the data ended and the range asked for; after it every read
// yields 0 or nothing and the cursor stays where it was. Readers check ok() once per
// structure, after its fields.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::byte> bytes);
    // Views the array's bytes; the array must outlive the reader and stay unchanged.
    explicit ByteReader(const QByteArray& bytes);
    // Reads through the source, which must outlive the reader. A source that holds its
    // bytes in memory is read in place; any other is read a window at a time, a window
    // being at least windowSize bytes (0: exactly what each read asks for).
    explicit ByteReader(const ByteSource& source, uint64_t windowSize = kDefaultWindow);

    static constexpr uint64_t kDefaultWindow = 4096;

    uint64_t size() const { return end_ - begin_; }
    uint64_t offset() const { return offset_; }
    uint64_t remaining() const { return size() - offset_; }
    // Where the view starts in its source (0 unless it is a sub-view).
    uint64_t start() const { return begin_; }
    bool ok() const { return !failure_; }

    // What the first failed read asked for, in the source's offsets.
    struct Failure {
        uint64_t dataEnd = 0; // where the data of the view ended
        uint64_t from = 0; // the range asked for
        uint64_t to = 0;
        bool changed = false; // the range was there, but the source no longer served it
    };
    const std::optional<Failure>& failure() const { return failure_; }
    // The failure as a clause: "unexpected end of data at offset 0x40 while reading
    // [0x3c, 0x44)"; empty while the cursor is ok.
    QString error() const;

    // True when [offset, offset + count) lies within the view; safe against overflow.
    bool has(uint64_t offset, uint64_t count) const;

    // Moves the cursor; a target beyond size() sets the error and leaves the cursor.
    void seek(uint64_t offset);
    void skip(uint64_t count);
    // Makes sure the next count bytes can be read, in one read of the source: a reader
    // asks for a whole structure, then takes its fields. False (and the error set) when
    // they are not there.
    bool need(uint64_t count);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32();
    uint64_t u64();
    // Big-endian reads, for the few formats (PNG) that store numbers that way.
    uint32_t u32be();

    // A view of the next count bytes; empty (and the error set) when fewer remain. Over
    // a source the view lasts until the cursor's next read.
    std::span<const std::byte> bytes(uint64_t count);
    // An owned copy of the next count bytes; checked before anything is allocated.
    QByteArray copy(uint64_t count);
    // Every byte of the view, read now if it is over a source.
    std::span<const std::byte> all();

    // A cursor over [from, from + count) of this view, starting at its offset 0, with
    // the same source and window; a failed cursor (ok() false, no bytes) when the range
    // is out of bounds.
    ByteReader sub(uint64_t from, uint64_t count) const;
    // Takes over the window of a sub-view of this cursor, so that a walk that reads its
    // structures through sub-views one after another reads the source a window at a
    // time, not a structure at a time.
    void adoptWindow(const ByteReader& other);

private:
    bool take(uint64_t count, const std::byte*& where);
    // Bytes [at, at + count) of the source, in memory; nullptr when the source fails.
    const std::byte* fetch(uint64_t at, uint64_t count);
    void fail(uint64_t from, uint64_t count, bool changed = false);

    const ByteSource* source_ = nullptr; // nullptr: the bytes are all in memory_
    std::span<const std::byte> memory_; // covers the source from its offset memoryAt_
    uint64_t memoryAt_ = 0;
    QByteArray window_; // owns memory_ when it is a window of a source
    uint64_t windowSize_ = 0;
    uint64_t begin_ = 0; // the view, in the source's offsets
    uint64_t end_ = 0;
    uint64_t offset_ = 0; // from begin_
    std::optional<Failure> failure_;
};

// "unexpected end of data at offset 0x40 while reading [0x3c, 0x44)": how every reader
// says that the data ended at dataEnd inside the range [from, to) it needed.
QString endOfDataText(uint64_t dataEnd, uint64_t from, uint64_t to);

// The array's bytes as a span; valid while the array lives unchanged.
inline std::span<const std::byte> byteSpan(const QByteArray& bytes)
{
    return { reinterpret_cast<const std::byte*>(bytes.constData()), static_cast<size_t>(bytes.size()) };
}

// Reads little-endian values out of a byte span at fixed offsets, for decoders that
// have already checked the range as a whole.
uint16_t loadU16(std::span<const std::byte> bytes, size_t at);
uint32_t loadU32(std::span<const std::byte> bytes, size_t at);

} // namespace emblo
