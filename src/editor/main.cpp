// Emblo5: the program's entry. The editor window is created first and is the main window,
// then the library window, hidden; the program ends when the editor window is closed.
#include "editor/EmbloU.h"
#include "libwindow/EmbloLibU.h"
#include "platform/widgets/Application.h"

#include <memory>

int main(int argc, char* argv[])
{
    emblo::Application app(argc, argv);
    emblo::Application::setApplicationName(emblo::ApplicationTitle());

    auto editor = std::make_unique<emblo::TEmbloF>();
    auto library = std::make_unique<emblo::TEmbloLibF>();
    editor->SetLibraryWindow(library.get());
    editor->show();

    const int result = app.exec();
    library.reset();
    editor.reset();
    return result;
}
