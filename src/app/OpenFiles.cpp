#include "app/OpenFiles.h"

#include "editor/EmbloU.h"
#include "libwindow/EmbloLibU.h"
#include "platform/PathCalls.h"
#include "platform/widgets/ApplicationTitle.h"
#include "platform/widgets/DialogService.h"
#include "platform/widgets/Guarded.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace emblo {

namespace {

    bool isFolder(const QString& fileName)
    {
        struct stat status { };
        return fileStatus(fileName, status) == 0 && S_ISDIR(status.st_mode);
    }

    bool opensInTheEditor(const QString& fileName)
    {
        const QString suffix = QFileInfo(fileName).suffix().toLower();
        return suffix == QLatin1String("ico") || suffix == QLatin1String("bmp")
            || suffix == QLatin1String("png") || suffix == QLatin1String("cur");
    }

    // .ico and .bmp files open as the Open command opens them; pictures only the editor's
    // Open Image takes (PNG, cursors) open that way, at their own size and kind.
    bool opensAsImage(const QString& fileName)
    {
        const QString suffix = QFileInfo(fileName).suffix().toLower();
        return suffix == QLatin1String("png") || suffix == QLatin1String("cur");
    }

    // A message names this many files at most; 150 names made a box taller than the
    // screen, with its OK button out of reach.
    constexpr qsizetype kNamesShown = 5;

    // "a, b, c and 12 more".
    QString someNames(const QStringList& fileNames)
    {
        QStringList shown;
        for (const QString& fileName : fileNames.first(qMin(fileNames.size(), kNamesShown)))
            shown << QDir::toNativeSeparators(fileName);
        QString text = shown.join(QStringLiteral(", "));
        if (fileNames.size() > kNamesShown)
            text += QStringLiteral(" and %1 more").arg(fileNames.size() - kNamesShown);
        return text;
    }

    void reportNotOpened(QWidget* parent, const QStringList& fileNames)
    {
        dialogs().message(parent, ApplicationTitle(),
            QStringLiteral("Emblo opens one icon and one library at a time; these files were not opened: %1.")
                .arg(someNames(fileNames)),
            MessageKind::Information);
    }

    void reportFolders(QWidget* parent, const QStringList& folders)
    {
        const QString text = folders.size() == 1
            ? QStringLiteral("Cannot open %1: it is a folder; Emblo opens icon files, modules and icon "
                             "libraries.")
            : QStringLiteral("Cannot open %1: they are folders; Emblo opens icon files, modules and icon "
                             "libraries.");
        dialogs().message(parent, ApplicationTitle(), text.arg(someNames(folders)), MessageKind::Warning);
    }

} // namespace

void OpenFiles(TEmbloF& editor, TEmbloLibF& library, const QStringList& fileNames)
{
    QString icon;
    QString collection;
    QStringList left;
    QStringList folders;
    for (const QString& fileName : fileNames) {
        // A folder is not a file of either window; they would call it "the file".
        if (isFolder(fileName)) {
            folders << fileName;
            continue;
        }
        QString& slot = opensInTheEditor(fileName) ? icon : collection;
        if (slot.isEmpty())
            slot = fileName;
        else
            left << fileName;
    }
    if (!collection.isEmpty())
        guarded([&] { library.OpenLibrary(collection); })();
    if (!icon.isEmpty()) {
        if (opensAsImage(icon))
            editor.OpenImageFile(icon);
        else
            editor.OpenFile(icon);
        editor.raise();
        editor.activateWindow();
    }
    if (!folders.isEmpty())
        reportFolders(&editor, folders);
    if (!left.isEmpty())
        reportNotOpened(&editor, left);
}

void OpenDroppedFiles(TEmbloF& editor, TEmbloLibF& library)
{
    const auto open = [&editor, &library](const QStringList& fileNames) {
        guarded([&] { OpenFiles(editor, library, fileNames); })();
    };
    QObject::connect(&editor, &TEmbloF::FilesDropped, &editor, open);
    QObject::connect(&library, &TEmbloLibF::FilesDropped, &library, open);
}

} // namespace emblo
