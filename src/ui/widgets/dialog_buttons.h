// dialog_buttons.h — the row of a dialog's two closing buttons, right-aligned: OK (object name
// "OkBut", the default button, runs the dialog's accept()) and Cancel ("CancelBut", reject()).
#pragma once
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace qx {

struct TDialogButtons {
    QHBoxLayout* Row = nullptr;  // to be added to the dialog's layout
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};

TDialogButtons NewDialogButtons(QDialog& dialog, const QString& okText, const QString& cancelText);

}  // namespace qx
