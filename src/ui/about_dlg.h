// about_dlg.h — TAboutDlg "О программе": the product, its version and file format stamps.
#pragma once
#include <QDialog>

class QTableWidget;

namespace qx {

class TAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget* owner = nullptr);
    void Execute();

    QTableWidget* Grid() const { return grid_; }

private:
    QTableWidget* grid_;
};

}  // namespace qx
