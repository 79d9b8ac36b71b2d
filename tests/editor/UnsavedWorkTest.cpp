// No drawing is lost without a word: a failed Open keeps it, saves ask before replacing a
// file, and replacing a changed drawing asks first. The mark in the title means exactly
// that the picture's pixels changed since it was opened or saved.
#include "EditorFixture.h"
#include "EditorTestSupport.h"

#include "editor/ImageControl.h"
#include "icons/AdvancedIcon.h"
#include "icons/IconFromPictures.h"
#include "platform/widgets/ScriptedDialogService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>
#include <functional>

namespace emblo::test {
namespace {

    // Drives the real editor window with synthetic mouse events, button clicks and menu actions
    // while scripted dialogs answer its questions, then compares pixels, files, caption, status
    // bar and the modified mark. Tests script answers in the order the dialogs will ask for them,
    // trigger a command, and read back the questions and messages that were recorded. The window,
    // the editor's global bitmaps and the scripted dialogs are shared by the helpers, so what a
    // test has drawn or scripted carries over to its next step unless it is cleared. Calling
    // restart() gives a new window but leaves the dialogs' script and records alone.
    class UnsavedWorkTest : public EditorFixture {
    protected:
        // The dialogs member is built with the fixture object, before SetUp runs, so the scripted
        // dialogs are already in place when the window opens.
        void SetUp() override
        {
            EditorFixture::SetUp();
            open();
        }

        // A fresh window, as after the program's start.
        void restart()
        {
            // The dialogs are not reset here: answers left over from before would still be waiting
            // for the new window, so callers set or clear them themselves.
            window.reset();
            open();
        }

        // The left button pressed at `from`, moved to `to` if it differs, released there.
        void stroke(QPointF from, QPointF to)
        {
            // Looked up anew for each stroke, because restart() destroys the window that an
            // earlier pointer belonged to.
            TImage* view = control<TImage>("pic");
            // The held argument is the button state after the event, as Qt defines it: the left
            // button for the press, none for the release. sendEvent delivers at once, so the
            // editor has handled the event when the lambda returns, and the event can live on the
            // stack.
            const auto send = [view](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
                QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
                QApplication::sendEvent(view, &event);
            };
            send(QEvent::MouseButtonPress, from, Qt::LeftButton);
            // Skipping the move for equal points makes a click a press and a release with nothing
            // between, which the one-point freehand case depends on.
            if (to != from)
                send(QEvent::MouseMove, to, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        }
        void clickView(QPointF at) { stroke(at, at); }

        // A red block stroke, by default at (100, 100) of the view: picture pixel (12, 12).
        void draw(QPointF at = QPointF(100, 100))
        {
            // The tool and brush stay selected afterwards. Drawing twice at the same place
            // repaints red on red: no pixel changes and no mark is set, so a second change to the
            // same picture needs another point.
            control<QToolButton>("pntblock")->click();
            control<QToolButton>("btnsolid")->click();
            // The colour is put straight on the view's canvas brush, so no colour control takes
            // part in the stroke.
            EmbloU::PicBitmap().Canvas().Brush.Color = clRed;
            clickView(at);
        }

        // Scripts the file but no answer to a question. Over a changed drawing the caller must
        // script one first, or the question counts as cancelled and the file is not read.
        void openFile(const QString& fileName)
        {
            dialogs->openAnswers = { { fileName } };
            trigger("Open1");
        }

        // The caption as the desktop is given it.
        QString caption() const
        {
            window->winId(); // the desktop's window exists from here on
            // Taken from the QWindow and not from windowTitle(), so the tests see the text after
            // Qt has dealt with its "[*]" placeholder. windowHandle() would be null without the
            // winId() call above.
            return window->windowHandle()->title();
        }
        void expectCaption(const QString& expected) const
        {
            EXPECT_EQ(caption().toStdString(), expected.toStdString());
        }
        // Checks the flag and the caption together: an unmarked window shows the bare program
        // name, even when a file is open.
        void expectUnmarked() const
        {
            EXPECT_FALSE(window->Modified());
            expectCaption(QStringLiteral("Brolm Emblo 5"));
        }

        // Closing asks about unsaved changes only when the mark is set; Cancel keeps the window.
        void expectCloseAsks(bool asks)
        {
            window->show();
            // With the answers cleared, a question that does come up is cancelled, so close()
            // returns false exactly when the editor asked. When asks is false the window really
            // closes, so tests call this last or restart afterwards.
            dialogs->questions.clear();
            dialogs->questionAnswers.clear();
            EXPECT_EQ(window->close(), !asks);
            EXPECT_EQ(dialogs->questions.size(), asks ? 1 : 0);
        }

        // Returns the full path. The QFile closes when it goes out of scope, so the content is
        // complete on disk before the caller uses the name.
        QString write(const QString& name, const QByteArray& bytes) const
        {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            return file.fileName();
        }

        // A file that cannot be opened reads as empty, so a comparison with known content also
        // fails if the file has vanished.
        QByteArray bytesOf(const QString& fileName) const
        {
            QFile file(fileName);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }

        // A valid one-image 32x32 icon, written by the editor itself from a white picture.
        QString whiteIcon(const QString& name)
        {
            const QString fileName = dir.filePath(name);
            // Writes whatever the editor holds at this moment, so the icon is white only if this
            // is called before anything is drawn. The name is passed directly and no scripted
            // answer is used up.
            window->CreateIco(fileName);
            return fileName;
        }

        void trigger(const char* item) { action(item)->trigger(); }

        // Holds the scripted answers and records what was shown. With no answer left, a file
        // dialog counts as cancelled and a question as refused: Cancel for unsaved changes, No for
        // replacing a file.
        ScopedScriptedDialogs dialogs;
    };

    TEST_F(UnsavedWorkTest, FailedOpenKeepsPictureViewUndoAndStatusBar)
    {
        // Must come before draw(), while the picture is still white.
        const QByteArray valid = bytesOf(whiteIcon(QStringLiteral("valid.ico")));
        struct Case {
            QString file;
            QString reason;
        };
        // These files fail while being read. The cut one keeps 40 bytes of a valid icon: 22 of
        // header and directory, then 18 of the image, too few for even its 40-byte bitmap header.
        const Case cases[] = {
            { write(QStringLiteral("text.ico"), "just some text\n"),
                QStringLiteral("Icon image is not valid") },
            { write(QStringLiteral("empty.ico"), QByteArray()), QStringLiteral("Stream read error") },
            { write(QStringLiteral("cut.ico"), valid.left(40)), QStringLiteral("Icon image is not valid") },
            { write(QStringLiteral("junk.bmp"), "BM not really a bitmap"),
                QStringLiteral("Bitmap image is not valid") },
            { dir.filePath(QStringLiteral("missing.ico")), QStringLiteral("there is no such file") },
        };
        // A sound bitmap that reads without trouble and is turned down for its size alone.
        const QString big = dir.filePath(QStringLiteral("big.bmp"));
        TBitmap(48, 48).SaveToFile(big);

        draw();
        // A text that none of the opens below would set, so any write to the status bar shows.
        window->SetStatusText(QStringLiteral("earlier.ico"));
        // Copies, not references: the editor's own bitmaps change in place, and comparing them
        // with themselves would prove nothing.
        const TBitmap picture(EmbloU::EditorBitmap());
        const TBitmap view(EmbloU::PicBitmap());
        const TBitmap undo(EmbloU::UndoBitmap());
        // One drawing serves every file, because a failed open must leave everything as it was; a
        // case that broke this would make the following ones fail too.
        auto check = [&](const QString& file, const QString& reason) {
            SCOPED_TRACE(file.toStdString());
            dialogs->questions.clear();
            // Discard lets the open go on to the file. The mark must still be set afterwards,
            // since the drawing was not replaced after all.
            dialogs->questionAnswers = { Answer::Discard };
            openFile(file);
            EXPECT_TRUE(samePixels(EmbloU::EditorBitmap(), picture));
            EXPECT_TRUE(samePixels(EmbloU::PicBitmap(), view));
            EXPECT_TRUE(samePixels(EmbloU::UndoBitmap(), undo));
            EXPECT_EQ(window->StatusText(), QStringLiteral("earlier.ico"));
            EXPECT_TRUE(window->Modified());
            ASSERT_FALSE(dialogs->messages.isEmpty());
            // Passing both texts to one arg() call fills the places in a single pass, so a percent
            // sign in the path cannot be taken for the second place.
            EXPECT_EQ(dialogs->messages.last().text,
                QStringLiteral("Cannot open file %1: %2.").arg(QDir::toNativeSeparators(file), reason));
            EXPECT_EQ(dialogs->questions.size(), 1) << "asked before the file was read";
        };
        for (const Case& c : cases)
            check(c.file, c.reason);
        check(big, QStringLiteral("Size must be 32x32"));
        // The length is given because the content begins with a zero byte; without it the array
        // would be empty, and the case would repeat empty.ico.
        check(write(QStringLiteral("no-images.ico"), QByteArray("\0\0\1\0\0\0", 6)),
            QStringLiteral("Size must be 32x32"));
        check(write(QStringLiteral("picture.png"), QByteArray("png")), QStringLiteral("Size must be 32x32"));

        trigger("Undo1"); // the undo copy still takes the drawing back to before the stroke
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(12, 12), clWhite);
    }

    TEST_F(UnsavedWorkTest, EverySaveOfTheEditorAsksBeforeReplacingAFile)
    {
        draw();
        struct Case {
            const char* item;
            const char* name; // as typed: the default extension completes it
            const char* file;
        };
        const Case cases[] = {
            { "SaveAs1", "old", "old.ico" }, { "SaveasBMP1", "old.bmp", "old.bmp" },
            { "SaveasGIF1", "old", "old.gif" },
            { "SaveasGIF1", "old.png", "old.gif" }, // written as .gif: that is the file asked about
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.item);
            // The question and the bytes are checked against this completed name, not the typed
            // one: "old" in Save As becomes old.ico, and "old.png" in the GIF export becomes
            // old.gif.
            const QString target = write(QString::fromLatin1(c.file), "keep me");
            const QString typed = dir.filePath(QString::fromLatin1(c.name));
            dialogs->questions.clear();

            dialogs->saveAnswers = { typed }; // No, then the dialog again: cancelled
            trigger(c.item);
            ASSERT_EQ(dialogs->questions.size(), 1);
            EXPECT_EQ(dialogs->questions[0].text,
                QStringLiteral("%1 already exists.\nDo you want to replace it?")
                    .arg(QDir::toNativeSeparators(target)));
            EXPECT_EQ(bytesOf(target), QByteArray("keep me"));

            // The same name again, this time with a Yes. That answer is used up here, so the next
            // case starts with none and its first question counts as No.
            dialogs->saveAnswers = { typed };
            dialogs->questionAnswers = { Answer::Yes };
            trigger(c.item);
            EXPECT_NE(bytesOf(target), QByteArray("keep me"));
            QFile::remove(target);
        }
    }

    // The editor opens one image of an icon and saves one: saving over a file of ten says
    // so in the question before the file is replaced, and No keeps all ten.
    TEST_F(UnsavedWorkTest, SavingOverAnIconOfMoreImagesSaysWhatGoesFirst)
    {
        TAdvancedIcon tenImages;
        for (const int side : { 16, 20, 24, 32, 40, 48, 64, 96, 128, 256 }) {
            QImage picture(side, side, QImage::Format_ARGB32);
            // The blue value follows the side, so the ten pictures differ. qRgba keeps eight bits
            // of it, so side 256 gives blue 0.
            picture.fill(qRgba(200, 30, side, 128));
            tenImages.Images().Add(MakeIconImage(picture, 32));
        }
        const QString target = dir.filePath(QStringLiteral("x.ico"));
        tenImages.SaveToFile(target);
        // Kept to prove that a refused save leaves the file byte for byte as it was.
        const QByteArray original = bytesOf(target);
        openFile(target);
        ASSERT_EQ(window->StatusText(), QStringLiteral("x.ico"));
        // Sets the mark, so the loop can also check that a refused save does not clear it.
        draw();
        // The path is written in full in the first line of the question, while the second line has
        // the bare file name.
        const auto question = [&target](const char* colours) {
            return QStringLiteral(
                "%1 already exists.\nx.ico holds 10 images; saving keeps only this 32\u00D732 "
                "picture in %2.\nDo you want to replace it?")
                .arg(QDir::toNativeSeparators(target), QLatin1String(colours));
        };

        for (const char* item : { "SaveAs1", "SaveImageAs1" }) {
            SCOPED_TRACE(item);
            dialogs->questions.clear();
            dialogs->saveAnswers = { target }; // No, then the dialog again: cancelled
            trigger(item);
            ASSERT_EQ(dialogs->questions.size(), 1) << "one question, not two";
            EXPECT_EQ(dialogs->questions[0].text.toStdString(), question("256 colours").toStdString());
            EXPECT_EQ(bytesOf(target), original);
            EXPECT_TRUE(window->Modified());
        }

        // Switches the saved format: the same question now speaks of 16 colours where it said 256
        // before.
        trigger("HiresIconMode");
        dialogs->questions.clear();
        dialogs->saveAnswers = { target };
        dialogs->questionAnswers = { Answer::Yes };
        trigger("SaveAs1");
        ASSERT_EQ(dialogs->questions.size(), 1);
        EXPECT_EQ(dialogs->questions[0].text.toStdString(), question("16 colours").toStdString());
        // One 32x32 image in 16 colours: 22 bytes of header and directory, 40 of bitmap header, 64
        // of palette, 512 of pixels at 4 bits and 128 of mask make 766. The other nine images are
        // gone.
        EXPECT_EQ(QFileInfo(target).size(), 766);

        // The file now holds what the editor shows: only the usual question is asked.
        draw(QPointF(30, 30));
        dialogs->questions.clear();
        dialogs->saveAnswers = { target };
        dialogs->questionAnswers = { Answer::Yes };
        trigger("SaveAs1");
        ASSERT_EQ(dialogs->questions.size(), 1);
        EXPECT_EQ(dialogs->questions[0].text,
            QStringLiteral("%1 already exists.\nDo you want to replace it?")
                .arg(QDir::toNativeSeparators(target)));
    }

    TEST_F(UnsavedWorkTest, NoAsksForAnotherNameInTheSameFolder)
    {
        const QString taken = write(QStringLiteral("taken.ico"), "keep me");
        const QString other = dir.filePath(QStringLiteral("other.ico"));
        // Two answers for one command: the first name is taken and refused, so the dialog comes
        // back and gets the second.
        dialogs->saveAnswers = { taken, other };
        dialogs->questionAnswers = { Answer::No };
        trigger("SaveAs1");
        EXPECT_EQ(bytesOf(taken), QByteArray("keep me"));
        // One 32x32 image in 256 colours: 22 + 40 + 1024 of palette + 1024 of pixels + 128 of mask
        // = 2238 bytes.
        EXPECT_EQ(QFileInfo(other).size(), 2238);
        ASSERT_EQ(dialogs->fileDialogs.size(), 2);
        EXPECT_EQ(dialogs->fileDialogs[1].initialDir, dir.path());
        EXPECT_EQ(dialogs->questions.size(), 1) << "a new file is written without a question";
    }

    TEST_F(UnsavedWorkTest, TheCaptionNamesTheFileOnlyWhileChangesAreUnsaved)
    {
        expectUnmarked();
        draw();
        EXPECT_TRUE(window->Modified());
        expectCaption(QStringLiteral("Untitled* - Brolm Emblo 5"));

        const QString saved = dir.filePath(QStringLiteral("smile.ico"));
        dialogs->saveAnswers = { saved };
        trigger("SaveAs1");
        expectUnmarked();
        EXPECT_EQ(window->DocumentFileName(), saved);
        EXPECT_EQ(window->StatusText(), QString()) << "the status bar names opened files only";

        // Each whole-picture change counts; opening a file starts unchanged again, and the
        // status bar names it.
        for (const char* button : { "moveup", "moveleft", "moveright", "movedown", "btnrotate", "btnUndo" }) {
            SCOPED_TRACE(button);
            // From the second button on, the previous pass has left a changed drawing and the open
            // asks. In the first pass nothing asks, and the clear below removes the unused answer.
            dialogs->questionAnswers = { Answer::Discard };
            openFile(saved);
            dialogs->questionAnswers.clear();
            expectUnmarked();
            EXPECT_EQ(window->StatusText(), QStringLiteral("smile.ico"));
            // The saved picture has red at (12, 12), away from the centre, so each shift or turn
            // alters pixels. Undo right after an open counts as well, because it brings back
            // pixels other than the file's.
            control<QToolButton>(button)->click();
            EXPECT_TRUE(window->Modified());
            expectCaption(QStringLiteral("smile.ico* - Brolm Emblo 5"));
        }

        // A name is shown as it is, also when it holds Qt's "[*]" placeholder.
        const QString odd = dir.filePath(QStringLiteral("a[*]b.ico"));
        QFile::copy(saved, odd);
        dialogs->questionAnswers = { Answer::Discard };
        openFile(odd);
        expectUnmarked();
        draw(QPointF(20, 20)); // (12, 12) is red already
        expectCaption(QStringLiteral("a[*]b.ico* - Brolm Emblo 5"));
    }

    TEST_F(UnsavedWorkTest, OnlyAChangeOfThePicturesPixelsSetsTheMark)
    {
        const QString white = whiteIcon(QStringLiteral("white.ico"));
        struct Case {
            const char* label;
            std::function<void()> action;
            bool changes;
        };
        // Finds the button when it is called, not when the cases are built, since each case runs
        // in a window that did not exist then.
        const auto click = [&](const char* button) { control<QToolButton>(button)->click(); };
        const QPointF at(100, 100);
        const Case cases[] = {
            { "Undo right after start", [&] { trigger("Undo1"); }, false },
            { "a one-point freehand click", [&] { clickView(at); }, false },
            { "a freehand stroke", [&] { stroke(at, at + QPointF(40, 0)); }, true },
            { "a flood fill with the clear brush after Open",
                [&] {
                    openFile(white);
                    click("pntflood");
                    clickView(at);
                },
                false },
            { "a Pixels click with the clear brush after Open",
                [&] {
                    openFile(white);
                    click("pntblock");
                    clickView(at);
                },
                false },
            { "a flood fill with a red brush after Open",
                [&] {
                    openFile(white);
                    click("pntflood");
                    click("btnsolid");
                    EmbloU::PicBitmap().Canvas().Brush.Color = clRed;
                    clickView(at);
                },
                true },
            { "moves and a turn of a blank picture",
                [&] {
                    for (const char* button : { "moveup", "moveleft", "moveright", "movedown", "btnrotate" })
                        click(button);
                },
                false },
            { "Undo of a stroke that drew nothing",
                [&] {
                    clickView(at);
                    trigger("Undo1");
                },
                false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            // A new window for each case, so that no tool, brush, undo copy or mark from the case
            // before can decide the result.
            restart();
            const TBitmap before(EmbloU::EditorBitmap());
            c.action();
            // Checks the case itself first: if its action does not alter pixels as the table says,
            // the expectation about the mark means nothing.
            EXPECT_EQ(!samePixels(EmbloU::EditorBitmap(), before), c.changes) << "the case as meant";
            EXPECT_EQ(window->Modified(), c.changes);
            if (!c.changes)
                expectUnmarked();
            // Last in the pass, because an unchanged window is closed by it.
            expectCloseAsks(c.changes);
        }
    }

    TEST_F(UnsavedWorkTest, ExportsLeaveTitleStatusBarAndMarkAsTheyWere)
    {
        const QString white = whiteIcon(QStringLiteral("white.ico"));
        struct Case {
            const char* item;
            const char* file;
        };
        for (const Case c : { Case { "SaveasBMP1", "copy.bmp" }, Case { "SaveasGIF1", "copy.gif" } }) {
            for (const bool changed : { false, true }) {
                SCOPED_TRACE(std::string(c.item) + (changed ? ", changed" : ", unchanged"));
                restart();
                openFile(white);
                if (changed)
                    draw();
                // Taken after the optional stroke, so it is the bare program name in one pass and
                // the marked name of white.ico in the other.
                const QString title = caption();
                const QString exported = dir.filePath(QString::fromLatin1(c.file));
                // The pass before left this file behind. If it stayed, the export would ask about
                // replacing it, and with no answer scripted nothing would be written.
                QFile::remove(exported);
                dialogs->saveAnswers = { exported };
                trigger(c.item);
                ASSERT_TRUE(QFileInfo::exists(exported));
                expectCaption(title);
                EXPECT_EQ(window->StatusText(), QStringLiteral("white.ico"));
                EXPECT_EQ(window->Modified(), changed);
                EXPECT_EQ(window->DocumentFileName(), white);
                expectCloseAsks(changed);
            }
        }
    }

    TEST_F(UnsavedWorkTest, OpenAsksBeforeItReadsTheFile)
    {
        const QString target = whiteIcon(QStringLiteral("a.ico"));
        // Cancel: the file is not even read, so a broken one says nothing.
        const QString broken = write(QStringLiteral("broken.ico"), "not an icon");
        draw();
        openFile(broken);
        EXPECT_EQ(dialogs->questions.size(), 1);
        EXPECT_TRUE(dialogs->messages.isEmpty());
        EXPECT_TRUE(window->Modified());

        // Save over the very file being opened: the editor shows what the file now holds.
        dialogs->questions.clear();
        // Used in this order: the first answers the question about unsaved changes, the second the
        // one about replacing a.ico, which the save dialog brings up.
        dialogs->questionAnswers = { Answer::Save, Answer::Yes }; // save, and replace a.ico
        dialogs->saveAnswers = { target };
        openFile(target);
        ASSERT_EQ(dialogs->questions.size(), 2);
        EXPECT_EQ(dialogs->questions[0].text, QStringLiteral("Save changes to the icon?"));
        // Red proves that the file was read after the save: a.ico was white until then.
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(12, 12), clRed) << "the new drawing";
        EXPECT_EQ(window->StatusText(), QStringLiteral("a.ico"));
        EXPECT_EQ(window->DocumentFileName(), target);
        expectUnmarked();
        expectCloseAsks(false);
    }

    TEST_F(UnsavedWorkTest, ReplacingAChangedDrawingAsksAndCancelKeepsEverything)
    {
        const QString other = whiteIcon(QStringLiteral("white.ico"));
        struct Case {
            const char* label;
            std::function<void()> command;
        };
        // The commands run one after another on a single drawing. This works because a cancelled
        // command changes nothing, so the mark is still set for the next one.
        const Case commands[] = {
            { "Open",
                [&] {
                    dialogs->openAnswers = { { other } };
                    trigger("Open1");
                } },
            { "Clear Drawing", [&] { control<QToolButton>("btnclear")->click(); } },
            { "Copy to Editor", [&] { window->ReplacePicture(TBitmap(32, 32)); } },
            { "Close", [&] { window->close(); } },
        };
        draw();
        // Shown first, so that isVisible() in the loop can tell a window that stayed open from one
        // that was closed.
        window->show();
        const TBitmap drawn(EmbloU::EditorBitmap());
        for (const Case& c : commands) {
            SCOPED_TRACE(c.label);
            dialogs->questions.clear();
            c.command(); // no answer scripted: Cancel
            ASSERT_EQ(dialogs->questions.size(), 1);
            EXPECT_EQ(dialogs->questions[0].text, QStringLiteral("Save changes to the icon?"));
            EXPECT_TRUE(samePixels(EmbloU::EditorBitmap(), drawn));
            EXPECT_TRUE(window->Modified());
            EXPECT_TRUE(window->isVisible());
        }
    }

    TEST_F(UnsavedWorkTest, DiscardGoesOnAndSaveWritesFirst)
    {
        const QString other = whiteIcon(QStringLiteral("white.ico"));
        draw();
        dialogs->openAnswers = { { other } };
        dialogs->questionAnswers = { Answer::Discard };
        trigger("Open1");
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(12, 12), clWhite);
        EXPECT_EQ(window->StatusText(), QStringLiteral("white.ico"));
        EXPECT_FALSE(window->Modified());

        // Save runs Save As Icon; the drawing goes only once it is written.
        draw();
        const QString kept = dir.filePath(QStringLiteral("kept.ico"));
        // One answer is enough, as kept.ico does not exist yet and so no question about replacing
        // follows.
        dialogs->questionAnswers = { Answer::Save };
        dialogs->saveAnswers = { kept };
        control<QToolButton>("btnclear")->click();
        EXPECT_EQ(QFileInfo(kept).size(), 2238);
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(12, 12), clWhite);
        EXPECT_FALSE(window->Modified());

        // Save whose dialog is cancelled keeps the drawing.
        draw();
        // The save dialog has no answer left and is cancelled, which must also stop the clearing
        // that asked for the save.
        dialogs->questionAnswers = { Answer::Save };
        control<QToolButton>("btnclear")->click();
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(12, 12), clRed);
        EXPECT_TRUE(window->Modified());
    }

    // Each step leaves the picture unmarked, so the next has no reason to ask either. Closing
    // comes last because it ends the window.
    TEST_F(UnsavedWorkTest, WithoutChangesNothingAsks)
    {
        const QString other = whiteIcon(QStringLiteral("white.ico"));
        window->show();
        openFile(other);
        control<QToolButton>("btnclear")->click();
        window->ReplacePicture(TBitmap(32, 32));
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(dialogs->questions.isEmpty());
        EXPECT_FALSE(window->isVisible());
    }

    TEST_F(UnsavedWorkTest, CopyToEditorLeavesNothingUnsaved)
    {
        const QString white = whiteIcon(QStringLiteral("white.ico"));
        TBitmap copied(32, 32);
        // One blue pixel tells the copied picture from the white file and from the red stroke.
        copied.Canvas().SetPixel(5, 5, clBlue);
        for (const bool changedBefore : { false, true }) {
            SCOPED_TRACE(changedBefore ? "over a changed drawing" : "over an opened file");
            restart();
            openFile(white);
            if (changedBefore) {
                draw();
                // Scripted only where a question is due; left over from the other pass, it could
                // answer one that should not have come.
                dialogs->questionAnswers = { Answer::Discard };
            }
            EXPECT_TRUE(window->LoadPicture(copied));
            EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(5, 5), clBlue);
            expectUnmarked();
            // The status bar goes on naming the opened file, although the picture shown is no
            // longer that file's.
            EXPECT_EQ(window->StatusText(), QStringLiteral("white.ico"));
            expectCloseAsks(false);
        }

        // The picture is no longer the file's: a change to it makes an untitled drawing.
        restart();
        openFile(white);
        window->ReplacePicture(copied);
        EXPECT_EQ(window->DocumentFileName(), QString());
        // The name appears in the caption only with a change, so it takes a stroke to see that the
        // document has become untitled.
        draw();
        expectCaption(QStringLiteral("Untitled* - Brolm Emblo 5"));
    }

} // namespace
} // namespace emblo::test
