#include "libwindow/ItemSurfaces.h"

#include "libwindow/ListPictures.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace emblo {

QString CanvasItemSurface::elided(const QString& text, int width) const
{
    return QFontMetrics(ToQFont(canvas_.Font)).elidedText(text, Qt::ElideRight, std::max(width, 0));
}

void CanvasItemSurface::picture(const TIconImage& image, int x, int y)
{
    DrawListPicture(image, canvas_, x, y);
}

ScaledItemSurface::ScaledItemSurface(TScaledItem& item)
    : item_(item)
    , font_(ToQFont(item.font))
    , textColor_(item.textColor)
{
    // The canvas draws text without smoothing, as the design's lists look at 100 %; at
    // more device pixels smoothed text is what sits sharp beside the buttons' captions.
    font_.setStyleStrategy(QFont::PreferDefault);
}

void ScaledItemSurface::fill(const TRect& rect)
{
    QPainter painter(&item_.target);
    painter.fillRect(
        QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top), ToQColor(item_.brush));
}

// Measured as the canvas measures, so the layout is the same at every ratio.
int ScaledItemSurface::textWidth(const QString& text) const
{
    return QFontMetrics(ToQFont(item_.font)).horizontalAdvance(text);
}

int ScaledItemSurface::textHeight(const QString&) const
{
    return QFontMetrics(ToQFont(item_.font)).height();
}

QString ScaledItemSurface::elided(const QString& text, int width) const
{
    return QFontMetrics(ToQFont(item_.font)).elidedText(text, Qt::ElideRight, std::max(width, 0));
}

void ScaledItemSurface::textOut(int x, int y, const QString& text)
{
    QPainter painter(&item_.target);
    painter.setFont(font_);
    painter.setPen(ToQColor(textColor_));
    painter.drawText(QPoint(x, y + QFontMetrics(font_).ascent()), text);
}

void ScaledItemSurface::picture(const TIconImage& image, int x, int y)
{
    DrawListPictureScaled(image, item_.target, x, y);
}

} // namespace emblo
