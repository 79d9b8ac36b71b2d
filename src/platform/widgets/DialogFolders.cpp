#include "platform/widgets/DialogFolders.h"

#include "platform/IniFile.h"
#include "platform/widgets/DialogService.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace emblo {

namespace {

    QString& folderMemoryFile()
    {
        static QString fileName;
        return fileName;
    }

    const QString kFoldersSection = QStringLiteral("Folders");

    bool liesIn(const QString& path, const QString& root)
    {
        return path == root || path.startsWith(root + u'/');
    }

    bool namesSystemFolder(const QString& path)
    {
        static const std::array<QString, 3> roots { QStringLiteral("/proc"), QStringLiteral("/sys"),
            QStringLiteral("/dev") };
        for (const QString& root : roots) {
            if (liesIn(path, root))
                return true;
        }
        return false;
    }

} // namespace

void setFolderMemoryFile(const QString& iniFileName)
{
    folderMemoryFile() = iniFileName;
}

QString rememberedFolder(const QString& kind)
{
    if (kind.isEmpty() || folderMemoryFile().isEmpty())
        return {};
    const QString folder = TIniFile(folderMemoryFile()).ReadString(kFoldersSection, kind, QString());
    // A folder kept by an older version, or one that has gone since, is no place to start.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || isSystemFolder(folder))
        return {};
    return folder;
}

void rememberFolderOf(const FileDialogOptions& options, const QString& fileName)
{
    if (options.folderKind.isEmpty() || folderMemoryFile().isEmpty())
        return;
    const QString folder = QFileInfo(fileName).absolutePath();
    if (isSystemFolder(folder))
        return;
    try {
        TIniFile ini(folderMemoryFile());
        ini.WriteString(kFoldersSection, options.folderKind, folder);
    } catch (const std::exception&) {
        // Only a convenience: a settings file that cannot be written must not fail the
        // command the dialog was for. The window position's own write reports it.
    }
}

bool isSystemFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    // The link's target decides: a link to /proc leads the dialog there all the same.
    const QString target = info.canonicalFilePath();
    return namesSystemFolder(QDir::cleanPath(info.absoluteFilePath()))
        || (!target.isEmpty() && namesSystemFolder(target));
}

QString usableStartFolder(const QString& folder)
{
    return isSystemFolder(folder) ? QDir::homePath() : folder;
}

QString startFolder(const FileDialogOptions& options)
{
    const QString remembered = rememberedFolder(options.folderKind);
    if (!remembered.isEmpty())
        return remembered;
    if (!options.initialDir.isEmpty())
        return usableStartFolder(options.initialDir);
    // Left to itself, a dialog starts in the current folder.
    return isSystemFolder(QDir::currentPath()) ? QDir::homePath() : QString();
}

} // namespace emblo
