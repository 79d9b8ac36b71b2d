#pragma once

#include <QToolButton>

class QMenu;

namespace emblo {

// A drop-down colour chooser: the face shows the selection colour; the drop-down
// offers the standard colours and a "More..." entry that opens the colour dialog.
// Colours are 0x00BBGGRR values, red in the low byte, as the canvas uses them.
class TColorPickerButton : public QToolButton {
    Q_OBJECT

public:
    explicit TColorPickerButton(QWidget* parent = nullptr);

    quint32 SelectionColor() const { return selectionColor_; }
    // Repaints the face and emits OnChange, but only for a colour different from the current one.
    void SetSelectionColor(quint32 color);

    // The colours of the drop-down, in their order on screen.
    static const QList<quint32>& standardColors();

    static QColor toQColor(quint32 color);
    static quint32 fromQColor(const QColor& color);

signals:
    void OnChange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenu();
    void chooseMoreColors();
    void updateFace();

    quint32 selectionColor_ = 0;
    QMenu* menu_ = nullptr;
};

} // namespace emblo
