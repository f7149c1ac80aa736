// exp_vorne_dlg.cpp — the Vorne export dialog.
#include "ui/exp_vorne_dlg.h"

#include "exports/vorne_export.h"

namespace qx {

TKVExpVorneDlg::TKVExpVorneDlg(QWidget* owner)
    : TExportDlg(TExportFormat::Vorne, QStringLiteral("Экспорт \"Ворне Бела\""), owner) {
    setObjectName(QStringLiteral("KVExpVorneDlg"));
}

void TKVExpVorneDlg::Run(const TqxfExportParams& params, const TMatListBuilder& materials) {
    RunVorneExport(params, materials);
}

}  // namespace qx
