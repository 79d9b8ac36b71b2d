#include "platform/widgets/DialogService.h"

#include "platform/IniFile.h"
#include "platform/widgets/QtDialogService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace emblo {

namespace {

    std::unique_ptr<DialogService>& installed()
    {
        static std::unique_ptr<DialogService> service;
        return service;
    }

    // "Libraries (*.exe; *.dll)" keeps "Libraries": the patterns are given again anyway.
    QString descriptionWithoutPatterns(const QString& description)
    {
        const QString trimmed = description.trimmed();
        const qsizetype open = trimmed.lastIndexOf(u'(');
        if (open > 0 && trimmed.endsWith(u')') && trimmed.indexOf(u'*', open) > open)
            return trimmed.left(open).trimmed();
        return trimmed;
    }

    QString& folderMemoryFile()
    {
        static QString fileName;
        return fileName;
    }

    const QString kFoldersSection = QStringLiteral("Folders");

    FileDialogOptions startingInRememberedFolder(const FileDialogOptions& options)
    {
        FileDialogOptions started = options;
        const QString folder = rememberedFolder(options.folderKind);
        if (!folder.isEmpty())
            started.initialDir = folder;
        return started;
    }

    void rememberFolder(const QString& kind, const QString& chosenFile)
    {
        if (kind.isEmpty() || folderMemoryFile().isEmpty())
            return;
        try {
            TIniFile ini(folderMemoryFile());
            ini.WriteString(kFoldersSection, kind, QFileInfo(chosenFile).absolutePath());
        } catch (const std::exception&) {
            // Only a convenience: a settings file that cannot be written must not fail the
            // command the dialog was for. The window position's own write reports it.
        }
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
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QString qtFilterFromDelphi(const QString& delphiFilter)
{
    const QStringList parts = delphiFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        filters.append(
            descriptionWithoutPatterns(parts[i]) + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString withDefaultExtension(const QString& fileName, const QString& defaultExt)
{
    if (fileName.isEmpty() || defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + u'.' + defaultExt;
}

std::optional<QString> DialogService::openFileName(QWidget* parent, const FileDialogOptions& options)
{
    const QStringList names = runOpenDialog(parent, startingInRememberedFolder(options), false);
    if (names.isEmpty() || names.first().isEmpty())
        return std::nullopt;
    rememberFolder(options.folderKind, names.first());
    return withDefaultExtension(names.first(), options.defaultExt);
}

std::optional<QStringList> DialogService::openFileNames(QWidget* parent, const FileDialogOptions& options)
{
    QStringList names = runOpenDialog(parent, startingInRememberedFolder(options), true);
    names.removeAll(QString());
    if (names.isEmpty())
        return std::nullopt;
    rememberFolder(options.folderKind, names.first());
    for (QString& name : names)
        name = withDefaultExtension(name, options.defaultExt);
    return names;
}

QString replaceFileQuestion(const QString& fileName, const QString& loss)
{
    const QString exists = QStringLiteral("%1 already exists.\n").arg(QDir::toNativeSeparators(fileName));
    return exists + (loss.isEmpty() ? QString() : loss + u'\n')
        + QStringLiteral("Do you want to replace it?");
}

std::optional<QString> DialogService::saveFileName(QWidget* parent, const FileDialogOptions& options)
{
    // The question is asked here rather than by the dialog, so that it also covers the
    // default extension and holds for every dialog implementation.
    FileDialogOptions current = startingInRememberedFolder(options);
    for (;;) {
        const QString name = runSaveDialog(parent, current);
        if (name.isEmpty())
            return std::nullopt;
        const QString fileName = withDefaultExtension(name, options.defaultExt);
        if (!options.promptOverwrite || !QFileInfo::exists(fileName)
            || confirmReplace(
                parent, fileName, options.replaceLoss ? options.replaceLoss(fileName) : QString())) {
            rememberFolder(options.folderKind, fileName);
            return fileName;
        }
        current.initialDir = QFileInfo(fileName).absolutePath();
    }
}

bool DialogService::confirmReplace(QWidget* parent, const QString& fileName, const QString& loss)
{
    return ask(parent, QCoreApplication::applicationName(), replaceFileQuestion(fileName, loss),
               QuestionKind::YesNo)
        == Answer::Yes;
}

DialogService& dialogs()
{
    std::unique_ptr<DialogService>& service = installed();
    if (!service)
        service = std::make_unique<QtDialogService>();
    return *service;
}

std::unique_ptr<DialogService> installDialogService(std::unique_ptr<DialogService> service)
{
    std::unique_ptr<DialogService> previous = std::move(installed());
    installed() = std::move(service);
    return previous;
}

} // namespace emblo
