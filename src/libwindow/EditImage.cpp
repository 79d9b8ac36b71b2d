// "Edit Image": any image of the selected icon into the editor, and back.
#include "icons/AdvancedIcon.h"
#include "libwindow/EmbloLibU.h"
#include "platform/widgets/ApplicationTitle.h"
#include "platform/widgets/DialogService.h"

namespace emblo {

void TEmbloLibF::SetImageEditor(ImageEditor editor)
{
    editImage_ = std::move(editor);
}

void TEmbloLibF::ButtonEditImageClick()
{
    // An icon loaded by itself has images but no library icon: they are edited all the same.
    const TIconImage* image = selectedImage();
    if (image == nullptr || !editImage_)
        return;
    const ImageOrigin origin = document_->OriginOf(LIBListBox->ItemIndex(), ICOListBox->ItemIndex());
    editImage_(*image, origin);
}

bool TEmbloLibF::StoreEditedImage(std::unique_ptr<TIconImage> image, ImageOrigin& origin)
{
    if (!document_->StoreEditedImage(LIBListBox->ItemIndex(), std::move(image), origin)) {
        const QString text = origin.icon != nullptr
            ? QStringLiteral("The image was not stored in the library: the icon it was opened from was "
                             "changed or is no longer selected.")
            : QStringLiteral("The image was not stored: the icon it was opened from was changed or is no "
                             "longer the one the library window shows.");
        dialogs().message(this, ApplicationTitle(), text, MessageKind::Warning);
        return false;
    }
    showChangedImages();
    ICOListBox->SetItemIndex(origin.image);
    return true;
}

} // namespace emblo
