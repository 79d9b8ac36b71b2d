/*
 * File system calls are made through a folder descriptor and the last part of the name, so that
 * long paths work too. Each wrapper builds a PathInFolder on the stack, passes its folder and leaf
 * to the *at form of the call, and lets the destructor close what was opened. Walks along a path
 * close each folder once the next has been tried and carry errno across that close, so the caller
 * learns why the step failed.
 */
#include "PathCalls.h"

#include "FileNames.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace emblo {

namespace {

    // The start of a walk: the root for an absolute path, else the current folder.
    int openStart(const QByteArray& path)
    {
        // O_PATH gives a descriptor that serves as a base for *at calls without needing read
        // permission on the folder, and O_CLOEXEC keeps it out of programs started meanwhile.
        return ::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }

    // Steps from one folder into the next, closing the one left.
    int stepInto(int folder, const QByteArray& part)
    {
        const int next = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // Saved because close may set errno itself.
        const int error = errno;
        ::close(folder);
        errno = error;
        return next;
    }

    QList<QByteArray> partsOf(const QByteArray& path)
    {
        QList<QByteArray> parts = path.split('/');
        // Leading, doubled and trailing slashes give empty parts: "/a//b/" becomes "a" and "b".
        // Whether the path was absolute is left to openStart.
        parts.removeAll(QByteArray());
        return parts;
    }

} // namespace

PathInFolder::PathInFolder(const QString& name)
{
    const QByteArray path = bytesOfFileName(name);
    // PATH_MAX counts the terminating null, so a path of PATH_MAX - 1 bytes is the longest taken
    // whole.
    if (path.size() < PATH_MAX) {
        folder_ = AT_FDCWD;
        leaf_ = path;
        return;
    }
    QList<QByteArray> parts = partsOf(path);
    // A path of slashes alone has no parts; "." then names the starting folder itself.
    leaf_ = parts.isEmpty() ? QByteArray(".") : parts.takeLast();
    int folder = openStart(path);
    for (const QByteArray& part : parts) {
        if (folder < 0)
            break;
        folder = stepInto(folder, part);
    }
    // folder_ stays kUnreached here. reached() compares with that value instead of testing for a
    // negative one, because AT_FDCWD is negative too.
    if (folder < 0)
        return;
    folder_ = folder;
    owned_ = true;
}

PathInFolder::~PathInFolder()
{
    if (owned_)
        ::close(folder_);
}

int openFile(const QString& name, int flags, mode_t mode)
{
    const PathInFolder at(name);
    return at.reached() ? ::openat(at.folder(), at.leaf(), flags, mode) : -1;
}

int fileStatus(const QString& name, struct stat& status)
{
    const PathInFolder at(name);
    return at.reached() ? ::fstatat(at.folder(), at.leaf(), &status, 0) : -1;
}

int linkStatus(const QString& name, struct stat& status)
{
    const PathInFolder at(name);
    return at.reached() ? ::fstatat(at.folder(), at.leaf(), &status, AT_SYMLINK_NOFOLLOW) : -1;
}

int removeFile(const QString& name)
{
    const PathInFolder at(name);
    // Without AT_REMOVEDIR this refuses folders, and a symbolic link is removed itself, not its
    // target.
    return at.reached() ? ::unlinkat(at.folder(), at.leaf(), 0) : -1;
}

namespace {

    // The target of the link at the name, or nothing when the name is no link.
    std::optional<QByteArray> linkTarget(const QString& name)
    {
        const PathInFolder at(name);
        struct stat status { };
        if (!at.reached() || ::fstatat(at.folder(), at.leaf(), &status, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISLNK(status.st_mode))
            return std::nullopt;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlinkat(at.folder(), at.leaf(), target.data(), size_t(target.size()));
        // readlinkat cuts a long target without an error, so a completely filled buffer counts as
        // unreadable.
        if (length <= 0 || length >= target.size())
            return std::nullopt;
        target.truncate(length);
        return target;
    }

} // namespace

QString withLinksFollowed(const QString& name)
{
    QByteArray path = bytesOfFileName(name);
    // The limit also ends a ring of links that lead to each other.
    for (int links = 0; links < 40; ++links) {
        const std::optional<QByteArray> target = linkTarget(fileNameFromBytes(path));
        if (!target)
            break;
        // A relative target is relative to the link's folder.
        const qsizetype slash = path.lastIndexOf('/');
        // For a link "/a/b", the target "c" gives "/a/c" and the target "/d" gives "/d".
        path = target->startsWith('/') || slash < 0 ? *target : path.left(slash + 1) + *target;
    }
    return fileNameFromBytes(path);
}

int makeFolders(const QString& name)
{
    const QByteArray path = bytesOfFileName(name);
    int folder = openStart(path);
    for (const QByteArray& part : partsOf(path)) {
        if (folder < 0)
            return -1;
        // Entered first, created only when missing: an existing folder on a read-only disk
        // is no failure.
        int next = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // EEXIST means that something appeared at the name since the first attempt, so it is
        // opened like a folder made here. Any other mkdirat error is the one reported.
        if (next < 0 && errno == ENOENT
            && (::mkdirat(folder, part.constData(), 0777) == 0 || errno == EEXIST))
            next = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        ::close(folder);
        errno = error;
        folder = next;
    }
    if (folder < 0)
        return -1;
    ::close(folder);
    // Also reached when the path has no parts, once the starting folder has opened.
    return 0;
}

} // namespace emblo
