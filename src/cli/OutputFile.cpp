#include "OutputFile.h"

#include "platform/Exception.h"
#include "platform/FileErrors.h"
#include "platform/Streams.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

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

} // namespace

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
    // would flush every one of the hundreds of files an extract writes to disk, which
    // costs far more than the extract itself. A failed write removes the file again.
    QFile file(path);
    claim(file);
    errno = 0;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const int error = errno;
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        throw EFCreateError(cannotCreateMessage(path, error));
    }
}

} // namespace emblo
