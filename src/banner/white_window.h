// white_window.h — the look of the start-up windows: borderless, white, a thin box around.
#pragma once

class QFrame;
class QWidget;

namespace qx {

// Makes the window white and fills it with a box frame, which it returns for the content.
QFrame* MakeWhiteBoxWindow(QWidget& window);

}  // namespace qx
