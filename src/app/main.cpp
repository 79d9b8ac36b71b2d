// Emblo5: the program's entry. The editor window is created first and is the main window,
// then the library window, hidden; the program ends when the editor window is closed.
// Files named on the command line or dropped on a window open in the window for them.
#include "app/CommandLine.h"
#include "app/OpenFiles.h"
#include "app/ProgramWindows.h"
#include "editor/EmbloU.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ApplicationTitle.h"

#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version answer before any window system is reached, so they work
    // without a display.
    const emblo::CommandLine asked = emblo::ParseCommandLine(argumentsOf(argc, argv));
    if (asked.action == emblo::CommandLine::Action::Help) {
        print(stdout, emblo::UsageText());
        return 0;
    }
    if (asked.action == emblo::CommandLine::Action::Version) {
        print(stdout, QStringLiteral("emblo " EMBLO_VERSION "\n"));
        return 0;
    }

    emblo::Application app(argc, argv);
    emblo::Application::setApplicationName(emblo::ApplicationTitle());
    // Qt has taken its own options (-platform, -style ...) out of the arguments by now.
    const emblo::CommandLine line = emblo::ParseCommandLine(app.arguments().mid(1));
    if (line.action == emblo::CommandLine::Action::Error) {
        print(stderr, line.error + u'\n');
        return 2;
    }

    emblo::ProgramWindows windows;
    windows.Editor().show();
    emblo::OpenFiles(windows.Editor(), windows.Library(), line.files);
    return app.exec();
}
