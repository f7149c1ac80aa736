// presentation_duv_dlg.h — TPresentationDUVDlg: the presentation of the hardware supplier DUV and
// of the software's maker, shown at start-up and by "О Нас...".
#pragma once
#include <QDialog>

class QPushButton;

namespace qx {

class TPresentationDUVDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPresentationDUVDlg(QWidget* owner = nullptr);

    // Centres the window on its owner and shows it modally.
    void Execute();

private:
    QPushButton* ok_;
};

}  // namespace qx
