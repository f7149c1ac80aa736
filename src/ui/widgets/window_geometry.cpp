// window_geometry.cpp — centring windows.
#include "ui/widgets/window_geometry.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace qx {

namespace {

QScreen* screenOf(const QWidget* widget) {
    // The widget's own screen is used when it has one; otherwise the primary screen, which may
    // itself be null.
    if (widget && widget->screen()) return widget->screen();
    return QGuiApplication::primaryScreen();
}

void moveCentred(QWidget& window, const QRect& area, const QRect& screenArea) {
    // A visible window is measured by its frame, title bar included. A hidden one has no frame yet
    // and uses its client size.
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

void FitCaption(QWidget& window) {
    QFont font = window.font();
    font.setBold(true);
    // The caption, the icon and the three title-bar buttons.
    const int buttons = 4 * window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    const int needed = QFontMetrics(font).horizontalAdvance(window.windowTitle()) + buttons + 24;
    // The window is only ever widened, never narrowed, and never beyond its maximum width.
    if (window.width() < needed) window.resize(std::min(needed, window.maximumWidth()), window.height());
}

void CenterOn(QWidget& window, const QWidget* owner) {
    FitCaption(window);
    const QWidget* top = owner ? owner->window() : nullptr;
    QScreen* screen = screenOf(top);
    const QRect screenArea = screen ? screen->availableGeometry() : QRect();
    // The owner's whole frame is the centre only while the owner's window is visible; otherwise
    // the screen's available area is used.
    moveCentred(window, top && top->isVisible() ? top->frameGeometry() : screenArea, screenArea);
}

void CenterOnScreen(QWidget& window) {
    CenterOn(window, nullptr);
}

QRect WorkAreaOf(const QRect& rect) {
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all, the result is an empty rectangle, which KeptInside treats as "no
    // limit".
    return screen ? screen->availableGeometry() : QRect();
}

QRect KeptInside(const QRect& rect, const QRect& area) {
    if (area.isEmpty()) return rect;
    // The size is bounded first, so each clamp's upper limit is never below its lower one. For
    // example, a 50-wide rect at x=80 in an area 100 wide (0..99) moves to x = clamp(80, 0, 50) =
    // 50.
    QRect kept(rect.topLeft(), rect.size().boundedTo(area.size()));
    kept.moveLeft(std::clamp(kept.left(), area.left(), area.right() + 1 - kept.width()));
    kept.moveTop(std::clamp(kept.top(), area.top(), area.bottom() + 1 - kept.height()));
    return kept;
}

}  // namespace qx
