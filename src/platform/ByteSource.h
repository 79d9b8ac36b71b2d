#pragma once

#include "platform/ReadChecksums.h"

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

protected:
    // Lays the bytes into the parts one after another; the parts' sizes add up to theirs.
    static void scatter(const QByteArray& bytes, std::span<const std::span<char>> parts);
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
// inode), its size and the time its contents last changed. A change of it is a cue to
// check what was read, not a verdict: a touch, a backup or sync tool or a checkout sets
// the time without touching a byte. The inode's change time is left out: renaming the
// file, replacing it by a rename (as every save does), linking or changing its
// permissions set it, and each would cost a check of everything read.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file held open by its descriptor and read with pread: a file replaced by a rename
// keeps serving its old bytes. It keeps a checksum of every range it has read, and with
// each read checks the file's identity (above). When that moved, every range read so far
// is read again: where all still read as they did, the file's bytes are taken to be the
// ones it had and reading goes on. Where one does not (the file was cut short, or written
// over in place), the file has changed: from then on it serves only ranges read before
// whose bytes still read as they did, never other bytes served as the old ones, and never
// a signal. So the file is never read whole to be checked, only what was read of it.
// Each read reads exactly what it asks for: readers ask for whole structures, and a
// reader that walks a table reads it through a cursor's own window (ByteReader), so no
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

    // What was read from the file so far, the checks of what was read included: the reads
    // and their bytes.
    struct Reads {
        uint64_t count = 0;
        uint64_t bytes = 0;
    };
    Reads reads() const;

private:
    FileSource(int descriptor, const FileIdentity& identity, QString fileName);
    void countRead(uint64_t count) const;
    // Exactly count bytes at offset, counted as a read; false when the file ends sooner.
    bool readInto(char* into, uint64_t offset, uint64_t count) const;
    // Whether bytes just read, by their checksum, are the file's bytes as they were when
    // anything was read of it before; keeps their checksum when they are.
    bool vouchFor(uint64_t offset, uint64_t count, uint32_t checksum) const;
    // For a file that changed: the range's bytes out of a longer range read before that
    // still reads as it did; nullopt where there is none.
    std::optional<QByteArray> fromEarlierRead(uint64_t offset, uint64_t count) const;

    // The rest runs under lock_.
    // Whether the file still holds what was read of it, `just` being the range just read;
    // takes its new identity when the identity moved but the bytes did not.
    bool stillHolds(const ReadChecksums::Range& just) const;
    bool rangesReadAsBefore(const ReadChecksums::Range& just) const;
    std::optional<uint32_t> checksumInFile(uint64_t offset, uint64_t count) const;
    bool readCounted(char* into, uint64_t offset, uint64_t count) const;
    std::optional<FileIdentity> identityNow() const;

    int descriptor_ = -1;
    uint64_t size_ = 0;
    QString fileName_;
    mutable std::mutex lock_;
    mutable FileIdentity identity_; // guarded by lock_: whose bytes were read
    mutable ReadChecksums checksums_; // guarded by lock_
    mutable bool changed_ = false; // guarded by lock_: a range read before reads otherwise
    mutable Reads reads_; // guarded by lock_
};

// The source for a file name: a regular file held open. Throws EFOpenError "Cannot open
// file %s" when it cannot be opened, and ENotRegularFile for a device, a pipe or a
// folder, which could deliver bytes without end or never deliver any.
std::shared_ptr<const ByteSource> openSource(const QString& fileName);

} // namespace emblo
