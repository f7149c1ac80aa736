// message_on_open_form.h — TMessageOnOpenForm: the information window "Информация" that shows a
// message to the user at start-up.
#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qx {

class TMessageOnOpenForm : public QDialog {
    Q_OBJECT
public:
    explicit TMessageOnOpenForm(QWidget* owner = nullptr);

    // Puts the text into MessageMemo, centres the window on its owner and shows it modally.
    void Execute(const QString& text);
    // Fills the window without showing it.
    void SetMessage(const QString& text);

private:
    QLabel* headline_;
    QPlainTextEdit* memo_;
    QPushButton* ok_;
};

}  // namespace qx
