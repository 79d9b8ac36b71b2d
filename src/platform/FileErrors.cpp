/*
 * Turns system error numbers into the ends of sentences, so each text starts in lower case and has
 * no full stop. Both public reason functions ask pathReason first for causes that mean the same
 * either way, then apply their own table, and fall back to systemReason with the system's own
 * wording.
 */
#include "platform/FileErrors.h"

#include "platform/PathCalls.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emblo {

namespace {

    QString systemReason(int error)
    {
        if (error == 0)
            return QStringLiteral("the system gave no reason");
        return QStringLiteral("the system reported \"%1\"").arg(QString::fromLocal8Bit(std::strerror(error)));
    }

    // Reasons that read the same for a file read and a file written.
    QString pathReason(int error)
    {
        switch (error) {
        case ENAMETOOLONG:
            return QStringLiteral("its name is longer than the system allows");
        case ENOTDIR:
            return QStringLiteral("a part of its path is not a folder");
        case ELOOP:
            return QStringLiteral("its path has too many links, or links that lead in a circle");
        case EISDIR:
            return QStringLiteral("it is a folder");
        default:
            return QString();
        }
    }

} // namespace

QString createFailureReason(int error)
{
    // ENOENT is left out of the shared reasons since its meaning differs: here a missing folder,
    // in openFailureReason a missing file.
    if (const QString reason = pathReason(error); !reason.isEmpty())
        return reason;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the folder is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("there is no permission to write in the folder");
    case ENOENT:
        return QStringLiteral("there is no such folder");
    case EFBIG:
        return QStringLiteral("it would be larger than the system allows a file to be");
    case EIO:
        return QStringLiteral("the disk reported an error");
    default:
        return systemReason(error);
    }
}

QString cannotCreateMessage(const QString& fileName, int error)
{
    // Both values go in with one arg call, so a file name that itself contains "%2" is not filled
    // in with the reason.
    return QStringLiteral("Cannot create file %1: %2.").arg(fileName, createFailureReason(error));
}

QString openFailureReason(const QString& fileName)
{
    // Cleared so that an old error number cannot pass for the cause of this open.
    errno = 0;
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting for one.
    const int descriptor = openFile(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor >= 0) {
        // A folder opens for reading without an error, so success alone does not prove a file.
        struct stat status { };
        const bool folder = ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
        ::close(descriptor);
        return folder ? QStringLiteral("it is a folder") : QString();
    }
    // Copied at once, since later calls may change errno.
    const int error = errno;
    if (const QString reason = pathReason(error); !reason.isEmpty())
        return reason;
    switch (error) {
    case ENOENT:
        return QStringLiteral("there is no such file");
    case EACCES:
    case EPERM:
        return QStringLiteral("there is no permission to read it");
    default:
        return systemReason(error);
    }
}

} // namespace emblo
