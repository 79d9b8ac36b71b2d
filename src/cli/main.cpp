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
    // Qt scales pictures on a thread per core, each with a stack of the system's default
    // size (8 MB); on many cores those stacks alone pass the 256 MB a command may take,
    // a thread then fails to start and the scaling waits for it forever. Its work is
    // shallow, so a small stack is plenty.
    QThreadPool::globalInstance()->setStackSize(256 * 1024);
    // argv itself: arguments() decodes names that are not UTF-8 into other names.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return emblo::runTool(arguments);
}
