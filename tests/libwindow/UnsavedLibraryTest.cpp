// The library window loses no work without a word: its saves ask before replacing a file,
// and a changed library asks before it is replaced or closed.
#include "LibWindowFixture.h"
#include "shared/Bitmap.h"

#include <QDir>
#include <functional>

namespace emblo::test {
namespace {

    // Scripts the answers to the window's dialogs and questions, runs its commands, and checks
    // which questions were asked and what became of the files, the library and the editor's
    // drawing. A question without a scripted answer counts as a refusal, No or Cancel, so each
    // refusal is tested by scripting nothing. Answers are used up as they are taken and have to be
    // set again before the next command, while recorded questions pile up until a test clears
    // them.
    class UnsavedLibraryTest : public LibWindowTest {
    protected:
        void SetUp() override
        {
            LibWindowTest::SetUp();
            window->show(); // the program's own icons, unchanged
            dialogs->questions.clear();
        }

        // Two named icons, as a freshly loaded library.
        void showTwo()
        {
            std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
            icons.emplace_back(QStringLiteral("one"), iconWith({ 32 }));
            icons.emplace_back(QStringLiteral("two"), iconWith({ 16, 32 }));
            showIcons(std::move(icons));
        }

        // A file that cannot be opened gives an empty array, the same as an empty file.
        QByteArray bytesOf(const QString& fileName) const
        {
            QFile file(fileName);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
    };

    TEST_F(UnsavedLibraryTest, EverySaveAsksBeforeReplacingAFile)
    {
        showTwo();
        // The typed name is what the dialog returns, and the file is where the save has to end up.
        // Typing "old" for an icon must ask about "old.ico", so the suffix has to be added before
        // the check for an existing file; "old.bmp" shows that a suffix already typed is not
        // doubled.
        struct Case {
            const char* label;
            void (TEmbloLibF::*command)();
            const char* typed;
            const char* file;
        };
        const Case cases[] = {
            { "Save Icon", &TEmbloLibF::ButtonSaveIconClick, "old", "old.ico" },
            { "Save Image as BMP", &TEmbloLibF::btnsavebmpClick, "old.bmp", "old.bmp" },
            { "Save Image as GIF", &TEmbloLibF::SaveImageasGIF1Click, "old", "old.gif" },
            { "Save Library", &TEmbloLibF::SaveLIBClick, "old", "old.icl" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            const QString target = writeFile(QString::fromLatin1(c.file), "keep me");
            dialogs->questions.clear();
            dialogs->saveAnswers = { path(QString::fromLatin1(c.typed)) };
            std::invoke(c.command, window); // No: nothing written
            ASSERT_EQ(dialogs->questions.size(), 1);
            EXPECT_EQ(dialogs->questions[0].text,
                QStringLiteral("%1 already exists.\nDo you want to replace it?")
                    .arg(QDir::toNativeSeparators(target)));
            EXPECT_EQ(bytesOf(target), QByteArray("keep me"));

            // The refused save has used up the first answer, so the same name is given again, this
            // time with a Yes to the question.
            dialogs->saveAnswers = { path(QString::fromLatin1(c.typed)) };
            dialogs->questionAnswers = { Answer::Yes };
            std::invoke(c.command, window);
            EXPECT_NE(bytesOf(target), QByteArray("keep me"));
        }
    }

    TEST_F(UnsavedLibraryTest, EveryChangeToTheLibraryIsMarked)
    {
        const QString added = writeIco(QStringLiteral("added.ico"), { 32 });
        struct Case {
            const char* label;
            std::function<void()> change;
        };
        // Each entry makes one change through the window's own commands, starting from the two
        // icons of showTwo(), and scripts the answers it needs itself.
        const Case changes[] = {
            { "Rename",
                [&] {
                    dialogs->inputAnswers = { QStringLiteral("renamed") };
                    window->Rename1Click();
                } },
            { "Delete Icon", [&] { window->ButtonDeleteLIBIconClick(); } },
            { "Load Icon into the library",
                [&] {
                    dialogs->openAnswers = { { added } };
                    window->Button1Click();
                } },
            { "Sort Size", [&] { window->ButtonSizeSortClick(); } },
            { "Sort Colors", [&] { window->ButtonColorSortClick(); } },
            { "Delete image",
                [&] {
                    // Picks "two", which holds a 16 and a 32 image, so one image is left after the
                    // delete; "one" has just a single image. The selection has to be made before
                    // the command that acts on it.
                    window->LibraryList()->SetItemIndex(1);
                    window->SelectLibraryIcon();
                    window->ButtonDeleteIconImageClick();
                } },
            { "Add image",
                [&] {
                    window->btncopyIcoImageClick();
                    window->btnAddIcoImageClick();
                } },
        };
        for (const Case& c : changes) {
            SCOPED_TRACE(c.label);
            showTwo();
            window->ButtonClearLibraryClick(); // an unchanged library: no question
            // The clear above emptied the library, so the icons are shown again to give the change
            // something to work on.
            showTwo();
            EXPECT_FALSE(window->LibraryChanged());
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Emblo Library"));
            c.change();
            EXPECT_TRUE(window->LibraryChanged());
            EXPECT_TRUE(window->isWindowModified());
            // Covers both the clear of the unchanged library and the change itself, since the list
            // was last emptied before this round began.
            EXPECT_TRUE(dialogs->questions.isEmpty());
            // Discard lets the clear go through and resets the changed mark. Without it the clear
            // would be cancelled, and the next round would start with a changed library.
            dialogs->questionAnswers = { Answer::Discard };
            window->ButtonClearLibraryClick();
            EXPECT_FALSE(window->LibraryChanged());
            // Drops the question just asked, which would otherwise fail the next round's check
            // that nothing was asked.
            dialogs->questions.clear();
        }

        // Renaming to the same name, or cancelling, changes nothing.
        showTwo();
        // One answer serves two calls: the first rename gets "one", the name the icon already has,
        // and the second finds no answer left and is cancelled.
        dialogs->inputAnswers = { QStringLiteral("one") };
        window->Rename1Click();
        window->Rename1Click();
        EXPECT_FALSE(window->LibraryChanged());
    }

    TEST_F(UnsavedLibraryTest, ReplacingAChangedLibraryAsksAndCancelKeepsIt)
    {
        const QString icon = writeIco(QStringLiteral("single.ico"), { 16, 32 });
        // No library is written under this name; the load is expected to end at the question, with
        // the old library still in place.
        const QString library = path(QStringLiteral("other.icl"));
        struct Case {
            const char* label;
            std::function<void()> command;
        };
        const Case commands[] = {
            { "Load",
                [&] {
                    dialogs->openAnswers = { { library } };
                    window->LoadLIBClick();
                } },
            { "Load Icon",
                [&] {
                    dialogs->openAnswers = { { icon } };
                    window->LoadICOClick();
                } },
            { "Clear", [&] { window->ButtonClearLibraryClick(); } },
            { "Close", [&] { window->close(); } },
        };
        showTwo();
        // Deletes "one" and leaves "two" with its 16 and 32 images, which is why the loop expects
        // a single name and an image count of 2 after every cancelled command.
        window->ButtonDeleteLIBIconClick();
        ASSERT_TRUE(window->LibraryChanged());
        for (const Case& c : commands) {
            SCOPED_TRACE(c.label);
            dialogs->questions.clear();
            c.command(); // no answer scripted: Cancel
            // The changed library is kept from round to round, so each command has to ask anew,
            // and exactly once.
            ASSERT_EQ(dialogs->questions.size(), 1);
            EXPECT_EQ(dialogs->questions[0].text, QStringLiteral("Save changes to the library?"));
            EXPECT_EQ(iconNames(), QStringList({ "two" }));
            EXPECT_EQ(imageCount(), 2);
            EXPECT_TRUE(window->isVisible());
        }

        // Save writes the library first; then Load Icon empties it.
        dialogs->questions.clear();
        // Three answers for one command: Save to the question, "kept" to the save dialog, which
        // becomes kept.icl, and the icon to the open dialog.
        dialogs->questionAnswers = { Answer::Save };
        dialogs->saveAnswers = { path(QStringLiteral("kept")) };
        dialogs->openAnswers = { { icon } };
        window->LoadICOClick();
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("kept.icl"))));
        EXPECT_TRUE(window->Library().Icons.IsEmpty());
        EXPECT_FALSE(window->LibraryChanged());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Emblo Library"));
    }

    TEST_F(UnsavedLibraryTest, ClosingTheEditorAsksForTheOpenLibraryToo)
    {
        showTwo();
        window->ButtonDeleteLIBIconClick();
        editor->show();
        // QWidget::close() returns false when the window refuses to close. The Cancel given to the
        // library's question therefore has to stop the editor as well, and with one question in
        // all.
        EXPECT_FALSE(editor->close()); // Cancel
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(dialogs->questions.size(), 1);
    }

    // Backup, sync and checkout tools set a file's times without touching its bytes: a
    // library loaded from it still saves its changes, over the file itself too.
    TEST_F(UnsavedLibraryTest, ALibraryWhoseFileWasTouchedSinceItWasLoadedStillSaves)
    {
        // The three icons differ in their sizes, so an icon saved under another's name would show
        // up in the image data as well as in the order.
        TIconLibrary written;
        written.Icons.AddIcon(QStringLiteral("one"), iconWith({ 16, 32 }));
        written.Icons.AddIcon(QStringLiteral("two"), iconWith({ 32 }));
        written.Icons.AddIcon(QStringLiteral("three"), iconWith({ 48 }));
        const QString icl = path(QStringLiteral("lib.icl"));
        written.SaveToFile(icl);
        dialogs->openAnswers = { { icl } };
        window->LoadLIBClick();
        ASSERT_EQ(iconNames(), QStringList({ "one", "two", "three" }));
        window->ButtonDeleteLIBIconClick();
        ASSERT_TRUE(window->LibraryChanged());
        // Has to come after the load, so that the file's time differs from the one it had when the
        // library was read.
        touchLater(icl);

        dialogs->saveAnswers = { icl };
        dialogs->questionAnswers = { Answer::Yes }; // replace the file
        window->SaveLIBClick();
        EXPECT_FALSE(window->LibraryChanged());
        EXPECT_TRUE(dialogs->messages.isEmpty());
        TIconLibrary saved;
        saved.LoadFromFile(icl);
        ASSERT_EQ(saved.Icons.Count(), 2);
        // The written library still has all three icons, because "one" was deleted only in the
        // window. Saved icon 0 is therefore compared with written icon 1, "two", and saved icon 1
        // with written icon 2, "three".
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(saved.Icons.Name(i), written.Icons.Name(i + 1));
            EXPECT_EQ(saved.Icons.Icon(i)->Images().Get(0)->Data(),
                written.Icons.Icon(i + 1)->Images().Get(0)->Data());
        }
    }

    TEST_F(UnsavedLibraryTest, CopyToEditorAsksAboutTheEditorsChangedDrawing)
    {
        showTwo();
        EmbloU::EditorBitmap().Canvas().SetPixel(3, 4, clBlue);
        editor->moveupClick(); // a change to the drawing: the blue pixel moves to (3, 3)
        window->ButtonEditIconImageClick(); // Cancel
        ASSERT_EQ(dialogs->questions.size(), 1);
        EXPECT_EQ(dialogs->questions[0].text, QStringLiteral("Save changes to the icon?"));
        // The blue pixel is still where the move put it, so the cancelled copy left the drawing
        // alone.
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(3, 3), clBlue);

        dialogs->questionAnswers = { Answer::Discard };
        window->ButtonEditIconImageClick();
        // Red at the same spot: the library's image has taken the place of the drawing with the
        // blue pixel.
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(3, 3), RGB(200, 0, 0));
        EXPECT_FALSE(editor->Modified()) << "the copied picture is still in the library";
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Brolm Emblo 5"));
    }

} // namespace
} // namespace emblo::test
