// window_geometry.h — placing windows: centred on their owner or on the screen.
#pragma once

class QWidget;

namespace qx {

// Moves a top-level window (sized already) to the centre of `owner`'s window, or of the screen
// `owner` is on (the primary screen without an owner); it is kept on that screen.
void CenterOn(QWidget& window, const QWidget* owner);
void CenterOnScreen(QWidget& window);

}  // namespace qx
