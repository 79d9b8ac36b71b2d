/*
 * Calls the library window's command handlers directly and checks the lists, labels, library and
 * files that result. Dialogs are scripted: a test queues answers before a command, and the dialogs
 * object records what was asked and which messages were shown. A command whose file dialog finds
 * no queued answer behaves as if the user had cancelled. Many tests compare two states, the
 * working copy of the selected icon and the icon stored in the library, since commands on images
 * have to keep them in step.
 */
#include "LibWindowFixture.h"
#include "shared/Bitmap.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

namespace emblo::test {
namespace {

    using CommandsTest = LibWindowTest;

    // Builds the icons a test puts into the library, in the order given. For example, { "one", {
    // 16, 32 } } becomes an icon called "one" with two images, 16 and 32 pixels wide.
    std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> named(
        std::initializer_list<std::pair<const char*, std::initializer_list<int>>> specs)
    {
        std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
        for (const auto& [name, sides] : specs)
            icons.emplace_back(QString::fromLatin1(name), iconWith(sides));
        return icons;
    }

    // A press and release as the desktop delivers them (the tests link no QtTest).
    void clickOn(QWidget* widget, QPoint at, Qt::MouseButton button)
    {
        // Qt events carry both local and screen positions, so the screen one is derived from the
        // widget to keep the two consistent.
        const QPointF global = widget->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        // The button appears as the cause of the release but no longer among the buttons held
        // down, as it is already up by then.
        QMouseEvent release(
            QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    // Gives the image widths in stored order, so one comparison checks number, order and identity
    // of the images when their sizes differ.
    std::vector<int> widthsOf(const TAdvancedIcon& icon)
    {
        std::vector<int> widths;
        for (uint16_t i = 0; i < icon.Images().Count(); ++i)
            widths.push_back(icon.Images().Get(i)->Info().Width);
        return widths;
    }

    TEST_F(CommandsTest, TheWindowHasItsButtonsMenusAndPopUp)
    {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Emblo Library"));
        // The window must be shown and its events handled before positions are compared, so that
        // the layout has placed the group boxes.
        window->show();
        QCoreApplication::processEvents();
        struct Group {
            const char* name;
            const char* title;
            QStringList buttons;
        };
        // Captions are listed in the order findChildren returns the buttons, and the comparison is
        // sensitive to that order.
        const Group groups[] = {
            { "GroupBox3", "Icons", { "Load &Icon", "Sa&ve Icon", "Add PNG\u2026", "Save Image as PNG" } },
            { "GroupBox1", "Icon Images",
                { "Sort Size", "Sort Colors", "Copy", "Add", "Delete", "Copy to Editor", "Edit Image" } },
            { "GroupBox2", "Icon Library", { "&Load", "&Save", "&Clear", "Load Icon", "&Delete Icon" } },
        };
        // Starts below zero so that a first box at y = 0 still passes the strict comparison.
        int lastTop = -1;
        for (const Group& group : groups) {
            auto* box = window->findChild<QGroupBox*>(QLatin1String(group.name));
            ASSERT_NE(box, nullptr) << group.name;
            EXPECT_EQ(box->title(), QLatin1String(group.title));
            QStringList captions;
            for (QPushButton* button : box->findChildren<QPushButton*>())
                captions << button->text();
            EXPECT_EQ(captions, group.buttons) << group.name;
            EXPECT_GT(box->y(), lastTop) << "the groups stand one above the other";
            lastTop = box->y();
        }

        struct Entry {
            const char* name;
            const char* caption;
            QKeySequence shortcut;
        };
        // An empty pair of braces stands for an action without a shortcut, which is checked too.
        const Entry entries[] = {
            { "LoadIcon1", "Load &Icon", QKeySequence(Qt::CTRL | Qt::Key_F3) },
            { "SaveIcon1", "Sa&ve Icon", QKeySequence(Qt::CTRL | Qt::Key_F2) },
            { "LoadLibrary1", "&Load Library", QKeySequence(Qt::Key_F3) },
            { "SaveLibrary1", "&Save Library", QKeySequence(Qt::Key_F2) },
            { "SaveImageasBMP1", "Save Image as &BMP", {} },
            { "SaveImageasGIF1", "Save Image as &GIF", {} },
            { "AddPng1", "Add &PNG\u2026", {} },
            { "SaveImageasPNG1", "Save Image as P&NG", {} },
            { "Quit1", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q) },
            { "giftrans", "&Transparent GIF", {} },
            { "Rename1", "&Rename...", {} },
        };
        for (const Entry& entry : entries) {
            auto* action = window->findChild<QAction*>(QLatin1String(entry.name));
            ASSERT_NE(action, nullptr) << entry.name;
            // The captions are decoded as UTF-8 because the ellipsis, U+2026, does not exist in
            // Latin-1.
            EXPECT_EQ(action->text(), QString::fromUtf8(entry.caption));
            EXPECT_EQ(action->shortcut(), entry.shortcut) << entry.name;
        }
        // Separators are written as "-", so the comparison covers the grouping of the menu as well
        // as its entries.
        QStringList fileMenu;
        for (QAction* action : window->findChild<QMenu*>(QStringLiteral("File1"))->actions())
            fileMenu << (action->isSeparator() ? QStringLiteral("-") : action->text());
        EXPECT_EQ(fileMenu,
            QStringList({ "Load &Icon", "Sa&ve Icon", "-", "&Load Library", "&Save Library", "-",
                "Save Image as &BMP", "Save Image as &GIF", "-", QString::fromUtf8("Add &PNG\u2026"),
                "Save Image as P&NG", "-", "&Quit" }));
        // The option starts switched on and one click turns it off. The editor's value is read
        // after that click, so a shared setting would show up as false.
        EXPECT_TRUE(window->GifTransparent());
        window->giftransClick();
        EXPECT_FALSE(window->GifTransparent());
        EXPECT_TRUE(editor->GifTransparent()) << "each window has its own option";
    }

    // Runs the seven file commands in a fixed order and compares the recorded dialogs by position,
    // so the table below must follow the order of the calls.
    TEST_F(CommandsTest, EachDialogHasItsFilterDefaultExtensionAndOverwriteRule)
    {
        // The save commands ask for a file only when there is something to save, so an icon has to
        // be present first.
        showIcons(named({ { "one", { 32 } } }));
        window->LoadICOClick(); // every dialog is cancelled
        window->ButtonSaveIconClick();
        window->LoadLIBClick();
        window->SaveLIBClick();
        window->btnsavebmpClick();
        window->SaveImageasGIF1Click();
        window->Button1Click();
        struct Expected {
            const char* filter;
            const char* ext;
            bool prompt;
        };
        const Expected expected[] = {
            { "Icons (*.ico)|*.ico", "ico", false },
            { "Icons (*.ico)|*.ico", "ico", true },
            { "Libraries (*.exe; *.dll;*.icl)|*.exe;*.dll;*.icl", "", false },
            { "Iconlibraries (*.icl)|*.icl", "icl", true },
            { "BMP Files|*.bmp", "bmp", true },
            { "GIF Files|*.gif", "gif", true },
            { "Icons (*.ico)|*.ico", "ico", false },
        };
        // Stops here if a dialog is missing, because the loop indexes up to 6.
        ASSERT_EQ(dialogs->fileDialogs.size(), 7);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(dialogs->fileDialogs[i].filter, QLatin1String(expected[i].filter)) << i;
            EXPECT_EQ(dialogs->fileDialogs[i].defaultExt, QLatin1String(expected[i].ext)) << i;
            EXPECT_EQ(dialogs->fileDialogs[i].promptOverwrite, expected[i].prompt) << i;
        }
        // Entry 2 is the dialog for loading a library, the one that starts in the program's own
        // directory.
        EXPECT_EQ(dialogs->fileDialogs[2].initialDir, QCoreApplication::applicationDirPath());
        // Only the three opening dialogs are recorded here: load icon, load library and add icons
        // to the library. The last alone accepts several files.
        EXPECT_EQ(dialogs->openWasMultiple, QList<bool>({ false, false, true }));
        EXPECT_EQ(iconNames(), QStringList({ "one" })) << "cancelled dialogs change nothing";
        EXPECT_EQ(imageCount(), 1);
    }

    // The window is never shown in this test, so it has not loaded the program's own icons and
    // both the library and the working copy are empty.
    TEST_F(CommandsTest, SavingNeedsImagesOrIconsAndShowsNoDialogOtherwise)
    {
        window->ButtonSaveIconClick();
        window->SaveLIBClick();
        EXPECT_TRUE(dialogs->fileDialogs.isEmpty());
    }

    // Loading a single icon replaces the whole content: the old library entry goes, and the three
    // images live only in the working copy.
    TEST_F(CommandsTest, LoadIconShowsTheFilesImagesAndEmptiesTheLibrary)
    {
        showIcons(named({ { "old", { 16 } } }));
        dialogs->openAnswers.push_back({ writeIco(QStringLiteral("three.ico"), { 16, 32, 48 }) });
        window->LoadICOClick();
        EXPECT_EQ(itemTexts(window->ImageList()), QStringList({ "1", "2", "3" }));
        EXPECT_EQ(window->CountLabelText(), QStringLiteral("Number of Subicons: 3"));
        EXPECT_EQ(window->LibraryList()->Count(), 0);
        EXPECT_TRUE(window->Library().Icons.IsEmpty());

        // Its images can be saved as an .ico file that reads back the same.
        dialogs->saveAnswers.push_back(path(QStringLiteral("saved")));
        // The answer had no extension, yet the file is found as saved.ico, which shows that the
        // default extension is added.
        window->ButtonSaveIconClick();
        TAdvancedIcon reread;
        ASSERT_TRUE(reread.LoadFromFile(path(QStringLiteral("saved.ico"))));
        EXPECT_EQ(widthsOf(reread), std::vector<int>({ 16, 32, 48 }));
    }

    // Covers a failure on opening and one in the middle of reading. In both the exception leaves
    // the command handler, and nothing shown may have changed by then.
    TEST_F(CommandsTest, LoadIconThatFailsLeavesTheShownIconAsItWas)
    {
        QByteArray cutShort = readFile(writeIco(QStringLiteral("whole.ico"), { 16, 32 }));
        cutShort.truncate(cutShort.size() - 10); // the second picture runs off the end
        const struct {
            const char* label;
            QString file;
        } cases[] = {
            { "missing", path(QStringLiteral("missing.ico")) },
            { "cut short", writeFile(QStringLiteral("cut.ico"), cutShort) },
        };
        for (const auto& c : cases) {
            // The shown icon has three images and the damaged file two, so a count of 3 afterwards
            // can only be the old icon. A library list that still has its one entry shows that the
            // emptying done by a successful load did not happen.
            showIcons(named({ { "old", { 16, 32, 48 } } }));
            dialogs->openAnswers.push_back({ c.file });
            EXPECT_ANY_THROW(window->LoadICOClick()) << c.label;
            EXPECT_EQ(imageCount(), 3) << c.label << ": no partly read icon";
            EXPECT_EQ(window->LibraryList()->Count(), 1) << c.label << ": the lists are not refilled";
        }
    }

    // The fixture module has three icon groups. They must survive the way from a .dll through the
    // window into an .icl that a separate TIconLibrary can read.
    TEST_F(CommandsTest, LoadLibraryShowsTheModulesIconsAndSaveWritesThemAsIcl)
    {
        const QString dll = fixturePath(QStringLiteral("pe/groups32.dll"));
        dialogs->openAnswers.push_back({ dll });
        window->LoadLIBClick();
        EXPECT_EQ(window->LibraryLabelText(), " Library: " + dll);
        EXPECT_EQ(window->LibraryList()->Count(), 3);
        EXPECT_EQ(window->LibraryList()->ItemIndex(), 0);
        EXPECT_TRUE(dialogs->messages.isEmpty());

        // Given without an extension, to be saved as copy.icl.
        dialogs->saveAnswers.push_back(path(QStringLiteral("copy")));
        window->SaveLIBClick();
        TIconLibrary reread;
        reread.LoadFromFile(path(QStringLiteral("copy.icl")));
        EXPECT_EQ(reread.Icons.Count(), 3);
        EXPECT_EQ(window->LibraryLabelText(), " Library: " + dll) << "the name stays after a save";
    }

    // Showing the window loads the program's own four icons, which serve here as the content that
    // a failed load must leave alone.
    TEST_F(CommandsTest, LoadLibraryOfAFileWithoutIconsSaysSoAndKeepsTheShownName)
    {
        window->show();
        const QString shown = window->LibraryLabelText();
        // 600 equal letters contain none of the signatures a module starts with, so the extension
        // alone must not make the file acceptable.
        const QString notAModule = writeFile(QStringLiteral("plain.dll"), QByteArray(600, 'x'));
        dialogs->openAnswers.push_back({ notAModule });
        window->LoadLIBClick();
        EXPECT_EQ(window->LibraryLabelText(), shown);
        EXPECT_EQ(iconNames(), QStringList({ "A", "HELP", "MAINICON", "WORLD" }));
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("Emblo 5"));
        // The message shows the path with the platform's separators, so the expected path is
        // converted in the same way.
        EXPECT_TRUE(dialogs->messages[0].text.contains(QDir::toNativeSeparators(notAModule)))
            << dialogs->messages[0].text.toStdString();
    }

    // emblo-lib reads cursors; the library window keeps to icons and says why.
    TEST_F(CommandsTest, LoadLibraryOfACursorFileRefusesItWithTheReason)
    {
        window->show();
        const struct {
            const char* file;
            const char* reason;
        } cases[] = {
            { "modules/arrow.cur", "It is a cursor file, not a Windows module or an icon library." },
            { "modules/spinner.ani",
                "It is an animated cursor file, not a Windows module or an icon library." },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            // Removes the previous round's message, so that exactly one is expected in each round.
            dialogs->messages.clear();
            const QString file = fixturePath(QLatin1String(c.file));
            dialogs->openAnswers.push_back({ file });
            window->LoadLIBClick();
            // The own icons are still there in the second round as well, so neither refusal
            // touched the library.
            EXPECT_EQ(iconNames(), QStringList({ "A", "HELP", "MAINICON", "WORLD" }));
            ASSERT_EQ(dialogs->messages.size(), 1);
            EXPECT_EQ(dialogs->messages[0].text,
                QStringLiteral("No icons could be read from the file %1. %2")
                    .arg(QDir::toNativeSeparators(file), QLatin1String(c.reason)));
        }
    }

    // Clearing removes the icons and the images of the working copy, but the name of the file they
    // came from stays in the label.
    TEST_F(CommandsTest, ClearEmptiesLibraryAndImagesAndKeepsTheFileName)
    {
        showIcons(named({ { "one", { 16, 32 } } }));
        // Only the name is set and no such file is read, which is enough because clearing needs no
        // file.
        window->Library().FileName = QStringLiteral("/x/old.icl");
        window->ButtonClearLibraryClick();
        EXPECT_EQ(window->LibraryLabelText(), QStringLiteral(" Library: /x/old.icl"));
        EXPECT_EQ(window->CountLabelText(), QStringLiteral("Number of Subicons: 0"));
        EXPECT_EQ(window->ImageList()->Count(), 0);
    }

    // Adds one library entry per chosen file, after those already there. The name is the file name
    // without its last suffix, so c.d.ico becomes "c.d".
    TEST_F(CommandsTest, LoadIconOfTheLibraryAddsOneIconPerFileNamedAfterIt)
    {
        showIcons(named({ { "first", { 16 } } }));
        dialogs->openAnswers.push_back({ writeIco(QStringLiteral("a.ico"), { 16 }),
            writeIco(QStringLiteral("b.ico"), { 32, 48 }), writeIco(QStringLiteral("c.d.ico"), { 16 }),
            writeFile(QStringLiteral("cursor.ico"), icoFile({}, 0, 2)) });
        window->Button1Click();
        EXPECT_EQ(iconNames(), QStringList({ "first", "a", "b", "c.d", "cursor" }));
        // Index 2 is b.ico, counted after "first" and "a", and both of its images must have
        // arrived.
        EXPECT_EQ(window->Library().Icons.Icon(2)->Images().Count(), 2);
        EXPECT_EQ(window->Library().Icons.Icon(4)->Images().Count(), 0)
            << "a file that is no icon adds an empty one";
        EXPECT_EQ(window->LibraryList()->Count(), 5);
        // The first icon is selected, not one of those just added.
        EXPECT_EQ(window->LibraryList()->ItemIndex(), 0);
        EXPECT_EQ(dialogs->openWasMultiple, QList<bool>({ true }));
    }

    // The files are handled one after another: a.ico is already in the library when gone.ico
    // throws, and b.ico is never reached. The library then holds two icons while the list still
    // shows one.
    TEST_F(CommandsTest, LoadIconOfTheLibraryStopsAtAFileThatCannotBeOpened)
    {
        showIcons(named({ { "first", { 16 } } }));
        dialogs->openAnswers.push_back({ writeIco(QStringLiteral("a.ico"), { 16 }),
            path(QStringLiteral("gone.ico")), writeIco(QStringLiteral("b.ico"), { 16 }) });
        EXPECT_THROW(window->Button1Click(), EFOpenError);
        EXPECT_EQ(iconNames(), QStringList({ "first", "a" }));
        EXPECT_EQ(window->LibraryList()->Count(), 1) << "the list is refilled only by the next command";
    }

    // Pictures may be read from the file as late as the moment their icon is selected. This test
    // cuts the file between loading and selecting, to see that the failure is reported and leaves
    // no stale images on view.
    TEST_F(CommandsTest, SelectingAnIconWhosePicturesTheFileNoLongerHoldsSaysSoAndShowsNoImages)
    {
        TIconLibrary written;
        written.Icons.AddIcon(QStringLiteral("small"), iconWith({ 16 }));
        written.Icons.AddIcon(QStringLiteral("large"), iconWith({ 128 })); // read apart from the rest
        const QString icl = path(QStringLiteral("lib.icl"));
        written.SaveToFile(icl);
        window->Library().LoadFromFile(icl);
        window->ShowLibrary();
        // The first icon is on view before the cut. Its one image is what would wrongly remain if
        // the failed selection did not empty the image list.
        ASSERT_EQ(imageCount(), 1);
        // 64 bytes leave no room for the large icon's picture, while the library still holds the
        // positions it read earlier.
        ASSERT_TRUE(QFile(icl).resize(64));

        window->LibraryList()->SetItemIndex(1);
        // The index was set by code, so the click that a user's choice would bring is emitted by
        // hand.
        emit window->LibraryList()->Click();
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text,
            QStringLiteral(
                "A picture can no longer be read from %1: the file was cut short or changed since it "
                "was opened.")
                .arg(icl));
        EXPECT_EQ(imageCount(), 0) << "the first icon's images must not stand in for the second's";
        EXPECT_EQ(window->ImageList()->Count(), 0);
        EXPECT_EQ(window->Library().Icons.Icon(1)->Images().Count(), 1) << "the library keeps what it had";
    }

    // After a failed selection the working copy is empty although the library icon still has its
    // images. An image command that stored this working copy would erase them, so each command
    // must leave the library icon alone.
    TEST_F(CommandsTest, AfterAFailedSelectionNoImageCommandStoresIntoTheLibrary)
    {
        struct Case {
            const char* command;
            // Handlers are kept as member pointers so that the same preparation and the same
            // checks run for each command.
            void (TEmbloLibF::*click)();
            bool says; // whether the command tells why it did nothing
        };
        const Case cases[] = {
            { "Sort Size", &TEmbloLibF::ButtonSizeSortClick, true },
            { "Sort Colors", &TEmbloLibF::ButtonColorSortClick, true },
            { "Delete image", &TEmbloLibF::ButtonDeleteIconImageClick, false },
            { "Copy image", &TEmbloLibF::btncopyIcoImageClick, false },
            { "Add image", &TEmbloLibF::btnAddIcoImageClick, true },
            { "Add PNG", &TEmbloLibF::ButtonAddPngClick, true },
        };
        TIconLibrary written;
        written.Icons.AddIcon(QStringLiteral("small"), iconWith({ 16 }));
        written.Icons.AddIcon(QStringLiteral("large"), iconWith({ 16, 32, 128 }));
        const QString icl = path(QStringLiteral("lib.icl"));
        written.SaveToFile(icl);
        const QString png = path(QStringLiteral("add.png"));
        // A proper picture file, so that a refusal by Add PNG cannot be blamed on its input.
        ASSERT_TRUE(QImage(32, 32, QImage::Format_ARGB32).save(png));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command);
            // The round before cut the file to 64 bytes, so it is written anew from the icons that
            // were kept in memory.
            ASSERT_TRUE(QFile::remove(icl));
            written.SaveToFile(icl);
            window->Library().LoadFromFile(icl);
            window->ShowLibrary();
            // This has to come before the cut and while the first icon is selected. Without a
            // copied image, Add would do nothing and give no message, and the check below would
            // fail.
            window->btncopyIcoImageClick(); // an image of the first icon, for Add
            ASSERT_TRUE(QFile(icl).resize(64));
            window->LibraryList()->SetItemIndex(1);
            emit window->LibraryList()->Click();
            // Drops the message from the failed selection, leaving only what the command itself
            // says.
            dialogs->messages.clear();
            dialogs->openAnswers.push_back({ png });

            std::invoke(c.click, window);
            // The three are the 16, 32 and 128 pixel images written above. The library still
            // counts them although their pictures can no longer be read.
            EXPECT_EQ(window->Library().Icons.Icon(1)->Images().Count(), 3) << "the icon lost its images";
            EXPECT_FALSE(window->isWindowModified());
            // Delete and Copy stay silent, as they have no image to work on. The others must
            // explain themselves once.
            ASSERT_EQ(dialogs->messages.size(), c.says ? 1u : 0u);
            if (c.says) {
                EXPECT_EQ(dialogs->messages[0].text,
                    QStringLiteral("The images of the icon \"large\" were not changed: its pictures can no "
                                   "longer be read from the file %1.")
                        .arg(icl));
            }
            // A command that opens no file dialog leaves the queued PNG unused, and it must not be
            // handed to the next round.
            dialogs->openAnswers.clear();
        }
    }

    // Deletes from the end of a two-icon library until nothing is left. The selection falls back
    // to the first icon, and with an empty library the command does nothing.
    TEST_F(CommandsTest, DeleteIconRemovesTheSelectedOneAndKeepsTheLastImagesShown)
    {
        showIcons(named({ { "one", { 16 } }, { "two", { 32, 48 } } }));
        window->LibraryList()->SetItemIndex(1);
        window->SelectLibraryIcon();
        window->ButtonDeleteLIBIconClick();
        EXPECT_EQ(iconNames(), QStringList({ "one" }));
        EXPECT_EQ(window->LibraryList()->ItemIndex(), 0);
        window->ButtonDeleteLIBIconClick();
        EXPECT_TRUE(window->Library().Icons.IsEmpty());
        // The icon "one" has a single image and "two" has a pair, so a count of 1 shows that the
        // selection had moved to "one" before the last icon was deleted.
        EXPECT_EQ(imageCount(), 1) << "the working copy still shows the last icon's images";
        window->ButtonDeleteLIBIconClick(); // nothing selected: nothing happens
    }

    // An empty answer and a cancelled dialog both leave the name "two" as it was. In all three
    // cases the selection returns from the second icon to the first.
    TEST_F(CommandsTest, RenameTakesANonEmptyAnswerAndAlwaysSelectsTheFirstIcon)
    {
        struct Case {
            std::optional<QString> answer;
            const char* expected;
        };
        const Case cases[]
            = { { QStringLiteral("renamed"), "renamed" }, { QString(), "two" }, { std::nullopt, "two" } };
        for (const Case& c : cases) {
            // Each round starts again with fresh names, because the first one really renames the
            // icon.
            showIcons(named({ { "one", { 16 } }, { "two", { 32 } } }));
            window->LibraryList()->SetItemIndex(1);
            dialogs->inputAnswers.push_back(c.answer);
            window->findChild<QAction*>(QStringLiteral("Rename1"))->trigger();
            EXPECT_EQ(iconNames(), QStringList({ "one", QLatin1String(c.expected) }));
            EXPECT_EQ(window->LibraryList()->ItemIndex(), 0);
            EXPECT_EQ(itemTexts(window->LibraryList())[1], QLatin1String(c.expected));
        }
        ASSERT_EQ(dialogs->inputsAsked.size(), 3);
        // The third text is the current name, offered as the starting value of the input.
        EXPECT_EQ(dialogs->inputsAsked[0], QStringList({ "Icon Rename", "Rename to:", "two" }));
    }

    TEST_F(CommandsTest, RightClickOpensThePopUpForTheSelectedIconWithoutMovingTheSelection)
    {
        window->show(); // showing loads the program's own icons; the test's come after
        QCoreApplication::processEvents();
        showIcons(named({ { "one", { 16 } }, { "two", { 32 } }, { "three", { 48 } } }));
        TOwnerDrawListBox* list = window->LibraryList();
        list->SetItemIndex(1);
        // The centre of the third row lies well away from the selected second row, so a selection
        // that followed the mouse would be noticed.
        const QPoint onThird = list->visualRect(list->model()->index(2, 0)).center();
        // Item views receive mouse events on their viewport, not on the list widget itself.
        clickOn(list->viewport(), onThird, Qt::RightButton);
        // The desktop follows a right-button press with a context-menu request.
        QContextMenuEvent request(QContextMenuEvent::Mouse, onThird, list->viewport()->mapToGlobal(onThird));
        QApplication::sendEvent(list->viewport(), &request);
        auto* popup = window->findChild<QMenu*>(QStringLiteral("libpop"));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        // An open pop-up takes mouse input for itself, so it is closed before the list is clicked
        // again.
        popup->hide();
        EXPECT_EQ(list->ItemIndex(), 1);

        dialogs->inputAnswers.push_back(QStringLiteral("renamed"));
        window->findChild<QAction*>(QStringLiteral("Rename1"))->trigger();
        ASSERT_EQ(dialogs->inputsAsked.size(), 1);
        // Rename offers "two", the selected icon, and not "three", the one under the mouse.
        EXPECT_EQ(dialogs->inputsAsked[0][2], QStringLiteral("two"));
        EXPECT_EQ(iconNames(), QStringList({ "one", "renamed", "three" }));

        clickOn(list->viewport(), onThird, Qt::LeftButton);
        EXPECT_EQ(list->ItemIndex(), 2) << "the left button still chooses";
    }

    // Sorting 48, 16, 32 by size gives 16, 32, 48, both in the working copy and in the library
    // icon, and selects the first image.
    TEST_F(CommandsTest, SortingOrdersTheImagesAndStoresThemInTheLibrary)
    {
        showIcons(named({ { "mixed", { 48, 16, 32 } }, { "none", {} }, { "single", { 32 } } }));
        window->ButtonSizeSortClick();
        EXPECT_EQ(widthsOf(window->Current()), std::vector<int>({ 16, 32, 48 }));
        EXPECT_EQ(widthsOf(*window->Library().Icons.Icon(0)), std::vector<int>({ 16, 32, 48 }));
        EXPECT_EQ(window->ImageList()->ItemIndex(), 0);

        // Icons with no image and with one image are the limits of sorting: both sort commands
        // must leave them, and their library entries, unchanged.
        for (int index : { 1, 2 }) {
            window->LibraryList()->SetItemIndex(index);
            window->SelectLibraryIcon();
            const std::vector<int> before = widthsOf(window->Current());
            window->ButtonSizeSortClick();
            window->ButtonColorSortClick();
            EXPECT_EQ(widthsOf(window->Current()), before);
            EXPECT_EQ(widthsOf(*window->Library().Icons.Icon(index)), before);
        }
    }

    // Calls Delete three times on an icon with three images. The first call removes 32 at index 1,
    // the second removes 16, and the third is refused without a message because 48 is the last
    // image left.
    TEST_F(CommandsTest, DeletingImagesStopsAtTheLastOne)
    {
        showIcons(named({ { "three", { 16, 32, 48 } } }));
        window->ImageList()->SetItemIndex(1);
        window->ButtonDeleteIconImageClick();
        EXPECT_EQ(widthsOf(window->Current()), std::vector<int>({ 16, 48 }));
        EXPECT_EQ(widthsOf(*window->Library().Icons.Icon(0)), std::vector<int>({ 16, 48 }));
        window->ButtonDeleteIconImageClick();
        window->ButtonDeleteIconImageClick();
        EXPECT_EQ(widthsOf(window->Current()), std::vector<int>({ 48 }));
        EXPECT_EQ(widthsOf(*window->Library().Icons.Icon(0)), std::vector<int>({ 48 }));
        EXPECT_TRUE(dialogs->messages.isEmpty());
    }

    // The copied image does not depend on the icon it came from: it outlives the clearing of the
    // library and can be added more than once.
    TEST_F(CommandsTest, CopyThenClearThenAddPutsTheImageIntoTheEmptiedIcon)
    {
        window->btnAddIcoImageClick(); // nothing copied yet: nothing happens
        showIcons(named({ { "one", { 16, 48 } } }));
        EXPECT_EQ(imageCount(), 2);
        // Index 1 is the 48 pixel image, so widths of 48 later on prove that the selected image
        // was copied and not the first.
        window->ImageList()->SetItemIndex(1);
        window->btncopyIcoImageClick();
        ASSERT_TRUE(window->HasCopiedImage());
        window->ButtonClearLibraryClick();
        window->btnAddIcoImageClick();
        window->btnAddIcoImageClick();
        EXPECT_EQ(widthsOf(window->Current()), std::vector<int>({ 48, 48 }));
        // With no library icon to store into, Add changes the working copy and creates no library
        // entry.
        EXPECT_TRUE(window->Library().Icons.IsEmpty());
        // Compares addresses, not contents: the icon must own an image object separate from the
        // copied one, which stays available for the next Add.
        EXPECT_NE(window->Copied(), window->Current().Images().Get(0)) << "each Add adds its own copy";
        EXPECT_EQ(window->CountLabelText(), QStringLiteral("Number of Subicons: 2"));
    }

} // namespace
} // namespace emblo::test
