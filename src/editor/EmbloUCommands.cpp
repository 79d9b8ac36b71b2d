// The window's commands wait for the stroke under way.
#include "editor/EmbloU.h"
#include "editor/EmbloUnit.h"

#include "platform/widgets/Guarded.h"

#include <utility>

namespace emblo {

using namespace EmbloUnit;

void TEmbloF::runCommand(std::function<void()> command)
{
    if (unit().Stroke.Drawing) {
        unit().CommandsAfterStroke.push_back(std::move(command));
        return;
    }
    guarded(std::move(command))();
}

std::function<void()> TEmbloF::command(void (TEmbloF::*handler)())
{
    return [this, handler] { runCommand([this, handler] { (this->*handler)(); }); };
}

void TEmbloF::runCommandsAfterStroke()
{
    // Taken out first: a command may give further commands, which then run at once.
    std::vector<std::function<void()>> waiting;
    waiting.swap(unit().CommandsAfterStroke);
    for (std::function<void()>& command : waiting)
        guarded(std::move(command))();
}

} // namespace emblo
