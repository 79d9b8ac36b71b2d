#pragma once

#include "platform/widgets/Guarded.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <type_traits>

namespace emblo {

// Adds a menu entry named like its designed menu item, so tests find it by object name.
// A trigger runs the owner's handler (none for entries that only carry a tick); an
// exception leaving the handler is shown and goes no further.
template <typename Owner>
QAction* addMenuItem(Owner* owner, QMenu* menu, const char* name, const QString& caption,
    std::type_identity_t<void (Owner::*)()> handler, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    if (handler)
        QObject::connect(
            action, &QAction::triggered, owner, guarded([owner, handler] { (owner->*handler)(); }));
    return action;
}

inline void addMenuSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QLatin1String(name));
}

} // namespace emblo
