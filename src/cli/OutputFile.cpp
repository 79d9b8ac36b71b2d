#include "OutputFile.h"

#include "platform/AtomicReplace.h"
#include "platform/Exception.h"
#include "platform/FileErrors.h"
#include "platform/PathCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emblo {

namespace {

    constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;

    bool isLink(const QString& path)
    {
        struct stat status { };
        return linkStatus(path, status) == 0 && S_ISLNK(status.st_mode);
    }

    bool existsOrIsLink(const QString& path)
    {
        struct stat status { };
        return linkStatus(path, status) == 0;
    }

    void claim(const QString& path)
    {
        errno = 0;
        const int descriptor = openFile(path, kNewFileFlags, 0666);
        if (descriptor >= 0) {
            ::close(descriptor);
            return;
        }
        const int error = errno;
        if (existsOrIsLink(path))
            throw Exception(
                QStringLiteral("%1 already exists; it was kept (use --force to replace it).").arg(path));
        throw EFCreateError(cannotCreateMessage(path, error));
    }

    // A link at the output name would make the save write to wherever it points,
    // possibly outside the output folder. Replacing means the name gets a new file:
    // the link itself goes, its target is never touched. The name is then claimed
    // exclusively, so a link planted again meanwhile is refused, not followed.
    bool dropLink(const QString& path)
    {
        if (!isLink(path))
            return false;
        errno = 0;
        if (removeFile(path) != 0)
            throw EFCreateError(cannotCreateMessage(path, errno));
        return true;
    }

    // A file created here replaces nothing, so it is written in place, with three system
    // calls: an extract of tiny pictures spends its time creating files.
    void writeNewFile(int descriptor, const QString& path, const QByteArray& bytes)
    {
        const bool written = writeAllBytes(descriptor, bytes);
        const int writeError = errno;
        if (::close(descriptor) != 0 || !written) {
            const int error = written ? errno : writeError;
            removeFile(path);
            throw EFCreateError(cannotCreateMessage(path, error));
        }
    }

    bool sameFile(const QString& a, const QString& b)
    {
        struct stat first { };
        struct stat second { };
        return fileStatus(a, first) == 0 && fileStatus(b, second) == 0 && first.st_dev == second.st_dev
            && first.st_ino == second.st_ino;
    }

} // namespace

void refuseInputAsOutput(const QString& output, const QStringList& inputs)
{
    for (const QString& input : inputs)
        if (sameFile(output, input))
            throw Exception(
                QStringLiteral("%1 is also the input %2; it was kept and nothing was written to it.")
                    .arg(output, input));
}

void writeOutput(const QString& path, bool replace, const std::function<void(const QString&)>& save)
{
    if (replace && !dropLink(path)) {
        save(path);
        return;
    }
    claim(path);
    try {
        save(path);
    } catch (...) {
        removeFile(path);
        throw;
    }
}

void writeOutputBytes(const QString& path, bool replace, const QByteArray& bytes)
{
    // A link at the name goes when replacing; the name is then claimed anew, so a link
    // planted again meanwhile is refused, not followed.
    if (replace)
        dropLink(path);
    const int descriptor = openFile(path, kNewFileFlags, 0666);
    if (descriptor >= 0) {
        writeNewFile(descriptor, path, bytes);
        return;
    }
    const int openError = errno;
    if (openError == EEXIST && replace && !isLink(path)) {
        // Replaced in one step, but not flushed to disk first: an extract with --force
        // replaces thousands of files, and a flush each turned 2 seconds into minutes.
        if (const int error = replaceAtomically(path, bytes, FlushFirst::No); error != 0)
            throw EFCreateError(cannotCreateMessage(path, error));
        return;
    }
    claim(path); // throws, saying why
    removeFile(path);
    throw EFCreateError(cannotCreateMessage(path, openError));
}

} // namespace emblo
