#pragma once

#include "icons/IconImage.h"
#include "platform/ResourceModule.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace emblo {

class ByteSource;
class TStream;

// The ordered images of one icon; the list owns them. Count and Capacity are 16-bit,
// so a list holds at most 65535 images. Beyond the reserved slots the array grows by
// exactly one slot per added image. Indexes are ints, as callers hold them, and are
// checked as ints: no index beyond 16 bits can wrap round to a valid one.
class TIconImageList {
public:
    static constexpr int MaxCount = 65535;

    TIconImageList() = default;
    TIconImageList(const TIconImageList&) = delete;
    TIconImageList& operator=(const TIconImageList&) = delete;
    ~TIconImageList() { Clear(); }

    uint16_t Count() const { return count_; }
    uint16_t Capacity() const { return uint16_t(items_.size()); }
    // Never below Count; 0 releases the array. A capacity beyond MaxCount throws
    // std::out_of_range and changes nothing.
    void SetCapacity(int newCapacity);

    // Appends, taking ownership (nullptr is ignored). A list already holding 65535 images refuses with an
    // error and stays as it was.
    void Add(std::unique_ptr<TIconImage> image);
    // The image at the index, or nullptr for a negative index or one at or beyond Count.
    TIconImage* Get(int index);
    const TIconImage* Get(int index) const;
    // Removes and frees; an index outside the list changes nothing. Capacity stays.
    void Delete(int index) { Remove(index); }
    // Removes and hands the image back (nullptr for an index outside the list);
    // dropping the result frees it. Capacity stays.
    std::unique_ptr<TIconImage> Remove(int index);
    // Frees every image in order and releases the array.
    void Clear();

    // Ascending by width, then stored bit count.
    void SortBySize();
    // Ascending by stored bit count, then width.
    void SortByColors();

    static int CompareBySize(const TIconImage& a, const TIconImage& b);
    static int CompareByColors(const TIconImage& a, const TIconImage& b);

private:
    bool holds(int index) const { return index >= 0 && index < count_; }

    using Compare = int (*)(const TIconImage&, const TIconImage&);
    void Sort(Compare compare);
    void QuickSort(int left, int right, Compare compare);

    std::vector<std::unique_ptr<TIconImage>> items_; // Capacity slots, Count filled
    uint16_t count_ = 0;
};

// An icon with all of its images.
class TAdvancedIcon {
public:
    TAdvancedIcon() = default;
    TAdvancedIcon(const TAdvancedIcon&) = delete;
    TAdvancedIcon& operator=(const TAdvancedIcon&) = delete;
    virtual ~TAdvancedIcon() = default;

    TIconImageList& Images() { return images_; }
    const TIconImageList& Images() const { return images_; }

    // Replaces the images by plain copies of the source's images (each with its own
    // handle, made on the source first where it had none). A source picture that can no
    // longer be read throws EReadError and leaves the images as they were.
    virtual void Assign(const TAdvancedIcon& source);

    // Replaces the images by those of an .ico file. False for a file that is not an
    // icon (a cursor, say), leaving no images. Throws EFOpenError "Cannot open file %s";
    // an image cut short throws EReadError "Stream read error" and the images read
    // before it stay; so does a directory whose pictures add up to far more than the file.
    bool LoadFromFile(const QString& fileName);
    // The same from a source: reads the directory and the pictures it names, nothing
    // else. The file name is for messages only.
    bool LoadFromIco(const ByteSource& source, const QString& fileName);
    // The same with each picture left in the file, which the images keep open, and read
    // when it is used: listing an .ico reads its directory and picture headers only.
    bool LoadFromIcoInPlace(const std::shared_ptr<const ByteSource>& source, const QString& fileName);
    // Appends the images of the module's icon group. False when the group's header is
    // not an icon's. Throws EResNotFound "Resource %s not found" for a missing group
    // or icon resource, and EReadError for a group cut short; images read before the
    // error stay.
    bool LoadFromResource(const ResourceModule& module, const ResourceName& name);

    // The icon in .ico form: nothing without images. A picture that can no longer be
    // read throws EReadError before anything is written.
    QByteArray IcoBytes() const;
    // The bytes of each image in their order, empty for one without data, the pictures
    // kept in a file read in a few reads. Throws as IcoBytes does.
    std::vector<QByteArray> PictureBytes() const;
    // IcoBytes from PictureBytes() read already.
    QByteArray IcoBytes(const std::vector<QByteArray>& pictures) const;
    // Writes IcoBytes at the stream's position.
    void SaveToStream(TStream& stream) const;
    // Writes an .ico file, replacing any old one in one step; an icon without images
    // writes nothing and leaves an existing file. Throws EFCreateError
    // "Cannot create file %s".
    void SaveToFile(const QString& fileName) const;

private:
    void ReserveSlots(uint16_t count, int64_t bytesLeft);
    // Images of the entries with their pictures left in the file, the pictures' headers
    // read together where they lie close.
    void AddKeptPictures(
        const std::vector<TIconDirEntry>& entries, const std::shared_ptr<const ByteSource>& file);
    // LoadFromIco, with the pictures left in keptIn when it is set.
    bool ReadIco(
        const ByteSource& source, const QString& fileName, const std::shared_ptr<const ByteSource>& keptIn);

    TIconImageList images_;
};

} // namespace emblo
