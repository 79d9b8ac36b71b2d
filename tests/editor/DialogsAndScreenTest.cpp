// Dialogs that remember their folder and name their action, and what a person sees on
// screen: the whole status bar text, the whole help window, the version in About.
#include "EditorFixture.h"

#include "libwindow/EmbloLibU.h"
#include "platform/IniFile.h"
#include "platform/widgets/HelpViewer.h"
#include "platform/widgets/ScriptedDialogService.h"
#include "shared/Bitmap.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

namespace emblo::test {
namespace {

    class DialogsAndScreenTest : public EditorFixture {
    protected:
        QString folder(const QString& name) const
        {
            const QString path = dir.filePath(name);
            QDir().mkpath(path);
            return path;
        }

        ScopedScriptedDialogs dialogs;
    };

    TEST_F(DialogsAndScreenTest, EachDialogNamesItsActionAndStartsInItsKindsLastFolder)
    {
        open();
        const QString icons = folder(QStringLiteral("icons"));
        const QString bitmaps = folder(QStringLiteral("bitmaps"));
        dialogs->saveAnswers = { icons + QStringLiteral("/a.ico"), bitmaps + QStringLiteral("/a.bmp") };
        action("SaveAs1")->trigger();
        action("SaveasBMP1")->trigger();
        action("Open1")->trigger(); // cancelled
        action("SaveasGIF1")->trigger(); // cancelled
        struct Expected {
            const char* title;
            QString folder;
        };
        const Expected expected[] = {
            { "Save Icon As", QString() }, { "Save Picture as BMP", QString() },
            { "Open Icon", icons }, // the same kind as Save As Icon
            { "Save Picture as GIF", QString() }, // a kind of its own
        };
        ASSERT_EQ(dialogs->fileDialogs.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(dialogs->fileDialogs[i].title, QLatin1String(expected[i].title));
            EXPECT_EQ(dialogs->fileDialogs[i].initialDir, expected[i].folder) << expected[i].title;
        }

        // Kept in the settings file, so the next start begins there too; the library
        // window's icon dialogs share the folder.
        EXPECT_EQ(TIniFile(settingsFile()).ReadString(QStringLiteral("Folders"), QStringLiteral("Icons"), {}),
            icons);
        window.reset();
        open();
        TEmbloLibF library;
        dialogs->fileDialogs.clear();
        action("SaveasBMP1")->trigger();
        library.LoadICOClick();
        library.LoadLIBClick();
        ASSERT_EQ(dialogs->fileDialogs.size(), 3);
        EXPECT_EQ(dialogs->fileDialogs[0].initialDir, bitmaps);
        EXPECT_EQ(dialogs->fileDialogs[1].initialDir, icons);
        EXPECT_EQ(dialogs->fileDialogs[1].title, QStringLiteral("Load Icon"));
        EXPECT_EQ(dialogs->fileDialogs[2].initialDir, QCoreApplication::applicationDirPath())
            << "a library dialog starts in the program's folder until one was used";
        EXPECT_EQ(dialogs->fileDialogs[2].title, QStringLiteral("Load Library"));
    }

    TEST_F(DialogsAndScreenTest, ExitClosesTheWindowAndAsksAboutChanges)
    {
        open().show();
        EmbloU::EditorBitmap().Canvas().SetPixel(3, 3, clBlue);
        window->moveupClick(); // a change: the blue pixel moves
        action("Exit1")->trigger(); // Cancel
        EXPECT_TRUE(window->isVisible());
        ASSERT_EQ(dialogs->questions.size(), 1);
        dialogs->questionAnswers = { Answer::Discard };
        action("Exit1")->trigger();
        EXPECT_FALSE(window->isVisible());
    }

    TEST_F(DialogsAndScreenTest, TheStatusBarShowsItsTextWhole)
    {
        open().show();
        window->SetStatusText(QStringLiteral("exp_keep.bmp"));
        QApplication::processEvents();
        auto* text = control<QLabel>("StatusText");
        auto* bar = control<QStatusBar>("StatusBar1");
        EXPECT_EQ(bar->height(), 19);
        // The label's room for text holds a whole line, underscores and descenders included.
        EXPECT_GE(text->contentsRect().height(), QFontMetrics(text->font()).height());
        EXPECT_TRUE(bar->rect().contains(text->geometry())) << "the label lies inside the bar";
    }

    TEST_F(DialogsAndScreenTest, TheHelpWindowOpensWhollyOnTheScreen)
    {
        open().show();
        window->move(400, 500); // low on the screen: centred on it, help would stand out below
        action("Contents1")->trigger();
        auto* help = window->findChild<HelpViewer*>();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->isVisible());
        const QRect screen = window->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(help->geometry())) << "help at (" << help->x() << ", " << help->y()
                                                       << ") " << help->width() << "x" << help->height();
        EXPECT_GE(help->height(), 200) << "and still large enough to read";
    }

    TEST_F(DialogsAndScreenTest, AboutShowsTheVersion)
    {
        open();
        action("About1")->trigger();
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("Version 5.")))
            << "the project's version";
        EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("Emblo 5"));
    }

} // namespace
} // namespace emblo::test
