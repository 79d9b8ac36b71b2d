#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace emblo {

// Bytes that can be read at any offset: a file held open, or bytes in memory. Readers
// ask for the ranges they need (headers, directories, the pictures in use) instead of
// the whole file. A source is shared by everything read from it, so a library's icons
// keep their file open and read their pictures when they are used.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The size the source had when it was opened.
    virtual uint64_t size() const = 0;
    // Exactly the bytes [offset, offset + count); nullopt when the range lies beyond
    // the source, or the file now ends before it (cut short since it was opened).
    virtual std::optional<QByteArray> read(uint64_t offset, uint64_t count) const = 0;
    // Every byte, for the few readers that need the whole file.
    std::optional<QByteArray> readAll() const { return read(0, size()); }

    // The name messages give the source: the file's path, or empty for bytes.
    virtual QString name() const { return {}; }

    // True when [offset, offset + count) lies within size(); safe against overflow.
    bool has(uint64_t offset, uint64_t count) const { return offset <= size() && count <= size() - offset; }
};

// Where some bytes lie in a source, such as one picture of a library: kept instead of the
// bytes, and read when they are used. The source stays open as long as a range holds it.
struct ByteRange {
    std::shared_ptr<const ByteSource> source;
    uint64_t offset = 0;
    uint64_t size = 0;

    // The bytes; nullopt when the source no longer holds them (a file cut short since).
    std::optional<QByteArray> read() const { return source->read(offset, size); }
    // The first count bytes at most (a picture's header); nullopt as read().
    std::optional<QByteArray> readStart(uint64_t count) const
    {
        return source->read(offset, std::min(count, size));
    }
    // A range over bytes in memory, for pictures that come from no file.
    static ByteRange inMemory(QByteArray bytes);
};

// Bytes already in memory.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(QByteArray bytes, QString name = {});

    uint64_t size() const override { return uint64_t(bytes_.size()); }
    std::optional<QByteArray> read(uint64_t offset, uint64_t count) const override;
    QString name() const override { return name_; }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    QString name_;
};

// A file held open by its descriptor and read with pread: a file replaced by a rename
// keeps serving its old bytes, and one cut short under the reader gives nullopt, never
// a signal. Small reads are served from one cached block, so walking a directory entry
// by entry costs few system calls.
class FileSource : public ByteSource {
public:
    // nullptr when the name is not a regular file that can be opened for reading.
    static std::shared_ptr<FileSource> open(const QString& fileName);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    uint64_t size() const override { return size_; }
    std::optional<QByteArray> read(uint64_t offset, uint64_t count) const override;
    QString name() const override { return fileName_; }

private:
    FileSource(int descriptor, uint64_t size, QString fileName);
    bool readInto(char* into, uint64_t offset, uint64_t count) const;

    static constexpr uint64_t kBlockSize = 64 * 1024;

    int descriptor_ = -1;
    uint64_t size_ = 0;
    QString fileName_;
    mutable std::mutex cacheLock_;
    mutable QByteArray block_;
    mutable uint64_t blockAt_ = 0;
};

// The source for a file name: a regular file held open; anything else read whole as
// ReadWholeFile does. Throws EFOpenError "Cannot open file %s".
std::shared_ptr<const ByteSource> openSource(const QString& fileName);

} // namespace emblo
