/*
 * Turns square pictures into icon images and whole icons. LoadIconPicture reads a PNG and refuses
 * unsuitable shapes and sizes, MakeIconImage encodes one picture and builds the entry describing
 * it, and MakeIcon does so for a set of pictures, then fills in the missing sizes. Squareness is
 * checked only on loading; later steps take the width for both sides.
 */
#include "icons/IconFromPictures.h"

#include "platform/Exception.h"
#include "platform/PngPicture.h"
#include "shared/IconDib.h"

#include <algorithm>
#include <set>

namespace emblo {

namespace {

    TIconImageInfo infoOf(int side, int bits, qsizetype bytes)
    {
        TIconImageInfo info;
        info.Width = uint8_t(side & 0xFF); // 256 is stored as 0
        info.Height = info.Width;
        info.ColorCount = bits == 4 ? 16 : 0;
        info.Planes = 1;
        info.BitCount = uint16_t(bits);
        info.BytesInRes = uint32_t(bytes);
        return info;
    }

    // Needs at least one picture, since it dereferences the result; among equally wide ones the
    // first wins.
    const QImage& largest(const std::vector<QImage>& pictures)
    {
        return *std::max_element(pictures.begin(), pictures.end(),
            [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
    }

} // namespace

QImage LoadIconPicture(const QString& fileName, bool larger)
{
    QImage picture = LoadPngPicture(fileName);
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

std::unique_ptr<TIconImage> MakeIconImage(const QImage& picture, int bits)
{
    const int side = picture.width();
    QByteArray data;
    if (side == PngImageSide) {
        data = PngBytes(picture);
        // The entry then says 32 bits and colour count 0, even when 4 was asked for.
        bits = 32;
    } else {
        data = bits == 32 ? AlphaIconDib(picture) : IndexedIconDib(picture, bits);
    }
    // Takes the size before the move below empties data; the image cuts its bytes to this count.
    const TIconImageInfo info = infoOf(side, bits, data.size());
    return std::make_unique<TIconImage>(info, std::move(data));
}

std::unique_ptr<TAdvancedIcon> MakeIcon(
    const std::vector<QImage>& pictures, const std::vector<int>& sizes, int bits)
{
    auto icon = std::make_unique<TAdvancedIcon>();
    std::set<int> present;
    for (const QImage& picture : pictures) {
        if (picture.width() > PngImageSide)
            continue;
        icon->Images().Add(MakeIconImage(picture, bits));
        present.insert(picture.width());
    }
    for (int side : sizes) {
        // Inserting also drops repeats: a 32-pixel picture with sizes 16, 32, 16 gives images of
        // 32 and 16.
        if (!present.insert(side).second || pictures.empty())
            continue;
        icon->Images().Add(MakeIconImage(ScaledPicture(largest(pictures), side), bits));
    }
    return icon;
}

} // namespace emblo
