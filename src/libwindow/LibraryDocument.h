#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace emblo {

class TAdvancedIcon;
class TIconImage;
class TIconLibrary;

// Where an image handed to the editor came from, so that it can be stored back.
struct LibraryImageOrigin {
    // The library's icon; nullptr for the working copy alone (an icon loaded by itself,
    // which no library icon holds).
    const TAdvancedIcon* icon = nullptr;
    int image = -1; // its index among the icon's images
    std::vector<QByteArray> images; // the icon's images as they were, to tell a change
    uint64_t workingCopy = 0; // which working copy held them, to tell another icon's
};

// What the library window edits, without the window: the library, the working copy of
// the selected icon, the image kept by Copy and whether the library holds unsaved
// changes. The window owns the selection (its lists) and hands its indexes to each
// command; commands that change images write the working copy back into that icon.
class LibraryDocument {
public:
    LibraryDocument();
    ~LibraryDocument();
    LibraryDocument(const LibraryDocument&) = delete;
    LibraryDocument& operator=(const LibraryDocument&) = delete;

    TIconLibrary& Library() { return *library_; }
    const TIconLibrary& Library() const { return *library_; }
    TAdvancedIcon& Current() { return *current_; }
    const TAdvancedIcon& Current() const { return *current_; }
    const TIconImage* Copied() const { return copied_.get(); }
    bool HasCopiedImage() const { return imageCopied_; }

    // Icons were added, deleted, renamed or had their images changed since the library was
    // last loaded or saved. The observer hears every setting, to show it.
    bool Changed() const { return changed_; }
    void SetChanged(bool changed);
    void SetChangedObserver(std::function<void(bool changed)> observer);

    // True when the index names one of the library's icons.
    bool IconSelected(int icon) const;
    // The working copy's image at the index; nullptr outside its images.
    TIconImage* Image(int image) const;

    // Takes a copy of the icon's images as the working copy. When its pictures cannot be
    // read, the working copy is left empty and marked as no icon's, and the error goes on.
    void Select(const TAdvancedIcon& icon);
    void Select(int icon);
    // A new list of icons: no selection has failed on it yet.
    void ForgetFailedSelection() { selectionFailed_ = false; }
    bool SelectionFailed() const { return selectionFailed_; }
    // Writes the working copy into the icon at the index, when there is one.
    void Store(int icon);
    // True when image commands may change the working copy of the icon at the index: it
    // holds that icon's images, or no icon is selected.
    bool MayChangeImages(int icon) const;

    // Image commands on the working copy of the icon at the index; each stores it back
    // into that icon, unless its selection failed, and tells whether it changed the
    // working copy.
    bool SortBySize(int icon);
    bool SortByColors(int icon);
    bool DeleteImage(int icon, int image); // never the last image
    bool CopyImage(int image);
    bool AddCopiedImage(int icon);
    bool AddImage(int icon, std::unique_ptr<TIconImage> image);

    // Icon commands on the library.
    void AddIcon(const QString& name, std::unique_ptr<TAdvancedIcon> icon);
    bool DeleteIcon(int icon);
    bool RenameIcon(int icon, const QString& name);
    // Empties the library and the working copy; nothing left is unsaved.
    void Clear();
    // A single icon read from a file becomes the working copy, beside an empty library.
    void TakeIcon(std::unique_ptr<TAdvancedIcon> icon);

    // "Edit Image": where the working copy's image at the index came from, and its store
    // back in its place. With no icon selected the image is the working copy's alone, and
    // goes back into it. The store refuses (false, nothing changed) when the icon at the
    // index is not the origin's, the working copy took another icon, its selection failed
    // or its images changed in between; a stored image becomes the origin's, so it can be
    // stored again.
    LibraryImageOrigin OriginOf(int icon, int image) const;
    bool StoreEditedImage(int icon, std::unique_ptr<TIconImage> image, LibraryImageOrigin& origin);

private:
    // Writes the working copy back, marking the library changed when an icon took it;
    // nothing when the working copy is not the selected icon's.
    void storeChangedImages(int icon);
    // The working copy now holds another icon's images.
    void newWorkingCopy() { ++workingCopy_; }
    bool holdsImagesOf(int icon, const LibraryImageOrigin& origin) const;

    std::unique_ptr<TIconLibrary> library_;
    std::unique_ptr<TAdvancedIcon> current_;
    std::unique_ptr<TIconImage> copied_;
    bool imageCopied_ = false;
    bool changed_ = false;
    // The last selection could not read the icon's pictures: the working copy is empty
    // and must never be stored over the icon, which still holds its images.
    bool selectionFailed_ = false;
    uint64_t workingCopy_ = 0;
    std::function<void(bool)> observeChanged_;
};

} // namespace emblo
