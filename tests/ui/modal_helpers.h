// modal_helpers.h — driving modal windows and posted work in the desktop program's tests.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QWidget;

namespace qx {

// Runs the pending events (posted commands, timers due, deferred deletes) a few times over.
void Pump(int rounds = 3);

// When the next modal window of the class opens, runs `action` on it (and closes it if the action
// left it open); `opened` counts the windows met.
void OnNextModal(const char* className, std::function<void(QWidget&)> action, int* opened = nullptr);

// What the real file dialog returns when the user types `typed` into it and confirms: a relative
// name lies in the dialog's folder, and a save dialog adds its default suffix to a name without one.
// An empty text is a cancelled dialog. Scripted answers pass through here so that a test cannot
// hand back a name the real dialog, as the program set it up, would never return.
QStringList AnswerFileDialog(const QFileDialog& dialog, const QString& typed);

}  // namespace qx
