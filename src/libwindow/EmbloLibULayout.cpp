// The library window's controls and menus, placed as designed.
#include "libwindow/EmbloLibU.h"

#include "platform/widgets/Guarded.h"
#include "platform/widgets/MenuItems.h"

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <algorithm>

namespace emblo {

namespace {

    // The widths add up across the window: 672 less 249 for the library list leaves 423, and less
    // 192 for the button panel leaves 231 for the image list.
    constexpr int kWindowWidth = 672;
    constexpr int kLabelHeight = 31;
    constexpr int kLibraryListWidth = 249;
    constexpr int kPanelWidth = 192;
    constexpr int kCountLabelHeight = 41;
    constexpr int kButtonWidth = 100;
    constexpr int kButtonHeight = 25;

    // The caller chooses the horizontal alignment only; vertical centring is added here. The label
    // belongs to its parent, which deletes it.
    QLabel* panelLabel(QWidget* parent, const char* name, int height, Qt::Alignment alignment)
    {
        auto* label = new QLabel(parent);
        label->setObjectName(QLatin1String(name));
        // With its height fixed, the label leaves all extra height to the list or splitter below
        // it.
        label->setFixedHeight(height);
        label->setAlignment(alignment | Qt::AlignVCenter);
        return label;
    }

    QVBoxLayout* groupLayout(QGroupBox* group)
    {
        auto* layout = new QVBoxLayout(group);
        layout->setSpacing(4);
        // This aligns the column as a whole: it keeps its own size at the top centre of the group
        // when the group is larger.
        layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return layout;
    }

} // namespace

// The buttons of all the groups are made here, so they share one size and one way of calling their
// handler. The handler is a member function without arguments, and the parent owns the new button.
QPushButton* TEmbloLibF::button(
    QWidget* parent, const char* name, const QString& caption, void (TEmbloLibF::*handler)())
{
    auto* pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(QLatin1String(name));
    // The fixed size is a starting point: callers may set another width afterwards, as the PNG
    // buttons and the Copy and Add pair do.
    pushButton->setFixedSize(kButtonWidth, kButtonHeight);
    pushButton->setAutoDefault(false);
    // The lambda drops the checked flag that clicked carries, since the handlers take no argument.
    // Passing this as the context ends the connection together with the window.
    connect(pushButton, &QPushButton::clicked, this, guarded([this, handler] { (this->*handler)(); }));
    return pushButton;
}

// Builds from the outside in, and the order counts: the lists must exist before buildPopupMenu,
// which attaches itself to LIBListBox.
void TEmbloLibF::buildWindow()
{
    setObjectName(QStringLiteral("EmbloLibF"));
    setWindowTitle(QStringLiteral("Emblo Library"));
    // The editor alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kWindowWidth, 568);

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    // Margins and spacing are zero here and in the inner layouts that hold the lists, as otherwise
    // the designed sizes would not add up.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    LIBNameLabel = panelLabel(client, "LIBNameLabel", kLabelHeight, Qt::AlignLeft);
    column->addWidget(LIBNameLabel);

    // A splitter between the icon list and the rest, so names longer than the designed
    // width can be given room; the design's widths are where it starts, and the list
    // never gets narrower. Widening the window still widens the image list. The handle
    // takes no width of its own (Qt gives it a few pixels to grab over its neighbours),
    // so everything stands where it was designed.
    auto* splitter = new QSplitter(Qt::Horizontal, client);
    splitter->setObjectName(QStringLiteral("LibrarySplitter"));
    // Without this, dragging the handle could fold a side away to nothing in spite of the minimum
    // width set on the list below.
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(0);
    auto* rest = new QWidget(splitter);
    auto* row = new QHBoxLayout(rest);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The client is only a temporary parent; adding the list to the splitter further down hands it
    // over.
    LIBListBox = new TOwnerDrawListBox(client);
    LIBListBox->setObjectName(QStringLiteral("LIBListBox"));
    LIBListBox->setMinimumWidth(kLibraryListWidth);
    // The list asks for row heights and painting through these callbacks. They read the member
    // when they run and capture only this, so the list must not outlive the window; as its child
    // it does not.
    LIBListBox->OnMeasureItem
        = [this](int index, int& height) { LIBListBoxMeasureItem(LIBListBox, index, height); };
    LIBListBox->OnDrawItem = [this](int index, TCanvas& canvas, const TRect& rect, TOwnerDrawState state) {
        LIBListBoxDrawItem(LIBListBox, index, canvas, rect, state);
    };
    // The drawing callback for a scaled item stands beside the plain one. Both share the single
    // OnMeasureItem above, so what they draw has to fit the same row height.
    LIBListBox->OnDrawItemScaled
        = [this](int index, TScaledItem& item, const TRect& rect, TOwnerDrawState state) {
              LIBListBoxDrawItemScaled(LIBListBox, index, item, rect, state);
          };
    LIBListBox->OnItemToolTip = [this](int index) { return ItemToolTip(LIBListBox, index); };
    // A click on an icon is handled because the image list depends on it. The image list needs no
    // such connection: its commands read the selected row when they run.
    connect(LIBListBox, &TOwnerDrawListBox::Click, this, guarded([this] { LIBListBoxClick(); }));
    Panel = buildButtonPanel(rest);
    row->addWidget(Panel);
    PanelIcon = buildImagePanel(rest);
    // The stretch of 1 gives added width to the image list, as the button panel beside it is fixed
    // at 192 pixels.
    row->addWidget(PanelIcon, 1);
    splitter->addWidget(LIBListBox);
    // The widget joined the splitter when it was created with it as parent. Adding it again moves
    // it to the end, to the right of the list, and the indexes 0 and 1 used below rely on that
    // order.
    splitter->addWidget(rest);
    // A stretch of 0 for the list and 1 for the rest sends the extra width of a larger window to
    // the right side; the list grows only when the handle is dragged.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The starting widths are 249 for the list and 672 - 249 = 423 for the rest. They are given
    // after both widgets are in place, since each number belongs to the widget at its index.
    splitter->setSizes({ kLibraryListWidth, kWindowWidth - kLibraryListWidth });
    column->addWidget(splitter, 1);
    setCentralWidget(client);

    buildMenu();
    buildPopupMenu();
}

QWidget* TEmbloLibF::buildButtonPanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFixedWidth(kPanelWidth);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(buildIconsGroup(panel));
    layout->addWidget(buildImagesGroup(panel));
    layout->addWidget(buildLibraryGroup(panel));
    // The stretch at the end takes up spare height, so the three groups stay together at the top
    // and do not spread out in a tall window.
    layout->addStretch(1);
    return panel;
}

QGroupBox* TEmbloLibF::buildIconsGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Icons"), parent);
    group->setObjectName(QStringLiteral("GroupBox3"));
    // The column becomes as wide as its widest button, and a button added without an alignment
    // would stand at the column's left edge. That is why each call below passes a centred
    // alignment.
    QVBoxLayout* layout = groupLayout(group);
    // Each button centred on its own: the wider PNG buttons must not move the others.
    layout->addWidget(
        button(group, "ButtonLoadIcon", QStringLiteral("Load &Icon"), &TEmbloLibF::LoadICOClick), 0,
        Qt::AlignHCenter);
    layout->addWidget(
        button(group, "ButtonSaveIcon", QStringLiteral("Sa&ve Icon"), &TEmbloLibF::ButtonSaveIconClick), 0,
        Qt::AlignHCenter);
    // Beyond the designed pair: PNG pictures in and out, below it, as wide as their
    // captions need (the group has room; the designed buttons keep their width).
    for (QPushButton* png :
        { button(group, "ButtonAddPng", QStringLiteral("Add PNG\u2026"), &TEmbloLibF::ButtonAddPngClick),
            button(group, "ButtonSavePng", QStringLiteral("Save Image as PNG"),
                &TEmbloLibF::ButtonSavePngClick) }) {
        // The size hint comes from the caption and is not bound by the fixed size set in button().
        // The larger width wins: a hint of 80 still gives 100, a hint of 130 gives 130. The height
        // stays at 25.
        png->setFixedWidth(std::max(kButtonWidth, png->sizeHint().width()));
        layout->addWidget(png, 0, Qt::AlignHCenter);
    }
    return group;
}

QGroupBox* TEmbloLibF::buildImagesGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Icon Images"), parent);
    group->setObjectName(QStringLiteral("GroupBox1"));
    QVBoxLayout* layout = groupLayout(group);
    layout->addWidget(
        button(group, "ButtonSizeSort", QStringLiteral("Sort Size"), &TEmbloLibF::ButtonSizeSortClick));
    layout->addWidget(
        button(group, "ButtonColorSort", QStringLiteral("Sort Colors"), &TEmbloLibF::ButtonColorSortClick));

    // Copy and Add share one row, each half as wide as the others.
    auto* pair = new QWidget(group);
    // The holder is exactly as large as one ordinary button, so the column treats the two halves
    // as a single entry.
    pair->setFixedSize(kButtonWidth, kButtonHeight);
    auto* pairLayout = new QHBoxLayout(pair);
    pairLayout->setContentsMargins(0, 0, 0, 0);
    pairLayout->setSpacing(0);
    QPushButton* copy
        = button(pair, "btncopyIcoImage", QStringLiteral("Copy"), &TEmbloLibF::btncopyIcoImageClick);
    QPushButton* add
        = button(pair, "btnAddIcoImage", QStringLiteral("Add"), &TEmbloLibF::btnAddIcoImageClick);
    // button() has made both 100 wide, so each is cut to 100 / 2 = 50. With no margins or spacing,
    // 50 + 50 fills the holder exactly; a gap between them would not fit.
    copy->setFixedWidth(kButtonWidth / 2);
    add->setFixedWidth(kButtonWidth / 2);
    pairLayout->addWidget(copy);
    pairLayout->addWidget(add);
    layout->addWidget(pair);

    layout->addWidget(button(
        group, "ButtonDeleteIconImage", QStringLiteral("Delete"), &TEmbloLibF::ButtonDeleteIconImageClick));
    // The first of these two commands takes only 32x32 images and hands a drawn copy to the editor
    // callback; the second goes to a handler of its own.
    layout->addWidget(button(group, "ButtonEditIconImage", QStringLiteral("Copy to Editor"),
        &TEmbloLibF::ButtonEditIconImageClick));
    layout->addWidget(
        button(group, "ButtonEditImage", QStringLiteral("Edit Image"), &TEmbloLibF::ButtonEditImageClick));
    return group;
}

QGroupBox* TEmbloLibF::buildLibraryGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Icon Library"), parent);
    group->setObjectName(QStringLiteral("GroupBox2"));
    QVBoxLayout* layout = groupLayout(group);
    layout->addWidget(button(group, "ButtonLoadLibrary", QStringLiteral("&Load"), &TEmbloLibF::LoadLIBClick));
    layout->addWidget(button(group, "ButtonSaveLibrary", QStringLiteral("&Save"), &TEmbloLibF::SaveLIBClick));
    layout->addWidget(
        button(group, "ButtonClearLibrary", QStringLiteral("&Clear"), &TEmbloLibF::ButtonClearLibraryClick));
    layout->addWidget(button(group, "Button1", QStringLiteral("Load Icon"), &TEmbloLibF::Button1Click));
    layout->addWidget(button(
        group, "ButtonDeleteLIBIcon", QStringLiteral("&Delete Icon"), &TEmbloLibF::ButtonDeleteLIBIconClick));
    return group;
}

QWidget* TEmbloLibF::buildImagePanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("PanelIcon"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The label sits above the list at a fixed 41 pixels, so it does not move when the number of
    // images changes.
    ICOCountLabel = panelLabel(panel, "ICOCountLabel", kCountLabelHeight, Qt::AlignHCenter);
    layout->addWidget(ICOCountLabel);
    ICOListBox = new TOwnerDrawListBox(panel);
    ICOListBox->setObjectName(QStringLiteral("ICOListBox"));
    // The callbacks mirror those of the library list but pass ICOListBox. The tooltip method
    // serves both lists and learns from its first argument which one is meant.
    ICOListBox->OnMeasureItem
        = [this](int index, int& height) { ICOListBoxMeasureItem(ICOListBox, index, height); };
    ICOListBox->OnDrawItem = [this](int index, TCanvas& canvas, const TRect& rect, TOwnerDrawState state) {
        ICOListBoxDrawItem(ICOListBox, index, canvas, rect, state);
    };
    ICOListBox->OnDrawItemScaled
        = [this](int index, TScaledItem& item, const TRect& rect, TOwnerDrawState state) {
              ICOListBoxDrawItemScaled(ICOListBox, index, item, rect, state);
          };
    ICOListBox->OnItemToolTip = [this](int index) { return ItemToolTip(ICOListBox, index); };
    // The stretch of 1 gives the list all height left below the label.
    layout->addWidget(ICOListBox, 1);
    return panel;
}

// The file commands call the same handlers as the buttons, so their checks and questions are the
// same whichever way they are started.
void TEmbloLibF::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    // The shortcuts form a pattern: F3 loads and F2 saves, for the library with the plain key and
    // for a single icon with Ctrl.
    addMenuItem(this, file, "LoadIcon1", QStringLiteral("Load &Icon"), &TEmbloLibF::LoadICOClick,
        QKeySequence(Qt::CTRL | Qt::Key_F3));
    addMenuItem(this, file, "SaveIcon1", QStringLiteral("Sa&ve Icon"), &TEmbloLibF::ButtonSaveIconClick,
        QKeySequence(Qt::CTRL | Qt::Key_F2));
    addMenuSeparator(file, "N1");
    addMenuItem(this, file, "LoadLibrary1", QStringLiteral("&Load Library"), &TEmbloLibF::LoadLIBClick,
        QKeySequence(Qt::Key_F3));
    addMenuItem(this, file, "SaveLibrary1", QStringLiteral("&Save Library"), &TEmbloLibF::SaveLIBClick,
        QKeySequence(Qt::Key_F2));
    addMenuSeparator(file, "N2");
    // BMP and GIF export have no button in the panel, so these entries are the way to reach them
    // in this window.
    addMenuItem(
        this, file, "SaveImageasBMP1", QStringLiteral("Save Image as &BMP"), &TEmbloLibF::btnsavebmpClick);
    addMenuItem(this, file, "SaveImageasGIF1", QStringLiteral("Save Image as &GIF"),
        &TEmbloLibF::SaveImageasGIF1Click);
    // Beyond the designed menu: the PNG buttons' commands, and the program's Quit, as the
    // editor's Exit has it.
    addMenuSeparator(file, "N3");
    addMenuItem(this, file, "AddPng1", QStringLiteral("Add &PNG\u2026"), &TEmbloLibF::ButtonAddPngClick);
    // P is already the mnemonic of Add PNG in this menu, so the N is marked here; a letter used
    // twice would only move between the two entries.
    addMenuItem(
        this, file, "SaveImageasPNG1", QStringLiteral("Save Image as P&NG"), &TEmbloLibF::ButtonSavePngClick);
    addMenuSeparator(file, "N4");
    addMenuItem(this, file, "Quit1", QStringLiteral("&Quit"), &TEmbloLibF::Quit1Click,
        QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    // The action flips its own tick; giftransClick is for calls from code.
    giftrans = addMenuItem(this, options, "giftrans", QStringLiteral("&Transparent GIF"), nullptr);
    // The action must be checkable before it can carry a tick. It starts ticked, so GIFs are saved
    // with transparency until the user turns it off.
    giftrans->setCheckable(true);
    giftrans->setChecked(true);
}

// Needs LIBListBox to exist, since the menu is bound to that list; the window owns the menu.
void TEmbloLibF::buildPopupMenu()
{
    libpop = new QMenu(this);
    libpop->setObjectName(QStringLiteral("libpop"));
    QAction* rename = libpop->addAction(QStringLiteral("&Rename..."));
    rename->setObjectName(QStringLiteral("Rename1"));
    // The menu can also open with no icon selected, so Rename1Click checks the selection itself.
    connect(rename, &QAction::triggered, this, guarded([this] { Rename1Click(); }));
    // Without this policy the list would not emit customContextMenuRequested, and the menu would
    // not appear.
    LIBListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // The reported point is relative to the viewport, the scrolling area inside the frame, so it
    // is mapped from there to the screen. popup returns at once, and the choice arrives later
    // through the triggered signal.
    connect(LIBListBox, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { libpop->popup(LIBListBox->viewport()->mapToGlobal(at)); });
}

} // namespace emblo
