// exp_vorne_dlg.cpp — the Vorne export dialog.
#include "ui/exp_vorne_dlg.h"

namespace qx {

TKVExpVorneDlg::TKVExpVorneDlg(QWidget* owner)
    : TExportDlg(TExportFormat::Vorne, QStringLiteral("Экспорт \"Ворне Бела\""), owner) {
    setObjectName(QStringLiteral("KVExpVorneDlg"));
}

}  // namespace qx
