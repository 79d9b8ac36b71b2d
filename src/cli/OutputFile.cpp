#include "OutputFile.h"

#include "platform/Exception.h"
#include "platform/Streams.h"

#include <QFile>
#include <QFileInfo>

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

} // namespace

void writeOutput(const QString& path, bool replace, const std::function<void(const QString&)>& save)
{
    if (replace) {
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
    if (replace) {
        SaveBytesAtomically(path, bytes);
        return;
    }
    // A file created here replaces nothing, so it is written in place: an atomic save
    // would flush every one of the hundreds of files an extract writes to disk, which
    // costs far more than the extract itself. A failed write removes the file again.
    QFile file(path);
    claim(file);
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        throw EFCreateError(QStringLiteral("Cannot create file %1").arg(path));
    }
}

} // namespace emblo
