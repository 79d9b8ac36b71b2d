#pragma once

#include "platform/ByteSource.h"
#include "platform/IconTypes.h"
#include "platform/KeptHandle.h"
#include "platform/ResourceModule.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace emblo {

class TCanvas;
class TStream;

// One picture of an icon: one size at one colour depth. It keeps the picture bytes
// exactly as an .ico file or an icon resource holds them, or the place in a file
// that is kept open where they lie; the 12 bytes describing them; and a handle
// decoded from the bytes on first use (drawing, copying or asking for it), so reading
// files never decodes pictures, and a library's pictures stay in its file until used.
// Decoded handles count against the process's budget of decoded pictures (KeptHandle):
// past it, the handles used least recently are dropped and made again when next used.
//
// The picture bytes are exactly Info().BytesInRes long: where a source gave more
// bytes than its entry counts, the rest is fill and is dropped; where it gave fewer,
// the count becomes the number of bytes there are. So nothing ever reads or writes
// beyond the picture.
class TIconImage {
public:
    // An empty image: no bytes, no handle, every field of Info() 0.
    TIconImage() = default;
    // An image of the given entry and picture bytes, taken as they stand: the size
    // rule is not applied (16-bit libraries keep their entries' sizes).
    TIconImage(const TIconImageInfo& info, QByteArray data);
    // The same with the picture left where it lies; its bytes are read when used.
    TIconImage(const TIconImageInfo& info, ByteRange place);
    virtual ~TIconImage() = default;

    TIconImage(const TIconImage&) = delete;
    TIconImage& operator=(const TIconImage&) = delete;

    // A deep copy, always a plain TIconImage: the same bytes and Info (width and
    // height by the size rule), and its own copy of the source's handle, which is
    // made on the source first if it had none. Where making it would take the decoded
    // pictures past their budget, neither image decodes now; each does when first used.
    static std::unique_ptr<TIconImage> CreateCopy(const TIconImage& source);

    const TIconImageInfo& Info() const { return info_; }
    // The picture bytes, read from the file now when the picture is kept there (and not
    // kept in memory after). Throws EReadError naming the file when the file no longer
    // holds them: it was cut short, or changed in place, since it was read.
    QByteArray Data() const;
    // Data() of each image, in their order, with the pictures kept in one file read in a
    // few reads where they lie close together. Throws as Data() does for the first image
    // whose bytes cannot be had, so a caller sees the error reading one at a time gives.
    static std::vector<QByteArray> DataOf(std::span<const TIconImage* const> images);
    // The first bytes of the picture, enough for its own header; empty when they cannot
    // be read. Listing sizes and kinds reads only these.
    QByteArray Head() const;
    bool HasData() const { return info_.BytesInRes > 0; }

    // The decoded picture, made now if none is kept (none was made yet, or the budget
    // dropped it). A null handle when the bytes do not decode or can no longer be read;
    // the next call tries again.
    IconHandle GetHandle() const;
    bool HasHandle() const { return handle_.holds(); }
    // The decoded picture for one use (exporting, say): the kept handle when there is
    // one, else one made now and not kept, so pictures used once do not pile up.
    // Throws as Data() does.
    IconHandle Decode() const;
    // The same from the picture's bytes, read already (Data() or DataOf): nothing is read.
    IconHandle Decode(const QByteArray& bytes) const;

    // The picture with its transparency, smoothly scaled to the size, to show a large
    // picture small. The last one made is kept under the budget of decoded pictures, while
    // the whole picture decoded for it is not: a list of large pictures keeps only what it
    // shows. Null when the bytes do not decode or can no longer be read.
    QImage Reduced(QSize size) const;

    // Draws the picture with its transparency at (x, y) of the canvas, at
    // Info().Width x Info().Height (0 meaning the picture's own size).
    void Draw(TCanvas& canvas, int x, int y) const;
    // The same onto a picture of `ratio` device pixels to each of Draw's (a screen at 150 %
    // or 200 %): (x, y) and the size in Draw's pixels, the picture scaled from its own
    // pixels straight to the target's, never through a copy at Draw's size.
    void DrawScaled(QImage& target, int x, int y, qreal ratio) const;
    // Writes the picture bytes at the stream's position; nothing when there are none.
    // Throws as Data() does, before writing anything.
    void SaveToStream(TStream& stream) const;

protected:
    // Width and height each become what the picture's own header (a bitmap's or a
    // PNG's) states, low 8 bits, so 256 gives 0. Pictures without a header that reads
    // keep the entry's values.
    void ApplySizeRule();
    void SetPicture(const TIconImageInfo& info, QByteArray data);
    void SetPicture(const TIconImageInfo& info, ByteRange place);
    // The picture's first bytes as Head() would read them, read already with others.
    void KeepHead(std::optional<QByteArray> head) { head_ = std::move(head); }

private:
    // Data()'s refusals, shared with DataOf.
    [[noreturn]] void ThrowTooLarge() const;
    [[noreturn]] void ThrowCannotRead() const;
    // The size Draw gives the picture: Info's, or the picture's own where Info cannot say.
    QSize drawnSize(const IconHandle& handle) const;
    // The source's handle for a copy of it; see CreateCopy.
    IconHandle handleForCopy(const QByteArray& bytes) const;

    TIconImageInfo info_;
    QByteArray data_; // the bytes, when they are in memory
    ByteRange place_; // where they lie, when they are kept in a file
    mutable std::optional<QByteArray> head_; // Head() of a picture kept in its file
    mutable KeptHandle handle_;
    mutable KeptHandle reduced_;
};

// An image read from an .ico file.
class TFileIconImage : public TIconImage {
public:
    // An image of the entry and the picture bytes it points to, by the size rule.
    static std::unique_ptr<TFileIconImage> Create(const TIconDirEntry& entry, QByteArray picture);
    // The same with the picture left where it lies in the file.
    static std::unique_ptr<TFileIconImage> Create(const TIconDirEntry& entry, ByteRange place);
    // The same with the picture's first bytes (Head()) read already; nullopt reads them when used.
    static std::unique_ptr<TFileIconImage> Create(
        const TIconDirEntry& entry, ByteRange place, std::optional<QByteArray> head);

private:
    TFileIconImage() = default;
};

// An image read from an icon-group resource and the RT_ICON resource it names.
class TResourceIconImage : public TIconImage {
public:
    // The image of one entry of a group directory (readGroupDirectory), its picture
    // left where the module keeps it. Throws EResNotFound "Resource %s not found" when
    // the module lacks the RT_ICON resource.
    static std::unique_ptr<TResourceIconImage> CreateFromResource(
        const TGroupIconDirEntry& entry, const ResourceModule& module);

private:
    TResourceIconImage() = default;
};

} // namespace emblo
