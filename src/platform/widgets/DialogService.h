#pragma once

#include "platform/widgets/DialogFolders.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace emblo {

// What a file dialog is asked for. The filter is written the Delphi way
// ("Icons|*.ico|BMP and Icons|*.ico;*.bmp"); the service turns it into Qt's form.
struct FileDialogOptions {
    QString title {};
    QString filter {};
    QString defaultExt {}; // without dot; added to a chosen name that has no extension
    QString initialDir {};
    bool promptOverwrite = true; // a save dialog asks before it replaces an existing file
    // The kind of file ("Icons", "Libraries", ...): the dialog starts in the folder of the
    // last file of that kind read or written (rememberFolderOf). Empty: none is remembered.
    QString folderKind {};
    // Open dialogs: refuse a typed name that names no file. A dialog that leaves this to the
    // command (which then reports the name it cannot open) switches it off.
    bool mustExist = true;
    // Save dialogs: what replacing an existing file of this name would lose that its name
    // does not tell (one sentence), said in the question before it is replaced; empty says
    // nothing more.
    std::function<QString(const QString& fileName)> replaceLoss {};
};

// A font as the font dialog shows it, with the colour its text is drawn in.
struct FontChoice {
    QFont font;
    QColor color;
    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

enum class MessageKind { Information, Warning, Error, Plain };

// The buttons of a question, and the one the user pressed. Closing the box answers the
// safe way: No, or Cancel.
enum class QuestionKind { YesNo, SaveDiscardCancel };
enum class Answer { Yes, No, Save, Discard, Cancel };

// Every open, save, font, input, colour and message dialog of the program goes through
// one installed service. The public functions apply the rules shared by all dialogs
// (default extension, the folder a dialog starts in); an implementation only runs the
// dialogs themselves.
class DialogService {
public:
    virtual ~DialogService() = default;

    std::optional<QString> openFileName(QWidget* parent, const FileDialogOptions& options);
    // Several files at once; an empty result counts as cancelled.
    std::optional<QStringList> openFileNames(QWidget* parent, const FileDialogOptions& options);
    // When the chosen file exists and the options ask for it, the user is asked whether to
    // replace it; No runs the dialog again in the file's folder.
    std::optional<QString> saveFileName(QWidget* parent, const FileDialogOptions& options);
    // Asks whether the existing file may be replaced, in a box captioned with the
    // application's name like the program's other messages, saying what else would be lost
    // when `loss` says it; true for Yes.
    bool confirmReplace(QWidget* parent, const QString& fileName, const QString& loss = {});

    // The font dialog, opened on the font and colour given; nullopt when cancelled.
    virtual std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    // A text input box; nullopt when the user cancelled.
    virtual std::optional<QString> inputText(
        QWidget* parent, const QString& caption, const QString& prompt, const QString& text)
        = 0;
    // A list to pick one entry from, or (editable) to type another; nullopt when cancelled.
    virtual std::optional<QString> chooseText(QWidget* parent, const QString& caption, const QString& prompt,
        const QStringList& items, bool editable)
        = 0;
    // A list of pictures, each with its text; the index chosen, nullopt when cancelled.
    virtual std::optional<int> choosePicture(
        QWidget* parent, const QString& caption, const QList<QImage>& pictures, const QStringList& texts)
        = 0;
    // A message box with one OK button.
    virtual void message(QWidget* parent, const QString& caption, const QString& text, MessageKind kind) = 0;
    virtual Answer ask(QWidget* parent, const QString& caption, const QString& text, QuestionKind kind) = 0;

protected:
    virtual QStringList runOpenDialog(QWidget* parent, const FileDialogOptions& options, bool multiple) = 0;
    virtual QString runSaveDialog(QWidget* parent, const FileDialogOptions& options) = 0;
};

// "Icons|*.ico|BMP and Icons|*.ico;*.bmp" -> "Icons (*.ico);;BMP and Icons (*.ico *.bmp)".
QString qtFilterFromDelphi(const QString& delphiFilter);

// The question asked before a save replaces an existing file, with the sentence that says
// what else would be lost, if any, before the question itself.
QString replaceFileQuestion(const QString& fileName, const QString& loss = {});

// The name with ".ext" appended when it has no extension of its own.
QString withDefaultExtension(const QString& fileName, const QString& defaultExt);

// The installed service; the Qt dialogs unless a test installed another.
DialogService& dialogs();

// Installs a service and returns the one it replaces (nullptr stands for the Qt dialogs).
std::unique_ptr<DialogService> installDialogService(std::unique_ptr<DialogService> service);

} // namespace emblo
