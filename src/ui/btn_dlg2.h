// btn_dlg2.h — TBtnDlg2: the two-button question of AskButtons.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace qx {

class TBtnDlg2 : public QDialog {
    Q_OBJECT
public:
    explicit TBtnDlg2(QWidget* owner = nullptr);

    // Fills the window: its caption, the text and the two button captions (with their "&" keys).
    void Fill(const QString& text, const QString& first, const QString& second, const QString& caption);
    // Fills, centres on the owner, shows modally: 1 for the first button, 2 for the second, 0 when
    // the window was closed otherwise (Esc, the close button).
    int Execute(const QString& text, const QString& first, const QString& second, const QString& caption);
    // The answer of the last showing.
    int Answer() const { return answer_; }

    QPushButton* FirstButton() const { return first_; }
    QPushButton* SecondButton() const { return second_; }

private:
    QLabel* text_;
    QPushButton* first_;
    QPushButton* second_;
    int answer_ = 0;
};

}  // namespace qx
