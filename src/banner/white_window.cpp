// white_window.cpp — the white box of the start-up windows.
#include "banner/white_window.h"

#include <QFrame>
#include <QVBoxLayout>
#include <QWidget>

namespace qx {

QFrame* MakeWhiteBoxWindow(QWidget& window) {
    // Auto-fill paints the whole window in the white palette colour, so the borderless windows
    // have a white ground.
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    window.setPalette(pal);
    auto* frame = new QFrame(&window);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto* outer = new QVBoxLayout(&window);
    // Zero margins put the box on the window's edge.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    return frame;
}

}  // namespace qx
