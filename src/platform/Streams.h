#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace emblo {

// A write that could not store all of its bytes.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

enum class SeekOrigin { Begin, Current, End };

// A sequence of bytes with a position, kept for writing: Read and Write transfer what
// they can and say how much; ReadBuffer and WriteBuffer insist on the whole count and
// throw. Numbers are written little-endian, through ByteWriter. Files are read through
// a ByteReader over a source, never through a stream.
class TStream {
public:
    virtual ~TStream() = default;

    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Returns the new position; a position before the start is clamped to 0.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual int64_t Size() const = 0;
    virtual int64_t Position() const = 0;

    void SetPosition(int64_t position) { Seek(position, SeekOrigin::Begin); }
    int64_t Remaining() const;

    // Throws EReadError "Stream read error" when fewer than count bytes are there.
    void ReadBuffer(void* buffer, int64_t count);
    // Throws EWriteError "Stream write error" when not all bytes could be written.
    void WriteBuffer(const void* buffer, int64_t count);

    void WriteBytes(const QByteArray& bytes);
    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
};

// A growable stream held in memory. Writing beyond the end fills the gap with zeros.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(QByteArray bytes);

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() const override { return bytes_.size(); }
    int64_t Position() const override { return position_; }

    void SetSize(int64_t size);
    void Clear();
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    int64_t position_ = 0;
};

// A file as a stream. OpenRead reads the whole file at once, so nobody can change
// it under the reader; Create collects the bytes in memory and Commit stores them
// in one piece, replacing any file of that name (nothing is stored without Commit).
class TFileStream : public TStream {
public:
    enum class Mode { OpenRead, Create };

    // Throws EFOpenError "Cannot open file %s" when a file for reading cannot be read.
    TFileStream(const QString& fileName, Mode mode);

    int64_t Read(void* buffer, int64_t count) override;
    // A stream opened for reading accepts no writes (returns 0).
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() const override { return memory_.Size(); }
    int64_t Position() const override { return memory_.Position(); }

    const QString& FileName() const { return fileName_; }
    const QByteArray& Bytes() const { return memory_.Bytes(); }
    // Stores what was written; throws EFCreateError "Cannot create file %s".
    void Commit();

private:
    QString fileName_;
    Mode mode_;
    TMemoryStream memory_;
};

// The largest file read whole: a 4096-pixel PNG of noise, the largest picture taken,
// is about 67 MB.
inline constexpr uint64_t MaxWholeFileBytes = uint64_t(96) << 20;

// Reads a whole regular file; throws EFOpenError "Cannot open file %s" (with the reason
// for one larger than MaxWholeFileBytes), and ENotRegularFile for a device, a pipe or a
// folder.
QByteArray ReadWholeFile(const QString& fileName);

// Replaces the file with the bytes through a temporary file in the same folder and
// a rename, so a failure leaves an existing file exactly as it was. Throws
// EFCreateError "Cannot create file %s: <why>." (a full disk, a read-only folder, no
// such folder...); a name that holds a device, a pipe or a folder is never replaced.
void SaveBytesAtomically(const QString& fileName, const QByteArray& bytes);

} // namespace emblo
