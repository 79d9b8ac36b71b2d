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
    return emblo::runTool(QCoreApplication::arguments().mid(1));
}
