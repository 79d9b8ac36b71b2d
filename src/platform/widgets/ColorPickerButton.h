#pragma once

#include "platform/Colors.h"

#include <QToolButton>

class QMenu;

namespace emblo {

// A drop-down colour chooser: the face shows the selection colour; the drop-down
// offers the standard colours and a "More..." entry that opens the colour dialog.
class TColorPickerButton : public QToolButton {
    Q_OBJECT

public:
    explicit TColorPickerButton(QWidget* parent = nullptr);

    TColor SelectionColor() const { return selectionColor_; }
    // Repaints the face and emits OnChange, but only for a colour different from the current one.
    void SetSelectionColor(TColor color);

    // Pictures with alpha also offer "Transparent" (no colour at all). While it is chosen,
    // SelectionColor is white, the colour a transparent pixel keeps.
    void SetTransparentOffered(bool offered);
    bool TransparentOffered() const;
    bool TransparentChosen() const { return transparentChosen_; }
    // Chooses "Transparent" (when offered), emitting OnChange if it was not chosen.
    void ChooseTransparent();

    // The colours of the drop-down, in their order on screen.
    static const QList<TColor>& standardColors();

signals:
    void OnChange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenu();
    void chooseMoreColors();
    void updateFace();

    TColor selectionColor_ = clBlack;
    bool transparentChosen_ = false;
    QMenu* menu_ = nullptr;
    QAction* transparent_ = nullptr;
};

} // namespace emblo
