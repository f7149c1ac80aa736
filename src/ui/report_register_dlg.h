// report_register_dlg.h — TReportRegisterDlg ("Регистрация отчета"): the row of a template in the
// report table: its name, group (orders or selections), print group, copies and use.
#pragma once
#include <QDialog>

#include "reports/report_list.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace qx {

class TReportRegisterDlg : public QDialog {
    Q_OBJECT
public:
    explicit TReportRegisterDlg(QWidget* owner = nullptr);

    void Fill(const TReportListRow& row);
    TReportListRow Row() const;
    // Fills, shows modally and, with OK, gives the row back; false when cancelled.
    bool Execute(TReportListRow& row);
    // OK: the name must be given.
    void OkButClick();

    QLineEdit* NameEdit() const { return nameEdit_; }
    QComboBox* GroupCombo() const { return groupCombo_; }
    QCheckBox* DefaultCheck() const { return defaultCheck_; }
    QSpinBox* CopiesEdit() const { return copiesEdit_; }
    QCheckBox* UseCheck() const { return useCheck_; }

private:
    QString fileName_;
    int64_t version_ = 0;  // the version of the registration the dialog was filled from
    QLabel* fileLab_;
    QLineEdit* nameEdit_;
    QComboBox* groupCombo_;
    QCheckBox* defaultCheck_;
    QSpinBox* copiesEdit_;
    QCheckBox* useCheck_;
};

}  // namespace qx
