// window_geometry.h — placing windows: centred on their owner or on the screen.
#pragma once

#include <QRect>

class QWidget;

namespace qx {

// Moves a top-level window (sized already) to the centre of `owner`'s window, or of the screen
// `owner` is on (the primary screen without an owner); it is kept on that screen. A window
// narrower than its caption is widened first (FitCaption).
void CenterOn(QWidget& window, const QWidget* owner);
void CenterOnScreen(QWidget& window);
// Widens a top-level window, as far as its maximum width allows, so that its title bar shows the
// whole caption beside the window's buttons.
void FitCaption(QWidget& window);

// The work area (the screen without its task bars) of the screen holding the centre of `rect`; the
// primary screen's when no screen does.
QRect WorkAreaOf(const QRect& rect);
// `rect` moved, and shrunk where it is larger, so that it lies wholly inside `area`.
QRect KeptInside(const QRect& rect, const QRect& area);

}  // namespace qx
