#include "InputFile.h"

#include "platform/ByteSource.h"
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

std::shared_ptr<const ByteSource> openInputFile(const QString& path)
{
    try {
        return openSource(path);
    } catch (const ENotRegularFile& error) {
        throw Exception(error.message()); // it says what the name is
    } catch (const EFOpenError&) {
        QFile file(path);
        (void)file.open(QIODevice::ReadOnly); // only for the system's reason
        throw Exception(QStringLiteral("Cannot open file %1: %2.").arg(path, reasonOf(path, file)));
    }
}

} // namespace emblo
