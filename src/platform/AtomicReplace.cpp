/*
 * Replaces a file's contents by writing a temporary file in the same folder and renaming it over
 * the target, so a reader finds either the old bytes or the new ones. Results travel through
 * errno, which each step must keep intact until replaceAtomically returns it.
 */
#include "AtomicReplace.h"

#include "PathCalls.h"

#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emblo {

namespace {

    // A new name beside the target, created exclusively so nothing planted there is used.
    int createBeside(const PathInFolder& at, QByteArray& temporary)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary = at.leafBytes() + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            const int descriptor
                = ::openat(at.folder(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            // Only a name already taken is worth another try; other errors go straight back.
            if (descriptor >= 0 || errno != EEXIST)
                return descriptor;
        }
        return -1;
    }

    bool fillAndClose(int descriptor, const QByteArray& bytes, const struct stat* old, FlushFirst flush)
    {
        // The old permissions are set explicitly because the umask trims the mode given at
        // creation. The flush, if wanted, comes before the rename, so the name does not pass to
        // unwritten data.
        const bool filled = (old == nullptr || ::fchmod(descriptor, old->st_mode & 07777) == 0)
            && writeAllBytes(descriptor, bytes) && (flush == FlushFirst::No || ::fsync(descriptor) == 0);
        // Kept aside, since close may overwrite errno.
        int error = filled ? 0 : errno;
        const bool closed = ::close(descriptor) == 0;
        if (filled && !closed)
            error = errno; // a delayed write error, a full disk on a network folder
        errno = error;
        return filled && closed;
    }

} // namespace

bool writeAllBytes(int descriptor, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        // Without this, a write that makes no progress would loop forever.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        // A write may take only part: 100 bytes with 60 written leaves 40 for the next round.
        data += written;
        left -= written;
    }
    return true;
}

int replaceAtomically(const QString& name, const QByteArray& bytes, FlushFirst flush)
{
    errno = 0;
    const PathInFolder at(name);
    if (!at.reached())
        return errno;
    struct stat old { };
    const bool exists = ::fstatat(at.folder(), at.leaf(), &old, 0) == 0;
    QByteArray temporary;
    const int descriptor = createBeside(at, temporary);
    if (descriptor < 0)
        return errno;
    if (!fillAndClose(descriptor, bytes, exists ? &old : nullptr, flush)
        || ::renameat(at.folder(), temporary.constData(), at.folder(), at.leaf()) != 0) {
        // Saved before the temporary file is removed, which may set errno itself.
        const int error = errno;
        ::unlinkat(at.folder(), temporary.constData(), 0);
        return error;
    }
    return 0;
}

} // namespace emblo
