#pragma once

#include <QSize>
#include <QWidget>

namespace emblo {

// The editor window's client area below the menu bar. It keeps its panels aligned as
// designed at any size: one along the top, the status bar along the bottom, a margin at
// the right and the drawing area in the rest. The controls inside them keep their places.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;

    void SetPanels(QWidget* top, QWidget* rest, QWidget* right, QWidget* bottom, QWidget* bottomText);
    // A fixed size, the panels placed for it at once (a hidden widget hears of its new
    // size only when it is shown).
    void SetClientSize(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanels();

    QWidget* top_ = nullptr;
    QWidget* rest_ = nullptr;
    QWidget* right_ = nullptr;
    QWidget* bottom_ = nullptr;
    QWidget* bottomText_ = nullptr;
};

} // namespace emblo
