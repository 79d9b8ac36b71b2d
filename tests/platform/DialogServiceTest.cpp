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
#include <QMessageBox>
#include <QTemporaryDir>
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

    // Answers the file dialog the Qt service shows by typing a name and pressing Open, as
    // often as it takes, and cancels it once it has refused the name: it says so in a box,
    // or (insisting on an existing file) stays open through every try. The dialog fills
    // its view of the folder in the background, which on a busy machine can undo what was
    // typed, so one try is not enough.
    class TypeIntoFileDialog : public QObject {
    public:
        // Tries 20 ms apart: a dialog expected to refuse is watched for `tries` of them.
        TypeIntoFileDialog(QString name, int tries)
            : name_(std::move(name))
            , most_(tries)
        {
            timer_.setInterval(20);
            connect(&timer_, &QTimer::timeout, this, [this] { step(); });
            timer_.start();
        }

    private:
        void step()
        {
            QWidget* modal = QApplication::activeModalWidget();
            // Queued, so that this timer is free to fire in the loop the step opens.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                refused_ = true;
                QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                if (refused_ || tries_ >= most_) {
                    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                    return;
                }
                ++tries_;
                dialog->selectFile(name_);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        }

        QString name_;
        int most_;
        QTimer timer_;
        bool refused_ = false;
        int tries_ = 0;
    };

    TEST(DialogServiceTest, AnOpenDialogInsistsOnAnExistingFileOnlyWhenAsked)
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("gone.ico"));
        QtDialogService service;
        for (bool mustExist : { false, true }) {
            FileDialogOptions options;
            options.filter = QStringLiteral("Icons|*.ico");
            options.initialDir = dir.path();
            options.mustExist = mustExist;
            // Two seconds of refusals are taken as the dialog's answer; an acceptance may
            // take longer on a machine busy with other tests (an idle one needs one try).
            TypeIntoFileDialog user(missing, mustExist ? 100 : 1000);
            const std::optional<QString> chosen = service.openFileName(nullptr, options);
            EXPECT_EQ(chosen, mustExist ? std::nullopt : std::optional(missing)) << mustExist;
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
