#pragma once

#include "shared/Canvas.h"

#include <QImage>
#include <QListView>
#include <QString>
#include <functional>
#include <variant>
#include <vector>

namespace emblo {

class TAdvancedIcon;
class TIconImage;
class OwnerDrawItems;

// What an item of an owner-drawn list refers to: nothing, an icon or one image.
using ListItemObject = std::variant<std::monostate, const TAdvancedIcon*, const TIconImage*>;

struct TOwnerDrawState {
    bool Selected = false;
    bool Focused = false;
};

// A list whose items have their own heights and are drawn by the window. Every item is
// measured once, when it is added; only the rows on screen are drawn. Items hold a text and
// the object they refer to. One item at most is selected.
// An item to draw at the screen's device pixel ratio (150 %, 200 %): the target holds that
// many device pixels to each of the list's and is painted in the list's pixels; brush and
// text colour come prepared as the canvas's do.
struct TScaledItem {
    QImage& target;
    TColor brush;
    TColor textColor;
    const TFont& font;
};

class TOwnerDrawListBox : public QListView {
    Q_OBJECT

public:
    static constexpr int DefaultItemHeight = 48;

    struct Item {
        QString text;
        ListItemObject object;
    };

    // (index, height): height comes in as DefaultItemHeight and may be changed.
    using MeasureItemHandler = std::function<void(int index, int& height)>;
    // (index, canvas, rect, state): draws one item into rect of the canvas. The canvas comes
    // prepared: the list's font, the brush in the background or selection colour.
    using DrawItemHandler
        = std::function<void(int index, TCanvas& canvas, const TRect& rect, TOwnerDrawState state)>;

    explicit TOwnerDrawListBox(QWidget* parent = nullptr);
    ~TOwnerDrawListBox() override;

    // Where the screen has more than one device pixel to the list's, items are drawn by
    // this one when it is set, sharp at the screen's pixels; by OnDrawItem otherwise.
    using ScaledDrawItemHandler
        = std::function<void(int index, TScaledItem& item, const TRect& rect, TOwnerDrawState state)>;

    MeasureItemHandler OnMeasureItem;
    DrawItemHandler OnDrawItem;
    ScaledDrawItemHandler OnDrawItemScaled;
    // The tooltip of the item under the pointer; none for an empty text.
    std::function<QString(int index)> OnItemToolTip;

    // Replaces every item; each is measured as it is added, and nothing is repainted until
    // all are in. The selection is cleared.
    void SetItems(std::vector<Item> items);
    void Clear() { SetItems({}); }

    // The item's object changed what it shows: it is measured again and redrawn now, not
    // when the list next happens to repaint.
    void RefreshItem(int index);

    int Count() const;
    QString Text(int index) const;
    ListItemObject Object(int index) const;
    int ItemHeight(int index) const;

    // The selected item, -1 for none. Setting it from code does not run OnClick.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The font the canvas draws item texts with.
    const TFont& CanvasFont() const { return canvasFont_; }

    // Draws one item as the list shows it, onto the painter at the given rectangle.
    void PaintItem(QPainter& painter, const QRect& rect, int index, TOwnerDrawState state) const;

protected:
    // Only the left button chooses an item: a right-click opens the pop-up menu for the
    // item already selected, as list boxes do.
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

signals:
    // The user chose an item, by mouse or keyboard.
    void Click();

private:
    // The item drawn at the ratio into a picture of its own; false when this list draws at 1.
    bool paintScaled(QPainter& painter, const QRect& rect, int index, TOwnerDrawState state) const;

    void paintFocus(
        QPainter& painter, const QRect& rect, TOwnerDrawState state, const QColor& background) const;

    OwnerDrawItems* items_;
    TFont canvasFont_;
    bool settingIndex_ = false;
};

} // namespace emblo
