// window_geometry.cpp — centring windows.
#include "ui/widgets/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qx {

namespace {

QScreen* screenOf(const QWidget* widget) {
    if (widget && widget->screen()) return widget->screen();
    return QGuiApplication::primaryScreen();
}

void moveCentred(QWidget& window, const QRect& area, const QRect& screenArea) {
    const QSize size = window.frameSize().isValid() && window.isVisible() ? window.frameSize() : window.size();
    QPoint topLeft(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2);
    if (!screenArea.isEmpty()) {
        topLeft.setX(
            std::clamp(topLeft.x(), screenArea.left(), std::max(screenArea.left(), screenArea.right() - size.width())));
        topLeft.setY(
            std::clamp(topLeft.y(), screenArea.top(), std::max(screenArea.top(), screenArea.bottom() - size.height())));
    }
    window.move(topLeft);
}

}  // namespace

void CenterOn(QWidget& window, const QWidget* owner) {
    const QWidget* top = owner ? owner->window() : nullptr;
    QScreen* screen = screenOf(top);
    const QRect screenArea = screen ? screen->availableGeometry() : QRect();
    moveCentred(window, top && top->isVisible() ? top->frameGeometry() : screenArea, screenArea);
}

void CenterOnScreen(QWidget& window) {
    CenterOn(window, nullptr);
}

}  // namespace qx
