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

void TImage::Invalidate()
{
    if (autoSize_ && picture_ && !picture_->Empty())
        resize(picture_->Width(), picture_->Height());
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (!picture_ || picture_->Empty())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_->Image());
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void TImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseMove(event->modifiers(), at.x(), at.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseUp(event->button(), event->modifiers(), at.x(), at.y());
}

} // namespace emblo
