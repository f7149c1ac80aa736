// desktop_messages.h — the desktop program's message handler: modal message boxes with Russian
// button texts and the system's sounds, the two-button question, the row choice and the wait cursor.
#pragma once
#include "common/messages.h"

class QWidget;

namespace qx {

// The boxes are modal to the active window. While a box is open the arrow cursor is shown when
// the hourglass (or any cursor other than the arrow) was on, and restored afterwards.
class DesktopMessageHandler : public MessageHandler {
public:
    void Show(MessageKind kind, const QString& text) override;
    bool Confirm(const QString& text, bool abortButton) override;
    int Buttons(const QString& text, const QString& first, const QString& second, const QString& caption) override;
    // A message box with the buttons in order (the first one default, the last one taken by
    // Escape), named "QuestionBut1" … for tests.
    int Question(const QString& text, const QStringList& buttons, const QString& caption) override;
    int ChooseRow(const ChoiceRequest& request) override;
    // The hourglass over the whole program (an override cursor), and back.
    void SetWaitCursor(bool wait) override;

    // The caption of a box kind: "Предупреждение", "Ошибка", "Информация", "Подтверждение".
    static QString Caption(MessageKind kind);
};

// The window a modal box belongs to: the active window, else the program's main window.
QWidget* MessageOwner();

}  // namespace qx
