// catalog_update_dlg.h — "Обновление каталога": what a supplier's new catalog does to the firm's open
// orders (one row per order, the changed ones first, the current order's articles before and after
// below), its print, its install in place of the configuration's catalog and the repricing of the
// orders ticked in the list.
#pragma once
#include <QDateTime>
#include <QDialog>
#include <memory>

#include "registry/catalog_impact.h"
#include "registry/order_reprice.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qx {

class TDM_Report;
class TMainForm;

class TCatalogUpdateDlg : public QDialog {
    Q_OBJECT
public:
    // Shows the result of a finished run against the catalog in `newCatalogDir`; the dialog keeps the run for the
    // details of each order.
    TCatalogUpdateDlg(std::unique_ptr<TCatalogImpactRun> run, QString newCatalogDir, QWidget* parent = nullptr);
    ~TCatalogUpdateDlg() override;

    // Columns of the list: order, date, customer, total now, total after, difference, its per cent,
    // changed positions, failing positions, missing articles, note.
    enum Column {
        ColNo,
        ColDate,
        ColCustomer,
        ColBefore,
        ColAfter,
        ColDiff,
        ColPercent,
        ColChanged,
        ColFailing,
        ColMissing,
        ColNote,
        ColumnCount
    };

    QTreeWidget* List() const { return list_; }
    QTreeWidget* Details() const { return details_; }
    QPushButton* InstallButton() const { return install_; }
    QPushButton* PrintButton() const { return print_; }
    // The run's index of the order of a list row.
    int OrderIndexOfRow(int row) const;
    // The files of the ticked rows, in list order. Every compared order has a tick box (Space
    // toggles the current row's); the changed ones start ticked.
    QStringList TickedFiles() const;
    // What the last install did: the backup's file (empty before an install or when there was none).
    const QString& InstalledBackup() const { return backup_; }
    bool Installed() const { return installed_; }

    // Installs the new catalog in place of the configuration's one (the check first; a refused
    // catalog is not installed and its report is shown) and reopens the program's catalog.
    void InstallNewCatalog();
    // After an install: reselects, reprices and saves the ticked orders under the installed catalog
    // with a cancellable progress window, then says which were left as they were and why; each
    // row's note says what became of its order.
    void RepriceTicked();
    const std::vector<TRepriceResult>& RepriceResults() const { return repriced_; }

    // "Печать" (Ctrl+P): the list as it is sorted now goes to the print dialog of the catalog update
    // templates, whose preview prints and exports it.
    void PrintList();

private:
    void fillList();
    void showDetails();

    std::unique_ptr<TCatalogImpactRun> run_;
    QString newCatalogDir_;
    QTreeWidget* list_;
    QTreeWidget* details_;
    QLabel* detailsCaption_;
    QPushButton* install_;
    QPushButton* print_;
    QDateTime compared_;
    // The print's report data module where the window has no frame that lends its own.
    std::unique_ptr<TDM_Report> ownReportData_;
    QString backup_;
    bool installed_ = false;
    std::vector<TRepriceResult> repriced_;
};

// The menu command: asks for the new catalog's folder in the frame's file dialog, compares the
// registered open orders under it with the progress window (cancellable), then shows the result.
void RunCatalogUpdate(TMainForm& frame);

}  // namespace qx
