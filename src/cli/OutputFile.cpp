#include "OutputFile.h"

#include "platform/Exception.h"
#include "platform/FileErrors.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emblo {

namespace {

    void claim(QFile& file)
    {
        const QString path = file.fileName();
        errno = 0;
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        const int error = errno;
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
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
        if (!QFileInfo(path).isSymLink())
            return false;
        errno = 0;
        if (!QFile::remove(path))
            throw EFCreateError(cannotCreateMessage(path, errno));
        return true;
    }

    bool writeAll(int descriptor, const QByteArray& bytes)
    {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(descriptor, data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            left -= written;
        }
        return true;
    }

    // A file created here replaces nothing, so it is written in place, with three system
    // calls: an extract of tiny pictures spends its time creating files.
    void writeNewFile(int descriptor, const QByteArray& name, const QString& path, const QByteArray& bytes)
    {
        const bool written = writeAll(descriptor, bytes);
        const int writeError = errno;
        if (::close(descriptor) != 0 || !written) {
            const int error = written ? errno : writeError;
            ::unlink(name.constData());
            throw EFCreateError(cannotCreateMessage(path, error));
        }
    }

    // Replaces a file in one step through a new file beside it, keeping its permissions;
    // the old file or the whole new one is there at every moment. Not flushed to disk
    // first: an extract with --force replaces thousands of files, and a flush each
    // turned 2 seconds into minutes.
    void replaceWithoutSync(const QByteArray& name, const QString& path, const QByteArray& bytes)
    {
        QByteArray temporary = name + ".XXXXXX";
        const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (descriptor < 0)
            throw EFCreateError(cannotCreateMessage(path, errno));
        const auto fail = [&](int error) {
            ::unlink(temporary.constData());
            throw EFCreateError(cannotCreateMessage(path, error));
        };
        struct stat old { };
        if (::stat(name.constData(), &old) != 0 || ::fchmod(descriptor, old.st_mode & 07777) != 0
            || !writeAll(descriptor, bytes)) {
            const int error = errno;
            ::close(descriptor);
            fail(error);
        }
        if (::close(descriptor) != 0 || ::rename(temporary.constData(), name.constData()) != 0)
            fail(errno);
    }

    bool sameFile(const QString& a, const QString& b)
    {
        struct stat first { };
        struct stat second { };
        return ::stat(QFile::encodeName(a).constData(), &first) == 0
            && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
            && first.st_ino == second.st_ino;
    }

} // namespace

void refuseInputAsOutput(const QString& output, const QStringList& inputs)
{
    for (const QString& input : inputs)
        if (sameFile(output, input))
            throw Exception(QStringLiteral("%1 is also the input %2; it was kept and nothing was written to it.")
                                .arg(output, input));
}

void writeOutput(const QString& path, bool replace, const std::function<void(const QString&)>& save)
{
    if (replace && !dropLink(path)) {
        save(path);
        return;
    }
    {
        QFile file(path);
        claim(file);
    }
    try {
        save(path);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

void writeOutputBytes(const QString& path, bool replace, const QByteArray& bytes)
{
    // A link at the name goes when replacing; the name is then claimed anew, so a link
    // planted again meanwhile is refused, not followed.
    if (replace)
        dropLink(path);
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        writeNewFile(descriptor, name, path, bytes);
        return;
    }
    const int openError = errno;
    if (openError == EEXIST && replace && !QFileInfo(path).isSymLink()) {
        replaceWithoutSync(name, path, bytes);
        return;
    }
    QFile file(path);
    claim(file); // throws, saying why
    file.close();
    file.remove();
    throw EFCreateError(cannotCreateMessage(path, openError));
}

} // namespace emblo
