#include "app/OpenFiles.h"

#include "editor/EmbloU.h"
#include "libwindow/EmbloLibU.h"
#include "platform/widgets/ApplicationTitle.h"
#include "platform/widgets/DialogService.h"
#include "platform/widgets/Guarded.h"

#include <QDir>
#include <QFileInfo>

namespace emblo {

namespace {

    bool opensInTheEditor(const QString& fileName)
    {
        const QString suffix = QFileInfo(fileName).suffix().toLower();
        return suffix == QLatin1String("ico") || suffix == QLatin1String("bmp");
    }

    void reportNotOpened(QWidget* parent, const QStringList& fileNames)
    {
        QStringList shown;
        for (const QString& fileName : fileNames)
            shown << QDir::toNativeSeparators(fileName);
        dialogs().message(parent, ApplicationTitle(),
            QStringLiteral("Emblo opens one icon and one library at a time; these files were not opened: %1.")
                .arg(shown.join(QStringLiteral(", "))),
            MessageKind::Information);
    }

} // namespace

void OpenFiles(TEmbloF& editor, TEmbloLibF& library, const QStringList& fileNames)
{
    QString icon;
    QString collection;
    QStringList left;
    for (const QString& fileName : fileNames) {
        QString& slot = opensInTheEditor(fileName) ? icon : collection;
        if (slot.isEmpty())
            slot = fileName;
        else
            left << fileName;
    }
    if (!collection.isEmpty())
        guarded([&] { library.OpenLibrary(collection); })();
    if (!icon.isEmpty()) {
        editor.OpenFile(icon);
        editor.raise();
        editor.activateWindow();
    }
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
