#include "OutputFile.h"

#include "platform/Exception.h"
#include "platform/Streams.h"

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
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            throw Exception(
                QStringLiteral("%1 already exists; it was kept (use --force to replace it).").arg(path));
        throw EFCreateError(QStringLiteral("Cannot create file %1").arg(path));
    }

    // A link at the output name would make the save write to wherever it points,
    // possibly outside the output folder. Replacing means the name gets a new file:
    // the link itself goes, its target is never touched. The name is then claimed
    // exclusively, so a link planted again meanwhile is refused, not followed.
    bool dropLink(const QString& path)
    {
        if (!QFileInfo(path).isSymLink())
            return false;
        if (!QFile::remove(path))
            throw EFCreateError(QStringLiteral("Cannot create file %1").arg(path));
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
    if (replace && !dropLink(path)) {
        SaveBytesAtomically(path, bytes);
        return;
    }
    // A file created here replaces nothing, so it is written in place: an atomic save
    // would flush every one of the thousands of files an extract writes to disk, which
    // costs far more than the extract itself. Created exclusively with the system's own
    // calls, three a file: an extract of tiny pictures spends its time creating files.
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        QFile file(path);
        claim(file); // throws, saying why
        file.close();
        file.remove();
        throw EFCreateError(QStringLiteral("Cannot create file %1").arg(path));
    }
    const bool written = writeAll(descriptor, bytes);
    if (::close(descriptor) != 0 || !written) {
        ::unlink(name.constData());
        throw EFCreateError(QStringLiteral("Cannot create file %1").arg(path));
    }
}

} // namespace emblo
