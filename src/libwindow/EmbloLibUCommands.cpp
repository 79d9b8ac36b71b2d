// The commands of the library window's buttons and menus.
#include "libwindow/EmbloLibU.h"

#include "icons/AdvancedIcon.h"
#include "icons/IconFromPictures.h"
#include "library/IconLibrary.h"
#include "libwindow/ImagePictures.h"
#include "platform/PngPicture.h"
#include "platform/Streams.h"
#include "platform/widgets/ApplicationTitle.h"
#include "platform/widgets/DialogService.h"
#include "shared/Bitmap.h"
#include "shared/GifExport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace emblo {

namespace EmbloLibU {

    // Each dialog names its action; dialogs for the same kind of file share a folder.
    FileDialogOptions ICOOpenDialog()
    {
        // Designated initializers have to follow the order in which FileDialogOptions declares its
        // members, and a member left out keeps its default. The open dialogs turn promptOverwrite
        // off because the chosen file is only read.
        return { .title = QStringLiteral("Load Icon"),
            .filter = QStringLiteral("Icons (*.ico)|*.ico"),
            .defaultExt = QStringLiteral("ico"),
            .promptOverwrite = false,
            .folderKind = QStringLiteral("Icons") };
    }

    FileDialogOptions LIBOpenDialog()
    {
        // No defaultExt here, since the filter accepts three extensions and none of them is the
        // obvious one to add. This is also the one dialog that names a starting folder, the
        // program's own.
        return { .title = QStringLiteral("Load Library"),
            .filter = QStringLiteral("Libraries (*.exe; *.dll;*.icl)|*.exe;*.dll;*.icl"),
            .initialDir = QCoreApplication::applicationDirPath(),
            .promptOverwrite = false,
            .folderKind = QStringLiteral("Libraries") };
    }

    FileDialogOptions ICOSaveDialog()
    {
        return { .title = QStringLiteral("Save Icon As"),
            .filter = QStringLiteral("Icons (*.ico)|*.ico"),
            .defaultExt = QStringLiteral("ico"),
            .folderKind = QStringLiteral("Icons") };
    }

    FileDialogOptions LIBSaveDialog()
    {
        return { .title = QStringLiteral("Save Library As"),
            .filter = QStringLiteral("Iconlibraries (*.icl)|*.icl"),
            .defaultExt = QStringLiteral("icl"),
            .folderKind = QStringLiteral("Libraries") };
    }

    FileDialogOptions SaveDialog1()
    {
        return { .title = QStringLiteral("Save Image as BMP"),
            .filter = QStringLiteral("BMP Files|*.bmp"),
            .defaultExt = QStringLiteral("bmp"),
            .folderKind = QStringLiteral("Bitmaps") };
    }

    FileDialogOptions gifsave()
    {
        return { .title = QStringLiteral("Save Image as GIF"),
            .filter = QStringLiteral("GIF Files|*.gif"),
            .defaultExt = QStringLiteral("gif"),
            .folderKind = QStringLiteral("GIF images") };
    }

    FileDialogOptions PNGOpenDialog()
    {
        return { .title = QStringLiteral("Add PNG"),
            .filter = QStringLiteral("PNG Pictures (*.png)|*.png"),
            .defaultExt = QStringLiteral("png"),
            .promptOverwrite = false,
            .folderKind = QStringLiteral("PNG pictures") };
    }

    FileDialogOptions PNGSaveDialog()
    {
        return { .title = QStringLiteral("Save Image as PNG"),
            .filter = QStringLiteral("PNG Pictures (*.png)|*.png"),
            .defaultExt = QStringLiteral("png"),
            .folderKind = QStringLiteral("PNG pictures") };
    }

} // namespace EmbloLibU

void TEmbloLibF::LoadICOClick()
{
    const std::optional<QString> fileName = dialogs().openFileName(this, EmbloLibU::ICOOpenDialog());
    if (!fileName)
        return;
    // Read into a fresh icon: a file that fails part-way leaves the shown icon whole,
    // so a later save cannot write a partly read icon in its place.
    auto loaded = std::make_unique<TAdvancedIcon>();
    // False means the file was read but gave no proper icon. That icon is still shown below; the
    // result only decides whether the folder is remembered.
    const bool read = loaded->LoadFromFile(*fileName);
    // Asked only after the load, so a file that throws never costs the user a question. On Cancel
    // the loaded icon is simply destroyed with its unique_ptr.
    if (!MayDiscardLibrary())
        return;
    document_->TakeIcon(std::move(loaded));
    ShowLibrary();
    // ShowLibrary refills the image list only when the library has an icon to select. This call
    // covers an empty library, where the images shown are those of the icon just taken.
    ShowIconImages();
    if (read)
        rememberFolderOf(EmbloLibU::ICOOpenDialog(), *fileName);
}

void TEmbloLibF::ButtonSaveIconClick()
{
    if (Current().Images().Count() == 0)
        return;
    const FileDialogOptions options = EmbloLibU::ICOSaveDialog();
    if (const std::optional<QString> fileName = dialogs().saveFileName(this, options)) {
        // Writes the working copy of the one icon, not the library, so the library's mark of
        // unsaved changes stays as it is. If the write throws, the folder is not remembered.
        Current().SaveToFile(*fileName);
        rememberFolderOf(options, *fileName);
    }
}

void TEmbloLibF::LoadLIBClick()
{
    const FileDialogOptions options = EmbloLibU::LIBOpenDialog();
    const std::optional<QString> fileName = dialogs().openFileName(this, options);
    // The order matters: closing the file dialog without a choice ends the command before any
    // question about unsaved changes.
    if (!fileName || !MayDiscardLibrary())
        return;
    if (loadLibrary(*fileName))
        rememberFolderOf(options, *fileName);
}

bool TEmbloLibF::OpenLibrary(const QString& fileName)
{
    // Showing from hidden puts the program's own icons in; the file's replace them after.
    if (!isVisible())
        show();
    raise();
    activateWindow();
    // When show() ran above, FormShow has already reloaded the own icons and cleared the changed
    // mark, so normally no question appears. For a window that was already visible, the user is
    // asked first, and the file is not touched if the answer keeps the library.
    return MayDiscardLibrary() && loadLibrary(fileName);
}

bool TEmbloLibF::loadLibrary(const QString& fileName)
{
    // A file the library does not take leaves everything as it was: the label keeps naming
    // the file whose icons are shown, and the user learns why nothing changed.
    TIconLibrary& library = Library();
    // A copy, not a reference: TryLoad may change the library's FileName, and the old value is
    // needed for the comparison afterwards.
    const QString shownFile = library.FileName;
    // Kept for its address alone. The load may destroy this icon, so the pointer must be compared
    // and never dereferenced after TryLoad.
    const TAdvancedIcon* shownFirst = library.Icons.IsEmpty() ? nullptr : library.Icons.Icon(0);
    const TIconLibrary::LoadOutcome outcome = library.TryLoad(fileName);
    // Loading the file that is already shown leaves the name equal, so the first icon's address is
    // compared as well to notice the new set of icons.
    const bool replaced
        = library.FileName != shownFile || (!library.Icons.IsEmpty() && library.Icons.Icon(0) != shownFirst);
    // A refused file leaves the old icons in place, and with them any unsaved changes, so the mark
    // may be cleared only after a real replacement.
    if (replaced)
        setLibraryChanged(false);
    ShowLibrary();
    // A library that was replaced but came out empty counts as a failure too: the user gets the
    // message, and the caller does not remember the folder.
    if (!replaced || library.Icons.IsEmpty()) {
        reportUnreadLibrary(fileName, outcome.loaded ? QString() : outcome.reason);
        return false;
    }
    return true;
}

void TEmbloLibF::reportUnreadLibrary(const QString& fileName, const QString& reason)
{
    QString text
        = QStringLiteral("No icons could be read from the file %1.").arg(QDir::toNativeSeparators(fileName));
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    dialogs().message(this, ApplicationTitle(), text, MessageKind::Warning);
}

void TEmbloLibF::SaveLIBClick()
{
    saveLibrary();
}

bool TEmbloLibF::saveLibrary()
{
    // False stands for both an empty library and a cancelled dialog; true means the file was
    // written. MayDiscardLibrary passes this result on as its own answer.
    if (Library().Icons.IsEmpty())
        return false;
    const FileDialogOptions options = EmbloLibU::LIBSaveDialog();
    const std::optional<QString> fileName = dialogs().saveFileName(this, options);
    if (!fileName)
        return false;
    Library().SaveToFile(*fileName);
    // Must stay after SaveToFile. If the write throws, the mark survives and the exception reaches
    // the caller; closeEvent, for one, then keeps the window open.
    setLibraryChanged(false);
    rememberFolderOf(options, *fileName);
    return true;
}

bool TEmbloLibF::MayDiscardLibrary()
{
    // An empty library has nothing left to lose, and cannot be saved anyway.
    if (!LibraryChanged() || Library().Icons.IsEmpty())
        return true;
    switch (dialogs().ask(this, ApplicationTitle(), QStringLiteral("Save changes to the library?"),
        QuestionKind::SaveDiscardCancel)) {
    case Answer::Save:
        // Choosing Save and then cancelling the file dialog gives false, so the library is kept
        // just as with Cancel.
        return saveLibrary();
    case Answer::Discard:
        return true;
    default:
        return false;
    }
}

void TEmbloLibF::showChangedImages()
{
    // This refills the list and selects its first image. A caller that wants another row selected
    // has to set it afterwards, as StoreEditedImage does.
    ShowIconImages();
    // The icon's row shows its first image, which may have gone or moved.
    if (!document_->SelectionFailed())
        LIBListBox->RefreshItem(LIBListBox->ItemIndex());
}

bool TEmbloLibF::mayChangeImages()
{
    // Commands that change images call this before they do anything else with the working copy,
    // because after a failed read that copy no longer holds the icon's pictures. It may show a
    // message, so call it once per command.
    if (document_->MayChangeImages(LIBListBox->ItemIndex()))
        return true;
    dialogs().message(this, ApplicationTitle(),
        QStringLiteral("The images of the icon \"%1\" were not changed: its pictures can no longer be read "
                       "from the file %2.")
            .arg(Library().Icons.Name(LIBListBox->ItemIndex()), QDir::toNativeSeparators(Library().FileName)),
        MessageKind::Warning);
    return false;
}

void TEmbloLibF::ButtonClearLibraryClick()
{
    if (!MayDiscardLibrary())
        return;
    document_->Clear();
    ShowLibrary();
    // With no icons left, ShowLibrary selects nothing and does not touch the image list, which
    // would otherwise keep its old rows and count.
    ShowIconImages();
}

void TEmbloLibF::Button1Click()
{
    FileDialogOptions options = EmbloLibU::ICOOpenDialog();
    // Only the title differs from the Load Icon dialog. The folder kind stays the same, so both
    // commands start in the same folder.
    options.title = QStringLiteral("Add Icons to Library");
    const std::optional<QStringList> fileNames = dialogs().openFileNames(this, options);
    if (!fileNames || fileNames->isEmpty())
        return;
    QString firstRead;
    for (const QString& fileName : *fileNames) {
        auto icon = std::make_unique<TAdvancedIcon>();
        // A file that is not an icon still adds an icon, without images; one that cannot
        // be opened ends the loop, keeping the icons added before it.
        if (icon->LoadFromFile(fileName) && firstRead.isEmpty())
            firstRead = fileName;
        // completeBaseName cuts only the last extension: "arrow.left.ico" becomes an icon named
        // "arrow.left".
        document_->AddIcon(QFileInfo(fileName).completeBaseName(), std::move(icon));
    }
    ShowLibrary();
    // Files that gave no proper icon are passed over here, so the folder remembered is that of the
    // first file that did.
    if (!firstRead.isEmpty())
        rememberFolderOf(options, firstRead);
}

void TEmbloLibF::ButtonDeleteLIBIconClick()
{
    // ShowLibrary rebuilds the whole list and selects the first icon, so it runs only when
    // something was deleted; otherwise the user's selection stays.
    if (document_->DeleteIcon(LIBListBox->ItemIndex()))
        ShowLibrary();
}

void TEmbloLibF::Rename1Click()
{
    if (!iconSelected())
        return;
    const int index = LIBListBox->ItemIndex();
    const QString preset = Library().Icons.Name(index);
    // Cancel yields no value, and value_or then supplies the old name, so the call below gives the
    // icon the name it already has.
    const QString name
        = dialogs()
              .inputText(this, QStringLiteral("Icon Rename"), QStringLiteral("Rename to:"), preset)
              .value_or(preset);
    document_->RenameIcon(index, name);
    ShowLibrary();
}

void TEmbloLibF::ButtonSizeSortClick()
{
    if (!mayChangeImages())
        return;
    document_->SortBySize(LIBListBox->ItemIndex());
    showChangedImages();
}

void TEmbloLibF::ButtonColorSortClick()
{
    if (!mayChangeImages())
        return;
    document_->SortByColors(LIBListBox->ItemIndex());
    showChangedImages();
}

void TEmbloLibF::ButtonDeleteIconImageClick()
{
    // There is no message when nothing can be deleted: a false result just leaves both lists as
    // they are.
    if (document_->DeleteImage(LIBListBox->ItemIndex(), ICOListBox->ItemIndex()))
        showChangedImages();
}

void TEmbloLibF::btncopyIcoImageClick()
{
    document_->CopyImage(ICOListBox->ItemIndex());
}

void TEmbloLibF::btnAddIcoImageClick()
{
    // mayChangeImages comes last because it can show a warning; with nothing copied the command
    // ends silently before reaching it.
    if (!HasCopiedImage() || Copied() == nullptr || !mayChangeImages())
        return;
    document_->AddCopiedImage(LIBListBox->ItemIndex());
    showChangedImages();
}

void TEmbloLibF::ButtonEditIconImageClick()
{
    const TIconImage* image = selectedImage();
    if (image == nullptr)
        return;
    // Checked before the editor is looked for, so an image of another size gets its message even
    // when no editor is set.
    if (ImageDisplaySize(*image) != QSize(32, 32)) {
        dialogs().message(nullptr, ApplicationTitle(), QStringLiteral("Only 32x32 Icons can be edited"),
            MessageKind::Plain);
        return;
    }
    if (!editPicture_)
        return;
    // The editor receives a drawn picture without an origin, so unlike ButtonEditImageClick
    // nothing here lets it store the result back. The bitmap is a local passed by reference: an
    // editor that needs it after the call returns must copy it.
    TBitmap picture(32, 32);
    image->Draw(picture.Canvas(), 0, 0);
    editPicture_(picture);
}

void TEmbloLibF::btnsavebmpClick()
{
    const TIconImage* image = selectedImage();
    if (image == nullptr)
        return;
    const FileDialogOptions options = EmbloLibU::SaveDialog1();
    const std::optional<QString> fileName = dialogs().saveFileName(this, options);
    if (!fileName)
        return;
    ImageOnWhite(*image).SaveToFile(*fileName);
    rememberFolderOf(options, *fileName);
}

void TEmbloLibF::SaveImageasGIF1Click()
{
    const TIconImage* image = selectedImage();
    if (image == nullptr)
        return;
    const FileDialogOptions options = EmbloLibU::gifsave();
    const std::optional<QString> fileName = dialogs().saveFileName(this, options);
    if (!fileName)
        return;
    // The name may change to .gif after the dialog asked about the chosen one.
    const QString target = GifFileName(*fileName);
    // The dialog's own overwrite question covered only the name the user chose. A second one is
    // needed when the target differs and already exists; declining it writes nothing.
    if (target != *fileName && QFileInfo::exists(target) && !dialogs().confirmReplace(this, target))
        return;
    SaveAsGif(ImageOnWhite(*image), target, GifTransparent());
    rememberFolderOf(options, target);
}

void TEmbloLibF::ButtonAddPngClick()
{
    // Checked before the dialog opens, so the user does not pick a file that could not be added
    // anyway.
    if (!mayChangeImages())
        return;
    const FileDialogOptions options = EmbloLibU::PNGOpenDialog();
    const std::optional<QString> fileName = dialogs().openFileName(this, options);
    if (!fileName)
        return;
    // A 256-pixel picture is stored as PNG, a smaller one as a 32-bit bitmap with its mask.
    document_->AddImage(LIBListBox->ItemIndex(), MakeIconImage(LoadIconPicture(*fileName), 32));
    // Loading and converting the picture happen while AddImage's arguments are evaluated, so a
    // file that fails there throws before the icon is changed, and neither this refresh nor the
    // folder update runs.
    showChangedImages();
    rememberFolderOf(options, *fileName);
}

void TEmbloLibF::ButtonSavePngClick()
{
    const TIconImage* image = selectedImage();
    if (image == nullptr)
        return;
    const FileDialogOptions options = EmbloLibU::PNGSaveDialog();
    const std::optional<QString> fileName = dialogs().saveFileName(this, options);
    if (!fileName)
        return;
    // A null handle means there are no pixels to encode. Throwing here, before any output, leaves
    // an existing file of the chosen name untouched.
    const IconHandle& picture = image->GetHandle();
    if (picture.isNull())
        throw Exception(
            QStringLiteral("The selected image cannot be decoded, so %1 was not written.").arg(*fileName));
    // The PNG is encoded completely in memory first, so an error while encoding comes before the
    // target file is involved.
    SaveBytesAtomically(*fileName, PngBytes(picture.toImage()));
    rememberFolderOf(options, *fileName);
}

void TEmbloLibF::giftransClick()
{
    giftrans->setChecked(!giftrans->isChecked());
}

bool TEmbloLibF::GifTransparent() const
{
    // The menu item's check mark is the option's only storage; SaveImageasGIF1Click reads it
    // afresh at each save.
    return giftrans->isChecked();
}

void TEmbloLibF::Quit1Click()
{
    emit QuitRequested();
}

} // namespace emblo
