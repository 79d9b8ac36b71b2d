#include "icons/IconFromPictures.h"

#include "platform/Exception.h"
#include "platform/PngPicture.h"
#include "platform/Streams.h"

#include <set>

namespace emblo {

namespace {

    TIconImageInfo infoOf(int width, int height, int bits, qsizetype bytes)
    {
        TIconImageInfo info;
        info.Width = uint8_t(width & 0xFF); // 256 is stored as 0
        info.Height = uint8_t(height & 0xFF);
        info.ColorCount = bits == 4 ? 16 : 0;
        info.Planes = 1;
        info.BitCount = uint16_t(bits);
        info.BytesInRes = uint32_t(bytes);
        return info;
    }

} // namespace

QImage IconPictureOf(const QByteArray& bytes, const QString& fileName, bool larger)
{
    QImage picture = DecodePngPicture(bytes, fileName);
    if (picture.width() != picture.height())
        throw Exception(QStringLiteral("%1 is %2x%3 pixels; icon images are square, so only square pictures "
                                       "are taken.")
                            .arg(fileName)
                            .arg(picture.width())
                            .arg(picture.height()));
    if (!larger && picture.width() > PngImageSide)
        throw Exception(QStringLiteral("%1 is %2x%2 pixels; an icon image is at most %3x%3 pixels.")
                            .arg(fileName)
                            .arg(picture.width())
                            .arg(PngImageSide));
    return picture;
}

QImage LoadIconPicture(const QString& fileName, bool larger)
{
    return IconPictureOf(ReadWholeFile(fileName), fileName, larger);
}

std::unique_ptr<TIconImage> MakeIconImage(const QImage& picture, int bits, ColourReduction reduction)
{
    QByteArray data;
    if (std::max(picture.width(), picture.height()) == PngImageSide) {
        data = PngBytes(picture);
        bits = 32;
    } else {
        data = bits == 32 ? AlphaIconDib(picture) : IndexedIconDib(picture, bits, reduction);
    }
    const TIconImageInfo info = infoOf(picture.width(), picture.height(), bits, data.size());
    return std::make_unique<TIconImage>(info, std::move(data));
}

std::unique_ptr<TIconImage> MakePaletteIconImage(
    const IndexedPixels& pixels, int width, int height, int bits, const TransparentPixel& transparent)
{
    QByteArray data = PaletteIconDib(pixels, width, height, bits, transparent);
    const TIconImageInfo info = infoOf(width, height, bits, data.size());
    return std::make_unique<TIconImage>(info, std::move(data));
}

std::unique_ptr<TAdvancedIcon> MakeIconOf(
    const MasterPictures& masters, const std::vector<WantedImage>& wanted, ColourReduction reduction)
{
    auto icon = std::make_unique<TAdvancedIcon>();
    for (const WantedImage& image : wanted)
        icon->Images().Add(MakeIconImage(masters.at(image.side), image.bits, reduction));
    return icon;
}

std::unique_ptr<TAdvancedIcon> MakeIcon(
    const MasterPictures& masters, const std::vector<int>& sizes, int bits, ColourReduction reduction)
{
    auto icon = std::make_unique<TAdvancedIcon>();
    std::set<int> present;
    for (const QImage& picture : masters.iconSizedPictures()) {
        icon->Images().Add(MakeIconImage(picture, bits, reduction));
        present.insert(picture.width());
    }
    for (int side : sizes)
        if (present.insert(side).second)
            icon->Images().Add(MakeIconImage(masters.at(side), bits, reduction));
    return icon;
}

std::unique_ptr<TAdvancedIcon> MakeIcon(
    const std::vector<QImage>& pictures, const std::vector<int>& sizes, int bits)
{
    MasterPictures masters;
    for (const QImage& picture : pictures)
        masters.addPicture(picture);
    return MakeIcon(masters, pictures.empty() ? std::vector<int> {} : sizes, bits);
}

} // namespace emblo
