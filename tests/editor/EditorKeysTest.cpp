// The editor's single keys: each presses its button, and its hint names it.
#include "EditorFixture.h"
#include "MenuMnemonics.h"

#include "shared/Bitmap.h"

#include <QFile>
#include <QRegularExpression>
#include <QShortcut>
#include <QToolButton>
#include <set>

namespace emblo::test {
namespace {

    using EditorKeysTest = EditorFixture;

    // Relies on the naming rule that a button's shortcut is called after it with "Key" added:
    // pntline has pntlineKey. The result is null when the window has no such child.
    QShortcut* shortcutFor(TEmbloF& window, const char* button)
    {
        return window.findChild<QShortcut*>(QLatin1String(button) + QLatin1String("Key"));
    }

    // Emits activated() itself instead of sending key events, so the window needs neither to be
    // shown nor to have the focus.
    TEST_F(EditorKeysTest, EachKeyPressesItsButtonAndTheHintShowsIt)
    {
        open();
        const struct {
            const char* button;
            QKeySequence key;
            const char* hint;
        } keys[] = {
            { "pntline", QKeySequence(Qt::Key_L), "Line (L)" },
            { "pntfree", QKeySequence(Qt::Key_P), "Freehand (P)" },
            { "pntellipse", QKeySequence(Qt::Key_E), "Ellipse (E)" },
            { "pntrect", QKeySequence(Qt::Key_R), "Rectangle (R)" },
            { "pntroundrect", QKeySequence(Qt::Key_O), "Round rectangle (O)" },
            { "pntflood", QKeySequence(Qt::Key_F), "FloodFill (F)" },
            { "pntblock", QKeySequence(Qt::Key_B), "Pixels (B)" },
            { "pnttext", QKeySequence(Qt::Key_T), "Text (T)" },
            { "btnpen1", QKeySequence(Qt::Key_1), "Pen Width 1 (1)" },
            { "btnpen2", QKeySequence(Qt::Key_2), "Pen Width 2 (2)" },
            { "btnpen3", QKeySequence(Qt::Key_3), "Pen Width 3 (3)" },
            { "btnsolid", QKeySequence(Qt::Key_S), "Solid Brush (S)" },
            { "btnbrushclear", QKeySequence(Qt::Key_C), "Clear Brush (C)" },
            { "moveup", QKeySequence(Qt::Key_Up), "Move Up (Up)" },
            { "moveleft", QKeySequence(Qt::Key_Left), "Move Left (Left)" },
            { "moveright", QKeySequence(Qt::Key_Right), "Move Right (Right)" },
            { "movedown", QKeySequence(Qt::Key_Down), "Move Down (Down)" },
            { "btnrotate", QKeySequence(Qt::CTRL | Qt::Key_R), "Rotate (Ctrl+R)" },
        };
        for (const auto& entry : keys) {
            QShortcut* shortcut = shortcutFor(*window, entry.button);
            ASSERT_NE(shortcut, nullptr) << entry.button;
            EXPECT_EQ(shortcut->key(), entry.key) << entry.button;
            EXPECT_EQ(control<QToolButton>(entry.button)->toolTip(), QLatin1String(entry.hint));
            int clicks = 0;
            // Counts the clicks for this one press. The connection is ended before clicks goes out
            // of scope, because the lambda holds a reference to it.
            const auto counted = QObject::connect(
                control<QToolButton>(entry.button), &QToolButton::clicked, [&clicks] { ++clicks; });
            emit shortcut->activated();
            QObject::disconnect(counted);
            // Exactly one, because a shortcut connected twice would press its button twice.
            EXPECT_EQ(clicks, 1) << entry.button;
        }
    }

    // A key pressed goes where its button would: the tool, the pen and the picture change.
    TEST_F(EditorKeysTest, KeysChangeWhatTheirButtonsChange)
    {
        open();
        emit shortcutFor(*window, "pntellipse")->activated();
        EXPECT_EQ(EmbloU::Tool(), QStringLiteral("ellipse"));
        EXPECT_TRUE(control<QToolButton>("pntellipse")->isChecked());
        emit shortcutFor(*window, "btnpen3")->activated();
        // Pen 3 is three cells wide: 3 * 8 = 24 pixels of the view.
        EXPECT_EQ(EmbloU::PicBitmap().Canvas().Pen.Width, 24);

        // A reference to the editor's own picture, so it shows what the move buttons do. The red
        // pixel goes from (0, 0) to (1, 0) and then to (1, 1).
        TBitmap& picture = EmbloU::EditorBitmap();
        picture.Canvas().SetPixel(0, 0, clRed);
        emit shortcutFor(*window, "moveright")->activated();
        EXPECT_EQ(picture.Canvas().Pixel(1, 0), clRed);
        emit shortcutFor(*window, "movedown")->activated();
        EXPECT_EQ(picture.Canvas().Pixel(1, 1), clRed);
    }

    // No key may stand for two things: Qt would then run neither.
    TEST_F(EditorKeysTest, NoKeyIsTakenTwice)
    {
        open();
        // One set for button shortcuts and menu actions together, so a clash between the two kinds
        // is found as well. The keys are compared as text.
        std::set<QString> taken;
        auto take = [&taken](const QKeySequence& key, const QString& what) {
            // Many actions have no shortcut, and their empty keys would otherwise count as one key
            // taken again and again.
            if (key.isEmpty())
                return;
            // The second part of insert()'s result is false when the text is already in the set.
            EXPECT_TRUE(taken.insert(key.toString()).second)
                << key.toString().toStdString() << " " << what.toStdString();
        };
        for (QShortcut* shortcut : window->findChildren<QShortcut*>())
            take(shortcut->key(), shortcut->objectName());
        for (QAction* action : window->findChildren<QAction*>())
            take(action->shortcut(), action->objectName());
    }

    // The picture commands of any size have the keys users know from other editors, shown
    // beside them in the menu (Qt shows an action's shortcut there).
    TEST_F(EditorKeysTest, ThePictureCommandsHaveTheirKeys)
    {
        open();
        const struct {
            const char* action;
            QKeySequence key;
        } commands[] = {
            { "NewImage1", QKeySequence(Qt::CTRL | Qt::Key_N) },
            { "OpenImage1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O) },
            { "SaveImageAs1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) },
            { "StoreInLibrary1", QKeySequence(Qt::CTRL | Qt::Key_L) },
        };
        for (const auto& command : commands)
            EXPECT_EQ(action(command.action)->shortcut(), command.key) << command.action;
    }

    // The help's table of keys names every key of the window, so it cannot fall behind.
    TEST_F(EditorKeysTest, TheHelpListsEveryKey)
    {
        open();
        QFile file(EmbloU::HelpFileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString help = QString::fromUtf8(file.readAll());
        const qsizetype start = help.indexOf(QStringLiteral("<h2>The editor's keys</h2>"));
        ASSERT_GE(start, 0);
        EXPECT_TRUE(help.contains(QStringLiteral("href=\"#Keys\"")));
        // Only the first table after the heading counts, so keys named elsewhere in the help do
        // not satisfy the test.
        const QString section = help.mid(start, help.indexOf(QStringLiteral("</table>"), start) - start);
        // The first cell of each row holds its keys, several divided by commas.
        std::set<QString> listed;
        // Each match is a row's first cell with no tags inside. A cell "Up, Down" would add Up and
        // Down as two keys.
        static const QRegularExpression firstCell(QStringLiteral("<tr><td>([^<]*)</td>"));
        for (auto match = firstCell.globalMatch(section); match.hasNext();)
            for (const QString& key : match.next().captured(1).split(QStringLiteral(", ")))
                listed.insert(key);
        // Gathers the same two kinds of keys as NoKeyIsTakenTwice, each with its owner's name for
        // the failure message.
        std::vector<std::pair<QKeySequence, QString>> keys;
        for (QShortcut* shortcut : window->findChildren<QShortcut*>())
            keys.emplace_back(shortcut->key(), shortcut->objectName());
        for (QAction* item : window->findChildren<QAction*>())
            keys.emplace_back(item->shortcut(), item->objectName());
        // With no key found the pattern no longer fits the table, and one failure says so better
        // than one for each key.
        ASSERT_FALSE(listed.empty());
        for (const auto& [key, owner] : keys) {
            if (!key.isEmpty()) {
                // PortableText gives the same spelling on each platform and in each language, such
                // as Ctrl+R, so the help can be written once. The check goes one way: a key listed
                // without an owner does not fail.
                EXPECT_TRUE(listed.count(key.toString(QKeySequence::PortableText)))
                    << key.toString().toStdString() << " of " << owner.toStdString();
            }
        }
    }

    TEST_F(EditorKeysTest, EveryMenuItemHasItsOwnAltKey)
    {
        expectEveryMenuItemHasItsOwnAltKey(open());
    }

} // namespace
} // namespace emblo::test
