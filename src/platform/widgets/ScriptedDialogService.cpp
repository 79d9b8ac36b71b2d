/*
 * Stands in for the user: each call records what it was asked and returns at once with the next
 * prepared answer, without opening a window. An empty queue yields the cancel value of that
 * dialog, so a test need only prepare the answers it cares about. The scoped helper installs such
 * a service in its constructor and puts the earlier one back in its destructor.
 */
#include "platform/widgets/ScriptedDialogService.h"

namespace emblo {

namespace {

    // Assigning into the parameter rather than moving into a new local keeps g++ 12 at -O2
    // from a false "may be used uninitialized" on std::optional<QString>.
    template <typename T> T takeFront(std::deque<T>& queue, T whenEmpty)
    {
        if (queue.empty())
            return whenEmpty;
        // The front is moved out before the pop, which destroys that element.
        whenEmpty = std::move(queue.front());
        queue.pop_front();
        return whenEmpty;
    }

} // namespace

QStringList ScriptedDialogService::runOpenDialog(QWidget*, const FileDialogOptions& options, bool multiple)
{
    fileDialogs.append(options);
    openWasMultiple.append(multiple);
    return takeFront(openAnswers, QStringList());
}

QString ScriptedDialogService::runSaveDialog(QWidget*, const FileDialogOptions& options)
{
    fileDialogs.append(options);
    return takeFront(saveAnswers, QString());
}

std::optional<FontChoice> ScriptedDialogService::chooseFont(QWidget*, const FontChoice& initial)
{
    fontsOffered.append(initial);
    return takeFront(fontAnswers, std::optional<FontChoice>());
}

std::optional<QColor> ScriptedDialogService::chooseColor(QWidget*, const QColor& initial)
{
    colorsOffered.append(initial);
    return takeFront(colorAnswers, std::optional<QColor>());
}

std::optional<QString> ScriptedDialogService::inputText(
    QWidget*, const QString& caption, const QString& prompt, const QString& text)
{
    inputsAsked.append({ caption, prompt, text });
    return takeFront(inputAnswers, std::optional<QString>());
}

std::optional<QString> ScriptedDialogService::chooseText(
    QWidget*, const QString& caption, const QString& prompt, const QStringList& items, bool)
{
    // Caption and prompt come first, so item i is found at index i + 2.
    textChoicesOffered.append(QStringList { caption, prompt } + items);
    return takeFront(textChoiceAnswers, std::optional<QString>());
}

std::optional<int> ScriptedDialogService::choosePicture(
    QWidget*, const QString&, const QList<QImage>&, const QStringList& texts)
{
    pictureChoicesOffered.append(texts);
    return takeFront(pictureChoiceAnswers, std::optional<int>());
}

void ScriptedDialogService::message(QWidget*, const QString& caption, const QString& text, MessageKind kind)
{
    messages.append({ caption, text, kind });
}

Answer ScriptedDialogService::ask(QWidget*, const QString& caption, const QString& text, QuestionKind kind)
{
    // The kind of question is not recorded; it only picks the fallback answer.
    questions.append({ caption, text, MessageKind::Plain });
    return takeFront(questionAnswers, kind == QuestionKind::YesNo ? Answer::No : Answer::Cancel);
}

ScopedScriptedDialogs::ScopedScriptedDialogs()
{
    auto service = std::make_unique<ScriptedDialogService>();
    // The plain pointer must be taken before the move, which leaves the local pointer null. It
    // does not own the service.
    service_ = service.get();
    previous_ = installDialogService(std::move(service));
}

ScopedScriptedDialogs::~ScopedScriptedDialogs()
{
    installDialogService(std::move(previous_));
}

} // namespace emblo
