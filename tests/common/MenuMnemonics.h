#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace emblo::test {

// Every item with a text in every menu of the window, its menu bar included, has an
// Alt key, and no two items of one menu share one.
inline void expectEveryMenuItemHasItsOwnAltKey(QWidget& window)
{
    QList<QWidget*> menus;
    for (QMenu* menu : window.findChildren<QMenu*>())
        menus << menu;
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
        menus << bar;
    ASSERT_FALSE(menus.isEmpty());
    for (QWidget* menu : menus) {
        QSet<QChar> keys;
        for (QAction* action : menu->actions()) {
            const QString text = action->text();
            if (action->isSeparator() || text.isEmpty())
                continue; // separators, and the colour grid, which is a widget
            const qsizetype mark = text.indexOf(u'&');
            ASSERT_TRUE(mark >= 0 && mark + 1 < text.size()) << text.toStdString() << " has no Alt key";
            const QChar key = text[mark + 1].toLower();
            EXPECT_FALSE(keys.contains(key)) << text.toStdString() << " shares its Alt key";
            keys.insert(key);
        }
    }
}

} // namespace emblo::test
