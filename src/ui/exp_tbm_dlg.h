// exp_tbm_dlg.h — TKVExpTBMDlg ("Экспорт \"ТБМ Навигатор\""): the head data of a TBM request and the
// TBM file of an order's or a selection's material list.
//
//   TKVExpTBMDlg dialog(this);
//   dialog.Execute(&order);                  // or &selection; true after OK
#pragma once
#include "ui/export_dlg.h"

namespace qx {

class TKVExpTBMDlg : public TExportDlg {
    Q_OBJECT
public:
    explicit TKVExpTBMDlg(QWidget* owner = nullptr);
};

}  // namespace qx
