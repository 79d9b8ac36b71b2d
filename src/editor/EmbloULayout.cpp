// The editor window's controls and menu, at their designed places.
#include "editor/ClientArea.h"
#include "editor/EmbloU.h"
#include "editor/EmbloUnit.h"

#include "editor/Glyphs.h"
#include "editor/ImageControl.h"
#include "platform/widgets/ColorPickerButton.h"
#include "platform/widgets/Guarded.h"
#include "platform/widgets/MenuItems.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>

namespace emblo {

namespace {

    // The positions below are worked out from this size: neighbours in a row stand 24 apart, so a
    // button 23 wide leaves a gap of one pixel. A larger size would make them overlap.
    constexpr QSize kSpeedButtonSize(23, 22);

    // Placed by the client area, which aligns its panels.
    QWidget* panel(QWidget* parent, const char* name)
    {
        // The parent owns the widget under Qt's rules and deletes it with itself, as with the
        // controls the other helpers make. The raw pointers kept in the window are for access, not
        // ownership.
        auto* widget = new QWidget(parent);
        widget->setObjectName(QLatin1String(name));
        return widget;
    }

    // An explicit setVisible(false) outlasts the showing of the parent: a picture made hidden
    // stays hidden when the window appears, until some code shows it. The control has no bitmap
    // yet; SetPicture has to supply one.
    TImage* picture(QWidget* parent, const char* name, const QRect& geometry, bool visible)
    {
        auto* image = new TImage(parent);
        image->setObjectName(QLatin1String(name));
        image->setGeometry(geometry);
        image->setVisible(visible);
        return image;
    }

    TColorPickerButton* colorChooser(
        QWidget* parent, const char* name, const QRect& geometry, const QString& hint)
    {
        auto* chooser = new TColorPickerButton(parent);
        chooser->setObjectName(QLatin1String(name));
        chooser->setGeometry(geometry);
        chooser->setToolTip(hint);
        return chooser;
    }

    // Links buttons so that checking one releases the others. None is checked here, so the group
    // starts with no choice until a click or a setChecked call makes one; from then on a click on
    // the checked button does not release it.
    QButtonGroup* exclusiveGroup(QObject* parent, std::initializer_list<QToolButton*> buttons)
    {
        // The parent given here only settles the group's lifetime. The buttons remain children of
        // their panel and keep their places in it.
        auto* group = new QButtonGroup(parent);
        group->setExclusive(true);
        for (QToolButton* button : buttons) {
            // Exclusivity works through the checked state, so a button that is not checkable would
            // spring back after the click and never show as the current choice.
            button->setCheckable(true);
            group->addButton(button);
        }
        return group;
    }

} // namespace

// Makes one flat button at a fixed place in its parent's coordinates, with no layout involved. It
// connects nothing and is not checkable: the caller adds the command and, where the button is one
// of several choices, the group.
QToolButton* TEmbloF::speedButton(
    QWidget* parent, const char* name, int left, int top, const QString& hint, Glyph glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(QRect(QPoint(left, top), kSpeedButtonSize));
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setIcon(glyphIcon(glyph));
    // A click leaves the keyboard focus where it was, and Tab passes the button by.
    button->setFocusPolicy(Qt::NoFocus);
    // The pen width buttons pass an empty hint; buildShortcuts gives them their text later.
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

// The order of steps matters. The panels must exist before the toolbar and the drawing area are
// put in them, and buildShortcuts has to come after both, because it reads the button pointers and
// tool tips they set.
void TEmbloF::buildWindow()
{
    setObjectName(QStringLiteral("EmbloF"));
    setWindowTitle(QStringLiteral("Brolm Emblo 5"));
    // CustomizeWindowHint drops the default title bar hints, so just the ones listed remain. There
    // is no maximize button, which a window of fixed size could not use.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont windowFont = font();
    // A size in pixels, not points, keeps the text in proportion to the controls, whose places are
    // fixed in pixels too.
    windowFont.setPixelSize(13);
    setFont(windowFont);

    clientArea = new ClientArea(this);
    clientArea->setObjectName(QStringLiteral("client"));
    clientArea->SetClientSize(EmbloUnit::kDesignedClientArea);
    setCentralWidget(clientArea);

    Panel1 = panel(clientArea, "Panel1");
    Panel2 = panel(clientArea, "Panel2");
    Panel3 = panel(clientArea, "Panel3");
    // The bar is a child of the client area and is not handed to the main window's setStatusBar.
    // Its height is therefore part of the client area's size, and the client area places it like
    // the panels.
    StatusBar1 = new QStatusBar(clientArea);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // A label rather than showMessage: hovering a menu would clear a message. It covers the
    // whole bar instead of sitting in the bar's layout, whose margins would leave too little
    // height for the text: the bottom of "exp_keep.bmp" would be cut off.
    statusText = new QLabel(StatusBar1);
    statusText->setObjectName(QStringLiteral("StatusText"));
    statusText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusText->setIndent(2);
    // All five widgets must have been made by now, as the client area takes over their placing
    // from here.
    clientArea->SetPanels(Panel1, Panel2, Panel3, StatusBar1, statusText);

    buildToolbar(Panel1);
    buildDrawingArea(Panel2);
    buildMenu();
    buildShortcuts();
    // The window is exactly as large as its menu bar and client area, and cannot be resized
    // by the user; the settings file's size is given to the client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Lays the buttons out from left to right in groups, with wider gaps between groups: the pen
// widths stand at 216, 240 and 264, the last ending at 287, and the brush buttons begin at 296.
void TEmbloF::buildToolbar(QWidget* parent)
{
    btnclear = speedButton(parent, "btnclear", 8, 4, QStringLiteral("Clear Drawing"), Glyph::Clear);
    btnpreview = speedButton(parent, "btnpreview", 32, 4, QStringLiteral("Preview Icon"), Glyph::Preview);
    selpen = colorChooser(parent, "selpen", QRect(64, 4, 65, 21), QStringLiteral("Pen Color"));
    selbrush = colorChooser(parent, "selbrush", QRect(136, 4, 65, 21), QStringLiteral("Brush Color"));
    btnpen1 = speedButton(parent, "btnpen1", 216, 4, QString(), Glyph::Pen1);
    btnpen2 = speedButton(parent, "btnpen2", 240, 4, QString(), Glyph::Pen2);
    btnpen3 = speedButton(parent, "btnpen3", 264, 4, QString(), Glyph::Pen3);
    btnsolid = speedButton(parent, "btnsolid", 296, 4, QStringLiteral("Solid Brush"), Glyph::SolidBrush);
    btnbrushclear
        = speedButton(parent, "btnbrushclear", 320, 4, QStringLiteral("Clear Brush"), Glyph::ClearBrush);
    btnUndo = speedButton(parent, "btnUndo", 352, 4, QStringLiteral("Undo"), Glyph::Undo);

    penGroup = exclusiveGroup(this, { btnpen1, btnpen2, btnpen3 });
    brushGroup = exclusiveGroup(this, { btnsolid, btnbrushclear });

    // The clicked signal comes from the user's click and from click(), which the shortcuts use,
    // but not from setChecked(). Code can thus show a choice as pressed without running its
    // command again.
    connect(btnclear, &QToolButton::clicked, this, command(&TEmbloF::btnclearClick));
    connect(btnpreview, &QToolButton::clicked, this, command(&TEmbloF::btnpreviewClick));
    connect(selpen, &TColorPickerButton::OnChange, this, command(&TEmbloF::selpenChange));
    connect(selbrush, &TColorPickerButton::OnChange, this, command(&TEmbloF::selbrushChange));
    connect(btnpen1, &QToolButton::clicked, this, command(&TEmbloF::btnpen1Click));
    connect(btnpen2, &QToolButton::clicked, this, command(&TEmbloF::btnpen2Click));
    connect(btnpen3, &QToolButton::clicked, this, command(&TEmbloF::btnpen3Click));
    connect(btnsolid, &QToolButton::clicked, this, command(&TEmbloF::btnsolidClick));
    connect(btnbrushclear, &QToolButton::clicked, this, command(&TEmbloF::btnbrushclearClick));
    connect(btnUndo, &QToolButton::clicked, this, command(&TEmbloF::Undo1Click));
}

// Besides the picture this fills the rest of the panel: the column of tools to its left, the small
// pictures and the move and rotate buttons to its right. Positions are in the panel's coordinates.
void TEmbloF::buildDrawingArea(QWidget* parent)
{
    Bevel1 = new QFrame(parent);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The frame surrounds the 256 pixel picture at (40, 16) with a margin of 8 pixels at the left
    // and top and 9 at the right and bottom. It is made before the picture, so it lies beneath it.
    Bevel1->setGeometry(32, 8, 273, 273);
    pic = picture(parent, "pic", QRect(40, 16, 256, 256), true);
    pic->setCursor(Qt::CrossCursor);
    // The mouse handlers do not go through command(), which holds work back while a stroke is
    // under way. The release is what ends a stroke, so it must get through at once. The control's
    // position is unrounded; pointerToView turns it into the whole-numbered point that the
    // handlers take.
    connect(pic, &TImage::MouseDown, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pointer) {
            const QPoint at = pointerToView(pointer);
            // guarded() returns a callable that is run on the spot by the trailing parentheses, so
            // capturing the local variables by reference is sound here.
            guarded([&] { picMouseDown(button, shift, at.x(), at.y()); })();
        });
    connect(pic, &TImage::MouseMove, this, [this](Qt::KeyboardModifiers shift, QPointF pointer) {
        const QPoint at = pointerToView(pointer);
        guarded([&] { picMouseMove(shift, at.x(), at.y()); })();
    });
    connect(pic, &TImage::MouseUp, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pointer) {
            const QPoint at = pointerToView(pointer);
            guarded([&] { picMouseUp(button, shift, at.x(), at.y()); })();
        });

    // One row describes one tool. The first field is the address of the window's own pointer, so
    // that the loop can store the new button there.
    struct ToolButton {
        QToolButton** button;
        const char* name;
        const char* hint;
        Glyph glyph;
        void (TEmbloF::*handler)();
    };
    // The order of the rows is the order on screen, from top to bottom.
    const ToolButton tools[] = {
        { &pntline, "pntline", "Line", Glyph::Line, &TEmbloF::pntlineClick },
        { &pntfree, "pntfree", "Freehand", Glyph::Freehand, &TEmbloF::pntfreeClick },
        { &pntellipse, "pntellipse", "Ellipse", Glyph::Ellipse, &TEmbloF::pntellipseClick },
        { &pntrect, "pntrect", "Rectangle", Glyph::Rectangle, &TEmbloF::pntrectClick },
        { &pntroundrect, "pntroundrect", "Round rectangle", Glyph::RoundRect, &TEmbloF::pntroundrectClick },
        { &pntflood, "pntflood", "FloodFill", Glyph::FloodFill, &TEmbloF::pntfloodClick },
        { &pntblock, "pntblock", "Pixels", Glyph::Pixels, &TEmbloF::pntblockClick },
        { &pnttext, "pnttext", "Text", Glyph::Text, &TEmbloF::pnttextClick },
    };
    toolGroup = new QButtonGroup(this);
    toolGroup->setExclusive(true);
    // The column starts level with the picture's top edge. Row n, counted from 0, stands at 16 +
    // 24 * n, so Text, the eighth, is at 184 and ends at 206.
    int top = 16;
    for (const ToolButton& tool : tools) {
        QToolButton* button
            = speedButton(parent, tool.name, 4, top, QString::fromLatin1(tool.hint), tool.glyph);
        button->setCheckable(true);
        toolGroup->addButton(button);
        connect(button, &QToolButton::clicked, this, command(tool.handler));
        *tool.button = button;
        top += 24;
    }

    // The 32x32 given here is only a starting size: with auto-size on, the control takes its
    // bitmap's size when it repaints.
    Editor = picture(parent, "Editor", QRect(320, 48, 32, 32), false);
    Editor->SetAutoSize(true);
    // The place has room for the largest preview, LargestPreviewSide: 88 + 48 = 136, which is
    // still above the Move Up button at 152.
    preview = picture(parent, "preview", QRect(320, 88, 32, 32), true);
    Mpic = picture(parent, "Mpic", QRect(336, 8, 32, 32), false);

    // The four arrows form a cross in rows 24 apart, with Up and Down roughly centred over the gap
    // between Left and Right. They are plain push buttons and belong to no group.
    moveup = speedButton(parent, "moveup", 325, 152, QStringLiteral("Move Up"), Glyph::MoveUp);
    moveleft = speedButton(parent, "moveleft", 312, 176, QStringLiteral("Move Left"), Glyph::MoveLeft);
    moveright = speedButton(parent, "moveright", 336, 176, QStringLiteral("Move Right"), Glyph::MoveRight);
    movedown = speedButton(parent, "movedown", 325, 200, QStringLiteral("Move Down"), Glyph::MoveDown);
    btnrotate = speedButton(parent, "btnrotate", 325, 240, QStringLiteral("Rotate"), Glyph::Rotate);
    connect(moveup, &QToolButton::clicked, this, command(&TEmbloF::moveupClick));
    connect(moveleft, &QToolButton::clicked, this, command(&TEmbloF::moveleftClick));
    connect(moveright, &QToolButton::clicked, this, command(&TEmbloF::moverightClick));
    connect(movedown, &QToolButton::clicked, this, command(&TEmbloF::movedownClick));
    connect(btnrotate, &QToolButton::clicked, this, command(&TEmbloF::btnrotateClick));
}

// Two kinds of entry are made: commands, through item, and options that only hold a tick, through
// tick. The letters after "&" differ within each menu; a new caption should keep to that, or its
// letter will no longer pick one entry directly.
void TEmbloF::buildMenu()
{
    // The first call to menuBar() creates the bar. It sits above the central widget, so its height
    // is not counted in kDesignedClientArea.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    const auto tick = [](QAction* action) {
        // The action flips its own tick; the handler exists for calls from code.
        action->setCheckable(true);
        action->setChecked(true);
        return action;
    };
    // Each entry's command waits for a stroke under way, as the buttons' do.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                          void (TEmbloF::*handler)(), const QKeySequence& key = {}) {
        // The handler is not handed to addMenuItem but connected below, wrapped in command(). An
        // entry without a key passes an empty sequence.
        QAction* action = addMenuItem(this, menu, name, caption, nullptr, key);
        connect(action, &QAction::triggered, this, command(handler));
        return action;
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    item(file, "Open1", QStringLiteral("&Open..."), &TEmbloF::Open1Click, QKeySequence(Qt::CTRL | Qt::Key_O));
    item(file, "SaveAs1", QStringLiteral("Save &As Icon..."), &TEmbloF::SaveAs1Click,
        QKeySequence(Qt::CTRL | Qt::Key_S));
    item(file, "SaveasBMP1", QStringLiteral("Save as &BMP..."), &TEmbloF::SaveasBMP1Click);
    item(file, "SaveasGIF1", QStringLiteral("Save as &GIF..."), &TEmbloF::SaveasGIF1Click);
    addMenuSeparator(file, "N4");
    item(file, "NewImage1", QStringLiteral("&New Image\u2026"), &TEmbloF::NewImage1Click,
        QKeySequence(Qt::CTRL | Qt::Key_N));
    item(file, "OpenImage1", QStringLiteral("Open I&mage\u2026"), &TEmbloF::OpenImage1Click,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    item(file, "SaveImageAs1", QStringLiteral("Sa&ve Image As\u2026"), &TEmbloF::SaveImageAs1Click,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addMenuSeparator(file, "N3");
    item(file, "Exit1", QStringLiteral("E&xit"), &TEmbloF::Exit1Click, QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    item(edit, "Undo1", QStringLiteral("&Undo"), &TEmbloF::Undo1Click, QKeySequence(Qt::CTRL | Qt::Key_Z));
    addMenuSeparator(edit, "N2");
    item(edit, "Text2", QStringLiteral("Text &Font..."), &TEmbloF::Text2Click);
    item(edit, "TextCaption1", QStringLiteral("Text &Caption..."), &TEmbloF::TextCaption1Click);

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    // Both options start ticked. Their actions are kept in members so that their state can be read
    // later.
    giftrans = tick(addMenuItem(this, options, "giftrans", QStringLiteral("&Transparent GIF"), nullptr));
    HiresIconMode
        = tick(addMenuItem(this, options, "HiresIconMode", QStringLiteral("&256 Color Icons"), nullptr));

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    item(tools, "Library1", QStringLiteral("&Library"), &TEmbloF::Library1Click);
    StoreInLibrary1 = item(tools, "StoreInLibrary1", QStringLiteral("&Store in Library"),
        &TEmbloF::StoreInLibrary1Click, QKeySequence(Qt::CTRL | Qt::Key_L));
    // At the start there is no library picture to store back, and UnitValues::StoreInLibrary is
    // empty. While the action is disabled, Ctrl+L does nothing either.
    StoreInLibrary1->setEnabled(false);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    item(help, "Contents1", QStringLiteral("&Contents"), &TEmbloF::Contents1Click, QKeySequence(Qt::Key_F1));
    addMenuSeparator(help, "N1");
    item(help, "About1", QStringLiteral("&About"), &TEmbloF::About1Click);
}

// Must run once only: it builds on the present tool tips, and a second run would turn "Line (L)"
// into "Line (L) (L)". A key may appear once among these and the menu's keys, since Qt treats a
// key claimed twice as ambiguous and runs neither command.
void TEmbloF::buildShortcuts()
{
    // Keys as pixel editors have them, each pressing its button; the hint shows the key.
    // The pen widths have no hint of their own, so theirs is the width and its key.
    const struct {
        // A copy of the pointer as it is now, so the button has to exist already; a null one would
        // be dereferenced in the loop.
        QToolButton* button;
        QKeySequence key;
        const char* ownHint;
    } keys[] = {
        { pntline, QKeySequence(Qt::Key_L), nullptr },
        { pntfree, QKeySequence(Qt::Key_P), nullptr },
        { pntellipse, QKeySequence(Qt::Key_E), nullptr },
        { pntrect, QKeySequence(Qt::Key_R), nullptr },
        { pntroundrect, QKeySequence(Qt::Key_O), nullptr },
        { pntflood, QKeySequence(Qt::Key_F), nullptr },
        { pntblock, QKeySequence(Qt::Key_B), nullptr },
        { pnttext, QKeySequence(Qt::Key_T), nullptr },
        { btnpen1, QKeySequence(Qt::Key_1), "Pen Width 1" },
        { btnpen2, QKeySequence(Qt::Key_2), "Pen Width 2" },
        { btnpen3, QKeySequence(Qt::Key_3), "Pen Width 3" },
        { btnsolid, QKeySequence(Qt::Key_S), nullptr },
        { btnbrushclear, QKeySequence(Qt::Key_C), nullptr },
        { moveup, QKeySequence(Qt::Key_Up), nullptr },
        { moveleft, QKeySequence(Qt::Key_Left), nullptr },
        { moveright, QKeySequence(Qt::Key_Right), nullptr },
        { movedown, QKeySequence(Qt::Key_Down), nullptr },
        { btnrotate, QKeySequence(Qt::CTRL | Qt::Key_R), nullptr },
    };
    for (const auto& entry : keys) {
        // By default a QShortcut acts while its window is the active one, so plain letters such as
        // L do not fire while the user types in a separate dialog.
        auto* shortcut = new QShortcut(entry.key, this);
        shortcut->setObjectName(entry.button->objectName() + QStringLiteral("Key"));
        // The click itself waits for a stroke under way, so the button shows down only
        // once its command runs.
        QToolButton* button = entry.button;
        // Pressing the button, rather than calling its handler, also moves the check mark within
        // its group. The pointer is captured by value because the table is gone once this function
        // returns.
        connect(shortcut, &QShortcut::activated, this,
            [this, button] { runCommand([button] { button->click(); }); });
        // For the Line tool this takes the tool tip "Line" and gives "Line (L)"; for btnpen1,
        // which has none, the table's text gives "Pen Width 1 (1)".
        const QString hint = entry.ownHint ? QString::fromLatin1(entry.ownHint) : entry.button->toolTip();
        entry.button->setToolTip(
            QStringLiteral("%1 (%2)").arg(hint, entry.key.toString(QKeySequence::NativeText)));
    }
}

} // namespace emblo
