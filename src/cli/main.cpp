#include "Commands.h"
#include "platform/FileSizeSignal.h"

#include <QCoreApplication>
#include <QThreadPool>

// emblo-lib: the command-line librarian. No window code is linked, so it runs
// where no display exists (file managers call it for thumbnails).
int main(int argc, char* argv[])
{
    emblo::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("emblo-lib"));
    // Qt converts and scales large pictures on its thread pool, one thread per core by
    // default. Each thread reserves a stack and a malloc arena, so on a machine of many
    // cores under an address-space limit (as a thumbnailer runs) a thread could not
    // start, and Qt then waited for its work for ever or gave a null picture. Two
    // threads keep most of the gain.
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    // argv itself: arguments() decodes names that are not UTF-8 into other names.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return emblo::runTool(arguments);
}
