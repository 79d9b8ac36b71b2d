#include "InputFile.h"

#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>

namespace emblo {

namespace {

    QString reasonOf(const QString& path, const QFile& file)
    {
        const QFileInfo info(path);
        if (info.isDir())
            return QStringLiteral("it is a folder");
        if (!info.exists())
            return QStringLiteral("there is no such file");
        if (file.error() == QFileDevice::PermissionsError || !info.isReadable())
            return QStringLiteral("there is no permission to read it");
        return file.errorString();
    }

} // namespace

void requireReadableFile(const QString& path)
{
    // A folder opens for reading on some systems, and reads as empty.
    QFile file(path);
    if (!QFileInfo(path).isDir() && file.open(QIODevice::ReadOnly))
        return;
    throw Exception(QStringLiteral("Cannot open file %1: %2.").arg(path, reasonOf(path, file)));
}

} // namespace emblo
