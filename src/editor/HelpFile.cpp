#include "editor/HelpFile.h"

#include <QDir>
#include <QFileInfo>

namespace emblo {

namespace {

    const QString kHelpFileName = QStringLiteral("Emblo.hlp");

} // namespace

QString HelpFileFor(const QString& programFolder, const QString& dataFolder)
{
    const QString beside = QDir(programFolder).filePath(kHelpFileName);
    if (QFileInfo(beside).isFile())
        return beside;
    const QString installed = QDir(dataFolder).filePath(kHelpFileName);
    if (QFileInfo(installed).isFile())
        return installed;
    return beside;
}

QString InstalledDataFolder(const QString& programFolder)
{
    // The build works out the way from the bin folder to the data folder (usually
    // "../share/emblo"), so the package under /usr and an install under /usr/local agree.
    return QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(EMBLO_DATA_FROM_BIN)));
}

} // namespace emblo
