/*
 * Shows a bitmap in a widget, on a checkerboard when an alpha bitmap goes with it, and passes
 * mouse events on as signals. The widget keeps plain pointers to both bitmaps, so they must
 * outlive their use here. It does not notice changes to them: after altering one, call Invalidate.
 */
#include "editor/ImageControl.h"

#include "shared/Bitmap.h"

#include <QMouseEvent>
#include <QPainter>

namespace emblo {

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    // Mouse moves arrive only while a button is held: the drawing tools need no others.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::SetPicture(TBitmap* picture)
{
    picture_ = picture;
    Invalidate();
}

void TImage::SetOrigin(QPoint origin)
{
    origin_ = origin;
    update();
}

void TImage::SetAlpha(const TBitmap* alpha)
{
    alpha_ = alpha;
    update();
}

void TImage::Invalidate()
{
    // A missing or empty picture leaves the widget at its last size.
    if (autoSize_ && picture_ && !picture_->Empty())
        resize(picture_->Width(), picture_->Height());
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (!picture_ || picture_->Empty())
        return;
    QPainter painter(this);
    const QImage& colors = picture_->Image();
    // The loop below reads both bitmaps at the same positions, so an alpha of another size is
    // ignored and the picture drawn opaque.
    if (!alpha_ || alpha_->Image().size() != colors.size()) {
        painter.drawImage(origin_, colors);
        return;
    }
    // A checkerboard of 4-pixel squares under the picture, blended by its alpha.
    painter.setClipRect(QRect(origin_, colors.size()));
    QImage shown(colors.size(), QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y) {
        const auto* colorRow = reinterpret_cast<const QRgb*>(colors.constScanLine(y));
        const auto* alphaRow = reinterpret_cast<const QRgb*>(alpha_->Image().constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
        // The grey level, read from red, becomes the top byte: level 128 gives alpha 0x80.
        for (int x = 0; x < shown.width(); ++x)
            row[x] = (colorRow[x] & 0xFFFFFFu) | (QRgb(qRed(alphaRow[x])) << 24);
    }
    // In a 30-pixel-wide picture the last square starts at 28 and would end at 32; the clip cuts
    // it off.
    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4)
            painter.fillRect(
                origin_.x() + x, origin_.y() + y, 4, 4, ((x + y) / 4) % 2 ? Qt::lightGray : Qt::white);
    painter.drawImage(origin_, shown);
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    // The position is relative to the widget and does not take origin_ into account; the receiver
    // has to convert it.
    emit MouseDown(event->button(), event->modifiers(), event->position());
}

void TImage::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(event->modifiers(), event->position());
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed, so the position can lie outside it.
    emit MouseUp(event->button(), event->modifiers(), event->position());
}

} // namespace emblo
