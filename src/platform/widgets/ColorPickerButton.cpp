/*
 * Keeps one chosen colour, or the choice of no colour, shows it on the button's face and lets the
 * user change it from a drop-down menu. The swatches and the colour dialog end in
 * SetSelectionColor, the Transparent entry in ChooseTransparent. Both store the choice, redraw the
 * face and only then emit OnChange, so a slot reads the new state. The menu is built once, in the
 * constructor, because the methods for Transparent use its action without a null test.
 */
#include "platform/widgets/ColorPickerButton.h"

#include "platform/widgets/DialogService.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace emblo {

namespace {

    constexpr int kColumns = 4;
    constexpr int kSwatchSize = 16;
    constexpr int kSpacing = 8; // space between the face and the drop-down arrow

    QPixmap swatch(const QColor& color, QSize size, bool transparent = false)
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // Tiles are 4 pixels wide and alternate by the sum of their indices: (4, 0) gives 1, gray,
        // and (4, 4) gives 2, white.
        if (transparent) {
            // The usual checkerboard that stands for "no colour".
            for (int y = 0; y < size.height(); y += 4)
                for (int x = 0; x < size.width(); x += 4)
                    painter.fillRect(x, y, 4, 4, ((x + y) / 4) % 2 ? Qt::lightGray : Qt::white);
        } else {
            painter.fillRect(QRect(QPoint(0, 0), size), color);
        }
        painter.setPen(Qt::black);
        // An outline one pixel wide reaches one pixel beyond the given width and height, so
        // without the -1 its right and bottom edges would be cut off.
        painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
        return pixmap;
    }

} // namespace

const QList<TColor>& TColorPickerButton::standardColors()
{
    // The sixteen colours of the classic palette, black to white.
    static const QList<TColor> colors = {
        clBlack,
        clMaroon,
        clGreen,
        clOlive,
        clNavy,
        clPurple,
        clTeal,
        clGray,
        clSilver,
        clRed,
        clLime,
        clYellow,
        clBlue,
        clFuchsia,
        clAqua,
        clWhite,
    };
    return colors;
}

TColorPickerButton::TColorPickerButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true); // flat look
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setStyleSheet(QStringLiteral("QToolButton { padding-right: %1px; }").arg(kSpacing));
    buildMenu();
    updateFace();
}

void TColorPickerButton::SetSelectionColor(TColor color)
{
    // Only the low 24 bits count, so colours that differ just in the top byte are the same and
    // emit nothing.
    color &= 0xFFFFFF;
    // White chosen after Transparent is a real change although selectionColor_ is white already,
    // hence the second test.
    if (color == selectionColor_ && !transparentChosen_)
        return;
    selectionColor_ = color;
    transparentChosen_ = false;
    updateFace();
    emit OnChange();
}

void TColorPickerButton::buildMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("colorMenu"));
    auto* grid = new QWidget(menu_);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    const QList<TColor>& colors = standardColors();
    for (int i = 0; i < colors.size(); ++i) {
        const TColor color = colors[i];
        auto* button = new QToolButton(grid);
        // Six hex digits, padded with zeros: the value 255 gives "swatch0000ff".
        button->setObjectName(QStringLiteral("swatch%1").arg(color, 6, 16, QLatin1Char('0')));
        button->setAutoRaise(true);
        button->setIconSize(QSize(kSwatchSize, kSwatchSize));
        button->setIcon(swatch(ToQColor(color), QSize(kSwatchSize, kSwatchSize)));
        connect(button, &QToolButton::clicked, this, [this, color] {
            // A click on a widget inside a menu does not close the menu by itself.
            menu_->close();
            SetSelectionColor(color);
        });
        layout->addWidget(button, i / kColumns, i % kColumns);
    }
    auto* gridAction = new QWidgetAction(menu_);
    // The action takes ownership of the grid.
    gridAction->setDefaultWidget(grid);
    menu_->addAction(gridAction);
    menu_->addSeparator();
    transparent_ = menu_->addAction(QStringLiteral("&Transparent"));
    transparent_->setObjectName(QStringLiteral("transparentColor"));
    transparent_->setVisible(false);
    connect(transparent_, &QAction::triggered, this, &TColorPickerButton::ChooseTransparent);
    QAction* more = menu_->addAction(QStringLiteral("&More..."));
    more->setObjectName(QStringLiteral("moreColors"));
    connect(more, &QAction::triggered, this, &TColorPickerButton::chooseMoreColors);
    setMenu(menu_);
}

// Only the menu entry changes: a Transparent choice already made stays until SetSelectionColor
// clears it.
void TColorPickerButton::SetTransparentOffered(bool offered)
{
    transparent_->setVisible(offered);
}

bool TColorPickerButton::TransparentOffered() const
{
    return transparent_->isVisible();
}

void TColorPickerButton::ChooseTransparent()
{
    if (!TransparentOffered() || transparentChosen_)
        return;
    transparentChosen_ = true;
    // Stored directly, since SetSelectionColor would clear the flag just set.
    selectionColor_ = clWhite;
    updateFace();
    emit OnChange();
}

void TColorPickerButton::chooseMoreColors()
{
    const std::optional<QColor> chosen = dialogs().chooseColor(window(), ToQColor(selectionColor_));
    if (chosen && chosen->isValid())
        SetSelectionColor(FromQColor(*chosen));
}

void TColorPickerButton::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    updateFace();
}

// A button 100 wide gets a bar of 72 x 12; at 44 or less the bar stays 16 wide. The icon size
// follows the bar so that the pixmap is not scaled.
void TColorPickerButton::updateFace()
{
    // A colour bar as wide as the face allows, beside the drop-down arrow.
    const QSize bar(qMax(16, width() - 28), 12);
    setIconSize(bar);
    setIcon(swatch(ToQColor(selectionColor_), bar, transparentChosen_));
}

} // namespace emblo
