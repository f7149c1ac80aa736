// sketch_view.h — TSketchView: a paint area that shows a position's sketch as the engine draws it
// (DrawSketch: sashes, opening markers, the kit's direction symbol, dimension lines by the
// size-grid options), fitted into the area on a white background; on request with a mark at the
// handle position of every sash whose kit places a handle.
#pragma once
#include <QWidget>

#include "construction/size_grid.h"

namespace qx {

class TqxfConstruction;

class TSketchView : public QWidget {
    Q_OBJECT
public:
    explicit TSketchView(QWidget* parent = nullptr);

    // The position drawn (not owned; nullptr: nothing is drawn). Repaints.
    void SetConstruction(const TqxfConstruction* construction);
    const TqxfConstruction* Construction() const { return construction_; }
    // Dimension lines (none by default) and zoom (1: fitted).
    void SetSizeGridOptions(TSizeGridOptions options);
    void SetZoom(double zoom);
    // Marks the handle positions (the sides' handle points) with a rosette and a lever.
    void SetShowHandles(bool show);

    // The sketch as an image of the area's size (what the area shows).
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw(QPainter& painter) const;

    const TqxfConstruction* construction_ = nullptr;
    TSizeGridOptions options_;
    double zoom_ = 1;
    bool showHandles_ = false;
};

}  // namespace qx
