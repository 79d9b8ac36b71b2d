#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace emblo {

// Ends the process once the watched window has painted and every event queued until then
// has run: the moment a person could start working. What a program does when it is closed
// (the editor saves its window position) is not start-up, so the process ends right there.
// The editor's start-up program and the minimal one use the same probe, so both stop at
// the same point.
class ExitWhenIdleAfterPaint : public QObject {
public:
    explicit ExitWhenIdleAfterPaint(QObject* window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // A zero timer runs once the loop has nothing else queued.
            QTimer::singleShot(0, this, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool painted_ = false;
};

} // namespace emblo
