#include "platform/widgets/Application.h"

#include "platform/Exception.h"
#include "platform/FileSizeSignal.h"
#include "platform/widgets/DialogService.h"

namespace emblo {

void showException(const std::exception& error)
{
    const auto* ours = dynamic_cast<const Exception*>(&error);
    const QString text = ours ? ours->message() : QString::fromLocal8Bit(error.what());
    dialogs().message(
        QApplication::activeWindow(), QApplication::applicationName(), text, MessageKind::Error);
}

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
    return false;
}

} // namespace emblo
