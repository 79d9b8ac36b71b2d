#include "libwindow/ImagePictures.h"

#include "icons/IconImage.h"
#include "icons/PictureFacts.h"
#include "platform/ByteReader.h"
#include "platform/IconHandle.h"
#include "shared/Bitmap.h"

namespace emblo {

namespace {

    constexpr int kUnstatedSide = 256;
    constexpr int kColumnWidth = 60;
    constexpr int kImageTop = 2;
    constexpr int kTextLeft = 100;

    bool usableSide(int64_t side)
    {
        return side > 0 && side <= IconHandle::MaxSide;
    }

    bool startsWithPngSignature(const QByteArray& data)
    {
        static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
        return data.startsWith(signature);
    }

    // Width and height as the picture's own header states them: a PNG's IHDR, or a
    // bitmap header whose height field counts the colour and the mask rows.
    QSize statedPictureSize(const QByteArray& data)
    {
        ByteReader in(data);
        int64_t width = 0;
        int64_t height = 0;
        if (startsWithPngSignature(data)) {
            in.seek(16);
            width = in.u32be();
            height = in.u32be();
        } else {
            in.seek(4);
            width = in.i32();
            height = in.u32() >> 1;
        }
        if (!in.ok() || !usableSide(width) || !usableSide(height))
            return {};
        return QSize(int(width), int(height));
    }

    QSize ownPictureSize(const TIconImage& image)
    {
        if (image.HasHandle())
            return QSize(image.GetHandle().width(), image.GetHandle().height());
        const QSize stated = statedPictureSize(image.Data());
        return stated.isValid() ? stated : QSize(kUnstatedSide, kUnstatedSide);
    }

} // namespace

QSize ImageDisplaySize(const TIconImage& image)
{
    // The entry holds only the low 8 bits of each side; the picture's header the size.
    const PictureFacts facts = pictureFacts(image);
    if (facts.fromHeader && usableSide(facts.width) && usableSide(facts.height))
        return QSize(facts.width, facts.height);
    const TIconImageInfo& info = image.Info();
    if (info.Width != 0 && info.Height != 0)
        return QSize(info.Width, info.Height);
    const QSize own = ownPictureSize(image);
    return QSize(info.Width != 0 ? info.Width : own.width(), info.Height != 0 ? info.Height : own.height());
}

ItemPlacement PlaceListItem(const TRect& rect, QSize imageSize, int textHeight)
{
    // Integer division in C++ truncates toward zero, as the column rule wants.
    const int imageLeft = rect.Left + (kColumnWidth - imageSize.width()) / 2;
    const int imageTop = rect.Top + kImageTop;
    const int textTop = imageTop + (imageSize.height() - textHeight) / 2;
    return { QPoint(imageLeft, imageTop), QPoint(rect.Left + kTextLeft, textTop) };
}

TBitmap ImageOnWhite(const TIconImage& image)
{
    const QSize size = ImageDisplaySize(image);
    TBitmap picture(size.width(), size.height());
    image.Draw(picture.Canvas(), 0, 0);
    return picture;
}

} // namespace emblo
