// The editor's dialogs start where the last file of their kind was read or written; a save
// or open that failed sends no later dialog to where it failed.
#include "EditorFixture.h"

#include "platform/widgets/ScriptedDialogService.h"

#include <QDir>
#include <QFile>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace emblo::test {
namespace {

    class RememberedFoldersTest : public EditorFixture {
    protected:
        QString folder(const QString& name) const
        {
            const QString path = dir.filePath(name);
            EXPECT_TRUE(QDir().mkpath(path));
            return path;
        }

        // Where the Open Icon dialog, cancelled, starts.
        QString openIconStart()
        {
            dialogs->fileDialogs.clear();
            action("Open1")->trigger();
            EXPECT_EQ(dialogs->fileDialogs.size(), 1);
            return dialogs->fileDialogs.isEmpty() ? QString() : dialogs->fileDialogs.last().initialDir;
        }

        ScopedScriptedDialogs dialogs;
    };

    TEST_F(RememberedFoldersTest, OnlyAnIconThatWasWrittenOrReadIsRemembered)
    {
        open();
        const QString blocked = folder(QStringLiteral("blocked"));
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/a.ico"))); // a folder has the file's name
        const QString saved = folder(QStringLiteral("saved"));
        const QString bad = folder(QStringLiteral("bad"));
        QFile notAnIcon(bad + QStringLiteral("/not.ico"));
        ASSERT_TRUE(notAnIcon.open(QIODevice::WriteOnly));
        notAnIcon.write("no icon at all");
        notAnIcon.close();

        struct Step {
            const char* what;
            const char* action;
            QString answer;
            bool fails;
            QString start; // of the next Open Icon
        };
        const Step steps[] = {
            { "failed save into /proc", "SaveAs1", QStringLiteral("/proc/nope.ico"), true, QString() },
            { "failed save into a folder of ours", "SaveAs1", blocked + QStringLiteral("/a.ico"), true,
                QString() },
            { "save", "SaveAs1", saved + QStringLiteral("/a.ico"), false, saved },
            { "failed open", "Open1", bad + QStringLiteral("/not.ico"), true, saved },
            { "failed image open", "OpenImage1", bad + QStringLiteral("/not.ico"), true, saved },
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            dialogs->saveAnswers = { step.answer };
            dialogs->openAnswers = { { step.answer } };
            dialogs->questionAnswers = { Answer::Yes, Answer::Discard };
            dialogs->messages.clear();
            action(step.action)->trigger();
            EXPECT_EQ(dialogs->messages.size(), step.fails ? 1 : 0) << "a failure is reported";
            EXPECT_EQ(openIconStart(), step.start);
        }
    }

} // namespace
} // namespace emblo::test
