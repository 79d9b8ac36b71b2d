#pragma once

#include "libwindow/LibraryDocument.h"
#include "libwindow/OwnerDrawListBox.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace emblo {

class TAdvancedIcon;
class TBitmap;
class TIconImage;
class TIconLibrary;
struct FileDialogOptions;

// The library window: one icon library on the left, the images of the selected icon on
// the right, and the commands between them. Created hidden at start and shown by the
// editor's Tools, "&Library"; every show reloads the program's own icons. Closing it only
// hides it; it goes away with the program.
class TEmbloLibF : public QMainWindow {
    Q_OBJECT

public:
    explicit TEmbloLibF(QWidget* parent = nullptr);
    ~TEmbloLibF() override;

    // Where "Edit" sends the selected 32x32 image, drawn into a picture: the editor, as the
    // program's entry wires it. Without one, "Edit" does nothing.
    using PictureEditor = std::function<void(const TBitmap& picture)>;
    void SetPictureEditor(PictureEditor editor);

    // Where "Edit Image" sends the selected image of any size or depth, with where it came
    // from, so that the editor can store it back with StoreEditedImage.
    using ImageOrigin = LibraryImageOrigin;
    using ImageEditor = std::function<void(const TIconImage& image, const ImageOrigin& origin)>;
    void SetImageEditor(ImageEditor editor);
    // Replaces the image the origin names by the edited one, in its place among the selected
    // icon's images, and marks the library changed. When that icon is no longer selected or
    // its images changed in between, says so and stores nothing: false. A stored image
    // becomes the origin's, so it can be stored again.
    bool StoreEditedImage(std::unique_ptr<TIconImage> image, ImageOrigin& origin);

    // The list operations.
    void ShowLibrary();
    void ShowIconImages();
    void SelectLibraryIcon();
    void StoreCurrentIcon();

    // Measuring and drawing of the two lists.
    void LIBListBoxMeasureItem(TOwnerDrawListBox* list, int index, int& height);
    void ICOListBoxMeasureItem(TOwnerDrawListBox* list, int index, int& height);
    void LIBListBoxDrawItem(
        TOwnerDrawListBox* list, int index, TCanvas& canvas, const TRect& rect, TOwnerDrawState state);
    void ICOListBoxDrawItem(
        TOwnerDrawListBox* list, int index, TCanvas& canvas, const TRect& rect, TOwnerDrawState state);
    // The same at the screen's device pixel ratio, where it is more than one.
    void LIBListBoxDrawItemScaled(
        TOwnerDrawListBox* list, int index, TScaledItem& item, const TRect& rect, TOwnerDrawState state);
    void ICOListBoxDrawItemScaled(
        TOwnerDrawListBox* list, int index, TScaledItem& item, const TRect& rect, TOwnerDrawState state);
    void LIBListBoxClick();
    // The whole text of an item whose row cuts it short, for its tooltip; empty otherwise.
    QString ItemToolTip(const TOwnerDrawListBox* list, int index) const;

    // Commands of the buttons and menus.
    void LoadICOClick();
    void ButtonSaveIconClick();
    void LoadLIBClick();
    void SaveLIBClick();
    void ButtonClearLibraryClick();
    void Button1Click();
    void ButtonDeleteLIBIconClick();
    void Rename1Click();
    void ButtonSizeSortClick();
    void ButtonColorSortClick();
    void ButtonDeleteIconImageClick();
    void btncopyIcoImageClick();
    void btnAddIcoImageClick();
    void ButtonEditIconImageClick();
    void ButtonEditImageClick();
    void btnsavebmpClick();
    void SaveImageasGIF1Click();
    void giftransClick();
    // Beyond the designed commands: PNG pictures in and out of the selected icon.
    void ButtonAddPngClick();
    void ButtonSavePngClick();
    // Asks the program to end, as the editor's Exit does (QuitRequested).
    void Quit1Click();

    // Shows the window with the icons of a module or .icl file, as "&Load" does once a file
    // is chosen; a file without icons is reported and the shown library stays. False then,
    // or when the user kept unsaved changes.
    bool OpenLibrary(const QString& fileName);

    // The window's own "&Transparent GIF" option.
    bool GifTransparent() const;

    // What the window holds: the library, the working copy of the selected icon and the
    // image kept by Copy (nullptr before the first Copy).
    TIconLibrary& Library() { return Document().Library(); }
    TAdvancedIcon& Current() { return Document().Current(); }
    const TIconImage* Copied() const { return Document().Copied(); }
    bool HasCopiedImage() const { return Document().HasCopiedImage(); }
    // All of it, which the commands below work on.
    LibraryDocument& Document() { return *document_; }
    const LibraryDocument& Document() const { return *document_; }

    // Icons were added, deleted, renamed or had their images changed since the library was
    // last loaded or saved (the title shows a mark).
    bool LibraryChanged() const { return Document().Changed(); }
    // Asks "Save changes to the library?" when the library holds unsaved changes. True when
    // it may go: nothing unsaved, saved now, or discarded; false for Cancel.
    bool MayDiscardLibrary();

    TOwnerDrawListBox* LibraryList() const { return LIBListBox; }
    TOwnerDrawListBox* ImageList() const { return ICOListBox; }
    QString LibraryLabelText() const;
    QString CountLabelText() const;

signals:
    // Files dropped on the window from the desktop, to be opened as from the command line.
    void FilesDropped(const QStringList& fileNames);
    // The user asked the program to end from this window (Ctrl+Q); the program's entry
    // closes the editor, which asks about unsaved changes of both windows.
    void QuitRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();

    void buildWindow();
    QWidget* buildButtonPanel(QWidget* parent);
    QGroupBox* buildIconsGroup(QWidget* parent);
    QGroupBox* buildImagesGroup(QWidget* parent);
    QGroupBox* buildLibraryGroup(QWidget* parent);
    QWidget* buildImagePanel(QWidget* parent);
    void buildMenu();
    void buildPopupMenu();
    QPushButton* button(
        QWidget* parent, const char* name, const QString& caption, void (TEmbloLibF::*handler)());

    // An icon counts as selected when the left list's selection lies inside the library; an
    // image when the right list has a selection and the working copy has images.
    bool iconSelected() const;
    bool imageSelected() const;
    TIconImage* selectedImage() const;
    void reportUnreadLibrary(const QString& fileName, const QString& reason = QString());
    bool saveLibrary();
    bool loadLibrary(const QString& fileName);
    void setLibraryChanged(bool changed);
    // The title's mark of unsaved changes.
    void showLibraryChanged(bool changed);
    // Shows the working copy's images after a command changed them, and the selected
    // icon's row when the working copy went back into it.
    void showChangedImages();
    // True when image commands may change the working copy: it holds the selected icon's
    // images. Otherwise tells the user why nothing was changed and gives false.
    bool mayChangeImages();

    // Controls, named as designed.
    QLabel* LIBNameLabel = nullptr;
    TOwnerDrawListBox* LIBListBox = nullptr;
    QWidget* Panel = nullptr;
    QWidget* PanelIcon = nullptr;
    QLabel* ICOCountLabel = nullptr;
    TOwnerDrawListBox* ICOListBox = nullptr;
    QMenu* libpop = nullptr;
    QAction* giftrans = nullptr;

    std::unique_ptr<LibraryDocument> document_;
    PictureEditor editPicture_;
    ImageEditor editImage_;
};

namespace EmbloLibU {
    // The file dialogs of the library window, with their filters and default extensions.
    // ICOOpenDialog's multiple selection is chosen by the command that runs it.
    FileDialogOptions ICOOpenDialog();
    FileDialogOptions LIBOpenDialog();
    FileDialogOptions ICOSaveDialog();
    FileDialogOptions LIBSaveDialog();
    FileDialogOptions SaveDialog1();
    FileDialogOptions gifsave();
    FileDialogOptions PNGOpenDialog();
    FileDialogOptions PNGSaveDialog();
} // namespace EmbloLibU

} // namespace emblo
