// Files from the desktop: the command line and files dropped on either window.
#include "../libwindow/LibWindowFixture.h"
#include "app/CommandLine.h"
#include "app/OpenFiles.h"
#include "platform/FileNames.h"
#include "shared/Bitmap.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <filesystem>
#include <set>

namespace emblo::test {
namespace {

    // Each row gives the arguments, the action expected and the files expected. Files are
    // collected whatever the action is, so the rows for help and for a mistake still list a.ico. A
    // lone dash counts as a file name, and after a double dash so does everything else, even
    // --help.
    TEST(CommandLine, NamesFilesAndTheTwoOptions)
    {
        using Action = CommandLine::Action;
        struct Case {
            QStringList arguments;
            Action action;
            QStringList files;
        };
        const Case cases[] = {
            { {}, Action::Run, {} },
            { { "a.ico", "lib.icl" }, Action::Run, { "a.ico", "lib.icl" } },
            { { "--help" }, Action::Help, {} },
            { { "a.ico", "-h" }, Action::Help, { "a.ico" } },
            { { "--version" }, Action::Version, {} },
            { { "--bogus", "--help" }, Action::Help, {} }, // help wins over a mistake
            { { "--bogus", "a.ico" }, Action::Error, { "a.ico" } },
            { { "--", "--help", "-x.ico" }, Action::Run, { "--help", "-x.ico" } },
            { { "-" }, Action::Run, { "-" } },
        };
        for (const Case& c : cases) {
            const CommandLine line = ParseCommandLine(c.arguments);
            EXPECT_EQ(line.action, c.action) << c.arguments.join(u' ').toStdString();
            EXPECT_EQ(line.files, c.files) << c.arguments.join(u' ').toStdString();
        }
        // The error text is checked apart from the table, whose rows compare only action and
        // files. It has to quote the option as it was typed.
        EXPECT_EQ(ParseCommandLine({ "--bogus" }).error,
            QStringLiteral("emblo: the option --bogus is not known; emblo --help lists the options."));
        EXPECT_TRUE(UsageText().startsWith(QStringLiteral("Usage: emblo [FILE...]\n")));
    }

    // The man page keeps up with the program: every option the usage lists, its OPTIONS
    // section describes (in its source a dash is written "\\-").
    TEST(CommandLine, TheManPageDescribesEveryOptionOfTheUsage)
    {
        const QString man = QString::fromUtf8(readFile(fixturePath(QStringLiteral("../../dist/emblo.1"))));
        const qsizetype start = man.indexOf(QStringLiteral("\n.SH OPTIONS\n"));
        ASSERT_GE(start, 0);
        // The search for the next section starts at start + 1, because start is the newline before
        // the OPTIONS heading and searching from there would find that same heading again, leaving
        // an empty section.
        const QString options = man.mid(start, man.indexOf(QStringLiteral("\n.SH "), start + 1) - start);
        // An option counts only after a space, a comma or the very start of the text, and only
        // before a space, comma or newline. The character after it is looked at but not consumed,
        // so it can also introduce the next option. Letters are optional, so a bare double dash in
        // the usage is listed too and needs its own description.
        static const QRegularExpression option(QStringLiteral("(?:^|[ ,])(--?[a-z]*)(?=[ ,\n])"));
        QStringList listed;
        for (const QRegularExpressionMatch& found : option.globalMatch(UsageText()))
            listed << found.captured(1);
        // Without this check a pattern that finds nothing would leave the loop below with no
        // names, and the test would pass having compared nothing.
        ASSERT_TRUE(listed.contains(QStringLiteral("--version"))) << listed.join(u' ').toStdString();
        for (const QString& name : listed) {
            // The name is first put into the man page's spelling and then escaped for the pattern,
            // since the added backslashes would otherwise act as pattern syntax. The text for -h
            // also occurs inside that for --help, but there an "e" follows, so it does not count
            // as a description of -h.
            const QString written = QString(name).replace(QStringLiteral("-"), QStringLiteral("\\-"));
            // The whole option, not the start of a longer one.
            const QRegularExpression described(
                QRegularExpression::escape(written) + QStringLiteral("(?![a-z]|\\\\-)"));
            EXPECT_TRUE(options.contains(described)) << name.toStdString();
        }
    }

    // Arguments as the system gives them: a Latin-1 name keeps its bytes, so it names its
    // own file and not one with U+FFFD in its name.
    TEST(CommandLine, NamesThatAreNotUtf8KeepTheirBytes)
    {
        // The byte E9 before a dot is not valid UTF-8, while C3 A9 is the valid form of the same
        // letter, so both kinds pass through one call. The dot also ends the hex escape in the
        // literal; a hex digit in its place would be read as part of the escape.
        const CommandLine line
            = ParseSystemArguments({ "caf\xe9.ico", "ok.ico", "--", "-reverse", "caf\xc3\xa9.icl" });
        EXPECT_EQ(line.action, CommandLine::Action::Run);
        // Asserted rather than expected, because files[0] below must exist. The double dash itself
        // is not among the four names.
        ASSERT_EQ(line.files.size(), 4);
        EXPECT_EQ(bytesOfFileName(line.files[0]), QByteArray("caf\xe9.ico"));
        EXPECT_EQ(line.files.mid(1), QStringList({ "ok.ico", "-reverse", QStringLiteral("caf\u00e9.icl") }));
    }

    // Qt takes options such as -reverse and -stylesheet F out of what it sees; after "--"
    // they are file names, so Qt sees only what stands before it.
    TEST(CommandLine, QtSeesOnlyWhatStandsBeforeTheDoubleDash)
    {
        // qtCount includes the program name, as argc does. In the last row emblo, -platform and
        // offscreen make 3; the first double dash ends the count, and the second one changes
        // nothing.
        const struct {
            std::vector<const char*> argv;
            int qtCount;
        } cases[] = {
            { { "emblo" }, 1 },
            { { "emblo", "-reverse", "a.ico" }, 3 },
            { { "emblo", "--", "-reverse" }, 1 },
            { { "emblo", "-platform", "offscreen", "--", "-stylesheet", "F", "--" }, 3 },
        };
        for (const auto& c : cases)
            EXPECT_EQ(QtArgumentCount(int(c.argv.size()), c.argv.data()), c.qtCount) << c.argv.size();
    }

    // What is left to check before the application object exists: Qt's own options go,
    // with their values, up to "--"; anything else stays.
    TEST(CommandLine, QtOptionsAreSetAsideBeforeTheCheck)
    {
        // The rows cover names with one dash and with two, values joined by an equals sign or
        // given as the next argument, and -reverse, which takes no value. The double dash stays in
        // the result, since the parser that comes next needs it to read what follows as file
        // names.
        const struct {
            QList<QByteArray> arguments;
            QList<QByteArray> left;
        } cases[] = {
            { { "--bogus" }, { "--bogus" } }, { { "-platform", "offscreen", "a.ico" }, { "a.ico" } },
            { { "--platform", "xcb", "-reverse", "--bogus" }, { "--bogus" } },
            { { "-style=fusion", "-stylesheet", "s.qss", "lib.icl" }, { "lib.icl" } },
            { { "-reverse", "--", "-reverse", "-style", "x" }, { "--", "-reverse", "-style", "x" } },
            { { "-styles", "-platformx" }, { "-styles", "-platformx" } }, // not Qt's names
            { { "a.ico", "-style" }, { "a.ico" } }, // a value missing at the end
        };
        for (const auto& c : cases)
            EXPECT_EQ(WithoutQtOptions(c.arguments), c.left) << c.arguments.join(' ').toStdString();
        // Runs both steps in the order they are meant for: "-platform offscreen" is set aside
        // first, and the unknown option that remains must still be reported as an error.
        EXPECT_EQ(ParseSystemArguments(WithoutQtOptions({ "-platform", "offscreen", "--bogus" })).action,
            CommandLine::Action::Error);
    }

    // Adds helpers that make real files in the test's own folder and drop them on a window. The
    // tests then look at the editor's picture, the library window's icon names and the messages
    // collected in dialogs.
    class FilesFromTheDesktopTest : public LibWindowTest {
    protected:
        // Writes a 32 x 32 picture of a single colour and returns its full path. As every pixel is
        // the same, reading one, such as (5, 5), is enough to tell which file the editor opened.
        QString bitmap(const QString& name, TColor color)
        {
            TBitmap picture(32, 32);
            picture.Canvas().Brush.Color = color;
            picture.Canvas().FillRect(TRect { 0, 0, 32, 32 });
            picture.SaveToFile(path(name));
            return path(name);
        }

        // A library of two icons written by the program itself.
        QString library(const QString& name)
        {
            // The window's own library serves as the workshop, so whatever icons it held are lost.
            // It is emptied again after saving, so that icons a test finds later must have come
            // from opening the file. Call this before the step that opens the library.
            window->Library().Icons.Clear();
            window->Library().Icons.AddIcon(QStringLiteral("first"), iconWith({ 32 }));
            window->Library().Icons.AddIcon(QStringLiteral("second"), iconWith({ 16 }));
            window->Library().SaveToFile(path(name));
            window->Library().Icons.Clear();
            return path(name);
        }

        static void drop(QWidget* target, const QStringList& files)
        {
            // The events only point to this object, which may live on the stack because sendEvent
            // returns after the event has been handled.
            QMimeData data;
            QList<QUrl> urls;
            for (const QString& file : files)
                urls << QUrl::fromLocalFile(file);
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            // A failed assertion returns from this helper only, so the drop is not sent but the
            // calling test goes on. The enter event comes first, as in a real drag, where a widget
            // that refuses it gets no drop.
            ASSERT_TRUE(enter.isAccepted()) << "files are welcome";
            QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
            EXPECT_TRUE(event.isAccepted());
        }
    };

    TEST_F(FilesFromTheDesktopTest, IconsOpenInTheEditorLibrariesInTheLibraryWindow)
    {
        // The capital extension checks that the kind of file is recognised whatever its case, and
        // that the status bar keeps the name as written.
        const QString red = bitmap(QStringLiteral("red.BMP"), clRed);
        const QString icl = library(QStringLiteral("two.icl"));
        // The library is named before the picture, yet each must reach its own window: the name
        // decides, not the position in the list.
        OpenFiles(*editor, *window, { icl, red });
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(5, 5), clRed);
        EXPECT_EQ(editor->StatusText(), QStringLiteral("red.BMP"));
        EXPECT_EQ(editor->DocumentFileName(), red);
        EXPECT_FALSE(editor->Modified());
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Brolm Emblo 5"))
            << "the file is named in the status bar, not in the title";
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(iconNames(), QStringList({ "first", "second" }));
        EXPECT_EQ(window->LibraryLabelText(), QStringLiteral(" Library: ") + icl);
        EXPECT_TRUE(dialogs->messages.isEmpty());
    }

    TEST_F(FilesFromTheDesktopTest, FilesThatCannotBeOpenedGiveTheMenuCommandsMessages)
    {
        const QString bad = writeFile(QStringLiteral("bad.ico"), "not an icon");
        const QString notLibrary = writeFile(QStringLiteral("notes.txt"), "just text");
        // notes.txt goes to the library window and bad.ico to the editor. The library's message is
        // expected first although bad.ico is named first, so the order of the messages is not that
        // of the arguments.
        OpenFiles(*editor, *window, { bad, notLibrary });
        ASSERT_EQ(dialogs->messages.size(), 2);
        EXPECT_EQ(dialogs->messages[0].text,
            QStringLiteral("No icons could be read from the file %1. It is neither a Windows module nor an "
                           "icon library.")
                .arg(QDir::toNativeSeparators(notLibrary)));
        EXPECT_EQ(dialogs->messages[1].text,
            QStringLiteral("Cannot open file %1: Icon image is not valid.")
                .arg(QDir::toNativeSeparators(bad)));
    }

    // A folder is named as a folder, whichever window its name would send it to, and the
    // files beside it still open.
    TEST_F(FilesFromTheDesktopTest, FoldersAreCalledFoldersAndTheFilesStillOpen)
    {
        // This folder's name ends like an icon file's, so going by the name alone would send it to
        // the editor. The other folder has no extension.
        const QString folderLikeIcon = path(QStringLiteral("pictures.ico"));
        const QString folder = path(QStringLiteral("icons"));
        ASSERT_TRUE(QDir().mkpath(folderLikeIcon) && QDir().mkpath(folder));
        const QString red = bitmap(QStringLiteral("red.bmp"), clRed);

        // The folder stands first but must not use up the one icon that can be opened: red.bmp
        // still reaches the editor, and the folder is the only thing reported.
        OpenFiles(*editor, *window, { folderLikeIcon, red });
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(5, 5), clRed);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text,
            QStringLiteral(
                "Cannot open %1: it is a folder; Emblo opens icon files, modules and icon libraries.")
                .arg(QDir::toNativeSeparators(folderLikeIcon)));

        // Messages pile up in the list, so it is emptied to let the second call be counted and
        // indexed from zero.
        dialogs->messages.clear();
        // Two folders share a single message in the plural, with the names in the order they were
        // given.
        OpenFiles(*editor, *window, { folder, folderLikeIcon });
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text,
            QStringLiteral("Cannot open %1, %2: they are folders; Emblo opens icon files, modules and icon "
                           "libraries.")
                .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(folderLikeIcon)));
    }

    TEST_F(FilesFromTheDesktopTest, OneIconAndOneLibraryAtATimeTheOthersAreNamed)
    {
        const QString red = bitmap(QStringLiteral("red.bmp"), clRed);
        const QString blue = bitmap(QStringLiteral("blue.bmp"), clBlue);
        // The first picture wins. Had blue been opened as well, after red, the pixel below would
        // be blue.
        OpenFiles(*editor, *window, { red, blue });
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(5, 5), clRed);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text,
            QStringLiteral("Emblo opens one icon and one library at a time; these files were not opened: %1.")
                .arg(QDir::toNativeSeparators(blue)));
    }

    // 150 names made a message box taller than the screen; a few are named and the rest
    // counted.
    TEST_F(FilesFromTheDesktopTest, ManyFilesNotOpenedAreNamedInAMessageThatFitsTheScreen)
    {
        // None of these files is a readable icon, so the first one fails. That must not make the
        // program try the second: one message reports the failure and one covers the 149 files
        // left over.
        QStringList files;
        for (int i = 0; i < 150; ++i)
            files << writeFile(QStringLiteral("bad%1.ico").arg(i), "not an icon");
        OpenFiles(*editor, *window, files);
        ASSERT_EQ(dialogs->messages.size(), 2);
        EXPECT_EQ(dialogs->messages[0].text,
            QStringLiteral("Cannot open file %1: Icon image is not valid.")
                .arg(QDir::toNativeSeparators(files[0])));
        QStringList named;
        // Starts at 1 because files[0] was tried and has its own message. Files 1 to 5 are named,
        // which leaves 149 - 5 = 144 to be counted.
        for (int i = 1; i <= 5; ++i)
            named << QDir::toNativeSeparators(files[i]);
        EXPECT_EQ(dialogs->messages[1].text,
            QStringLiteral("Emblo opens one icon and one library at a time; these files were not opened: %1 "
                           "and 144 more.")
                .arg(named.join(QStringLiteral(", "))));
    }

    // `emblo caf\xe9.ico`: the Latin-1 name opens its own file, is shown with the byte as
    // \xE9, and saving under the name it came with writes those bytes, no "caf\uFFFD.ico".
    TEST_F(FilesFromTheDesktopTest, ANameThatIsNotUtf8OpensAndSavesUnderItsOwnBytes)
    {
        namespace fs = std::filesystem;
        // std::filesystem takes these paths as plain bytes, so the test can create and inspect
        // names that Qt cannot express as ordinary text.
        const fs::path folder(QFile::encodeName(dir.path()).toStdString());
        fs::copy_file(QFile::encodeName(QStringLiteral(EMBLO_FIXTURES_DIR "/../../src/resources/icons/A.ico"))
                          .toStdString(),
            folder / "caf\xe9.ico");
        const QString icl = library(QStringLiteral("two.icl"));
        // The library is saved under a plain name first and then renamed, so only opening it
        // depends on the odd byte. FF never occurs in valid UTF-8.
        fs::rename(folder / "two.icl", folder / "lib\xff.icl");

        // The names go through the same conversion as real command-line arguments, which gives
        // them the form that OpenFiles can turn back into the original bytes.
        const CommandLine line = ParseSystemArguments({ QByteArray::fromStdString(folder / "caf\xe9.ico"),
            QByteArray::fromStdString(folder / "lib\xff.icl") });
        OpenFiles(*editor, *window, line.files);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.value(0).text.toStdString();
        // Kept in the program's own form, because it is given back below as the answer of the save
        // dialog.
        const QString opened = editor->DocumentFileName();
        EXPECT_EQ(bytesOfFileName(opened).toStdString(), (folder / "caf\xe9.ico").native());
        EXPECT_EQ(editor->StatusText(), QStringLiteral("caf\\xE9.ico"));
        EXPECT_EQ(iconNames(), QStringList({ "first", "second" }));
        EXPECT_TRUE(window->LibraryLabelText().endsWith(QStringLiteral("/lib\\xFF.icl")));

        const auto bytesAt = [](const fs::path& file) {
            QFile read(QString::fromStdString(file.native()));
            return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("(unreadable)");
        };
        // The first save, under a plain name, yields the reference bytes. The file copied at the
        // start need not match what the editor writes, so it is not used for comparison. Each
        // answer must be queued before the click that asks for it.
        dialogs->saveAnswers.push_back(path(QStringLiteral("plain.ico")));
        editor->SaveAs1Click();
        // Emptying the file makes sure that the content found later was written by the second save
        // and is not left from the copy.
        fs::resize_file(folder / "caf\xe9.ico", 0);
        dialogs->saveAnswers.push_back(opened);
        editor->SaveAs1Click();
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.value(0).text.toStdString();
        // Read through a link with a plain name: Qt itself cannot open the Latin-1 one.
        fs::create_symlink(folder / "caf\xe9.ico", folder / "saved.ico");
        EXPECT_EQ(bytesAt(folder / "saved.ico"), bytesAt(folder / "plain.ico"));
        // Equal contents alone would also hold for two empty files, so the reference must have
        // some bytes.
        EXPECT_GT(bytesAt(folder / "plain.ico").size(), 0);
        // The whole folder is compared by raw names, so a stray file beside the expected ones
        // fails the test, such as one with a replacement character in its name. two.icl is absent
        // because it was renamed.
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().native());
        EXPECT_EQ(names,
            (std::set<std::string> { "caf\xe9.ico", "emblo.ini", "lib\xff.icl", "plain.ico", "saved.ico" }));
        // QTemporaryDir cannot remove names that are not text.
        fs::remove(folder / "caf\xe9.ico");
        fs::remove(folder / "lib\xff.icl");
    }

    TEST_F(FilesFromTheDesktopTest, FilesDroppedOnEitherWindowOpenAsOnTheCommandLine)
    {
        // Both drops go to the window that does not show that kind of file: the picture to the
        // library window, the library to the editor. Each must still open where it belongs.
        drop(window, { bitmap(QStringLiteral("red.bmp"), clRed) });
        EXPECT_EQ(EmbloU::EditorBitmap().Canvas().Pixel(5, 5), clRed);
        const QString icl = library(QStringLiteral("two.icl"));
        drop(editor, { icl });
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(iconNames(), QStringList({ "first", "second" }));
        EXPECT_TRUE(dialogs->messages.isEmpty());

        // Text or web addresses are refused.
        QMimeData text;
        text.setText(QStringLiteral("hello"));
        // The data carries a URL as well as text, so having URLs is not enough to be accepted;
        // this one names no local file.
        text.setUrls({ QUrl(QStringLiteral("https://example.org/a.ico")) });
        // The event is built by hand because drop() asserts that the files are welcome, and here
        // the refusal is what is expected.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        EXPECT_FALSE(enter.isAccepted());
    }

} // namespace
} // namespace emblo::test
