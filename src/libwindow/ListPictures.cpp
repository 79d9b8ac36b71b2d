#include "libwindow/ListPictures.h"

#include "icons/IconImage.h"
#include "icons/PictureFacts.h"
#include "libwindow/ImagePictures.h"
#include "shared/Bitmap.h"

#include <QPainter>
#include <QStringList>

namespace emblo {

namespace {

    bool fitsAsItIs(QSize size)
    {
        return size.width() <= kListPictureSide && size.height() <= kListPictureSide;
    }

} // namespace

QSize ListPictureSize(const TIconImage& image)
{
    const QSize size = ImageDisplaySize(image);
    if (fitsAsItIs(size))
        return size;
    const QSize fitted = size.scaled(kListPictureSide, kListPictureSide, Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

void DrawListPicture(const TIconImage& image, TCanvas& canvas, int x, int y)
{
    const QSize size = ListPictureSize(image);
    if (fitsAsItIs(ImageDisplaySize(image))) {
        image.Draw(canvas, x, y);
        return;
    }
    const IconHandle& handle = image.GetHandle();
    if (handle.isNull())
        return;
    const QImage scaled = handle.toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    TBitmap& bitmap = canvas.Bitmap();
    {
        QPainter painter(&bitmap.Image());
        painter.drawImage(x, y, scaled);
    }
    bitmap.Modified(QRect(QPoint(x, y), size));
}

QString ImageDescription(const TIconImage& image)
{
    const PictureFacts facts = pictureFacts(image);
    QStringList parts { QStringLiteral("%1\u00d7%2").arg(facts.width).arg(facts.height) };
    if (facts.bits > 0)
        parts << QStringLiteral("%1-bit").arg(facts.bits);
    if (facts.png)
        parts << QStringLiteral("PNG");
    return parts.join(QStringLiteral(" \u00b7 "));
}

} // namespace emblo
