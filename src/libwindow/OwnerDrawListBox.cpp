/*
 * Shows a list whose rows are measured and drawn by handlers the window sets. SetItems fills the
 * model and stores each row's measured height; the delegate answers the view's size questions from
 * those heights and passes painting to PaintItem. That draws the row into a picture of its own,
 * through OnDrawItemScaled when the device ratio is not 1 and that handler is set, otherwise
 * through OnDrawItem, and then adds the focus frame. Handlers should be set before SetItems, since
 * measuring happens there.
 */
#include "libwindow/OwnerDrawListBox.h"

#include "shared/Bitmap.h"

#include <QAbstractListModel>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

namespace emblo {

// The items of one list with their measured heights. The view asks it for sizes only; the
// texts and objects are read by the window through the list.
class OwnerDrawItems : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    struct Row {
        TOwnerDrawListBox::Item item;
        int height = TOwnerDrawListBox::DefaultItemHeight;
    };

    std::vector<Row> rows;

    // The model's reset calls are protected; these two let the list bracket its own change of the
    // rows.
    void beginReplace() { beginResetModel(); }
    void endReplace() { endResetModel(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat list: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : int(rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(rows.size()))
            return {};
        const Row& row = rows[size_t(index.row())];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return row.item.text;
        if (role == Qt::SizeHintRole)
            return QSize(1, row.height);
        return {};
    }
};

namespace {

    // Hands painting to the list, and sizes to the measured heights.
    class OwnerDrawDelegate : public QStyledItemDelegate {
    public:
        OwnerDrawDelegate(TOwnerDrawListBox* list, const OwnerDrawItems* items)
            : QStyledItemDelegate(list)
            , list_(list)
            , items_(items)
        {
        }

        // Answers from the stored height, so a layout never runs OnMeasureItem. The width of 1 is
        // nominal, as the view stretches rows to its own width.
        QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
        {
            const int row = index.row();
            if (row < 0 || row >= int(items_->rows.size()))
                return {};
            return QSize(1, items_->rows[size_t(row)].height);
        }

        void paint(
            QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            const TOwnerDrawState state { option.state.testFlag(QStyle::State_Selected),
                option.state.testFlag(QStyle::State_HasFocus) };
            list_->PaintItem(*painter, option.rect, index.row(), state);
        }

    private:
        TOwnerDrawListBox* list_;
        const OwnerDrawItems* items_;
    };

} // namespace

// The model and the delegate are children of the list, and Qt deletes them with it.
TOwnerDrawListBox::TOwnerDrawListBox(QWidget* parent)
    : QListView(parent)
    , items_(new OwnerDrawItems(this))
{
    // Comes before the connection below, because setting the model is what creates the selection
    // model.
    setModel(items_);
    setItemDelegate(new OwnerDrawDelegate(this, items_));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Laying out asks each row only for its stored height, so even tens of thousands of rows
    // are laid out in one pass; pictures are drawn only for the rows on screen.
    setLayoutMode(QListView::SinglePass);
    setFont(ToQFont(canvasFont_));
    // The view moves the current item before it selects it, so the choice is known only
    // once the selection has changed.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Quiet while SetItemIndex is at work, and when the selection was merely cleared, which
        // leaves ItemIndex() at -1.
        if (!settingIndex_ && ItemIndex() >= 0)
            emit Click();
    });
}

TOwnerDrawListBox::~TOwnerDrawListBox() = default;

void TOwnerDrawListBox::SetItems(std::vector<Item> items)
{
    items_->beginReplace();
    items_->rows.clear();
    items_->rows.reserve(items.size());
    bool uniform = true;
    for (Item& item : items) {
        // The row goes in before it is measured, so the handler can already ask for its Text or
        // Object by index.
        items_->rows.push_back({ std::move(item), DefaultItemHeight });
        const int index = int(items_->rows.size()) - 1;
        int height = DefaultItemHeight;
        if (OnMeasureItem)
            OnMeasureItem(index, height);
        // A handler may give a negative height; the row then takes no space.
        items_->rows.back().height = std::max(height, 0);
        // Each row is compared with the first: 48, 48, 60 turns this false at the third row, and
        // it stays false.
        uniform = uniform && items_->rows.back().height == items_->rows.front().height;
    }
    // With one height for all rows the view need not ask every row for its size.
    setUniformItemSizes(uniform);
    items_->endReplace();
}

void TOwnerDrawListBox::RefreshItem(int index)
{
    if (index < 0 || index >= Count())
        return;
    int height = DefaultItemHeight;
    if (OnMeasureItem)
        OnMeasureItem(index, height);
    // A reference into the row, so the assignment below changes the height the delegate reports.
    int& stored = items_->rows[size_t(index)].height;
    const int previous = stored;
    stored = std::max(height, 0);
    if (stored != previous) {
        // Rows below move: the whole list is laid out again.
        const bool uniform = std::all_of(items_->rows.begin(), items_->rows.end(),
            [this](const OwnerDrawItems::Row& row) { return row.height == items_->rows.front().height; });
        setUniformItemSizes(uniform);
        scheduleDelayedItemsLayout();
    }
    // Repainted even at an unchanged height, since the picture or text may be new.
    viewport()->update(visualRect(items_->index(index)));
}

int TOwnerDrawListBox::Count() const
{
    return int(items_->rows.size());
}

QString TOwnerDrawListBox::Text(int index) const
{
    return index >= 0 && index < Count() ? items_->rows[size_t(index)].item.text : QString();
}

ListItemObject TOwnerDrawListBox::Object(int index) const
{
    return index >= 0 && index < Count() ? items_->rows[size_t(index)].item.object : ListItemObject {};
}

int TOwnerDrawListBox::ItemHeight(int index) const
{
    return index >= 0 && index < Count() ? items_->rows[size_t(index)].height : 0;
}

int TOwnerDrawListBox::ItemIndex() const
{
    // The view can have a current row that is not selected; only one that is both counts as
    // chosen.
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void TOwnerDrawListBox::SetItemIndex(int index)
{
    // The selection signal arrives during the calls below, so the flag has to cover them both.
    settingIndex_ = true;
    if (index >= 0 && index < Count())
        setCurrentIndex(items_->index(index));
    else
        selectionModel()->clear();
    settingIndex_ = false;
}

void TOwnerDrawListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        QListView::mousePressEvent(event);
    else
        event->accept();
}

bool TOwnerDrawListBox::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !OnItemToolTip)
        return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex under = indexAt(help->pos());
    // Over the empty space below the rows there is no index, so the handler is not asked and an
    // open tooltip is hidden.
    const QString text = under.isValid() ? OnItemToolTip(under.row()) : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(under));
    return true;
}

void TOwnerDrawListBox::PaintItem(
    QPainter& painter, const QRect& rect, int index, TOwnerDrawState state) const
{
    if (rect.isEmpty())
        return;
    const QPalette& colors = palette();
    if (paintScaled(painter, rect, index, state)) {
        paintFocus(painter, rect, state, colors.color(state.Selected ? QPalette::Highlight : QPalette::Base));
        return;
    }
    // The row has its own bitmap starting at 0, 0, so a handler cannot paint over its neighbours
    // and needs no offset.
    TBitmap surface(rect.width(), rect.height());
    TCanvas& canvas = surface.Canvas();
    // What the window leaves undrawn shows the list's background.
    canvas.Brush.Color = FromQColor(colors.color(QPalette::Base));
    canvas.FillRect(TRect { 0, 0, rect.width(), rect.height() });
    canvas.Font = canvasFont_;
    canvas.Font.Color = FromQColor(colors.color(state.Selected ? QPalette::HighlightedText : QPalette::Text));
    // Changed only after the background was filled: a selected row shows the highlight where the
    // handler fills with this brush.
    if (state.Selected)
        canvas.Brush.Color = FromQColor(colors.color(QPalette::Highlight));
    if (OnDrawItem)
        OnDrawItem(index, canvas, TRect { 0, 0, rect.width(), rect.height() }, state);
    painter.drawImage(rect.topLeft(), surface.Image());
    // Takes the brush as the handler left it, so the frame suits a colour the handler chose.
    paintFocus(painter, rect, state, ToQColor(canvas.Brush.Color));
}

bool TOwnerDrawListBox::paintScaled(
    QPainter& painter, const QRect& rect, int index, TOwnerDrawState state) const
{
    // A painter without a device falls back on the widget's own ratio.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    if (ratio == 1.0 || !OnDrawItemScaled)
        return false;
    const QPalette& colors = palette();
    // A row of 200 x 48 at 150 % gets 300 x 72 device pixels, while the handler still draws in 200
    // x 48.
    QImage target((QSizeF(rect.size()) * ratio).toSize(), QImage::Format_RGB32);
    target.setDevicePixelRatio(ratio);
    target.fill(colors.color(QPalette::Base));
    // Refers to the target and the list's font without copying them, so it is good only during the
    // handler's call.
    TScaledItem item { target,
        FromQColor(colors.color(state.Selected ? QPalette::Highlight : QPalette::Base)),
        FromQColor(colors.color(state.Selected ? QPalette::HighlightedText : QPalette::Text)), canvasFont_ };
    OnDrawItemScaled(index, item, TRect { 0, 0, rect.width(), rect.height() }, state);
    painter.drawImage(QRectF(rect), target);
    return true;
}

void TOwnerDrawListBox::paintFocus(
    QPainter& painter, const QRect& rect, TOwnerDrawState state, const QColor& background) const
{
    if (!state.Focused)
        return;
    QStyleOptionFocusRect focus;
    // Fills in the widget's state and its whole rectangle, so the row's own values must be set
    // after it.
    focus.initFrom(this);
    focus.rect = rect;
    // Some styles draw the frame only after keyboard use; this flag makes them draw it after a
    // mouse click too.
    focus.state |= QStyle::State_KeyboardFocusChange;
    focus.backgroundColor = background;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

} // namespace emblo
