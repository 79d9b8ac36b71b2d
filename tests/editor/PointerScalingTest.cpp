#include "EditorFixture.h"
#include "TestSupport.h"

#include "editor/EditorPicture.h"
#include "editor/ImageControl.h"
#include "platform/widgets/ColorPickerButton.h"
#include "shared/ColorTables.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>

#include <cmath>

// These tests also run with QT_SCALE_FACTOR 1.5 and 2 (see tests/CMakeLists.txt): the
// positions below are those of device pixels at the screen's own ratio.

namespace emblo::test {
namespace {

    struct PictureCase {
        int width, height;
    };
    const PictureCase pictureCases[] = { { 32, 32 }, { 48, 48 }, { 20, 40 } };

    // The logical position of the last device pixel before `edge` (a logical position in
    // the frame) at `ratio` device pixels to the logical pixel. At 150 % an edge can fall
    // inside a device pixel, which then belongs to the cell before it.
    double lastDevicePixelBefore(double edge, double ratio)
    {
        return (std::ceil(edge * ratio) - 1.0) / ratio;
    }

    TEST(ViewPointFromPointer, EveryDevicePixelOfACellMapsIntoThatCell)
    {
        for (const PictureCase& picture : pictureCases) {
            const ViewPlacement placement = PlaceView(picture.width, picture.height);
            for (const double ratio : { 1.0, 1.25, 1.5, 2.0, 3.0 }) {
                SCOPED_TRACE(testing::Message() << picture.width << "x" << picture.height << " at " << ratio);
                // Cell 2 of the row and of the column: its first and last device pixels.
                const int first = 2 * placement.cell;
                const int next = 3 * placement.cell;
                const QPointF origin(placement.origin);
                const QPointF firstPixel = origin + QPointF(first, first);
                const QPointF lastPixel(lastDevicePixelBefore(origin.x() + next, ratio),
                    lastDevicePixelBefore(origin.y() + next, ratio));
                EXPECT_EQ(ViewPointFromPointer(placement, firstPixel) / placement.cell, QPoint(2, 2));
                EXPECT_EQ(ViewPointFromPointer(placement, lastPixel), QPoint(next - 1, next - 1));
                EXPECT_EQ(ViewPointFromPointer(placement, origin + QPointF(next, next)), QPoint(next, next));
            }
        }
    }

    // Left of and above the picture is outside it, also by a fraction of a pixel: the
    // tools leave negative view points alone, a rounding towards zero would draw on cell 0.
    TEST(ViewPointFromPointer, APositionJustBeforeThePictureStaysOutsideIt)
    {
        const ViewPlacement placement = PlaceView(48, 48); // starts 8 pixels in
        EXPECT_EQ(ViewPointFromPointer(placement, QPointF(7.5, 7.5)), QPoint(-1, -1));
        EXPECT_EQ(ViewPointFromPointer(placement, QPointF(7.99, 8.0)), QPoint(-1, 0));
        EXPECT_EQ(ViewPointFromPointer(placement, QPointF(0.0, 0.0)), QPoint(-8, -8));
    }

    class PointerScalingTest : public EditorFixture {
    protected:
        void SetUp() override
        {
            EditorFixture::SetUp();
            open();
        }

        void openClear(const PictureCase& picture)
        {
            clear = QImage(picture.width, picture.height, QImage::Format_ARGB32);
            clear.fill(qRgba(0, 0, 0, 0));
            const QString path = dir.filePath(QStringLiteral("clear.png"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(pngBytes(clear));
            file.close();
            ASSERT_TRUE(window->OpenImageFile(path));
            window->pntblockClick();
            window->btnsolidClick();
            window->findChild<TColorPickerButton*>(QStringLiteral("selbrush"))->SetSelectionColor(clRed);
        }

        // A click of the block tool at a logical position on the view control.
        void click(QPointF at)
        {
            TImage* view = control<TImage>("pic");
            for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
                QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(view, &event);
            }
        }

        // The picture pixels the clicks so far have painted.
        std::vector<QPoint> paintedPixels() const
        {
            const QImage now = EmbloU::Picture().ToImage();
            std::vector<QPoint> painted;
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x)
                    if (now.pixel(x, y) != clear.pixel(x, y))
                        painted.emplace_back(x, y);
            return painted;
        }

        QImage clear;
    };

    TEST_F(PointerScalingTest, TheScreenRatioIsTheOneTheRunAsksFor)
    {
        const double asked = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        EXPECT_DOUBLE_EQ(control<TImage>("pic")->devicePixelRatioF(), asked);
    }

    // The first and the last device pixel of a cell paint that cell and only it.
    TEST_F(PointerScalingTest, TheEdgePixelsOfACellPaintThatCell)
    {
        const double ratio = control<TImage>("pic")->devicePixelRatioF();
        for (const PictureCase& picture : pictureCases) {
            const ViewPlacement placement = PlaceView(picture.width, picture.height);
            const QPointF origin(placement.origin);
            const auto lastBefore = [&](double x, double y) {
                return QPointF(lastDevicePixelBefore(origin.x() + x, ratio),
                    lastDevicePixelBefore(origin.y() + y, ratio));
            };
            const int cell = placement.cell;
            struct Click {
                const char* what;
                QPointF at; // on the view control
                QPoint cell;
            } const clicks[] = {
                { "first pixel of cell (3, 5)", origin + QPointF(3 * cell, 5 * cell), { 3, 5 } },
                { "last pixel of cell (3, 5)", lastBefore(4 * cell, 6 * cell), { 3, 5 } },
                { "last pixel of cell (4, 1)", lastBefore(5 * cell, 2 * cell), { 4, 1 } },
                { "last pixel of the last cell", lastBefore(placement.size.width(), placement.size.height()),
                    { picture.width - 1, picture.height - 1 } },
            };
            for (const Click& c : clicks) {
                SCOPED_TRACE(testing::Message()
                    << picture.width << "x" << picture.height << " at " << ratio << ", " << c.what);
                // A fresh window each time: opening over a drawing would ask to save it.
                window.reset();
                open();
                openClear(picture);
                click(c.at);
                EXPECT_EQ(paintedPixels(), std::vector<QPoint> { c.cell });
            }
        }
    }

} // namespace
} // namespace emblo::test
