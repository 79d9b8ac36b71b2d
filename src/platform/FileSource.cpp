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

    // A file whose identity keeps moving while what was read is checked is taken as
    // changed after this many checks.
    constexpr int kChecksWhileMoving = 3;
    // What is read again to be checked is read in pieces of this size, not held whole.
    constexpr uint64_t kCheckPiece = 64 * 1024;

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

    // Exactly count bytes at offset; false on an error or when the file ends sooner.
    bool readFully(int descriptor, char* into, uint64_t offset, uint64_t count)
    {
        while (count > 0) {
            const ssize_t got = ::pread(descriptor, into, size_t(count), off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            into += got;
            offset += uint64_t(got);
            count -= uint64_t(got);
        }
        return true;
    }

    // The bytes of parts laid one after another, as one checksum.
    uint32_t checksumOfParts(std::span<const std::span<char>> parts)
    {
        uint32_t checksum = 0;
        for (const std::span<char> part : parts)
            checksum = checksumOf(part, checksum);
        return checksum;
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
    , size_(identity.size)
    , fileName_(std::move(fileName))
    , identity_(identity)
{
}

FileSource::~FileSource()
{
    ::close(descriptor_);
}

void FileSource::countRead(uint64_t count) const
{
    const std::lock_guard lock(lock_);
    ++reads_.count;
    reads_.bytes += count;
}

bool FileSource::readInto(char* into, uint64_t offset, uint64_t count) const
{
    countRead(count);
    return readFully(descriptor_, into, offset, count);
}

std::optional<QByteArray> FileSource::read(uint64_t offset, uint64_t count) const
{
    if (!has(offset, count) || count > uint64_t(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    if (!readInto(bytes.data(), offset, count))
        return std::nullopt; // the file ends sooner than it did
    // Vouched for after the read: a file changed before or while it was read is caught there.
    if (vouchFor(offset, count, checksumOf(bytes)))
        return bytes;
    return fromEarlierRead(offset, count);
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
    if (!has(offset, count))
        return false;
    countRead(count);
    uint64_t at = offset;
    size_t first = 0;
    while (first < vectors.size()) {
        const int most = int(std::min<size_t>(vectors.size() - first, IOV_MAX));
        const ssize_t got = ::preadv(descriptor_, vectors.data() + first, most, off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // an error, or the file ends sooner than it did
        at += uint64_t(got);
        // Past the parts filled, and into the one filled in part.
        size_t filled = size_t(got);
        while (first < vectors.size() && filled >= vectors[first].iov_len)
            filled -= vectors[first++].iov_len;
        if (filled > 0) {
            vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + filled;
            vectors[first].iov_len -= filled;
        }
    }
    // Vouched for after the read, as read() does.
    if (vouchFor(offset, count, checksumOfParts(parts)))
        return true;
    const std::optional<QByteArray> bytes = fromEarlierRead(offset, count);
    if (!bytes)
        return false;
    scatter(*bytes, parts);
    return true;
}

FileSource::Reads FileSource::reads() const
{
    const std::lock_guard lock(lock_);
    return reads_;
}

bool FileSource::vouchFor(uint64_t offset, uint64_t count, uint32_t checksum) const
{
    const std::lock_guard lock(lock_);
    if (!changed_)
        changed_ = !stillHolds({ offset, count, checksum });
    switch (checksums_.compare(offset, count, checksum)) {
    case ReadChecksums::Comparison::Same:
        return true;
    case ReadChecksums::Comparison::Different:
        // Bytes read before read otherwise now, whatever the file's identity says.
        changed_ = true;
        return false;
    case ReadChecksums::Comparison::NotReadBefore:
        break;
    }
    // Bytes never read before can be told to be the old ones only while the file is.
    if (changed_)
        return false;
    checksums_.record(offset, count, checksum);
    return true;
}

std::optional<QByteArray> FileSource::fromEarlierRead(uint64_t offset, uint64_t count) const
{
    const std::lock_guard lock(lock_);
    const std::optional<ReadChecksums::Range> earlier = checksums_.containing(offset, count);
    if (!earlier || earlier->count > uint64_t(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    QByteArray bytes(qsizetype(earlier->count), Qt::Uninitialized);
    if (!readCounted(bytes.data(), earlier->offset, earlier->count) || checksumOf(bytes) != earlier->checksum)
        return std::nullopt;
    return bytes.mid(qsizetype(offset - earlier->offset), qsizetype(count));
}

bool FileSource::stillHolds(const ReadChecksums::Range& just) const
{
    std::optional<FileIdentity> now = identityNow();
    for (int check = 0; now && *now != identity_ && check < kChecksWhileMoving; ++check) {
        if (!rangesReadAsBefore(just))
            return false;
        // Taken only when it stood still while the bytes were checked.
        const FileIdentity checked = *now;
        now = identityNow();
        if (now == checked)
            identity_ = checked;
    }
    return now == identity_;
}

bool FileSource::rangesReadAsBefore(const ReadChecksums::Range& just) const
{
    const auto readsAsBefore = [this](const ReadChecksums::Range& range) {
        return checksumInFile(range.offset, range.count) == range.checksum;
    };
    if (!checksums_.allOf(readsAsBefore))
        return false;
    // The range just read, too: it may have been read while the file was being written.
    return checksums_.compare(just.offset, just.count, just.checksum)
        != ReadChecksums::Comparison::NotReadBefore
        || readsAsBefore(just);
}

std::optional<uint32_t> FileSource::checksumInFile(uint64_t offset, uint64_t count) const
{
    std::vector<char> piece(size_t(std::min(count, kCheckPiece)));
    uint32_t checksum = 0;
    while (count > 0) {
        const uint64_t part = std::min<uint64_t>(count, piece.size());
        if (!readCounted(piece.data(), offset, part))
            return std::nullopt;
        checksum = checksumOf({ piece.data(), size_t(part) }, checksum);
        offset += part;
        count -= part;
    }
    return checksum;
}

bool FileSource::readCounted(char* into, uint64_t offset, uint64_t count) const
{
    ++reads_.count;
    reads_.bytes += count;
    return readFully(descriptor_, into, offset, count);
}

std::optional<FileIdentity> FileSource::identityNow() const
{
    struct stat status { };
    if (::fstat(descriptor_, &status) != 0)
        return std::nullopt;
    return identityOf(status);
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
