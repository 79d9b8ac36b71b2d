#include "OutputFile.h"

#include "platform/Exception.h"
#include "platform/Streams.h"

#include <QFile>
#include <QFileInfo>

namespace emblo {

namespace {

    void claim(const QString& path)
    {
        QFile file(path);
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
    claim(path);
    try {
        save(path);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

void writeOutputBytes(const QString& path, bool replace, const QByteArray& bytes)
{
    writeOutput(path, replace, [&bytes](const QString& target) { SaveBytesAtomically(target, bytes); });
}

} // namespace emblo
