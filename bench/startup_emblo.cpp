// The editor's start-up as the program makes it (the editor window, then the hidden
// library window), ending as soon as the editor window has painted and is idle.
#include "app/ProgramWindows.h"
#include "editor/EmbloU.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ApplicationTitle.h"
#include "startup_probe.h"

int main(int argc, char* argv[])
{
    emblo::Application app(argc, argv);
    emblo::Application::setApplicationName(emblo::ApplicationTitle());

    emblo::ProgramWindows windows;
    emblo::ExitWhenIdleAfterPaint probe(&windows.Editor());
    windows.Editor().show();
    return app.exec();
}
