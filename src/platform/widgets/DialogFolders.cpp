#include "platform/widgets/DialogFolders.h"

#include "platform/IniFile.h"
#include "platform/widgets/DialogService.h"

#include <QFileInfo>

namespace emblo {

namespace {

    QString& folderMemoryFile()
    {
        static QString fileName;
        return fileName;
    }

    const QString kFoldersSection = QStringLiteral("Folders");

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
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberFolderOf(const FileDialogOptions& options, const QString& fileName)
{
    if (options.folderKind.isEmpty() || folderMemoryFile().isEmpty())
        return;
    try {
        TIniFile ini(folderMemoryFile());
        ini.WriteString(kFoldersSection, options.folderKind, QFileInfo(fileName).absolutePath());
    } catch (const std::exception&) {
        // Only a convenience: a settings file that cannot be written must not fail the
        // command the dialog was for. The window position's own write reports it.
    }
}

QString startFolder(const FileDialogOptions& options)
{
    const QString remembered = rememberedFolder(options.folderKind);
    return remembered.isEmpty() ? options.initialDir : remembered;
}

} // namespace emblo
