/*
 * Makes the editor and library windows on first request, holds both in one function-local static
 * and gives later callers the same objects. A new window is shown, then the event loop runs until
 * an event filter has seen a paint or the time limit ends the wait. CloseBenchWindows must run
 * while the application object still exists, because the static itself is destroyed only after
 * main returns.
 */
#include "bench_support.h"

#include "editor/EmbloU.h"
#include "libwindow/EmbloLibU.h"
#include "platform/widgets/ScriptedDialogService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <map>
#include <memory>

namespace emblo {

namespace {

    class PaintCounter : public QObject {
    public:
        int count = 0;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Counts the paint event before the widget handles it; returning false lets the
            // painting go ahead.
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    };

    // Each benchmark clears the drawing the one before left changed: the question that
    // asks first is answered "discard", not left open waiting for a click.
    class DiscardingDialogs : public ScriptedDialogService {
    public:
        Answer ask(QWidget*, const QString&, const QString&, QuestionKind) override
        {
            return Answer::Discard;
        }
    };

    struct Windows {
        std::unique_ptr<TEmbloF> editor;
        std::unique_ptr<TEmbloLibF> library;
    };

    Windows& windows()
    {
        static Windows made;
        return made;
    }

    void showAndPaint(QWidget& window)
    {
        window.show();
        WaitForPaint(&window);
    }

} // namespace

void WaitForPaint(QWidget* widget)
{
    PaintCounter counter;
    widget->installEventFilter(&counter);
    QElapsedTimer guard;
    guard.start();
    // Each pass handles events for up to about 50 ms. After 5000 ms the wait ends without
    // reporting that no paint came.
    while (counter.count == 0 && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    widget->removeEventFilter(&counter);
}

TEmbloF& BenchEditor()
{
    Windows& made = windows();
    if (!made.editor) {
        installDialogService(std::make_unique<DiscardingDialogs>());
        made.editor = std::make_unique<TEmbloF>();
        showAndPaint(*made.editor);
    }
    return *made.editor;
}

TEmbloLibF& BenchLibraryWindow()
{
    Windows& made = windows();
    if (!made.library) {
        made.library = std::make_unique<TEmbloLibF>();
        showAndPaint(*made.library);
    }
    return *made.library;
}

void CloseBenchWindows()
{
    windows().library.reset();
    windows().editor.reset();
}

QString BenchFilePath(const QString& name)
{
    // Made on the first call and, by QTemporaryDir's default, deleted with its files when statics
    // are destroyed at exit.
    static QTemporaryDir folder;
    return folder.filePath(name);
}

} // namespace emblo
