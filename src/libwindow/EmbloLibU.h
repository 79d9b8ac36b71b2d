#pragma once

#include <QMainWindow>

namespace emblo {

// The library window: created hidden at start, shown by the editor's Tools, "&Library".
// Closing it only hides it; it goes away with the program.
class TEmbloLibF : public QMainWindow {
    Q_OBJECT

public:
    explicit TEmbloLibF(QWidget* parent = nullptr);
};

} // namespace emblo
