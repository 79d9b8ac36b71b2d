#include "Commands.h"
#include "platform/FileSizeSignal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThreadPool>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// The font database asks for the runtime folder, which a command run from a script or a
// file manager need not have; that is no failure of any file, so it is not reported.
void dropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qtDefaultHandler(type, context, message);
}

// make renders SVG drawings, whose text needs the fonts only a QGuiApplication gives;
// the minimal platform gives them without a display. The other commands keep the
// lighter core application, so thumbnails start fast.
std::unique_ptr<QCoreApplication> applicationFor(int& argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "make") == 0) {
        static char platformOption[] = "-platform";
        static char platformName[] = "offscreen";
        static char* qtArguments[] = { argv[0], platformOption, platformName, nullptr };
        static int qtCount = 3;
        qtDefaultHandler = qInstallMessageHandler(dropRuntimeFolderWarning);
        // What Qt SVG cannot draw of a drawing is left out, as every SVG viewer does.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.svg.warning=false"));
        return std::make_unique<QGuiApplication>(qtCount, qtArguments);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

// emblo-lib: the command-line librarian. No window code is linked, so it runs
// where no display exists (file managers call it for thumbnails).
int main(int argc, char* argv[])
{
#if defined(__GLIBC__)
    // glibc gives each thread that allocates a malloc arena of its own, up to eight per
    // core, each reserving 64 MB of address space: under the 256 MB a command may take,
    // the -j workers' arenas left too little for the rest, and an allocation that failed
    // inside Qt (built without exceptions) left its lock held, so extract --png of a file
    // of many pictures hung or crashed. Two arenas shared by every thread keep that
    // bounded; the workers spend little of their time in malloc.
    mallopt(M_ARENA_MAX, 2);
#endif
    emblo::ignoreFileSizeSignal();
    // argv itself, taken before Qt sees it: arguments() decodes names that are not UTF-8
    // into other names.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    const std::unique_ptr<QCoreApplication> app = applicationFor(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("emblo-lib"));
    // Qt converts and scales pictures on its thread pool, a thread per core by default,
    // each with a stack of the system's default size (8 MB) and a malloc arena; on many
    // cores under the 256 MB a command may take (as a thumbnailer runs) a thread then
    // fails to start and the work waits for it forever, or gives a null picture. Two
    // threads with small stacks keep most of the gain; their work is shallow.
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    QThreadPool::globalInstance()->setStackSize(256 * 1024);
    return emblo::runTool(arguments);
}
