#include "IconImage.h"

#include "platform/ByteReader.h"
#include "platform/Streams.h"
#include "shared/Bitmap.h"

#include <algorithm>

namespace emblo {

TIconImage::TIconImage(const TIconImageInfo& info, QByteArray data)
{
    SetPicture(info, std::move(data));
}

void TIconImage::SetPicture(const TIconImageInfo& info, QByteArray data)
{
    info_ = info;
    if (data.size() > qsizetype(info.BytesInRes))
        data.truncate(qsizetype(info.BytesInRes));
    info_.BytesInRes = uint32_t(data.size());
    data_ = std::move(data);
}

void TIconImage::ApplySizeRule()
{
    ByteReader in(data_);
    in.seek(4);
    const int32_t width = in.i32();
    const int32_t height = int32_t(in.u32() >> 1);
    if (!in.ok())
        return;
    const auto side = uint8_t(std::min(width, height) & 0xFF);
    info_.Width = side;
    info_.Height = side;
}

std::unique_ptr<TIconImage> TIconImage::CreateCopy(const TIconImage& source)
{
    auto copy = std::make_unique<TIconImage>(source.info_, source.data_);
    copy->handle_ = source.GetHandle();
    copy->ApplySizeRule();
    return copy;
}

const IconHandle& TIconImage::GetHandle() const
{
    if (handle_.isNull() && HasData())
        handle_ = IconHandle::decode(data_);
    return handle_;
}

void TIconImage::Draw(TCanvas& canvas, int x, int y) const
{
    const IconHandle& handle = GetHandle();
    if (handle.isNull())
        return;
    const int width = info_.Width ? info_.Width : handle.width();
    const int height = info_.Height ? info_.Height : handle.height();
    TBitmap& bitmap = canvas.Bitmap();
    handle.draw(bitmap.Image(), x, y, width, height);
    bitmap.Modified(QRect(x, y, width, height));
}

void TIconImage::SaveToStream(TStream& stream) const
{
    if (HasData())
        stream.WriteBytes(data_);
}

std::unique_ptr<TFileIconImage> TFileIconImage::CreateFromStream(TStream& stream)
{
    const TIconDirEntry entry = TIconDirEntry::Read(stream);
    const int64_t afterEntry = stream.Position();
    std::unique_ptr<TFileIconImage> image(new TFileIconImage);
    try {
        stream.SetPosition(entry.ImageOffset);
        image->SetPicture(entry.Info, stream.ReadBytes(entry.Info.BytesInRes));
    } catch (...) {
        stream.SetPosition(afterEntry);
        throw;
    }
    stream.SetPosition(afterEntry);
    image->ApplySizeRule();
    return image;
}

std::unique_ptr<TResourceIconImage> TResourceIconImage::CreateFromResource(
    TStream& groupStream, const ResourceModule& module)
{
    const TGroupIconDirEntry entry = TGroupIconDirEntry::Read(groupStream);
    std::optional<QByteArray> bytes = module.find(RT_ICON, ResourceName(entry.IconID));
    if (!bytes)
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(entry.IconID));
    std::unique_ptr<TResourceIconImage> image(new TResourceIconImage);
    image->SetPicture(entry.Info, std::move(*bytes));
    image->ApplySizeRule();
    return image;
}

} // namespace emblo
