// sketch_view.cpp — the sketch paint area.
#include "ui/widgets/sketch_view.h"

#include <QPainter>

#include "construction/construction.h"
#include "construction/sketch.h"

namespace qx {

namespace {

// Converts a point in sketch units to widget coordinates, using the same scale as the drawn sketch
// and shifting it by the sketch's top-left offset.
QPointF devicePoint(const TIntPoint& p, const QPoint& origin, long double unitsPerDevice) {
    const TIntPoint d = ScaleToDevice(p, unitsPerDevice);
    return QPointF(origin.x() + d.X, origin.y() + d.Y);
}

// The handle marks of a sash: at each handle point a rosette just inside the side (towards the
// middle of the sash) and a lever hanging from it.
void drawHandles(QPainter& painter, const TqxfFlugel& flugel, const QPoint& origin, long double unitsPerDevice) {
    // A sash without FurnComp gets no handle marks at all.
    if (!flugel.FurnComp) return;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    flugel.GetBoundsUnits(left, top, right, bottom);
    // The centre of the sash's bounds. It is used only to decide which side of each handled line
    // faces inward.
    const QPointF middle =
        devicePoint(TIntPoint{left + (right - left) / 2, top + (bottom - top) / 2}, origin, unitsPerDevice);
    for (const auto& line : flugel.Lines) {
        // A mark needs a handled line with a positive handle height and both end points. Any other
        // line is skipped.
        if (!line->Handled || line->HandleHeight <= 0 || !line->StartPoint || !line->EndPoint) continue;
        const QPointF at = devicePoint(line->HandlePoint, origin, unitsPerDevice);
        const QLineF side(devicePoint(line->StartPoint->Pos(), origin, unitsPerDevice),
                          devicePoint(line->EndPoint->Pos(), origin, unitsPerDevice));
        // A side shorter than one device pixel has no usable direction for its normal.
        if (side.length() < 1) continue;
        QLineF normal = side.normalVector().unitVector();
        QPointF n = normal.p2() - normal.p1();
        const QPointF toMiddle = middle - at;
        // The unit normal is flipped when its dot product with the vector towards the middle is
        // negative, so it always points into the sash.
        if (n.x() * toMiddle.x() + n.y() * toMiddle.y() < 0) n = -n;
        // The rosette sits 7 pixels inward from the handle point. The lever is a 14-pixel line
        // straight down from it, drawn before the circle of radius 3.5 so the white-filled circle
        // covers the lever's start.
        const QPointF rosette = at + 7 * n;
        painter.drawLine(rosette, rosette + QPointF(0, 14));
        painter.drawEllipse(rosette, 3.5, 3.5);
    }
}

}  // namespace

TSketchView::TSketchView(QWidget* parent) : QWidget(parent) {
    // draw() always fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 120);
}

// Each setter stores its value and calls update(), which only schedules a repaint; several changes
// in a row cause one paint.
void TSketchView::SetConstruction(const TqxfConstruction* construction) {
    construction_ = construction;
    update();
}

void TSketchView::SetSizeGridOptions(TSizeGridOptions options) {
    options_ = options;
    update();
}

void TSketchView::SetZoom(double zoom) {
    zoom_ = zoom;
    update();
}

void TSketchView::SetShowHandles(bool show) {
    showHandles_ = show;
    update();
}

void TSketchView::draw(QPainter& painter) const {
    // The white fill comes first, so a missing construction or a failed drawing leaves a blank
    // area instead of stale pixels.
    painter.fillRect(rect(), Qt::white);
    if (!construction_) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    try {
        // DrawSketch fits the sketch into the area and returns the offset and scale it used. The
        // handle marks reuse them so they land on the drawn sashes.
        const TSketchPlacement placement = DrawSketch(painter, *construction_, rect(), zoom_, options_);
        if (showHandles_ && placement.Drawn) {
            painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::white);
            const QPoint origin = rect().topLeft() + placement.Offset;
            drawHandles(painter, *construction_->Flugel1, origin, 10 * placement.Scale);
            // The second sash is marked only when the construction is not in one-sash mode.
            if (construction_->FlugelMode != kOneSash)
                drawHandles(painter, *construction_->Flugel2, origin, 10 * placement.Scale);
        }
    } catch (...) {
        // A drawing that fails leaves the area blank; the position itself is not touched.
        painter.fillRect(rect(), Qt::white);
    }
}

QImage TSketchView::Render() const {
    // The image takes the widget's current size; a zero-sized widget gives a null image, which is
    // returned undrawn.
    QImage image(size(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    QPainter painter(&image);
    // This is the same drawing routine that paintEvent uses, so the image matches what the area
    // shows.
    draw(painter);
    return image;
}

void TSketchView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter);
}

}  // namespace qx
