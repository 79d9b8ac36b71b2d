#include "editor/EmbloU.h"
#include "editor/EmbloUnit.h"

#include "editor/AlphaStrokes.h"
#include "editor/ClientArea.h"
#include "editor/DrawingTools.h"
#include "editor/EditorIcoWriter.h"
#include "editor/EditorOpen.h"
#include "editor/EditorPicture.h"
#include "editor/HelpFile.h"
#include "editor/IconComposer.h"
#include "editor/IconReplacement.h"
#include "editor/ImageControl.h"
#include "editor/ImageMoves.h"
#include "editor/TextFont.h"
#include "editor/WindowSettings.h"
#include "editor/zbBitmapFX.h"
#include "platform/Exception.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "platform/widgets/ApplicationTitle.h"
#include "platform/widgets/ColorPickerButton.h"
#include "platform/widgets/DialogService.h"
#include "platform/widgets/DroppedFiles.h"
#include "platform/widgets/Guarded.h"
#include "platform/widgets/HelpViewer.h"
#include "shared/Bitmap.h"
#include "shared/GifExport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <functional>
#include <memory>

namespace emblo {

using namespace EmbloUnit;

namespace {

    // FormCreate replaces this object and the destructor frees it, so a reference taken from
    // unit() must not be kept across either.
    std::unique_ptr<EmbloUnit::UnitValues> unitValues;
    // Not owned: the constructor sets it and the destructor clears it, so EmbloF() gives null
    // while no window exists.
    TEmbloF* instance = nullptr;
    QString settingsFileOverride;

    constexpr QPoint kDesignedPosition(207, 171);

    QString windowCaption()
    {
        return QStringLiteral("Brolm Emblo 5");
    }

    // The side of one picture pixel in the view: 256 / 32 = 8. ImageWidth is the divisor, so the
    // sizes must be set before this is called, as FormCreate does.
    int cellSize()
    {
        return unit().ViewWidth / unit().ImageWidth;
    }

    // Bits per pixel of the display, for the choice among an icon file's images.
    int displayBitsPerPixel()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen the depth counts as 32, which lets ChooseIconImage accept every colour
        // key.
        return screen ? screen->depth() : 32;
    }

    QList<QRect> screenAreas()
    {
        QList<QRect> areas;
        for (const QScreen* screen : QGuiApplication::screens())
            areas.append(screen->geometry());
        return areas;
    }

} // namespace

namespace EmbloUnit {

    // Made on demand, so the accessors in EmbloU also work while no window exists.
    UnitValues& unit()
    {
        if (!unitValues)
            unitValues = std::make_unique<UnitValues>();
        return *unitValues;
    }

    TCanvas& view()
    {
        return unit().pic.Canvas();
    }

    TCanvas& alphaView()
    {
        return unit().picAlpha.Canvas();
    }

    bool trueColor()
    {
        return unit().Picture.Kind() == PictureKind::TrueColor;
    }

} // namespace EmbloUnit

TEmbloF* EmbloF()
{
    return instance;
}

TEmbloF::TEmbloF(QWidget* parent)
    : QMainWindow(parent)
{
    // A second window would reset the unit's values under the first one's controls.
    if (instance != nullptr)
        qFatal("A second editor window was made while one exists.");
    // Set before the controls are built, so that EmbloF() already answers during the set-up.
    instance = this;
    buildWindow();
    setAcceptDrops(true);
    // The layout is settled before FormCreate, because LoadWindowState reads the window's frame
    // size.
    layout()->activate();
    // This place stands unless LoadWindowState finds a saved one that can be used.
    move(kDesignedPosition);
    // Runs last, since it hands bitmaps to the controls and checks buttons that buildWindow has to
    // make first.
    FormCreate();
}

TEmbloF::~TEmbloF()
{
    // A failed settings write is shown like any other error; the window still goes away.
    try {
        // Needs the unit's values, so it comes before their reset. An exception leaving a
        // destructor would end the program, hence the catch around it.
        FormDestroy();
    } catch (const std::exception& error) {
        showException(error);
    }
    setFolderMemoryFile(QString());
    unitValues.reset();
    if (instance == this)
        instance = nullptr;
}

void TEmbloF::SetLibraryWindow(QWidget* window)
{
    libraryWindow_ = window;
}

void TEmbloF::FormCreate()
{
    // Every window starts from fresh values, even if an accessor made some earlier.
    unitValues = std::make_unique<EmbloUnit::UnitValues>();
    UnitValues& u = unit();

    u.Picture.Colors().Canvas().Brush.Color = clWhite;
    // These four sizes come before the first use of cellSize and size the bitmaps below.
    u.ImageWidth = 32;
    u.ImageHeight = 32;
    u.ViewWidth = 256;
    u.ViewHeight = 256;
    u.Picture.Colors().SetSize(u.ImageWidth, u.ImageHeight);
    u.Picture.Colors().Canvas().FillRect(TRect { 0, 0, u.ImageWidth, u.ImageHeight });
    // The controls get the addresses of bitmaps inside the unit's values once, here. Later code
    // changes those bitmaps in place and calls Invalidate, instead of putting new objects in their
    // stead.
    Editor->SetPicture(&u.Picture.Colors());

    u.pic.SetSize(u.ViewWidth, u.ViewHeight);
    view().Brush.Color = clWhite;
    view().Pen.Color = clBlack;
    view().FillRect(TRect { 0, 0, u.ViewWidth, u.ViewHeight });
    // One cell is 8 view pixels, so the thinnest pen covers one picture pixel.
    view().Pen.Width = cellSize();
    pic->SetPicture(&u.pic);
    preview->SetPicture(&u.preview);
    Mpic->SetPicture(&u.Mpic);

    // The starting tool, pen width and colours are set on the controls as well as in the values,
    // so that the buttons show what a stroke will do.
    setTool(QStringLiteral("freehand"), pntfree);
    btnpen1->setChecked(true);
    selpen->SetSelectionColor(clBlack);
    selbrush->SetSelectionColor(clWhite);

    LoadWindowState();
    // The folders the file dialogs start in are kept beside the window's position.
    setFolderMemoryFile(EmbloU::SettingsFileName());

    u.TextCaption = QStringLiteral("I");
    u.FontDialog1Font.Name = QStringLiteral("arial");
    u.FontDialog1Font.Size = 144;
    view().Font = u.FontDialog1Font;
    // The undo copy starts empty; Undo1Click exempts an empty copy from its size check.
    u.UndoBitmap = std::make_unique<TBitmap>();
}

void TEmbloF::FormDestroy()
{
    // The undo copy goes first, because writing the settings can throw and would skip whatever
    // followed.
    unit().UndoBitmap.reset();
    SaveWindowState();
}

// Draws the view anew from the picture and puts pen, brush and width back to their defaults, on
// the canvas and on the controls alike. It is meant for changes made in the picture itself;
// changes made in the view go the other way, through TakePictureFromView. The tool stays as it
// was.
void TEmbloF::RebuildView()
{
    enlargeIntoView();
    view().Brush.Color = clWhite;
    selbrush->SetSelectionColor(clWhite);
    view().Pen.Color = clBlack;
    selpen->SetSelectionColor(clBlack);
    // The brush is white but clear, so shapes are outlines until the solid brush is chosen.
    view().Brush.Style = TBrushStyle::Clear;
    btnbrushclear->setChecked(true);
    view().Pen.Width = cellSize();
    btnpen1->setChecked(true);
    pic->Invalidate();
    CreateIco();
}

// Throws the drawing away without asking; btnclearClick and OpenFile call MayDiscardDrawing before
// it.
void TEmbloF::ClearDrawing()
{
    setDocument(QString(), false);
    UnitValues& u = unit();
    forgetLibraryImage();
    // Always the white 32 x 32 palette picture: one of another size or kind is replaced.
    returnToStandardPicture();
    TCanvas& canvas = u.Picture.Colors().Canvas();
    canvas.Brush.Color = clWhite;
    // Rectangle draws its border with the pen and its inside with the brush, so both must be white
    // to leave no frame.
    canvas.Pen.Color = clWhite;
    canvas.Rectangle(0, 0, u.ImageWidth, u.ImageHeight);
    setTool(QStringLiteral("freehand"), pntfree);
    RebuildView();
}

void TEmbloF::TakePictureFromView()
{
    // The view must hold the complete new drawing here, as the whole picture is sampled from it.
    // For true colour the alpha is taken in the same step, so that it keeps matching the colours.
    ReduceViewIntoPicture(unit().pic, unit().Picture.Colors());
    if (trueColor())
        ReduceViewIntoPicture(unit().picAlpha, unit().Picture.Alpha());
    Editor->Invalidate();
}

// An empty file name only refreshes what is shown; a name also writes the icon, and a failed write
// throws to the caller. Pictures that are not 32 x 32 palette ones are handed to showPictureIcon
// with the same name.
void TEmbloF::CreateIco(const QString& fileName)
{
    UnitValues& u = unit();
    if (!u.Picture.Standard()) {
        showPictureIcon(fileName);
        return;
    }
    // Mask, preview, window icon and file all come from this one composed icon, so what is shown
    // is what is saved.
    const ComposedIcon icon = ComposeIcon(u.Picture.Colors());
    u.Mpic.Assign(icon.Mask);
    Mpic->Invalidate();
    PaintPreview(u.preview, icon);
    preview->Invalidate();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ComposedIconImage(icon))));
    // Written last, so preview and window icon show the new icon even when writing fails.
    if (!fileName.isEmpty())
        SaveEditorIcon(fileName, icon, HiresIconMode->isChecked());
}

void TEmbloF::LoadWindowState()
{
    const TIniFile ini(EmbloU::SettingsFileName());
    const QRect frame = frameGeometry();
    const WindowPlacement designed { false, kDesignedPosition.x(), kDesignedPosition.y(), frame.width(),
        frame.height() };
    const WindowPlacement placement = ReadWindowPlacement(ini, designed);
    if (placement.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    savedOuterSize_ = QSize(placement.width, placement.height);
    applySavedOuterSize();
    // The place is taken over only where the user could still grab the title bar to move
    // the window.
    const QPoint saved(placement.left, placement.top);
    move(TitleBarOnAScreen(saved, frameGeometry().width(), screenAreas()) ? saved : kDesignedPosition);
}

void TEmbloF::applySavedOuterSize()
{
    if (!savedOuterSize_)
        return;
    const QRect frame = frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : frame.size();
    clientArea->SetClientSize(
        ClientSizeFor(*savedOuterSize_, frame.size(), clientArea->size(), kDesignedClientArea, available));
    // The window follows its client area now, not at the next layout pass.
    layout()->activate();
    // With the frame known the size is exact: it need not be given again.
    if (frameGeometry().size() != size())
        savedOuterSize_.reset();
}

void TEmbloF::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The desktop has put its frame around the window (at its first show, or later when
    // the window manager tells): the saved outer size now says how large the window is.
    applySavedOuterSize();
}

void TEmbloF::SaveWindowState()
{
    const QString fileName = EmbloU::SettingsFileName();
    // The settings folder may not exist yet on a first run, so it is made before the file is
    // written.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    TIniFile ini(fileName);
    const QRect frame = frameGeometry();
    // Width and height are written too, although LoadWindowState takes over only the place and the
    // maximized state.
    WriteWindowPlacement(
        ini, WindowPlacement { isMaximized(), frame.x(), frame.y(), frame.width(), frame.height() });
}

void TEmbloF::SetStatusText(const QString& text)
{
    // A file's name shows its bytes that are not text as \xE9, as a file manager does.
    statusText->setText(readableFileName(text));
}

QString TEmbloF::StatusText() const
{
    return statusText->text();
}

bool TEmbloF::Modified() const
{
    return unit().Modified;
}

QString TEmbloF::DocumentFileName() const
{
    return unit().FileName;
}

// Changes name, mark and title together. An unsaved drawing without a file is titled "Untitled* -
// " followed by the caption.
void TEmbloF::setDocument(const QString& fileName, bool modified)
{
    UnitValues& u = unit();
    u.FileName = fileName;
    u.Modified = modified;
    // The designed caption while nothing is unsaved; the status bar names the opened file.
    if (!modified) {
        setWindowTitle(windowCaption());
        return;
    }
    // The mark is written out rather than left to Qt's "[*]" placeholder, so it reads the
    // same on every desktop. Qt still hides a "[*]" in a file's name; doubled, it shows.
    QString name
        = fileName.isEmpty() ? QStringLiteral("Untitled") : readableFileName(QFileInfo(fileName).fileName());
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    // Both values go in with one arg call, which replaces the markers in a single pass; with two
    // chained calls a "%2" in a file's name would be replaced by the caption.
    setWindowTitle(QStringLiteral("%1* - %2").arg(name, windowCaption()));
}

void TEmbloF::markIfChanged(const EditorPicture& before)
{
    // The pixels are compared only while nothing is marked. Drawing over a colour with the same
    // colour sets no mark, and the mark is never taken back here: an undo to the saved state still
    // counts as a change.
    if (!unit().Modified && !before.SamePixels(unit().Picture))
        setDocument(unit().FileName, true);
}

// True means the caller may replace the drawing. Cancelling either the question or the save dialog
// gives false, and a save that fails throws, so in all these cases the drawing stays.
bool TEmbloF::MayDiscardDrawing()
{
    if (!unit().Modified)
        return true;
    switch (dialogs().ask(this, ApplicationTitle(), QStringLiteral("Save changes to the icon?"),
        QuestionKind::SaveDiscardCancel)) {
    case Answer::Save:
        return saveIconAs();
    case Answer::Discard:
        return true;
    default:
        return false;
    }
}

void TEmbloF::closeEvent(QCloseEvent* event)
{
    // Starts as false, so an exception from the save below counts as a refusal.
    bool mayClose = false;
    try {
        mayClose = MayDiscardDrawing();
    } catch (const std::exception& error) {
        // A save that failed keeps the window open with the drawing.
        showException(error);
    }
    // The program ends with this window: an open library window asks about its own changes.
    if (mayClose && libraryWindow_ && libraryWindow_->isVisible())
        mayClose = libraryWindow_->close();
    if (!mayClose) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Closing the editor ends the program, also while the library window is open.
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TEmbloF::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the drop only if this event is accepted, so drags without local files end here.
    if (!droppedLocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TEmbloF::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedLocalFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // The window opens nothing itself; what happens to the files is up to the receiver of the
    // signal.
    emit FilesDropped(files);
}

// Both strokes get the same tool, since for true colour the alpha view repeats each stroke of the
// colour view. Checking the button here keeps it right when code, not a click, picks the tool.
void TEmbloF::setTool(const QString& tool, QToolButton* button)
{
    unit().Stroke.Tool = tool;
    unit().AlphaStroke.Tool = tool;
    button->setChecked(true);
}

void TEmbloF::setPenWidthCells(int cells, QToolButton* button)
{
    // Widths count picture pixels: 2 cells of 8 give a pen 16 view pixels wide.
    view().Pen.Width = cellSize() * cells;
    button->setChecked(true);
}

void TEmbloF::btnclearClick()
{
    if (MayDiscardDrawing())
        ClearDrawing();
}

void TEmbloF::btnpreviewClick()
{
    CreateIco();
}

void TEmbloF::pntlineClick()
{
    setTool(QStringLiteral("line"), pntline);
}

void TEmbloF::pntfreeClick()
{
    setTool(QStringLiteral("freehand"), pntfree);
}

void TEmbloF::pntellipseClick()
{
    setTool(QStringLiteral("ellipse"), pntellipse);
}

void TEmbloF::pntrectClick()
{
    setTool(QStringLiteral("rectangle"), pntrect);
}

void TEmbloF::pntroundrectClick()
{
    setTool(QStringLiteral("roundrect"), pntroundrect);
}

void TEmbloF::pntfloodClick()
{
    setTool(QStringLiteral("floodfill"), pntflood);
}

void TEmbloF::pntblockClick()
{
    setTool(QStringLiteral("block"), pntblock);
}

void TEmbloF::pnttextClick()
{
    setTool(QStringLiteral("text"), pnttext);
}

void TEmbloF::btnpen1Click()
{
    setPenWidthCells(1, btnpen1);
}

void TEmbloF::btnpen2Click()
{
    setPenWidthCells(2, btnpen2);
}

void TEmbloF::btnpen3Click()
{
    setPenWidthCells(3, btnpen3);
}

void TEmbloF::btnsolidClick()
{
    view().Brush.Style = TBrushStyle::Solid;
    btnsolid->setChecked(true);
}

void TEmbloF::btnbrushclearClick()
{
    view().Brush.Style = TBrushStyle::Clear;
    btnbrushclear->setChecked(true);
}

void TEmbloF::selpenChange()
{
    view().Pen.Color = selpen->SelectionColor();
}

void TEmbloF::selbrushChange()
{
    // Only the colour changes. The style stays as it is, so with a clear brush the new colour has
    // no effect until the solid one is chosen.
    view().Brush.Color = selbrush->SelectionColor();
}

// Any mouse button draws; the button and the shift state are not looked at.
void TEmbloF::picMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    UnitValues& u = unit();
    // A second button pressed during a drag belongs to the stroke under way: a new start
    // would leave the stroke's rubber band in the view.
    if (u.Stroke.Drawing)
        return;
    if (trueColor()) {
        matchAlphaInk();
        PressStroke(u.AlphaStroke, u.picAlpha, u.UndoAlpha, x, y);
    }
    PressStroke(u.Stroke, u.pic, EmbloU::UndoBitmap(), x, y);
    u.PictureAtPress.Assign(u.Picture);
}

void TEmbloF::picMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    UnitValues& u = unit();
    // Pointer moves without a pressed button reach this too and must draw nothing.
    if (!u.Stroke.Drawing)
        return;
    if (trueColor())
        FollowMoveInAlpha(u.AlphaStroke, u.picAlpha, u.Picture.Alpha(), x, y);
    MoveStroke(u.Stroke, u.pic, u.Picture.Colors(), x, y);
    pic->Invalidate();
    Editor->Invalidate();
}

void TEmbloF::picMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    UnitValues& u = unit();
    const bool stroke = u.Stroke.Drawing;
    if (trueColor()) {
        // A fill looks at colour and alpha together; the release then puts nothing more down.
        if (stroke && u.Stroke.Tool == ToolName::FloodFill) {
            FillTrueColorArea(u.pic, u.picAlpha, x, y);
            u.Stroke.Drawing = false;
            u.AlphaStroke.Drawing = false;
        }
        ReleaseStroke(u.AlphaStroke, u.picAlpha, u.Picture.Alpha(), u.TextCaption, x, y);
    }
    ReleaseStroke(u.Stroke, u.pic, u.Picture.Colors(), u.TextCaption, x, y);
    pic->Invalidate();
    Editor->Invalidate();
    if (stroke)
        markIfChanged(u.PictureAtPress);
    CreateIco();
    runCommandsAfterStroke();
}

void TEmbloF::moveupClick()
{
    movePicture(MoveDirection::Up);
}

void TEmbloF::movedownClick()
{
    movePicture(MoveDirection::Down);
}

void TEmbloF::moveleftClick()
{
    movePicture(MoveDirection::Left);
}

void TEmbloF::moverightClick()
{
    movePicture(MoveDirection::Right);
}

// Moves the picture itself, colours and alpha by the same step, and rebuilds the view from it.
// RebuildView also resets pen, brush and width, so a move puts these back to their defaults.
void TEmbloF::movePicture(MoveDirection direction)
{
    const EditorPicture before(unit().Picture);
    MovePicture(unit().Picture.Colors(), direction);
    if (trueColor())
        MovePicture(unit().Picture.Alpha(), direction);
    markIfChanged(before);
    RebuildView();
}

void TEmbloF::btnrotateClick()
{
    // Copied before either way of turning, since markIfChanged needs the old pixels.
    const EditorPicture before(unit().Picture);
    if (!unit().Picture.Standard()) {
        // Turned in the picture, not the view: a picture that is not square swaps its sides.
        unit().Picture.TurnQuarter();
        enlargeIntoView();
        pic->Invalidate();
        Editor->Invalidate();
        markIfChanged(before);
        showStatus();
        CreateIco();
        return;
    }
    // A standard picture is square, so its view can be turned in place and sampled back.
    // RebuildView is not called, so pen and brush stay as chosen.
    RotateView(unit().pic, -90);
    pic->Invalidate();
    // Comes before markIfChanged, which compares pictures and would otherwise see no change.
    TakePictureFromView();
    markIfChanged(before);
    CreateIco();
}

void TEmbloF::Undo1Click()
{
    UnitValues& u = unit();
    const EditorPicture before(u.Picture);
    // An undo copy of a view of another size belongs to a picture no longer held.
    const TBitmap& undo = EmbloU::UndoBitmap();
    // An empty copy has no size to compare and passes on to RestoreFromUndo.
    if (!undo.Empty() && (undo.Width() != u.pic.Width() || undo.Height() != u.pic.Height()))
        return;
    RestoreFromUndo(u.pic, undo, u.Picture.Colors());
    // The alpha copy was taken at the same press as the colours, so both must be restored
    // together.
    if (trueColor())
        RestoreFromUndo(u.picAlpha, u.UndoAlpha, u.Picture.Alpha());
    // Undoing counts as a change like any other: going back from a just saved drawing marks it as
    // unsaved.
    markIfChanged(before);
    pic->Invalidate();
    Editor->Invalidate();
}

void TEmbloF::Open1Click()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Open Icon");
    options.filter = QStringLiteral("Icons|*.ico|BMP and Icons|*.ico;*.bmp");
    options.defaultExt = QStringLiteral("ico");
    options.folderKind = QStringLiteral("Icons");
    options.mustExist = false;
    const std::optional<QString> fileName = dialogs().openFileName(this, options);
    if (fileName && OpenFile(*fileName))
        rememberFolderOf(options, *fileName);
}

bool TEmbloF::OpenFile(const QString& fileName)
{
    // Asked before the file is read: saving the drawing may write the very file chosen.
    if (!MayDiscardDrawing())
        return false;
    // Read before anything is cleared: a file that cannot be opened leaves the picture, the
    // view, the undo copy and the status bar as they were.
    TBitmap loaded;
    if (!readPictureFile(fileName, loaded))
        return false;
    // Brings back the 32 x 32 palette picture before the loaded colours go in, so no other size,
    // kind or alpha is left from the old drawing.
    ClearDrawing();
    SetStatusText(QFileInfo(fileName).fileName());
    unit().Picture.Colors().Assign(loaded);
    Editor->Invalidate();
    RebuildView();
    // Follows ClearDrawing, which empties the file name.
    setDocument(fileName, false);
    return true;
}

bool TEmbloF::readPictureFile(const QString& fileName, TBitmap& loaded)
{
    // False is returned only after the user has been told why, so callers need no message of their
    // own. EFOpenError is caught ahead of Exception because C++ takes the first handler that
    // matches.
    try {
        if (LoadEditorPicture(fileName, loaded, displayBitsPerPixel()))
            return true;
        reportUnopenedFile(fileName, SizeMustBe32Message());
    } catch (const EFOpenError&) {
        // The system's reason: a name over its length limit is no missing file.
        const QString reason = openFailureReason(fileName);
        reportUnopenedFile(fileName, reason.isEmpty() ? QStringLiteral("the file cannot be read") : reason);
    } catch (const Exception& error) {
        reportUnopenedFile(fileName, error.message());
    }
    return false;
}

void TEmbloF::reportUnopenedFile(const QString& fileName, const QString& reason)
{
    // Reasons are passed without a full stop, which is added at the end: "Cannot open file a.ico:
    // Size must be 32x32."
    QString text = QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(fileName));
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    dialogs().message(this, ApplicationTitle(), text + u'.', MessageKind::Warning);
}

// Takes over a picture that belongs to no file. False means the user kept the current drawing, and
// nothing has changed then.
bool TEmbloF::ReplacePicture(const TBitmap& picture)
{
    if (!MayDiscardDrawing())
        return false;
    forgetLibraryImage();
    // Size and kind are reset first, so the assigned colours do not meet the alpha of a
    // true-colour drawing.
    returnToStandardPicture();
    unit().Picture.Colors().Assign(picture);
    Editor->Invalidate();
    RebuildView();
    // Nothing is unsaved: the picture is still where it came from. It belongs to no file.
    setDocument(QString(), false);
    return true;
}

bool TEmbloF::LoadPicture(const TBitmap& picture)
{
    // The window comes to the front only when the picture was taken.
    if (!ReplacePicture(picture))
        return false;
    show();
    raise();
    activateWindow();
    return true;
}

void TEmbloF::SaveAs1Click()
{
    saveIconAs();
}

bool TEmbloF::saveIconAs()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Save Icon As");
    options.filter = QStringLiteral("Icons|*.ico");
    options.defaultExt = QStringLiteral("ico");
    options.folderKind = QStringLiteral("Icons");
    // One image is written: the question before replacing a file says which others go.
    options.replaceLoss = [this](const QString& target) {
        return IconReplacementLoss(target, WrittenIconOf(unit().Picture, HiresIcons()));
    };
    const std::optional<QString> fileName = dialogs().saveFileName(this, options);
    if (!fileName)
        return false;
    CreateIco(*fileName);
    setDocument(*fileName, false);
    rememberFolderOf(options, *fileName);
    return true;
}

void TEmbloF::SaveasBMP1Click()
{
    FileDialogOptions SaveDialog2;
    SaveDialog2.filter = QStringLiteral("BMP Files|*.bmp");
    SaveDialog2.defaultExt = QStringLiteral("bmp");
    SaveDialog2.title = QStringLiteral("Save Picture as BMP");
    SaveDialog2.folderKind = QStringLiteral("Bitmaps");
    // The picture itself is written, so it keeps its own pixel format.
    const std::optional<QString> fileName = dialogs().saveFileName(this, SaveDialog2);
    if (!fileName)
        return;
    // An export: the drawing keeps its file, its title and its mark.
    unit().Picture.Colors().SaveToFile(*fileName);
    rememberFolderOf(SaveDialog2, *fileName);
}

void TEmbloF::SaveasGIF1Click()
{
    FileDialogOptions gifsave;
    gifsave.filter = QStringLiteral("GIF Files|*.gif");
    gifsave.defaultExt = QStringLiteral("gif");
    gifsave.title = QStringLiteral("Save Picture as GIF");
    gifsave.folderKind = QStringLiteral("GIF images");
    const std::optional<QString> fileName = dialogs().saveFileName(this, gifsave);
    if (!fileName)
        return;
    // The name may change to .gif after the dialog asked about the chosen one.
    const QString target = GifFileName(*fileName);
    if (target != *fileName && QFileInfo::exists(target) && !dialogs().confirmReplace(this, target))
        return;
    UnitValues& u = unit();
    const TRect whole { 0, 0, u.ImageWidth, u.ImageHeight };
    TBitmap picture(u.ImageWidth, u.ImageHeight);
    picture.Canvas().CopyRect(whole, u.Picture.Colors().Canvas(), whole);
    SaveAsGif(picture, target, GifTransparent());
    rememberFolderOf(gifsave, target);
}

void TEmbloF::Text2Click()
{
    UnitValues& u = unit();
    const FontChoice offered = DialogFontOf(u.FontDialog1Font);
    const std::optional<FontChoice> chosen = dialogs().chooseFont(this, offered);
    if (!chosen)
        return;
    u.FontDialog1Font = FontFromDialog(*chosen, offered, u.FontDialog1Font);
    view().Font = u.FontDialog1Font;
}

void TEmbloF::TextCaption1Click()
{
    UnitValues& u = unit();
    // Cancelling gives back the text the box was given, so the caption stays.
    const QString caption = u.TextCaption;
    u.TextCaption
        = dialogs()
              .inputText(this, QStringLiteral("Bumper Text"), QStringLiteral("Enter Caption"), caption)
              .value_or(caption);
}

void TEmbloF::giftransClick()
{
    // The check mark is itself the setting: GifTransparent reads it at the next export.
    giftrans->setChecked(!giftrans->isChecked());
}

void TEmbloF::HiresIconModeClick()
{
    // Takes effect at the next save: checked writes 256 colours, unchecked 16.
    HiresIconMode->setChecked(!HiresIconMode->isChecked());
}

bool TEmbloF::GifTransparent() const
{
    return giftrans->isChecked();
}

bool TEmbloF::HiresIcons() const
{
    return HiresIconMode->isChecked();
}

void TEmbloF::Exit1Click()
{
    // Goes through closeEvent, so unsaved changes are asked about as with the title bar's button.
    close();
}

void TEmbloF::Library1Click()
{
    if (!libraryWindow_)
        return;
    libraryWindow_->show();
    libraryWindow_->raise();
    libraryWindow_->activateWindow();
}

void TEmbloF::Contents1Click()
{
    // Made at the first call and reused; as a child of this window it is deleted with it.
    if (!helpViewer_)
        helpViewer_ = new HelpViewer(this);
    helpViewer_->showTopic(EmbloU::HelpFileName(), QStringLiteral("Emblo"));
}

void TEmbloF::About1Click()
{
    const QStringList lines = {
        QStringLiteral("Emblo 5 by the Emblo developers"),
        QStringLiteral("Version " EMBLO_VERSION),
        QString(),
        QStringLiteral("WebSite:"),
        QStringLiteral("\u2014"),
        QString(),
        QStringLiteral("Email:"),
        QStringLiteral("\u2014"),
    };
    dialogs().message(this, ApplicationTitle(), lines.join(u'\n'), MessageKind::Plain);
}

namespace EmbloU {

    // The functions from here on give other code access to the unit's values without the window.
    // Those returning references point into the current UnitValues object and end with it.
    int ImageWidth()
    {
        return unit().ImageWidth;
    }
    int ImageHeight()
    {
        return unit().ImageHeight;
    }
    int ViewWidth()
    {
        return unit().ViewWidth;
    }
    int ViewHeight()
    {
        return unit().ViewHeight;
    }
    const QString& Tool()
    {
        return unit().Stroke.Tool;
    }
    bool Drawing()
    {
        return unit().Stroke.Drawing;
    }
    int StartX()
    {
        return unit().Stroke.StartX;
    }
    int StartY()
    {
        return unit().Stroke.StartY;
    }
    int LastX()
    {
        return unit().Stroke.LastX;
    }
    int LastY()
    {
        return unit().Stroke.LastY;
    }
    const QString& TextCaption()
    {
        return unit().TextCaption;
    }

    TBitmap& UndoBitmap()
    {
        UnitValues& u = unit();
        // FormDestroy frees the copy, so it is made again when needed and callers always get a
        // bitmap.
        if (!u.UndoBitmap)
            u.UndoBitmap = std::make_unique<TBitmap>();
        return *u.UndoBitmap;
    }

    EditorPicture& Picture()
    {
        return unit().Picture;
    }
    TBitmap& AlphaViewBitmap()
    {
        return unit().picAlpha;
    }
    TBitmap& EditorBitmap()
    {
        // Gives only the colours; whoever changes a true-colour picture through it has to change
        // the alpha to match.
        return unit().Picture.Colors();
    }
    TBitmap& PicBitmap()
    {
        return unit().pic;
    }
    TBitmap& PreviewBitmap()
    {
        return unit().preview;
    }
    TBitmap& MpicBitmap()
    {
        return unit().Mpic;
    }
    TFont& FontDialogFont()
    {
        return unit().FontDialog1Font;
    }

    // Has to be called before the window is made, since FormCreate reads the window's place from
    // this file and passes its name to the folder memory. An empty name returns to the usual file.
    void SetSettingsFileName(const QString& fileName)
    {
        settingsFileOverride = fileName;
    }

    QString SettingsFileName()
    {
        if (!settingsFileOverride.isEmpty())
            return settingsFileOverride;
        return SettingsFileFor(QCoreApplication::applicationFilePath(), UserConfigHome());
    }

    QString HelpFileName()
    {
        const QString programFolder = QCoreApplication::applicationDirPath();
        return HelpFileFor(programFolder, InstalledDataFolder(programFolder));
    }

} // namespace EmbloU

} // namespace emblo
