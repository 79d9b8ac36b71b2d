/*
 * Paints each button picture with QPainter on a transparent 16x16 pixmap and returns it as an
 * icon. glyphIcon sets up the pixmap and painter, and draw picks the shapes for the requested
 * glyph, either directly or through a helper. The helpers change pen, brush and font freely, which
 * works because a painter serves one glyph only. QPixmap needs the GUI application object, so
 * icons can be made only once that exists.
 */
#include "editor/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace emblo {

namespace {

    // The shapes are written in coordinates for 16 pixels and do not scale with this value.
    constexpr int kSize = 16;

    // Turns one upward arrow about the centre (8, 8) to get all four directions. Positive angles
    // go clockwise: at 90 the tip (0, -7) moves to (7, 0), which is pixel position (15, 8) at the
    // right edge.
    void drawArrow(QPainter& p, int angleDegrees)
    {
        p.save();
        p.translate(8, 8);
        p.rotate(angleDegrees);
        // Pointing up before the rotation.
        const QPolygon head({ QPoint(0, -7), QPoint(6, -1), QPoint(2, -1), QPoint(2, 6), QPoint(-2, 6),
            QPoint(-2, -1), QPoint(-6, -1) });
        p.setBrush(Qt::black);
        p.drawPolygon(head);
        p.restore();
    }

    void drawPage(QPainter& p)
    {
        p.setBrush(Qt::white);
        p.drawPolygon(
            QPolygon({ QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14) }));
        // These two lines draw the fold that closes the cut corner between (10, 1) and (13, 4).
        p.drawLine(10, 1, 10, 4);
        p.drawLine(10, 4, 13, 4);
    }

    // One, two or three picture pixels: bars 2, 4 and 6 pixels high.
    void drawPenWidth(QPainter& p, int cells)
    {
        // The bar is centred on y = 8: one cell covers rows 7 and 8, three cells rows 5 to 10.
        p.fillRect(QRect(2, 8 - cells, 12, 2 * cells), Qt::black);
    }

    void drawBucket(QPainter& p)
    {
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({ QPoint(2, 7), QPoint(8, 1), QPoint(14, 7), QPoint(8, 13) }));
        // The blue lower half is painted over the white diamond, so it has to come second.
        p.setBrush(Qt::blue);
        p.drawPolygon(QPolygon({ QPoint(3, 8), QPoint(13, 8), QPoint(8, 13) }));
        p.fillRect(QRect(13, 9, 2, 5), Qt::blue);
    }

    void drawPixels(QPainter& p)
    {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Squares of 3 pixels at a spacing of 4, black where column plus row is even,
                // which fills 8 of the 16 places.
                if ((x + y) % 2 == 0)
                    p.fillRect(QRect(1 + 4 * x, 1 + 4 * y, 3, 3), Qt::black);
            }
        }
    }

    void drawRotate(QPainter& p)
    {
        p.setPen(QPen(Qt::black, 2));
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. This one
        // runs from the top by way of left and bottom to the right, leaving the upper right
        // quarter open for the arrowhead.
        p.drawArc(QRect(3, 3, 10, 10), 90 * 16, 270 * 16);
        // Without this the 2-pixel pen would also outline the arrowhead and make it thicker.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({ QPoint(8, 0), QPoint(12, 3), QPoint(8, 6) }));
    }

    void drawUndo(QPainter& p)
    {
        p.setPen(QPen(Qt::black, 2));
        QPainterPath path;
        path.moveTo(4, 6);
        path.lineTo(10, 6);
        path.cubicTo(15, 6, 15, 13, 10, 13);
        path.lineTo(6, 13);
        // No brush is set yet, so the open path is only stroked; a brush set earlier would fill
        // the bend.
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({ QPoint(1, 6), QPoint(6, 2), QPoint(6, 10) }));
    }

    void drawPreview(QPainter& p)
    {
        p.setBrush(Qt::white);
        p.drawEllipse(QRect(1, 4, 14, 8));
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(6, 5, 5, 5));
    }

    void drawText(QPainter& p)
    {
        QFont font = p.font();
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("A"));
    }

    void draw(QPainter& p, Glyph glyph)
    {
        // The painter starts without a brush, so shapes that set none stay hollow. That is the
        // whole difference between ClearBrush and SolidBrush.
        p.setPen(Qt::black);
        switch (glyph) {
        case Glyph::Clear:
            return drawPage(p);
        case Glyph::Preview:
            return drawPreview(p);
        case Glyph::Pen1:
            return drawPenWidth(p, 1);
        case Glyph::Pen2:
            return drawPenWidth(p, 2);
        case Glyph::Pen3:
            return drawPenWidth(p, 3);
        case Glyph::SolidBrush:
            p.setBrush(Qt::gray);
            p.drawRect(2, 2, 11, 11);
            return;
        case Glyph::ClearBrush:
            p.drawRect(2, 2, 11, 11);
            return;
        case Glyph::Undo:
            return drawUndo(p);
        case Glyph::Line:
            p.drawLine(2, 13, 13, 2);
            return;
        case Glyph::Freehand:
            p.drawPolyline(
                QPolygon({ QPoint(1, 12), QPoint(4, 5), QPoint(7, 10), QPoint(10, 3), QPoint(14, 9) }));
            return;
        case Glyph::Ellipse:
            p.drawEllipse(QRect(1, 3, 13, 9));
            return;
        case Glyph::Rectangle:
            p.drawRect(1, 3, 13, 9);
            return;
        case Glyph::RoundRect:
            p.drawRoundedRect(QRect(1, 3, 13, 9), 3, 3);
            return;
        case Glyph::FloodFill:
            return drawBucket(p);
        case Glyph::Pixels:
            return drawPixels(p);
        case Glyph::Text:
            return drawText(p);
        case Glyph::MoveUp:
            return drawArrow(p, 0);
        case Glyph::MoveRight:
            return drawArrow(p, 90);
        case Glyph::MoveDown:
            return drawArrow(p, 180);
        case Glyph::MoveLeft:
            return drawArrow(p, 270);
        case Glyph::Rotate:
            return drawRotate(p);
        }
    }

} // namespace

QIcon glyphIcon(Glyph glyph)
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, glyph);
    // Ends the painting before QIcon takes the pixmap; the painter would otherwise stay active
    // until the function returns.
    painter.end();
    return QIcon(pixmap);
}

} // namespace emblo
