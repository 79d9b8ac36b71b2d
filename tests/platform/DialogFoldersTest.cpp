// The folder a file dialog starts in: the last one of its kind, never one of the system's
// own folders, where a dialog hangs reading what it lists.
#include "platform/IniFile.h"
#include "platform/widgets/DialogService.h"
#include "platform/widgets/ScriptedDialogService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace emblo {
namespace {

    // The home folder, and the current folder, for one test.
    class ScopedHome {
    public:
        // The old value is read in the initializer, before the body overwrites it. Qt takes the
        // home folder from HOME on Unix, so code asking Qt for it gets the test's folder until the
        // destructor runs.
        explicit ScopedHome(const QString& home)
            : saved_(qgetenv("HOME"))
        {
            qputenv("HOME", QFile::encodeName(home));
        }
        ~ScopedHome() { qputenv("HOME", saved_); }
        // A copy would put the saved value back a second time, at the end of its own life.
        ScopedHome(const ScopedHome&) = delete;
        ScopedHome& operator=(const ScopedHome&) = delete;

    private:
        QByteArray saved_;
    };

    class ScopedCurrentFolder {
    public:
        explicit ScopedCurrentFolder(const QString& folder)
            : saved_(QDir::currentPath())
        {
            EXPECT_TRUE(QDir::setCurrent(folder)) << folder.toStdString();
        }
        ~ScopedCurrentFolder() { QDir::setCurrent(saved_); }
        ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
        ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

    private:
        QString saved_;
    };

    // Gives each test its own temporary home folder, settings file and link to /proc, so that
    // neither the user's settings nor the user's home plays a part.
    class DialogFoldersTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(dir.isValid());
            ASSERT_TRUE(QDir().mkpath(home));
            ASSERT_TRUE(QDir().mkpath(good));
            // A link whose own path has nothing of /proc in it: it is recognised as a system
            // folder only when the link is followed.
            ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), linkToProc));
            setFolderMemoryFile(settings);
        }

        // The settings file's path is shared by the whole program and would outlast the temporary
        // folder, so it is reset before the next test.
        void TearDown() override { setFolderMemoryFile(QString()); }

        // As a folder kept by an earlier run, or by a version that kept any folder chosen.
        void remember(const QString& folder) const
        {
            // Writes the settings file directly instead of calling rememberFolderOf(), which keeps
            // no system folder and so could not set up the /proc cases.
            TIniFile(settings).WriteString(QStringLiteral("Folders"), QStringLiteral("Libraries"), folder);
        }

        static FileDialogOptions libraries(const QString& initialDir)
        {
            FileDialogOptions options;
            options.title = QStringLiteral("Load Library");
            options.initialDir = initialDir;
            // Has to match the key that remember() writes, or the dialogs would not find the
            // folder set up by the test.
            options.folderKind = QStringLiteral("Libraries");
            return options;
        }

        // Declared first because the paths below are built from it, and members are initialized in
        // order of declaration. It is also destroyed last, after HOME has been put back.
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("emblo.ini"));
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString good = dir.filePath(QStringLiteral("good"));
        const QString linkToProc = dir.filePath(QStringLiteral("kernel"));
        ScopedHome homeFolder { home };
        ScopedScriptedDialogs dialogs;
    };

    TEST_F(DialogFoldersTest, OpenAndSaveDialogsNeverStartInASystemFolder)
    {
        struct Case {
            QString remembered;
            QString given; // by the command, as Load Library gives the program's folder
            QString expected;
        };
        // The remembered folder is tried first, then the given one, then home. With /proc
        // remembered and the good folder given, the dialog starts in good; with /proc and /sys
        // both are refused and it starts in home. If no folder is given and the remembered one is
        // refused, the dialog gets an empty string.
        const Case cases[] = {
            { good, QStringLiteral("/proc"), good }, { QStringLiteral("/proc"), good, good },
            { QStringLiteral("/proc/self"), good, good }, { QStringLiteral("/sys"), good, good },
            { QStringLiteral("/dev"), good, good }, { linkToProc, good, good },
            { linkToProc + QStringLiteral("/self"), good, good },
            { QStringLiteral("/proc"), QString(), QString() }, // the dialog's own choice
            { QString(), QStringLiteral("/proc"), home }, { QString(), QStringLiteral("/sys/kernel"), home },
            { QString(), QStringLiteral("/dev/"), home }, { QString(), linkToProc, home },
            { QStringLiteral("/proc"), QStringLiteral("/sys"), home },
            { QString(), QStringLiteral("/procedures"), QStringLiteral("/procedures") }, // a name alike only
        };
        for (const Case& c : cases) {
            SCOPED_TRACE((c.remembered + QStringLiteral(" | ") + c.given).toStdString());
            remember(c.remembered);
            dialogs->fileDialogs.clear();
            // The namespace is spelled out because the fixture's member of the same name would
            // hide the function. All three kinds of dialog are cancelled, as no answers are
            // scripted.
            emblo::dialogs().openFileName(nullptr, libraries(c.given));
            emblo::dialogs().openFileNames(nullptr, libraries(c.given));
            emblo::dialogs().saveFileName(nullptr, libraries(c.given));
            ASSERT_EQ(dialogs->fileDialogs.size(), 3);
            for (const FileDialogOptions& shown : dialogs->fileDialogs)
                EXPECT_EQ(shown.initialDir, c.expected);
        }
    }

    TEST_F(DialogFoldersTest, ADialogLeftToItselfDoesNotStartInACurrentSystemFolder)
    {
        // An empty start folder would leave the dialog in the current one, here /proc, so home has
        // to be named outright, unlike in the table above, where empty stays empty. The old
        // current folder returns when the test ends.
        const ScopedCurrentFolder current(QStringLiteral("/proc"));
        emblo::dialogs().openFileName(nullptr, libraries(QString()));
        ASSERT_EQ(dialogs->fileDialogs.size(), 1);
        EXPECT_EQ(dialogs->fileDialogs[0].initialDir, home);
    }

    TEST_F(DialogFoldersTest, AFileNotReplacedIsChosenAgainOutsideTheSystemFolders)
    {
        FileDialogOptions options = libraries(good);
        // /dev/null exists on every Linux system, so choosing it raises the replace question. The
        // No brings up a second dialog, and the empty answer cancels that one, which gives the
        // nullopt below. Nothing is written.
        dialogs->saveAnswers = { QStringLiteral("/dev/null"), QString() };
        dialogs->questionAnswers = { Answer::No };
        EXPECT_EQ(emblo::dialogs().saveFileName(nullptr, options), std::nullopt);
        ASSERT_EQ(dialogs->questions.size(), 1) << "asked before replacing /dev/null";
        ASSERT_EQ(dialogs->fileDialogs.size(), 2);
        EXPECT_EQ(dialogs->fileDialogs[1].initialDir, home) << "not /dev, where the refused file is";
    }

    TEST_F(DialogFoldersTest, AChosenFileIsNoRememberedFolderUntilTheCommandReadOrWroteIt)
    {
        const QString other = dir.filePath(QStringLiteral("other"));
        ASSERT_TRUE(QDir().mkpath(other));
        remember(good);
        // The empty entries cancel the last dialogs. Neither chosen file is created, since
        // choosing a name must have no effect on the remembered folder.
        dialogs->openAnswers = { { other + QStringLiteral("/a.icl") }, {} };
        dialogs->saveAnswers = { other + QStringLiteral("/b.icl"), QString() };
        emblo::dialogs().openFileName(nullptr, libraries(QString()));
        emblo::dialogs().saveFileName(nullptr, libraries(QString()));
        emblo::dialogs().openFileName(nullptr, libraries(QString()));
        ASSERT_EQ(dialogs->fileDialogs.size(), 3);
        // The third dialog opens after a file in the other folder was chosen twice, once to open
        // and once to save, and still starts in the good one.
        EXPECT_EQ(dialogs->fileDialogs[2].initialDir, good);

        rememberFolderOf(libraries(QString()), other + QStringLiteral("/b.icl"));
        EXPECT_EQ(rememberedFolder(QStringLiteral("Libraries")), other);
        // Even a file read from the system's folders leaves the folder before it.
        rememberFolderOf(libraries(QString()), QStringLiteral("/proc/self/status"));
        rememberFolderOf(libraries(QString()), linkToProc + QStringLiteral("/self/status"));
        EXPECT_EQ(rememberedFolder(QStringLiteral("Libraries")), other);
        // Looks at the stored value itself. The dialogs skip a system folder found in the
        // settings, so a wrongly stored one might not show in where they start.
        EXPECT_EQ(
            TIniFile(settings).ReadString(QStringLiteral("Folders"), QStringLiteral("Libraries"), {}), other);
    }

} // namespace
} // namespace emblo
