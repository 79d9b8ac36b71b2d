#include "ByteSource.h"

#include "Exception.h"
#include "PathCalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace emblo {

namespace {

    FileIdentity identityOf(const struct stat& status)
    {
        return { uint64_t(status.st_dev), uint64_t(status.st_ino), uint64_t(status.st_size),
            int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec) };
    }

    // What a name that is not a regular file names, for the message that refuses it.
    QString whatItIs(mode_t mode)
    {
        if (S_ISDIR(mode))
            return QStringLiteral("it is a folder");
        if (S_ISFIFO(mode))
            return QStringLiteral("it is a pipe, not a regular file");
        if (S_ISSOCK(mode))
            return QStringLiteral("it is a socket, not a regular file");
        return QStringLiteral("it is a device, not a regular file");
    }

    // Opened without waiting: a pipe with no writer would otherwise block the open itself.
    int openForReading(const QString& fileName, struct stat& status)
    {
        const int descriptor = openFile(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor >= 0 && ::fstat(descriptor, &status) != 0) {
            ::close(descriptor);
            return -1;
        }
        return descriptor;
    }

} // namespace

std::shared_ptr<FileSource> FileSource::open(const QString& fileName)
{
    struct stat status { };
    const int descriptor = openForReading(fileName, status);
    if (descriptor < 0)
        return nullptr;
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::shared_ptr<FileSource>(new FileSource(descriptor, identityOf(status), fileName));
}

FileSource::FileSource(int descriptor, const FileIdentity& identity, QString fileName)
    : descriptor_(descriptor)
    , identity_(identity)
    , size_(identity.size)
    , fileName_(std::move(fileName))
{
}

FileSource::~FileSource()
{
    ::close(descriptor_);
}

bool FileSource::startRead(uint64_t count) const
{
    const std::lock_guard lock(lock_);
    if (changed_)
        return false;
    ++reads_.count;
    reads_.bytes += count;
    return true;
}

bool FileSource::readInto(char* into, uint64_t offset, uint64_t count) const
{
    if (!startRead(count))
        return false;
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
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    // Checked after the read: a file changed before or while it was read is caught there.
    if (!readInto(bytes.data(), offset, count) || !stillTheFileOpened())
        return std::nullopt;
    return bytes;
}

bool FileSource::readScattered(uint64_t offset, std::span<const std::span<char>> parts) const
{
    std::vector<iovec> vectors;
    uint64_t count = 0;
    for (const std::span<char> part : parts) {
        if (!part.empty())
            vectors.push_back({ part.data(), part.size() });
        count += part.size();
    }
    if (!has(offset, count) || !startRead(count))
        return false;
    size_t first = 0;
    while (first < vectors.size()) {
        const int most = int(std::min<size_t>(vectors.size() - first, IOV_MAX));
        const ssize_t got = ::preadv(descriptor_, vectors.data() + first, most, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // an error, or the file ends sooner than it did
        offset += uint64_t(got);
        // Past the parts filled, and into the one filled in part.
        size_t filled = size_t(got);
        while (first < vectors.size() && filled >= vectors[first].iov_len)
            filled -= vectors[first++].iov_len;
        if (filled > 0) {
            vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + filled;
            vectors[first].iov_len -= filled;
        }
    }
    // Checked after the read, as read() checks.
    return stillTheFileOpened();
}

FileSource::Reads FileSource::reads() const
{
    const std::lock_guard lock(lock_);
    return reads_;
}

bool FileSource::stillTheFileOpened() const
{
    const std::lock_guard lock(lock_);
    if (changed_)
        return false;
    struct stat status { };
    changed_ = ::fstat(descriptor_, &status) != 0 || identityOf(status) != identity_;
    return !changed_;
}

std::shared_ptr<const ByteSource> openSource(const QString& fileName)
{
    if (auto file = FileSource::open(fileName))
        return file;
    struct stat status { };
    const int descriptor = openForReading(fileName, status);
    if (descriptor < 0)
        throw EFOpenError(QStringLiteral("Cannot open file %1").arg(fileName));
    ::close(descriptor);
    throw ENotRegularFile(QStringLiteral("Cannot open file %1: %2.").arg(fileName, whatItIs(status.st_mode)));
}

} // namespace emblo
