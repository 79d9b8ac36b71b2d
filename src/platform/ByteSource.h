#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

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
    // The bytes [offset, offset + count) that read gives, count being the parts' sizes
    // added up, laid into the parts one after another: many pictures lying together are
    // read into their own buffers at once, no byte copied twice. False where read would
    // give nullopt; the parts' bytes are then unspecified.
    virtual bool readScattered(uint64_t offset, std::span<const std::span<char>> parts) const;
    // Every byte, for a source that holds them in memory, so a cursor reads them in
    // place; empty for one that reads them when asked.
    virtual std::span<const std::byte> inMemory() const { return {}; }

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
    std::span<const std::byte> inMemory() const override;
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    QString name_;
};

// What tells one state of a file's bytes from another: the file itself (device and
// inode), its size and the time its contents last changed. The inode's change time is
// left out: renaming the file, replacing it by a rename (as every save does), linking or
// changing its permissions set it without touching a byte.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file held open by its descriptor and read with pread: a file replaced by a rename
// keeps serving its old bytes. Before each read the file is checked for being the one
// that was opened (its identity above): a file cut short, or written over in place, since
// gives nullopt from then on, never other bytes served as the old ones, and never a
// signal. Each read reads exactly what it asks for: readers ask for whole structures, and
// a reader that walks a table reads it through a cursor's own window (ByteReader), so no
// cache shared by every reader of the file throws out what another reader still needs.
class FileSource : public ByteSource {
public:
    // nullptr when the name is not a regular file that can be opened for reading.
    static std::shared_ptr<FileSource> open(const QString& fileName);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    uint64_t size() const override { return size_; }
    std::optional<QByteArray> read(uint64_t offset, uint64_t count) const override;
    bool readScattered(uint64_t offset, std::span<const std::span<char>> parts) const override;
    QString name() const override { return fileName_; }

    // What was read from the file so far: the reads and their bytes.
    struct Reads {
        uint64_t count = 0;
        uint64_t bytes = 0;
    };
    Reads reads() const;

private:
    FileSource(int descriptor, const FileIdentity& identity, QString fileName);
    // Counts the read; false once the file is known to have changed.
    bool startRead(uint64_t count) const;
    bool readInto(char* into, uint64_t offset, uint64_t count) const;
    // Whether the file is still the one opened; once it is not, it never is again.
    bool stillTheFileOpened() const;

    int descriptor_ = -1;
    FileIdentity identity_;
    uint64_t size_ = 0;
    QString fileName_;
    mutable std::mutex lock_;
    mutable bool changed_ = false; // guarded by lock_
    mutable Reads reads_; // guarded by lock_
};

// The source for a file name: a regular file held open. Throws EFOpenError "Cannot open
// file %s" when it cannot be opened, and ENotRegularFile for a device, a pipe or a
// folder, which could deliver bytes without end or never deliver any.
std::shared_ptr<const ByteSource> openSource(const QString& fileName);

} // namespace emblo
