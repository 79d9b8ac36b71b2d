#pragma once

#include <QWidget>

namespace emblo {

class TBitmap;

// A picture control: shows a bitmap that the document owns, at its own size from the
// top-left corner, and hands mouse presses, moves and releases to the window. While a
// button is held the control keeps receiving the pointer, also outside its area.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    // The bitmap shown; nullptr shows nothing.
    void SetPicture(TBitmap* picture);
    TBitmap* Picture() const { return picture_; }

    // Where the bitmap's top-left corner is drawn; pointer positions stay the control's own.
    void SetOrigin(QPoint origin);
    // Grey levels of the bitmap's alpha (same size), or nullptr: with them the bitmap is
    // shown over a checkerboard, so transparent pixels show as such.
    void SetAlpha(const TBitmap* alpha);

    // The control takes the size of its bitmap whenever it repaints.
    void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }

    // Repaint after the bitmap changed.
    void Invalidate();

signals:
    // Positions in the control's logical pixels, unrounded: on a scaled screen one logical
    // pixel holds several device pixels, and rounding would hand the last of them to the
    // next pixel over.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF at);
    void MouseMove(Qt::KeyboardModifiers shift, QPointF at);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TBitmap* picture_ = nullptr;
    const TBitmap* alpha_ = nullptr;
    QPoint origin_;
    bool autoSize_ = false;
};

} // namespace emblo
