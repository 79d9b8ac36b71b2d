#include "libwindow/ImagePictures.h"

#include "icons/IconImage.h"
#include "icons/PictureFacts.h"
#include "platform/ByteReader.h"
#include "platform/IconHandle.h"
#include "platform/PictureHeader.h"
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

    QSize ownPictureSize(const TIconImage& image)
    {
        if (image.HasHandle()) {
            const IconHandle kept = image.GetHandle();
            return QSize(kept.width(), kept.height());
        }
        // As the picture's own header states it, where that is a size a handle can have.
        const std::optional<PictureHeader> stated = readPictureHeader(byteSpan(image.Head()),
            { .bitmaps = PictureHeaderRules::Bitmaps::Info, .maxSide = IconHandle::MaxSide });
        return stated ? QSize(stated->width, int(stated->height)) : QSize(kUnstatedSide, kUnstatedSide);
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
    int textTop = imageTop + (imageSize.height() - textHeight) / 2;
    // Text taller than a small picture would stick out of the row: centred on the row.
    if (textTop < rect.Top || textTop + textHeight > rect.Bottom)
        textTop = rect.Top + (rect.Bottom - rect.Top - textHeight) / 2;
    return { QPoint(imageLeft, imageTop), QPoint(rect.Left + kTextLeft, textTop) };
}

int ItemTextLeft()
{
    return kTextLeft;
}

TBitmap ImageOnWhite(const TIconImage& image)
{
    const QSize size = ImageDisplaySize(image);
    TBitmap picture(size.width(), size.height());
    image.Draw(picture.Canvas(), 0, 0);
    return picture;
}

} // namespace emblo
