#include "Commands.h"
#include "platform/FileSizeSignal.h"

#include <QCoreApplication>

// emblo-lib: the command-line librarian. No window code is linked, so it runs
// where no display exists (file managers call it for thumbnails).
int main(int argc, char* argv[])
{
    emblo::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("emblo-lib"));
    // argv itself: arguments() decodes names that are not UTF-8 into other names.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return emblo::runTool(arguments);
}
