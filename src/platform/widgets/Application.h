#pragma once

#include <QApplication>

namespace emblo {

// The program's application object. An exception that leaves any event handler is
// caught here, shown with showException (platform/widgets/Guarded.h), and the program
// goes on with the state that the handler had reached.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace emblo
