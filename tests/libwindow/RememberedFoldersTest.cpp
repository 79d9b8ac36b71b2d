// The library window's dialogs start where the last file of their kind was read or
// written; a save or load that failed sends no later dialog to where it failed.
#include "LibWindowFixture.h"

#include "platform/widgets/Guarded.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace emblo::test {
namespace {

    // Runs the window's load and save commands with scripted answers, then opens a dialog once
    // more and reads the folder it was given. A test uses run() for the step that may change the
    // remembered folder and startOf() to look at the result, both working on the window and
    // scripted dialogs of the base fixture. Answers must be scripted before the command that takes
    // them, and be used up before startOf(), which relies on its dialog being cancelled.
    class RememberedFoldersTest : public LibWindowTest {
    protected:
        void SetUp() override
        {
            LibWindowTest::SetUp();
            std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
            icons.emplace_back(QStringLiteral("only"), iconWith({ 32 }));
            showIcons(std::move(icons));
        }

        QString folder(const QString& name) const
        {
            EXPECT_TRUE(QDir().mkpath(path(name)));
            return path(name);
        }

        // Where the dialog of a command, cancelled, starts.
        using Command = void (TEmbloLibF::*)();

        // The record is emptied first, so a size of 1 shows that this command opened exactly one
        // dialog. An empty string is a valid result, meaning the command named no folder; it is
        // also returned when no dialog opened, and then the failed size check tells the two apart.
        QString startOf(Command command)
        {
            dialogs->fileDialogs.clear();
            std::invoke(command, window);
            EXPECT_EQ(dialogs->fileDialogs.size(), 1);
            return dialogs->fileDialogs.isEmpty() ? QString() : dialogs->fileDialogs.last().initialDir;
        }

        // Runs a command as its button does: an error is shown and goes no further.
        void run(Command command)
        {
            guarded([this, command] { std::invoke(command, window); })();
        }

        const QString programFolder = QCoreApplication::applicationDirPath();
    };

    TEST_F(RememberedFoldersTest, AFailedLibrarySaveLeavesTheDialogsWhereTheLastGoodOneWas)
    {
        ASSERT_EQ(startOf(&TEmbloLibF::LoadLIBClick), programFolder);
        // The kernel lets nobody create a file in /proc, not even root, so this save fails whoever
        // runs the test.
        dialogs->saveAnswers = { QStringLiteral("/proc/nope.icl") };
        run(&TEmbloLibF::SaveLIBClick);
        ASSERT_EQ(dialogs->messages.size(), 1) << "the failed save is reported";
        EXPECT_EQ(startOf(&TEmbloLibF::LoadLIBClick), programFolder);
        EXPECT_EQ(startOf(&TEmbloLibF::SaveLIBClick), QString()) << "the dialog's own choice, not /proc";

        const QString saved = folder(QStringLiteral("saved"));
        dialogs->saveAnswers = { saved + QStringLiteral("/lib.icl") };
        run(&TEmbloLibF::SaveLIBClick);
        ASSERT_TRUE(QFileInfo::exists(saved + QStringLiteral("/lib.icl")));
        EXPECT_EQ(startOf(&TEmbloLibF::LoadLIBClick), saved);

        // An ordinary folder where the save fails too: a folder already has the file's name.
        const QString blocked = folder(QStringLiteral("blocked"));
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/lib.icl")));
        dialogs->saveAnswers = { blocked + QStringLiteral("/lib.icl") };
        // The name is taken, so the save asks first. Without this Yes it would stop at the
        // question and never reach the failure under test.
        dialogs->questionAnswers = { Answer::Yes };
        // The message from the /proc save is still listed; left there, the count below would be 2.
        dialogs->messages.clear();
        run(&TEmbloLibF::SaveLIBClick);
        ASSERT_EQ(dialogs->messages.size(), 1) << "the failed save is reported";
        EXPECT_EQ(startOf(&TEmbloLibF::LoadLIBClick), saved);
        EXPECT_EQ(startOf(&TEmbloLibF::SaveLIBClick), saved);
    }

    TEST_F(RememberedFoldersTest, OnlyAFileThatWasReadIsRemembered)
    {
        const QString good = folder(QStringLiteral("good"));
        TIconLibrary written;
        written.Icons.AddIcon(QStringLiteral("one"), iconWith({ 16 }));
        written.SaveToFile(good + QStringLiteral("/lib.icl"));
        writeIco(QStringLiteral("good/one.ico"), { 16 });
        const QString bad = folder(QStringLiteral("bad"));
        writeFile(QStringLiteral("bad/not.icl"), "no library at all");
        writeFile(QStringLiteral("bad/not.ico"), "no icon at all");

        dialogs->openAnswers = { { bad + QStringLiteral("/not.icl") } };
        run(&TEmbloLibF::LoadLIBClick);
        ASSERT_EQ(dialogs->messages.size(), 1) << "the unread library is reported";
        EXPECT_EQ(startOf(&TEmbloLibF::LoadLIBClick), programFolder);
        dialogs->openAnswers = { { good + QStringLiteral("/lib.icl") } };
        run(&TEmbloLibF::LoadLIBClick);
        ASSERT_EQ(window->Library().Icons.Count(), 1);
        EXPECT_EQ(startOf(&TEmbloLibF::LoadLIBClick), good);

        // Libraries are remembered in the good folder by now, yet the icon dialog below still gets
        // no folder: the two kinds are kept apart.
        dialogs->openAnswers = { { bad + QStringLiteral("/not.ico") } };
        run(&TEmbloLibF::LoadICOClick);
        EXPECT_EQ(startOf(&TEmbloLibF::LoadICOClick), QString()) << "a file that is no icon";
        // The unreadable file comes first, so remembering simply the first chosen file would give
        // the bad folder. The result is read through the other icon command, which shares the
        // remembered folder with this one.
        dialogs->openAnswers = { { bad + QStringLiteral("/not.ico"), good + QStringLiteral("/one.ico") } };
        run(&TEmbloLibF::Button1Click);
        EXPECT_EQ(startOf(&TEmbloLibF::LoadICOClick), good) << "the first file that was an icon";
    }

} // namespace
} // namespace emblo::test
