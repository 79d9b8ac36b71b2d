/*
 * Keeps an icon library and a separate working copy of one icon, and writes image edits from the
 * copy back into the library. Selecting assigns an icon's images to the copy; image commands check
 * that the copy may be changed, edit it, then go through storeChangedImages, which marks the
 * library changed and stores. A failed selection sets a flag that blocks this write-back, so the
 * unreadable icon keeps its images. Edited images return by way of an origin record, which is
 * compared with the present state before anything is replaced.
 */
#include "libwindow/LibraryDocument.h"

#include "icons/AdvancedIcon.h"
#include "library/IconLibrary.h"
#include "platform/Exception.h"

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
        // The list is emptied and refilled, so the other images stay the same objects at the same
        // indexes. The index must be within the list; StoreEditedImage has holdsImagesOf check
        // that first.
        std::vector<std::unique_ptr<TIconImage>> kept;
        while (images.Count() > 0)
            kept.push_back(images.Remove(0));
        // The old image is destroyed here, so pointers to it obtained from Image() no longer hold.
        kept[size_t(index)] = std::move(image);
        for (auto& each : kept)
            images.Add(std::move(each));
    }

} // namespace

LibraryDocument::LibraryDocument()
    : library_(std::make_unique<TIconLibrary>())
    , current_(std::make_unique<TAdvancedIcon>())
{
}

LibraryDocument::~LibraryDocument() = default;

void LibraryDocument::SetChanged(bool changed)
{
    changed_ = changed;
    if (observeChanged_)
        observeChanged_(changed);
}

void LibraryDocument::SetChangedObserver(std::function<void(bool changed)> observer)
{
    observeChanged_ = std::move(observer);
}

bool LibraryDocument::IconSelected(int icon) const
{
    return icon >= 0 && icon < library_->Icons.Count();
}

TIconImage* LibraryDocument::Image(int image) const
{
    if (image < 0 || current_->Images().Count() == 0)
        return nullptr;
    return current_->Images().Get(image);
}

void LibraryDocument::Select(const TAdvancedIcon& icon)
{
    // Counted before the assignment, so even a selection that fails outdates origins taken from a
    // working copy without an icon.
    newWorkingCopy();
    try {
        current_->Assign(icon);
    } catch (const EReadError&) {
        // The images shown must not stay another icon's, and the empty working copy must
        // not be stored into this one.
        selectionFailed_ = true;
        current_->Images().Clear();
        throw;
    }
    selectionFailed_ = false;
}

void LibraryDocument::Select(int icon)
{
    // An index outside the library leaves the working copy and the failure flag as they were.
    if (IconSelected(icon))
        Select(*library_->Icons.Icon(icon));
}

void LibraryDocument::Store(int icon)
{
    if (IconSelected(icon))
        library_->Icons.Icon(icon)->Assign(*current_);
}

bool LibraryDocument::MayChangeImages(int icon) const
{
    return !selectionFailed_ || !IconSelected(icon);
}

void LibraryDocument::storeChangedImages(int icon)
{
    // Still reachable after MayChangeImages agreed: with no icon selected it allows changes even
    // when the last selection failed.
    if (selectionFailed_)
        return;
    if (IconSelected(icon))
        SetChanged(true);
    Store(icon);
}

bool LibraryDocument::SortBySize(int icon)
{
    if (!MayChangeImages(icon))
        return false;
    current_->Images().SortBySize();
    storeChangedImages(icon);
    return true;
}

bool LibraryDocument::SortByColors(int icon)
{
    if (!MayChangeImages(icon))
        return false;
    current_->Images().SortByColors();
    storeChangedImages(icon);
    return true;
}

bool LibraryDocument::DeleteImage(int icon, int image)
{
    if (Image(image) == nullptr || current_->Images().Count() <= 1)
        return false;
    current_->Images().Delete(image);
    storeChangedImages(icon);
    return true;
}

bool LibraryDocument::CopyImage(int image)
{
    const TIconImage* source = Image(image);
    if (source == nullptr)
        return false;
    // A separate copy, so it outlives deleting the source image or selecting another icon.
    copied_ = TIconImage::CreateCopy(*source);
    imageCopied_ = true;
    return true;
}

bool LibraryDocument::AddCopiedImage(int icon)
{
    if (!imageCopied_ || !copied_ || !MayChangeImages(icon))
        return false;
    // Adds a copy of the copy, so the same image can be added again and to other icons.
    current_->Images().Add(TIconImage::CreateCopy(*copied_));
    storeChangedImages(icon);
    return true;
}

bool LibraryDocument::AddImage(int icon, std::unique_ptr<TIconImage> image)
{
    if (!image || !MayChangeImages(icon))
        return false;
    current_->Images().Add(std::move(image));
    storeChangedImages(icon);
    return true;
}

void LibraryDocument::AddIcon(const QString& name, std::unique_ptr<TAdvancedIcon> icon)
{
    library_->Icons.AddIcon(name, std::move(icon));
    SetChanged(true);
}

bool LibraryDocument::DeleteIcon(int icon)
{
    if (!IconSelected(icon))
        return false;
    library_->Icons.Delete(icon);
    SetChanged(true);
    return true;
}

bool LibraryDocument::RenameIcon(int icon, const QString& name)
{
    // An unchanged name is refused too, so it does not mark the library changed.
    if (!IconSelected(icon) || name.isEmpty() || name == library_->Icons.Name(icon))
        return false;
    library_->Icons.SetName(icon, name);
    SetChanged(true);
    return true;
}

void LibraryDocument::Clear()
{
    // The observer runs here while the library still holds its icons; in TakeIcon it runs after
    // they are gone.
    SetChanged(false);
    library_->Icons.Clear();
    current_->Images().Clear();
    newWorkingCopy();
}

void LibraryDocument::TakeIcon(std::unique_ptr<TAdvancedIcon> icon)
{
    current_ = std::move(icon);
    newWorkingCopy();
    library_->Icons.Clear();
    SetChanged(false);
}

LibraryImageOrigin LibraryDocument::OriginOf(int icon, int image) const
{
    if (Image(image) == nullptr)
        return {};
    const TAdvancedIcon* libraryIcon = IconSelected(icon) ? library_->Icons.Icon(icon) : nullptr;
    return { libraryIcon, image, imageBytes(*current_), workingCopy_ };
}

bool LibraryDocument::holdsImagesOf(int icon, const LibraryImageOrigin& origin) const
{
    // Compares number, order and bytes of the images. If A, B was sorted to B, A, index 0 would
    // now name the wrong picture, so the store is refused.
    if (selectionFailed_ || origin.image < 0 || origin.image >= current_->Images().Count()
        || imageBytes(*current_) != origin.images)
        return false;
    // Without an icon to compare, the counter decides: an origin taken at 3 no longer matches once
    // TakeIcon has made it 4, even if the bytes are equal.
    if (origin.icon == nullptr)
        return !IconSelected(icon) && origin.workingCopy == workingCopy_;
    // Compares the icon itself, as an index can name a different icon after a deletion.
    return IconSelected(icon) && library_->Icons.Icon(icon) == origin.icon;
}

bool LibraryDocument::StoreEditedImage(
    int icon, std::unique_ptr<TIconImage> image, LibraryImageOrigin& origin)
{
    if (!image || !holdsImagesOf(icon, origin))
        return false;
    replaceImage(current_->Images(), origin.image, std::move(image));
    storeChangedImages(icon);
    // Without this the next store from the same origin would find its own earlier edit as a
    // difference and be refused.
    origin.images = imageBytes(*current_);
    return true;
}

} // namespace emblo
