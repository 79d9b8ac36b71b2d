/*
 * Owns the editor and the library window and joins them by callbacks set once in the constructor.
 * A picture travels from the library to the editor; an image opened through editLibraryImage also
 * carries a callback that takes the edited result back to its origin. The callbacks hold plain
 * pointers, so they may run only while both windows exist.
 */
#include "app/ProgramWindows.h"

#include "app/OpenFiles.h"
#include "editor/EditorPicture.h"
#include "editor/EmbloU.h"
#include "editor/PictureFiles.h"
#include "icons/IconImage.h"
#include "libwindow/EmbloLibU.h"
#include "platform/widgets/ApplicationTitle.h"
#include "platform/widgets/DialogService.h"

namespace emblo {

ProgramWindows::ProgramWindows()
    : editor_(std::make_unique<TEmbloF>())
    , library_(std::make_unique<TEmbloLibF>())
{
    editor_->SetLibraryWindow(library_.get());
    library_->SetPictureEditor(
        [editor = editor_.get()](const TBitmap& picture) { editor->LoadPicture(picture); });
    // This callback captures the object itself, so a ProgramWindows must stay at its address for
    // as long as the library window lives.
    library_->SetImageEditor([this](const TIconImage& image, const TEmbloLibF::ImageOrigin& origin) {
        editLibraryImage(image, origin);
    });
    OpenDroppedFiles(*editor_, *library_);
    QObject::connect(library_.get(), &TEmbloLibF::QuitRequested, editor_.get(), &TEmbloF::close);
}

void ProgramWindows::editLibraryImage(const TIconImage& image, const TEmbloLibF::ImageOrigin& origin)
{
    // An empty result ends here with a message, before the editor is touched, so its present
    // document stays.
    const std::optional<EditorPicture> picture = PictureOfIconImage(image);
    if (!picture) {
        dialogs().message(library_.get(), ApplicationTitle(),
            QStringLiteral("The image was not opened in the editor: it cannot be read, or it is larger than "
                           "%1 pixels a side.")
                .arg(MaxPictureSide),
            MessageKind::Warning);
        return;
    }
    // The origin is copied into the callback because the reference ends with this call, long
    // before the user may store. HiresIcons is asked at each store, so the setting of that moment
    // counts, not the one at opening.
    editor_->LoadLibraryImage(*picture,
        [editor = editor_.get(), library = library_.get(), kept = origin](
            const EditorPicture& edited) mutable {
            return library->StoreEditedImage(IconImageOfPicture(edited, editor->HiresIcons()), kept);
        });
}

ProgramWindows::~ProgramWindows()
{
    // The library window goes first: its "Edit" refers to the editor.
    library_.reset();
    editor_.reset();
}

} // namespace emblo
