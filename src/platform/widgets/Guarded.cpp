/*
 * Reports an exception through the installed dialog service, over the active window or without a
 * parent when none is active.
 */
#include "platform/widgets/Guarded.h"

#include "platform/Exception.h"
#include "platform/widgets/DialogService.h"

#include <QApplication>

namespace emblo {

void showException(const std::exception& error)
{
    dialogs().message(QApplication::activeWindow(), QApplication::applicationName(), userMessage(error),
        MessageKind::Error);
}

} // namespace emblo
