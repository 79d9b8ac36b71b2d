#pragma once

#include <QString>

class QWidget;

namespace emblo {

class TEmbloF;
class TEmbloLibF;

// The two windows, made and shown once and kept for every benchmark, as the program
// keeps them; CloseBenchWindows destroys them before the application object goes.
TEmbloF& BenchEditor();
TEmbloLibF& BenchLibraryWindow();
void CloseBenchWindows();

// Runs the event loop until the widget has been painted once more (at most a few
// seconds, so a window that never paints cannot hang the run).
void WaitForPaint(QWidget* widget);

// A folder of made-up .icl files that lives for the whole run.
QString BenchFilePath(const QString& name);

} // namespace emblo
