#pragma once

#include "platform/widgets/DialogService.h"

#include <QList>
#include <deque>

namespace emblo {

// A dialog service that answers from prepared queues and records what was asked,
// so that tests can drive commands that open dialogs. A dialog with no answer left
// behaves as if the user cancelled it.
class ScriptedDialogService : public DialogService {
public:
    struct Message {
        QString caption;
        QString text;
        MessageKind kind;
    };

    // Answers, consumed in order. An empty list/text in a file queue means "cancelled".
    std::deque<QStringList> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<std::optional<FontChoice>> fontAnswers;
    std::deque<std::optional<QColor>> colorAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QString>> textChoiceAnswers;
    std::deque<std::optional<int>> pictureChoiceAnswers;
    // With none left a question is answered the safe way: No, or Cancel.
    std::deque<Answer> questionAnswers;

    // What the program asked for.
    QList<FileDialogOptions> fileDialogs;
    QList<bool> openWasMultiple;
    QList<FontChoice> fontsOffered;
    QList<QColor> colorsOffered;
    QList<QStringList> inputsAsked; // caption, prompt, preset text
    QList<QStringList> textChoicesOffered; // caption, prompt, then the items
    QList<QStringList> pictureChoicesOffered; // the texts of the pictures offered
    QList<Message> messages;
    QList<Message> questions; // kind: Plain

    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> inputText(
        QWidget* parent, const QString& caption, const QString& prompt, const QString& text) override;
    std::optional<QString> chooseText(QWidget* parent, const QString& caption, const QString& prompt,
        const QStringList& items, bool editable) override;
    std::optional<int> choosePicture(QWidget* parent, const QString& caption, const QList<QImage>& pictures,
        const QStringList& texts) override;
    void message(QWidget* parent, const QString& caption, const QString& text, MessageKind kind) override;
    Answer ask(QWidget* parent, const QString& caption, const QString& text, QuestionKind kind) override;

protected:
    QStringList runOpenDialog(QWidget* parent, const FileDialogOptions& options, bool multiple) override;
    QString runSaveDialog(QWidget* parent, const FileDialogOptions& options) override;
};

// Installs a scripted service for the lifetime of the object and restores the previous one.
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs();
    ScopedScriptedDialogs(const ScopedScriptedDialogs&) = delete;
    ScopedScriptedDialogs& operator=(const ScopedScriptedDialogs&) = delete;

    ScriptedDialogService& operator*() const { return *service_; }
    ScriptedDialogService* operator->() const { return service_; }

private:
    ScriptedDialogService* service_;
    std::unique_ptr<DialogService> previous_;
};

} // namespace emblo
