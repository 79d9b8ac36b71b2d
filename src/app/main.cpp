// Emblo5: the program's entry. The editor window is created first and is the main window,
// then the library window, hidden; the program ends when the editor window is closed.
// Files named on the command line or dropped on a window open in the window for them.
#include "app/CommandLine.h"
#include "app/OpenFiles.h"
#include "app/ProgramWindows.h"
#include "editor/EmbloU.h"
#include "platform/FileNames.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ApplicationTitle.h"
#include "platform/widgets/Guarded.h"

#include <cstdio>

namespace {

QList<QByteArray> argumentsOf(int first, int end, char* argv[])
{
    QList<QByteArray> arguments;
    for (int i = first; i < end; ++i)
        arguments << QByteArray(argv[i]);
    return arguments;
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(emblo::readableFileName(text).toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char* argv[])
{
    // --help, --version and a mistake answer before any window system is reached, so they
    // work without a display, where the application object would abort.
    const emblo::CommandLine asked
        = emblo::ParseSystemArguments(emblo::WithoutQtOptions(argumentsOf(1, argc, argv)));
    if (asked.action == emblo::CommandLine::Action::Help) {
        print(stdout, emblo::UsageText());
        return 0;
    }
    if (asked.action == emblo::CommandLine::Action::Version) {
        print(stdout, QStringLiteral("emblo " EMBLO_VERSION "\n"));
        return 0;
    }
    if (asked.action == emblo::CommandLine::Action::Error) {
        print(stderr, asked.error + u'\n');
        return 2;
    }

    // Qt sees only what stands before "--", and takes its own options (-platform,
    // -style ...) out of that; everything from "--" on is ours, kept as the bytes it is.
    int qtArgc = emblo::QtArgumentCount(argc, argv);
    const QList<QByteArray> fromDoubleDash = argumentsOf(qtArgc, argc, argv);
    emblo::Application app(qtArgc, argv);
    emblo::Application::setApplicationName(emblo::ApplicationTitle());
    const emblo::CommandLine line
        = emblo::ParseSystemArguments(argumentsOf(1, qtArgc, argv) + fromDoubleDash);
    if (line.action == emblo::CommandLine::Action::Error) {
        print(stderr, line.error + u'\n');
        return 2;
    }

    // The last resort for an error at start-up (out of memory, say): it is shown as any
    // other error is, and the program ends rather than aborting.
    try {
        emblo::ProgramWindows windows;
        windows.Editor().show();
        emblo::OpenFiles(windows.Editor(), windows.Library(), line.files);
        return app.exec();
    } catch (const std::exception& error) {
        emblo::showException(error);
        return 1;
    }
}
