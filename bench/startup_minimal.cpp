// The yardstick for the editor's start-up: a Qt Widgets program that shows one empty
// main window and ends as soon as it has painted and is idle. With --text the window also
// has a one-item menu bar and a status text, so it pays what any window with text pays
// (the font database, the menu bar's style icons) and nothing of the editor's own.
#include "startup_probe.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.statusBar()->showMessage(QStringLiteral("Ready"));
    }
    emblo::ExitWhenIdleAfterPaint probe(&window);
    window.show();
    return app.exec();
}
