// "Edit Image": any image of the selected icon into the editor, and back.
#include "icons/AdvancedIcon.h"
#include "library/IconLibrary.h"
#include "libwindow/EmbloLibU.h"
#include "platform/widgets/ApplicationTitle.h"
#include "platform/widgets/DialogService.h"

namespace emblo {

namespace {

    std::vector<QByteArray> imageBytes(const TAdvancedIcon& icon)
    {
        std::vector<QByteArray> bytes;
        for (int i = 0; i < icon.Images().Count(); ++i)
            bytes.push_back(icon.Images().Get(i)->Data());
        return bytes;
    }

    // The list's images with the one at the index replaced, in their order.
    void replaceImage(TIconImageList& images, int index, std::unique_ptr<TIconImage> image)
    {
        std::vector<std::unique_ptr<TIconImage>> kept;
        while (images.Count() > 0)
            kept.push_back(images.Remove(0));
        kept[size_t(index)] = std::move(image);
        for (auto& each : kept)
            images.Add(std::move(each));
    }

} // namespace

void TEmbloLibF::SetImageEditor(ImageEditor editor)
{
    editImage_ = std::move(editor);
}

void TEmbloLibF::ButtonEditImageClick()
{
    const TIconImage* image = selectedImage();
    if (image == nullptr || !editImage_ || !iconSelected())
        return;
    const ImageOrigin origin { IconLib->Icons.Icon(LIBListBox->ItemIndex()), ICOListBox->ItemIndex(),
        imageBytes(*CurrentIcon) };
    editImage_(*image, origin);
}

bool TEmbloLibF::StoreEditedImage(std::unique_ptr<TIconImage> image, ImageOrigin& origin)
{
    const bool sameIcon = iconSelected() && !selectionFailed_
        && IconLib->Icons.Icon(LIBListBox->ItemIndex()) == origin.icon
        && imageBytes(*CurrentIcon) == origin.images && origin.image >= 0
        && origin.image < CurrentIcon->Images().Count();
    if (!sameIcon || !image) {
        dialogs().message(this, ApplicationTitle(),
            QStringLiteral("The image was not stored in the library: the icon it was opened from was changed "
                           "or is no longer selected."),
            MessageKind::Warning);
        return false;
    }
    replaceImage(CurrentIcon->Images(), origin.image, std::move(image));
    ShowIconImages();
    ICOListBox->SetItemIndex(origin.image);
    storeChangedImages();
    origin.images = imageBytes(*CurrentIcon);
    return true;
}

} // namespace emblo
