/*
 * Runs the open and save dialogs of one installed service and applies the shared rules around
 * them. The options first get their start folder, then the service's own run function shows the
 * dialog, and each name it returns gets the default extension. An empty name or list from the
 * dialog means cancelled and becomes nullopt. Saving repeats the dialog until the name may be
 * written or the user cancels.
 */
#include "platform/widgets/DialogService.h"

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
        // Both tests guard plain text: "Icons (old)" has no star after the bracket and stays
        // whole, and "(*.ico)" opens at 0 and stays, so the description is not cut to nothing.
        if (open > 0 && trimmed.endsWith(u')') && trimmed.indexOf(u'*', open) > open)
            return trimmed.left(open).trimmed();
        return trimmed;
    }

    FileDialogOptions startingWhereItShould(const FileDialogOptions& options)
    {
        FileDialogOptions started = options;
        started.initialDir = startFolder(options);
        return started;
    }

} // namespace

QString qtFilterFromDelphi(const QString& delphiFilter)
{
    const QStringList parts = delphiFilter.split(u'|');
    QStringList filters;
    // Parts go in pairs, description then patterns. A last description without patterns is
    // dropped: "A|*.a|B" gives only "A (*.a)", and an empty filter gives an empty result.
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
    const QStringList names = runOpenDialog(parent, startingWhereItShould(options), false);
    if (names.isEmpty() || names.first().isEmpty())
        return std::nullopt;
    return withDefaultExtension(names.first(), options.defaultExt);
}

std::optional<QStringList> DialogService::openFileNames(QWidget* parent, const FileDialogOptions& options)
{
    QStringList names = runOpenDialog(parent, startingWhereItShould(options), true);
    // Removed before the test below, so a list of nothing but empty names also counts as
    // cancelled.
    names.removeAll(QString());
    if (names.isEmpty())
        return std::nullopt;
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
    FileDialogOptions current = startingWhereItShould(options);
    for (;;) {
        const QString name = runSaveDialog(parent, current);
        if (name.isEmpty())
            return std::nullopt;
        const QString fileName = withDefaultExtension(name, options.defaultExt);
        // The loss is worked out only for a file that exists and when asking is wanted, because
        // the earlier tests end the condition first.
        if (!options.promptOverwrite || !QFileInfo::exists(fileName)
            || confirmReplace(parent, fileName, options.replaceLoss ? options.replaceLoss(fileName) : QString()))
            return fileName;
        // Set directly, since startFolder would prefer the remembered folder to the one just
        // chosen.
        current.initialDir = usableStartFolder(QFileInfo(fileName).absolutePath());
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
    // Also true after nullptr was installed, so the Qt dialogs are made at the next use.
    if (!service)
        service = std::make_unique<QtDialogService>();
    return *service;
}

std::unique_ptr<DialogService> installDialogService(std::unique_ptr<DialogService> service)
{
    // Moved out first: assigning over it would destroy the old service, which the caller now owns
    // and may install again.
    std::unique_ptr<DialogService> previous = std::move(installed());
    installed() = std::move(service);
    return previous;
}

} // namespace emblo
