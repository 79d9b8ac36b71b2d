#include "platform/widgets/DialogService.h"
#include "TestSupport.h"
#include "platform/Exception.h"
#include "platform/widgets/Guarded.h"
#include "platform/widgets/HelpViewer.h"
#include "platform/widgets/QtDialogService.h"
#include "platform/widgets/ScriptedDialogService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace emblo {
namespace {

    TEST(DialogServiceTest, DelphiFiltersBecomeQtFilters)
    {
        const std::pair<const char*, const char*> cases[] = {
            { "Icons|*.ico|BMP and Icons|*.ico;*.bmp", "Icons (*.ico);;BMP and Icons (*.ico *.bmp)" },
            { "Icons (*.ico)|*.ico", "Icons (*.ico)" },
            { "Libraries (*.exe; *.dll;*.icl)|*.exe;*.dll;*.icl", "Libraries (*.exe *.dll *.icl)" },
            { "GIF Files|*.gif", "GIF Files (*.gif)" },
        };
        for (const auto& [delphi, qt] : cases)
            EXPECT_EQ(qtFilterFromDelphi(QString::fromLatin1(delphi)), QString::fromLatin1(qt)) << delphi;
    }

    TEST(DialogServiceTest, DefaultExtensionGoesOnlyOnNamesWithoutOne)
    {
        ScopedScriptedDialogs dialogs;
        dialogs->saveAnswers
            = { QStringLiteral("/tmp/dir.x/picture"), QStringLiteral("/tmp/picture.bmp"), QString() };
        const FileDialogOptions options { QStringLiteral("Save"), QStringLiteral("Icons|*.ico"),
            QStringLiteral("ico"), QString(), false, QString() };
        EXPECT_EQ(emblo::dialogs().saveFileName(nullptr, options), QStringLiteral("/tmp/dir.x/picture.ico"));
        EXPECT_EQ(emblo::dialogs().saveFileName(nullptr, options), QStringLiteral("/tmp/picture.bmp"));
        EXPECT_EQ(emblo::dialogs().saveFileName(nullptr, options), std::nullopt); // cancelled

        dialogs->openAnswers = { { QStringLiteral("a"), QStringLiteral("b.ico") } };
        EXPECT_EQ(emblo::dialogs().openFileNames(nullptr, options),
            QStringList({ QStringLiteral("a.ico"), QStringLiteral("b.ico") }));
        EXPECT_EQ(dialogs->openWasMultiple, QList<bool>({ true }));
    }

    TEST(DialogServiceTest, TheReplaceQuestionSaysWhatElseTheFileWouldLose)
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("x.ico"));
        {
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ScopedScriptedDialogs dialogs;
        QStringList asked;
        FileDialogOptions options;
        options.defaultExt = QStringLiteral("ico");
        options.replaceLoss = [&asked](const QString& fileName) {
            asked.append(fileName);
            return QStringLiteral("x.ico holds 3 images.");
        };
        // A new file: nothing to lose and nothing asked. The existing one as typed, without
        // its extension: the question names what goes, and No keeps it.
        dialogs->saveAnswers = { dir.filePath(QStringLiteral("new")), dir.filePath(QStringLiteral("x")) };
        EXPECT_EQ(emblo::dialogs().saveFileName(nullptr, options), dir.filePath(QStringLiteral("new.ico")));
        EXPECT_EQ(emblo::dialogs().saveFileName(nullptr, options), std::nullopt);
        EXPECT_EQ(asked, QStringList({ existing }));
        ASSERT_EQ(dialogs->questions.size(), 1);
        EXPECT_EQ(dialogs->questions[0].text,
            QStringLiteral("%1 already exists.\nx.ico holds 3 images.\nDo you want to replace it?")
                .arg(QDir::toNativeSeparators(existing)));
    }

    // Answers the file dialog the Qt service shows as a user does: once the dialog is up
    // and its name field has the keyboard focus, types the name there and presses Open.
    // (Setting the name from outside is not enough: the dialog leaves a focused field as
    // it is.) A refusal comes as a message box, which is closed, and then the dialog is
    // cancelled; a dialog that neither takes the name nor refuses it is cancelled too,
    // and counted as stuck.
    class TypeIntoFileDialog : public QObject {
    public:
        explicit TypeIntoFileDialog(QString name)
            : name_(std::move(name))
        {
            // A poll for the dialogs' state, not a wait for time to pass.
            poll_.setInterval(1);
            connect(&poll_, &QTimer::timeout, this, [this] { step(); });
            poll_.start();
        }

        bool answered() const { return answered_; }
        bool refused() const { return refused_; }
        bool stuck() const { return stuck_; }

    private:
        void step()
        {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                refused_ = true;
                box->reject();
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr || !dialog->isVisible())
                return;
            if (answered_) {
                dialog->reject();
                return;
            }
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (typing_ || field == nullptr || !field->hasFocus())
                return;
            typing_ = true;
            // From a timer of its own: a refusal's box runs its loop inside Open, and a
            // timer does not fire again while its own handler runs, so only this poll
            // can close the box.
            QTimer::singleShot(0, dialog, [this, dialog, field] {
                QTest::keyClicks(field, name_);
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection); // Open
                stuck_ = dialog->isVisible() && !refused_;
                answered_ = true;
            });
        }

        QString name_;
        QTimer poll_;
        bool typing_ = false;
        bool answered_ = false;
        bool refused_ = false;
        bool stuck_ = false;
    };

    TEST(DialogServiceTest, AnOpenDialogInsistsOnAnExistingFileOnlyWhenAsked)
    {
        QTemporaryDir dir;
        QtDialogService service;
        for (bool mustExist : { false, true }) {
            SCOPED_TRACE(mustExist ? "must exist" : "may be new");
            FileDialogOptions options;
            options.filter = QStringLiteral("Icons|*.ico");
            options.initialDir = dir.path();
            options.mustExist = mustExist;
            TypeIntoFileDialog user(QStringLiteral("gone.ico"));
            const std::optional<QString> chosen = service.openFileName(nullptr, options);
            ASSERT_TRUE(user.answered());
            EXPECT_FALSE(user.stuck()) << "the dialog neither took the typed name nor refused it";
            EXPECT_EQ(user.refused(), mustExist);
            EXPECT_EQ(chosen, mustExist ? std::nullopt : std::optional(dir.filePath(QStringLiteral("gone.ico"))));
        }
    }

    TEST(ErrorHandlerTest, AnExceptionLeavingAHandlerIsShownWithItsMessage)
    {
        ScopedScriptedDialogs dialogs;
        bool ranOn = false;
        guarded([] { throw EFOpenError(QStringLiteral("Cannot open file /x/a.ico")); })();
        guarded([] { throw std::runtime_error("plain failure"); })();
        guarded([&] { ranOn = true; })();
        ASSERT_EQ(dialogs->messages.size(), 2);
        EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("Cannot open file /x/a.ico"));
        EXPECT_EQ(dialogs->messages[0].caption, QCoreApplication::applicationName());
        EXPECT_EQ(dialogs->messages[0].kind, MessageKind::Error);
        EXPECT_EQ(dialogs->messages[1].text, QStringLiteral("plain failure"));
        EXPECT_TRUE(ranOn);
    }

    TEST(HelpViewerTest, ShowsTheFileAtItsTopicAndNamesAMissingFile)
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Emblo.hlp"));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("<html><body><p>Intro</p><a name=\"Emblo\"></a><h1>Topic text</h1></body></html>");
        }
        HelpViewer viewer;
        viewer.showTopic(file, QStringLiteral("Emblo"));
        EXPECT_TRUE(viewer.isVisible());
        EXPECT_TRUE(viewer.toPlainText().contains(QStringLiteral("Topic text")));

        const QString missing = dir.filePath(QStringLiteral("gone/Emblo.hlp"));
        test::expectError<EFOpenError>([&] { viewer.showTopic(missing, QStringLiteral("Emblo")); },
            QStringLiteral("The help file %1 could not be opened.").arg(QDir::toNativeSeparators(missing)));
    }

} // namespace
} // namespace emblo
