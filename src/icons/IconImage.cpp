#include "IconImage.h"

#include "icons/PictureFacts.h"

#include "platform/ByteReader.h"
#include "platform/PictureHeader.h"
#include "platform/Streams.h"
#include "shared/Bitmap.h"

#include <algorithm>

namespace emblo {

namespace {

    // What the picture takes once decoded, as its header claims; 0 where the decoder
    // refuses it unread.
    int64_t claimedBytes(const QByteArray& bytes)
    {
        return IconHandle::bytesFor(IconHandle::claimedSize(byteSpan(bytes)));
    }

} // namespace

TIconImage::TIconImage(const TIconImageInfo& info, QByteArray data)
{
    SetPicture(info, std::move(data));
}

TIconImage::TIconImage(const TIconImageInfo& info, ByteRange place)
{
    SetPicture(info, std::move(place));
}

void TIconImage::SetPicture(const TIconImageInfo& info, QByteArray data)
{
    info_ = info;
    if (data.size() > qsizetype(info.BytesInRes))
        data.truncate(qsizetype(info.BytesInRes));
    info_.BytesInRes = uint32_t(data.size());
    data_ = std::move(data);
    place_ = {};
}

void TIconImage::SetPicture(const TIconImageInfo& info, ByteRange place)
{
    info_ = info;
    place.size = std::min<uint64_t>(place.size, info.BytesInRes);
    info_.BytesInRes = uint32_t(place.size);
    data_.clear();
    place_ = std::move(place);
    head_.reset();
}

QByteArray TIconImage::Data() const
{
    if (!place_.source)
        return data_;
    // Checked before memory is sized from it: a sparse module claims gigabytes cheaply.
    if (place_.size > MaxWholeFileBytes)
        ThrowTooLarge();
    std::optional<QByteArray> bytes = place_.read();
    if (!bytes)
        ThrowCannotRead();
    return *bytes;
}

void TIconImage::ThrowTooLarge() const
{
    throw EReadError(QStringLiteral("A picture in %1 is %2 MB, more than the %3 MB a picture may have.")
                         .arg(place_.source->name())
                         .arg(place_.size >> 20)
                         .arg(MaxWholeFileBytes >> 20));
}

void TIconImage::ThrowCannotRead() const
{
    throw EReadError(QStringLiteral("A picture can no longer be read from %1: the file was cut short or "
                                    "changed since it was opened.")
                         .arg(place_.source->name()));
}

QByteArray TIconImage::Head() const
{
    if (!place_.source)
        return data_.left(qsizetype(kPictureHeaderBytes));
    // Kept once read: the size rule reads it as the image is made, and a list reads it again.
    if (!head_)
        head_ = place_.readStart(kPictureHeaderBytes);
    return head_.value_or(QByteArray());
}

void TIconImage::ApplySizeRule()
{
    // Width and height each as the picture's own header states them, stored as the
    // directory stores them: the low 8 bits, so 256 gives 0. Real pictures are not
    // always square (76x24, 194x313), and a square entry would misstate them.
    const PictureFacts facts = pictureFacts(*this);
    if (!facts.fromHeader)
        return;
    info_.Width = uint8_t(facts.width & 0xFF);
    info_.Height = uint8_t(facts.height & 0xFF);
}

std::unique_ptr<TIconImage> TIconImage::CreateCopy(const TIconImage& source)
{
    // Read once: a picture kept in its file is decoded from the same bytes it is copied from.
    const QByteArray bytes = source.Data();
    auto copy = std::make_unique<TIconImage>(source.info_, bytes);
    copy->handle_.keep(source.handleForCopy(bytes));
    // The same bytes show the same when scaled down: a list need not decode the copy again.
    copy->reduced_.keep(source.reduced_.get());
    copy->ApplySizeRule();
    return copy;
}

IconHandle TIconImage::handleForCopy(const QByteArray& bytes) const
{
    IconHandle handle = handle_.get();
    if (!handle.isNull() || !HasData())
        return handle;
    // Selecting an icon copies all its pictures. Decoding them all would cost time and, for
    // many large ones, drop at once what was decoded before: where the source's and the
    // copy's pictures do not fit beside those kept, each is decoded when it is drawn.
    if (!KeptHandle::fitsAsItIs(2 * claimedBytes(bytes)))
        return {};
    handle = IconHandle::decode(bytes);
    handle_.keep(handle);
    return handle;
}

IconHandle TIconImage::GetHandle() const
{
    IconHandle handle = handle_.get();
    if (!handle.isNull() || !HasData())
        return handle;
    // Drawing goes on without a picture the file no longer holds; saving, copying and
    // exporting read through Data() and say so.
    try {
        const QByteArray bytes = Data();
        // Room first, so that the picture decoded now does not come on top of a full budget.
        KeptHandle::makeRoom(claimedBytes(bytes));
        handle = IconHandle::decode(bytes);
    } catch (const EReadError&) {
        return {};
    }
    handle_.keep(handle);
    return handle;
}

IconHandle TIconImage::Decode() const
{
    IconHandle handle = handle_.get();
    if (!handle.isNull() || !HasData())
        return handle;
    return IconHandle::decode(Data());
}

IconHandle TIconImage::Decode(const QByteArray& bytes) const
{
    IconHandle handle = handle_.get();
    if (!handle.isNull() || !HasData())
        return handle;
    return IconHandle::decode(bytes);
}

QImage TIconImage::Reduced(QSize size) const
{
    const IconHandle kept = reduced_.get();
    if (!kept.isNull() && kept.colors().size() == size)
        return kept.colors();
    IconHandle whole;
    try {
        whole = Decode();
    } catch (const EReadError&) {
        return {};
    }
    if (whole.isNull())
        return {};
    QImage reduced = whole.toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    reduced_.keep(IconHandle::fromImage(reduced));
    return reduced;
}

void TIconImage::Draw(TCanvas& canvas, int x, int y) const
{
    const IconHandle handle = GetHandle();
    if (handle.isNull())
        return;
    const QSize size = drawnSize(handle);
    TBitmap& bitmap = canvas.Bitmap();
    handle.draw(bitmap.Image(), x, y, size.width(), size.height());
    bitmap.Modified(QRect(QPoint(x, y), size));
}

void TIconImage::DrawScaled(QImage& target, int x, int y, qreal ratio) const
{
    const IconHandle handle = GetHandle();
    if (handle.isNull())
        return;
    const QSize size = drawnSize(handle);
    // Whole device pixels from the corner and the far edge, so neighbours meet exactly.
    const int left = qRound(x * ratio);
    const int top = qRound(y * ratio);
    handle.draw(target, left, top, qRound((x + size.width()) * ratio) - left,
        qRound((y + size.height()) * ratio) - top);
}

QSize TIconImage::drawnSize(const IconHandle& handle) const
{
    // An entry holds only the low 8 bits of each side: where they are the picture's own,
    // the picture is drawn at its whole size (0 for 256, 57 for 313).
    auto side = [](int stored, int own) { return stored == 0 || stored == (own & 0xFF) ? own : stored; };
    return QSize(side(info_.Width, handle.width()), side(info_.Height, handle.height()));
}

void TIconImage::SaveToStream(TStream& stream) const
{
    if (HasData())
        stream.WriteBytes(Data());
}

std::unique_ptr<TFileIconImage> TFileIconImage::Create(const TIconDirEntry& entry, ByteRange place)
{
    std::unique_ptr<TFileIconImage> image(new TFileIconImage);
    image->SetPicture(entry.Info, std::move(place));
    image->ApplySizeRule();
    return image;
}

std::unique_ptr<TFileIconImage> TFileIconImage::Create(
    const TIconDirEntry& entry, ByteRange place, std::optional<QByteArray> head)
{
    std::unique_ptr<TFileIconImage> image(new TFileIconImage);
    image->SetPicture(entry.Info, std::move(place));
    if (head)
        image->KeepHead(std::move(head));
    image->ApplySizeRule();
    return image;
}

std::unique_ptr<TFileIconImage> TFileIconImage::Create(const TIconDirEntry& entry, QByteArray picture)
{
    std::unique_ptr<TFileIconImage> image(new TFileIconImage);
    image->SetPicture(entry.Info, std::move(picture));
    image->ApplySizeRule();
    return image;
}

std::unique_ptr<TResourceIconImage> TResourceIconImage::CreateFromResource(
    const TGroupIconDirEntry& entry, const ResourceModule& module)
{
    // The picture stays where the module keeps it until it is used.
    std::optional<ByteRange> place = module.place(RT_ICON, ResourceName(entry.IconID));
    if (!place)
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(entry.IconID));
    std::unique_ptr<TResourceIconImage> image(new TResourceIconImage);
    image->SetPicture(entry.Info, std::move(*place));
    image->ApplySizeRule();
    return image;
}

} // namespace emblo
