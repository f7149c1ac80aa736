// modal_helpers.h — driving modal windows and posted work in the desktop program's tests.
#pragma once
#include <functional>

class QWidget;

namespace qx {

// Runs the pending events (posted commands, timers due, deferred deletes) a few times over.
void Pump(int rounds = 3);

// When the next modal window of the class opens, runs `action` on it (and closes it if the action
// left it open); `opened` counts the windows met.
void OnNextModal(const char* className, std::function<void(QWidget&)> action, int* opened = nullptr);

}  // namespace qx
