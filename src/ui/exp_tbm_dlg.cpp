// exp_tbm_dlg.cpp — the TBM export dialog.
#include "ui/exp_tbm_dlg.h"

namespace qx {

TKVExpTBMDlg::TKVExpTBMDlg(QWidget* owner)
    : TExportDlg(TExportFormat::TBM, QStringLiteral("Экспорт \"ТБМ Навигатор\""), owner) {
    setObjectName(QStringLiteral("KVExpTBMDlg"));
}

}  // namespace qx
