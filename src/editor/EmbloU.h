#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QStatusBar;
class QToolButton;

namespace emblo {

class ClientArea;
class EditorPicture;
class HelpViewer;
enum class Glyph;
enum class MoveDirection;
class TBitmap;
class TColorPickerButton;
class TImage;
struct TFont;

// The editor window: one picture, 32x32 as the window's own commands make it or of any
// size and kind through the image commands, drawn in a view magnified by 256 div its
// larger side (eight times for 32x32). The document and the drawing settings are the
// editor unit's values (namespace EmbloU below), not fields of this class; the window
// holds its controls and runs the commands.
// Those values exist once, so a second editor window while one exists is a fault that
// stops the program.
class TEmbloF : public QMainWindow {
    Q_OBJECT

public:
    explicit TEmbloF(QWidget* parent = nullptr);
    ~TEmbloF() override;

    // The library window that Tools, "&Library" shows; the program's entry hands it over.
    void SetLibraryWindow(QWidget* window);

    // The document's two resets.
    void RebuildView();
    void ClearDrawing();
    // Re-takes the picture from the view (the 8:1 reduction) and repaints it.
    void TakePictureFromView();
    // Composes the icon from the picture; with a file name also writes it as an .ico file.
    void CreateIco(const QString& fileName = QString());

    // The window position in the settings file.
    void LoadWindowState();
    void SaveWindowState();

    void SetStatusText(const QString& text);
    QString StatusText() const;

    // Opens an .ico or .bmp file into the editor, as File, "&Open..." does once a file is
    // chosen: asks about unsaved changes first, then reads the file. A file that cannot be
    // opened is reported and leaves the drawing as it was; false then, or when the user kept
    // unsaved changes.
    bool OpenFile(const QString& fileName);
    // Replaces the picture by a 32x32 bitmap from elsewhere (the library window) after
    // asking about unsaved changes; false when the user kept them. The picture is still
    // where it came from, so the drawing is unchanged and belongs to no file.
    bool ReplacePicture(const TBitmap& picture);
    // ReplacePicture, then the window comes to the front with the picture: what the
    // library window's "Edit" asks for.
    bool LoadPicture(const TBitmap& picture);

    // Beyond the 32x32 picture: pictures of any size and kind. Each asks about unsaved
    // changes first and gives false when the user kept them or nothing was opened.
    // Opens a picture of an .ico, .cur, .png or .bmp file; an icon of several images asks
    // which one.
    bool OpenImageFile(const QString& fileName);
    // Opens a picture from the library window and comes to the front with it; Store in
    // Library then hands the edited picture to `store`, which says whether it was stored.
    using LibraryStore = std::function<bool(const EditorPicture& picture)>;
    bool LoadLibraryImage(const EditorPicture& picture, LibraryStore store);
    bool CanStoreInLibrary() const;

    // The drawing's pixels were changed since it was last opened or saved (the title then
    // reads "NAME* - Brolm Emblo 5"), and the file it was last opened from or saved to,
    // empty for none.
    bool Modified() const;
    QString DocumentFileName() const;
    // Asks "Save changes to the icon?" when the drawing holds unsaved changes. True when the
    // drawing may go: nothing unsaved, saved now, or discarded; false for Cancel.
    bool MayDiscardDrawing();

    // Handlers, named after their control and event.
    void btnclearClick();
    void btnpreviewClick();
    void pntlineClick();
    void pntfreeClick();
    void pntellipseClick();
    void pntrectClick();
    void pntroundrectClick();
    void pntfloodClick();
    void pntblockClick();
    void pnttextClick();
    void btnpen1Click();
    void btnpen2Click();
    void btnpen3Click();
    void btnsolidClick();
    void btnbrushclearClick();
    void selpenChange();
    void selbrushChange();

    // Pointer handling of the view: the drawing tools.
    void picMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void picMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void picMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // Whole-picture commands.
    void moveupClick();
    void movedownClick();
    void moveleftClick();
    void moverightClick();
    void btnrotateClick();
    void Undo1Click();

    // Menu commands.
    void Open1Click();
    void SaveAs1Click();
    void SaveasBMP1Click();
    void SaveasGIF1Click();
    void Text2Click();
    void TextCaption1Click();
    void giftransClick();
    void HiresIconModeClick();
    void NewImage1Click();
    void OpenImage1Click();
    void SaveImageAs1Click();
    void StoreInLibrary1Click();
    void Exit1Click();
    void Library1Click();
    void Contents1Click();
    void About1Click();

    // Menu items that keep a tick.
    bool GifTransparent() const;
    bool HiresIcons() const;

signals:
    // Files dropped on the window from the desktop, to be opened as from the command line.
    void FilesDropped(const QStringList& fileNames);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    // Gives the client area the size that makes the window's outer size the one the
    // settings file holds, once the frame around the window is known.
    void applySavedOuterSize();

    // Every command of the window's buttons, keys and menus runs through here. While a
    // stroke is under way it waits for the release: in the middle of a drag it would change
    // the tool, pen or brush that the rubber band is taken away with, or the view it lies
    // on, and leave the band in the picture.
    void runCommand(std::function<void()> command);
    std::function<void()> command(void (TEmbloF::*handler)());
    void runCommandsAfterStroke();

    void buildWindow();
    void buildToolbar(QWidget* panel);
    void buildDrawingArea(QWidget* panel);
    void buildMenu();
    void buildShortcuts();
    void setTool(const QString& tool, QToolButton* button);
    void setPenWidthCells(int cells, QToolButton* button);
    void movePicture(MoveDirection direction);
    bool saveIconAs();
    void setDocument(const QString& fileName, bool modified);
    // Sets the mark when the picture differs from the one given.
    void markIfChanged(const EditorPicture& before);
    // The view placed and sized for the picture, the picture (and its alpha) enlarged into it.
    void enlargeIntoView();
    // Controls that depend on the picture's kind: the transparent colour, the checkerboard.
    void applyPictureKind();
    // The alpha view's pen, brush and font follow the view's, in the alpha of their colours.
    void matchAlphaInk();
    // Preview, mask and window icon of a picture of another size or kind; with a file name
    // also writes it as a one-image icon.
    void showPictureIcon(const QString& fileName);
    void showStatus();
    void showNewPicture(const EditorPicture& picture, const QString& fileName);
    // A picture of another size or kind gives way to the white 32x32 palette picture, as
    // the window's own commands (Clear Drawing, Copy to Editor) start from.
    void returnToStandardPicture();
    void forgetLibraryImage();
    // The view pixel under a pointer position on the view control.
    QPoint pointerToView(QPointF pointer) const;
    void updateStoreCommand();
    // Reads the file's picture; a file that cannot be opened is reported, and false.
    bool readPictureFile(const QString& fileName, TBitmap& loaded);
    void reportUnopenedFile(const QString& fileName, const QString& reason);

    QToolButton* speedButton(
        QWidget* parent, const char* name, int left, int top, const QString& hint, Glyph glyph);

    // Controls, named as designed, in the client area below the menu bar.
    ClientArea* clientArea = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QToolButton* btnclear = nullptr;
    QToolButton* btnpreview = nullptr;
    TColorPickerButton* selpen = nullptr;
    TColorPickerButton* selbrush = nullptr;
    QToolButton* btnpen1 = nullptr;
    QToolButton* btnpen2 = nullptr;
    QToolButton* btnpen3 = nullptr;
    QToolButton* btnsolid = nullptr;
    QToolButton* btnbrushclear = nullptr;
    QToolButton* btnUndo = nullptr;
    QFrame* Bevel1 = nullptr;
    TImage* pic = nullptr;
    QToolButton* pntline = nullptr;
    QToolButton* pntfree = nullptr;
    QToolButton* pntellipse = nullptr;
    QToolButton* pntrect = nullptr;
    QToolButton* pntroundrect = nullptr;
    QToolButton* pntflood = nullptr;
    QToolButton* pntblock = nullptr;
    QToolButton* pnttext = nullptr;
    TImage* Editor = nullptr;
    TImage* preview = nullptr;
    TImage* Mpic = nullptr;
    QToolButton* moveup = nullptr;
    QToolButton* moveleft = nullptr;
    QToolButton* moveright = nullptr;
    QToolButton* movedown = nullptr;
    QToolButton* btnrotate = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* statusText = nullptr;
    QButtonGroup* toolGroup = nullptr;
    QButtonGroup* penGroup = nullptr;
    QButtonGroup* brushGroup = nullptr;

    QAction* giftrans = nullptr;
    QAction* HiresIconMode = nullptr;
    QAction* StoreInLibrary1 = nullptr;

    // The outer size from the settings file, until the window's frame is known: before,
    // the window's size stands in for its outer size.
    std::optional<QSize> savedOuterSize_;

    QPointer<QWidget> libraryWindow_;
    HelpViewer* helpViewer_ = nullptr;
};

// The application-wide editor window; nullptr while none exists.
TEmbloF* EmbloF();

// The editor unit's values. They are created with the window and live until it is destroyed.
namespace EmbloU {
    int ImageWidth();
    int ImageHeight();
    int ViewWidth();
    int ViewHeight();
    const QString& Tool();
    bool Drawing();
    int StartX();
    int StartY();
    int LastX();
    int LastY();
    const QString& TextCaption();
    TBitmap& UndoBitmap();

    // The document: the picture's colours, the view (256x256 for 32x32), the composed icon
    // (the preview) and its mask.
    TBitmap& EditorBitmap();
    // The picture with its size, kind and alpha (EditorBitmap is its colours), and the
    // view's alpha in grey levels while the picture is true colour.
    EditorPicture& Picture();
    TBitmap& AlphaViewBitmap();
    TBitmap& PicBitmap();
    TBitmap& PreviewBitmap();
    TBitmap& MpicBitmap();

    // The font that the font dialog offers ("arial", 144 points at start).
    TFont& FontDialogFont();

    // The settings file. Empty (the default) means the file beside the program, or in the
    // user's configuration folder when the program's folder is a system one or cannot be
    // written.
    void SetSettingsFileName(const QString& fileName);
    QString SettingsFileName();

    // The help file: "Emblo.hlp" in the program's folder, else in the installed data folder.
    QString HelpFileName();
} // namespace EmbloU

} // namespace emblo
