// exp_tbm_dlg.cpp — the TBM export dialog.
#include "ui/exp_tbm_dlg.h"

#include "exports/tbm_export.h"

namespace qx {

TKVExpTBMDlg::TKVExpTBMDlg(QWidget* owner)
    : TExportDlg(TExportFormat::TBM, QStringLiteral("Экспорт \"ТБМ Навигатор\""), owner) {
    setObjectName(QStringLiteral("KVExpTBMDlg"));
}

void TKVExpTBMDlg::Run(const TqxfExportParams& params, const TMatListBuilder& materials) {
    RunTbmExport(params, materials);
}

}  // namespace qx
