#include "Streams.h"

#include "AtomicReplace.h"
#include "ByteSource.h"
#include "ByteWriter.h"
#include "FileErrors.h"
#include "FileNames.h"
#include "PathCalls.h"

#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace emblo {

int64_t TStream::Remaining() const
{
    return std::max<int64_t>(0, Size() - Position());
}

void TStream::ReadBuffer(void* buffer, int64_t count)
{
    if (count > 0 && Read(buffer, count) != count)
        throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    if (count > 0 && Write(buffer, count) != count)
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TStream::WriteBytes(const QByteArray& bytes)
{
    WriteBuffer(bytes.constData(), bytes.size());
}

// Encoded by the one writer of numbers.
void TStream::WriteU8(uint8_t value)
{
    ByteWriter out;
    out.u8(value);
    WriteBytes(out.written());
}

void TStream::WriteU16(uint16_t value)
{
    ByteWriter out;
    out.u16(value);
    WriteBytes(out.written());
}

void TStream::WriteU32(uint32_t value)
{
    ByteWriter out;
    out.u32(value);
    WriteBytes(out.written());
}

TMemoryStream::TMemoryStream(QByteArray bytes)
    : bytes_(std::move(bytes))
{
}

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    const int64_t available = std::clamp<int64_t>(bytes_.size() - position_, 0, std::max<int64_t>(count, 0));
    if (available > 0)
        std::memcpy(buffer, bytes_.constData() + position_, static_cast<size_t>(available));
    position_ += available;
    return available;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    const int64_t end = position_ + count;
    if (end > bytes_.size())
        SetSize(end);
    std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    const int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_ : Size();
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
}

void TMemoryStream::SetSize(int64_t size)
{
    const qsizetype old = bytes_.size();
    bytes_.resize(static_cast<qsizetype>(std::max<int64_t>(size, 0)));
    if (bytes_.size() > old)
        std::memset(bytes_.data() + old, 0, static_cast<size_t>(bytes_.size() - old));
    position_ = std::min<int64_t>(position_, bytes_.size());
}

void TMemoryStream::Clear()
{
    bytes_.clear();
    position_ = 0;
}

TFileStream::TFileStream(const QString& fileName, Mode mode)
    : fileName_(fileName)
    , mode_(mode)
{
    if (mode == Mode::OpenRead)
        memory_ = TMemoryStream(ReadWholeFile(fileName));
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    return memory_.Read(buffer, count);
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    return mode_ == Mode::Create ? memory_.Write(buffer, count) : 0;
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin)
{
    return memory_.Seek(offset, origin);
}

void TFileStream::Commit()
{
    SaveBytesAtomically(fileName_, memory_.Bytes());
}

QByteArray ReadWholeFile(const QString& fileName)
{
    // Through the source, so a device or a pipe is refused rather than read without end,
    // and a file's size is checked before memory is sized from it: a sparse file can
    // claim gigabytes in a few blocks of disk.
    const std::shared_ptr<const ByteSource> source = openSource(fileName);
    if (source->size() > MaxWholeFileBytes)
        throw EFOpenError(QStringLiteral("Cannot open file %1: it is %2 MB, more than the %3 MB a picture or "
                                         "icon file may have.")
                              .arg(fileName)
                              .arg(source->size() >> 20)
                              .arg(MaxWholeFileBytes >> 20));
    std::optional<QByteArray> bytes = source->read(0, source->size());
    if (!bytes)
        throw EFOpenError(QStringLiteral("Cannot open file %1").arg(fileName));
    return *std::move(bytes);
}

namespace {

    // A save replaces the file by renaming a new one over it, which for a device, a
    // pipe or a folder (reached directly or through a link) would put a regular file
    // in place of the system's own.
    void refuseNonRegularTarget(const QString& fileName)
    {
        struct stat status { };
        if (fileStatus(fileName, status) != 0 || S_ISREG(status.st_mode))
            return;
        const QString reason = S_ISDIR(status.st_mode) ? QStringLiteral("it is a folder")
                                                       : QStringLiteral("it is not a regular file");
        throw EFCreateError(QStringLiteral("Cannot create file %1: %2.").arg(fileName, reason));
    }

} // namespace

void SaveBytesAtomically(const QString& fileName, const QByteArray& bytes)
{
    refuseNonRegularTarget(fileName);
    // Qt's save file would write to another name; the system's calls reach this one.
    if (!qtReachesFileName(fileName)) {
        if (const int error = replaceAtomically(withLinksFollowed(fileName), bytes, FlushFirst::Yes);
            error != 0)
            throw EFCreateError(cannotCreateMessage(fileName, error));
        return;
    }
    QSaveFile file(fileName);
    file.setDirectWriteFallback(false);
    // Each step's errno is taken at once, before the destructor's clean-up can change it.
    errno = 0;
    // Unbuffered, so a short write (a full disk, a file-size limit) shows in write()'s
    // count: through Qt's buffer, a small file cut short by the limit was still committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
        || !file.commit())
        throw EFCreateError(cannotCreateMessage(fileName, errno));
}

} // namespace emblo
