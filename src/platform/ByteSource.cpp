#include "ByteSource.h"

#include "Streams.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace emblo {

MemorySource::MemorySource(QByteArray bytes, QString name)
    : bytes_(std::move(bytes))
    , name_(std::move(name))
{
}

std::optional<QByteArray> MemorySource::read(uint64_t offset, uint64_t count) const
{
    if (!has(offset, count))
        return std::nullopt;
    return bytes_.mid(qsizetype(offset), qsizetype(count));
}

ByteRange ByteRange::inMemory(QByteArray bytes)
{
    const auto size = uint64_t(bytes.size());
    return { std::make_shared<MemorySource>(std::move(bytes)), 0, size };
}

std::shared_ptr<FileSource> FileSource::open(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat status { };
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return nullptr;
    }
    return std::shared_ptr<FileSource>(new FileSource(descriptor, uint64_t(status.st_size), fileName));
}

FileSource::FileSource(int descriptor, uint64_t size, QString fileName)
    : descriptor_(descriptor)
    , size_(size)
    , fileName_(std::move(fileName))
{
}

FileSource::~FileSource()
{
    ::close(descriptor_);
}

bool FileSource::readInto(char* into, uint64_t offset, uint64_t count) const
{
    while (count > 0) {
        const ssize_t got = ::pread(descriptor_, into, size_t(count), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // an error, or the file ends sooner than it did
        into += got;
        offset += uint64_t(got);
        count -= uint64_t(got);
    }
    return true;
}

std::optional<QByteArray> FileSource::read(uint64_t offset, uint64_t count) const
{
    if (!has(offset, count) || count > uint64_t(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    if (count <= kBlockSize / 4) {
        const std::lock_guard lock(cacheLock_);
        const uint64_t blockEnd = blockAt_ + uint64_t(block_.size());
        if (block_.isEmpty() || offset < blockAt_ || offset + count > blockEnd) {
            const uint64_t at = offset - offset % kBlockSize;
            const uint64_t length = std::min(size_ - at, 2 * kBlockSize);
            block_.resize(qsizetype(length));
            if (readInto(block_.data(), at, length)) {
                blockAt_ = at;
                return block_.mid(qsizetype(offset - blockAt_), qsizetype(count));
            }
            block_.clear(); // the file may have shrunk past the block but not past the range
        } else {
            return block_.mid(qsizetype(offset - blockAt_), qsizetype(count));
        }
    }
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    if (!readInto(bytes.data(), offset, count))
        return std::nullopt;
    return bytes;
}

std::shared_ptr<const ByteSource> openSource(const QString& fileName)
{
    if (auto file = FileSource::open(fileName))
        return file;
    // Not a regular file (a pipe or a device): read as it comes, as before.
    return std::make_shared<MemorySource>(ReadWholeFile(fileName), fileName);
}

} // namespace emblo
