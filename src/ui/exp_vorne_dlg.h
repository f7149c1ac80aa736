// exp_vorne_dlg.h — TKVExpVorneDlg ("Экспорт \"Ворне Бела\""): the TBM dialog's fields for a Vorne
// request, its own stored values and the Vorne file with prices.
//
//   TKVExpVorneDlg dialog(this);
//   dialog.Execute(&order);                  // or &selection; true after OK
#pragma once
#include "ui/export_dlg.h"

namespace qx {

class TKVExpVorneDlg : public TExportDlg {
    Q_OBJECT
public:
    explicit TKVExpVorneDlg(QWidget* owner = nullptr);
};

}  // namespace qx
