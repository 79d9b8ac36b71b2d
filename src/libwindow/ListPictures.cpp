/*
 * Draws icon images in list rows, as they are up to the side limit and reduced above it, and
 * describes them in words. Both drawing functions measure the image, take the direct way if it
 * fits, and otherwise ask the image for a reduced picture; they differ in the target and its pixel
 * ratio.
 */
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

    // A 256 x 128 picture becomes 48 x 24.
    QSize inListSize(QSize displaySize)
    {
        if (fitsAsItIs(displaySize))
            return displaySize;
        const QSize fitted = displaySize.scaled(kListPictureSide, kListPictureSide, Qt::KeepAspectRatio);
        // Very flat pictures round down to nothing: 1000 x 10 gives 48 x 0, raised here to 48 x 1.
        return fitted.expandedTo(QSize(1, 1));
    }

} // namespace

QSize ListPictureSize(const TIconImage& image)
{
    return inListSize(ImageDisplaySize(image));
}

void DrawListPicture(const TIconImage& image, TCanvas& canvas, int x, int y)
{
    // The display size reads the picture's header, which may lie in the file: once.
    const QSize displaySize = ImageDisplaySize(image);
    if (fitsAsItIs(displaySize)) {
        image.Draw(canvas, x, y);
        return;
    }
    const QSize size = inListSize(displaySize);
    const QImage scaled = image.Reduced(size);
    if (scaled.isNull())
        return;
    TBitmap& bitmap = canvas.Bitmap();
    {
        // The painter works on the bitmap's image directly, so its scope ends before the bitmap is
        // told which part changed.
        QPainter painter(&bitmap.Image());
        painter.drawImage(x, y, scaled);
    }
    bitmap.Modified(QRect(QPoint(x, y), size));
}

void DrawListPictureScaled(const TIconImage& image, QImage& target, int x, int y)
{
    const qreal ratio = target.devicePixelRatio();
    const QSize displaySize = ImageDisplaySize(image);
    if (fitsAsItIs(displaySize)) {
        image.DrawScaled(target, x, y, ratio);
        return;
    }
    const QSize size = inListSize(displaySize);
    // At 150 % a 48 x 48 list size asks for 72 x 72 pixels, which the drawing below places in 48 x
    // 48 list pixels.
    const QImage scaled = image.Reduced((QSizeF(size) * ratio).toSize());
    if (scaled.isNull())
        return;
    QPainter painter(&target);
    painter.drawImage(QRectF(QPointF(x, y), QSizeF(size)), scaled);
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
