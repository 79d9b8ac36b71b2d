// The editor's start-up as the program makes it (the editor window, then the hidden
// library window), ending as soon as the editor window has painted and is idle.
#include "editor/EmbloU.h"
#include "libwindow/EmbloLibU.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ApplicationTitle.h"
#include "startup_probe.h"

#include <memory>

int main(int argc, char* argv[])
{
    emblo::Application app(argc, argv);
    emblo::Application::setApplicationName(emblo::ApplicationTitle());

    auto editor = std::make_unique<emblo::TEmbloF>();
    auto library = std::make_unique<emblo::TEmbloLibF>();
    editor->SetLibraryWindow(library.get());
    emblo::ExitWhenIdleAfterPaint probe(editor.get());
    editor->show();

    const int result = app.exec();
    library.reset();
    editor.reset();
    return result;
}
