#include "platform/widgets/Guarded.h"

#include "platform/Exception.h"
#include "platform/widgets/DialogService.h"

#include <QApplication>

namespace emblo {

void showException(const std::exception& error)
{
    const auto* ours = dynamic_cast<const Exception*>(&error);
    const QString text = ours ? ours->message() : QString::fromLocal8Bit(error.what());
    dialogs().message(
        QApplication::activeWindow(), QApplication::applicationName(), text, MessageKind::Error);
}

} // namespace emblo
