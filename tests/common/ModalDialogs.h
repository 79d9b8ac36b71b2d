#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QTimer>
#include <functional>

namespace emblo::test {

// Acts on the modal dialog that a call opens, from inside the event loop the dialog runs:
// the step is handed the active modal widget every few milliseconds until it says it has
// done its part. A dialog it never takes on is rejected after a generous while, so that
// the test fails instead of waiting for ever.
class OnModalDialog : public QObject {
public:
    explicit OnModalDialog(std::function<bool(QWidget* modal)> step)
        : step_(std::move(step))
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }

    bool done() const { return done_; }

private:
    void tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (step_(modal)) {
            done_ = true;
            timer_.stop();
        } else if (++ticks_ > kMostTicks) {
            timer_.stop();
            // Queued, so that the dialog's own loop ends it.
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        }
    }

    static constexpr int kMostTicks = 2000;
    std::function<bool(QWidget*)> step_;
    QTimer timer_;
    bool done_ = false;
    int ticks_ = 0;
};

} // namespace emblo::test
