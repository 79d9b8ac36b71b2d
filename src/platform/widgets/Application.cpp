/*
 * Ignores the file size signal from the start and turns exceptions that leave event handlers into
 * message boxes.
 */
#include "platform/widgets/Application.h"

#include "platform/Exception.h"
#include "platform/FileSizeSignal.h"
#include "platform/widgets/Guarded.h"

namespace emblo {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    ignoreFileSizeSignal();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(error);
    } catch (...) {
        showException(Exception(QStringLiteral("An unexpected error stopped the last command.")));
    }
    // Reached only after an exception; the event is then reported as not handled.
    return false;
}

} // namespace emblo
