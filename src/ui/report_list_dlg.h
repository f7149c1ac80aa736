// report_list_dlg.h — TReportListDlg ("Печать"): the report templates of an order, a selection, the
// article list or the catalog impact list, the printer, and preview, print and print group of the
// templates with their copies.
//
//   TReportListDlg dialog(*frame.ReportData(), this);   // the run's report data module
//   dialog.Execute(order);                              // or a TqxfOrderSelection, TReportArticleList,
//                                                       // TReportImpactList
#pragma once
#include <QDialog>
#include <memory>

#include "reports/report_list.h"
#include "ui/desktop_report_output.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;

namespace qx {

class TDM_Report;
class TqxfOrder;
class TqxfOrderSelection;
class TReportListModel;

class TReportListDlg : public QDialog {
    Q_OBJECT
public:
    explicit TReportListDlg(TDM_Report& data, QWidget* owner = nullptr);
    ~TReportListDlg() override;

    // Lists the templates of the document's group (orders 11, selections 12, articles 13, catalog
    // impact 14) and shows the dialog
    // modally; the changes of the list are dropped when it closes. A list that cannot be read is
    // reported instead.
    void Execute(TqxfOrder& order);
    void Execute(TqxfOrderSelection& selection);
    void Execute(const TReportArticleList& articles);
    void Execute(const TReportImpactList& impacts);
    // The list of the document's group without showing the dialog; false after the error box.
    bool Fill(TqxfOrder& order);
    bool Fill(TqxfOrderSelection& selection);
    bool Fill(const TReportArticleList& articles);
    bool Fill(const TReportImpactList& impacts);

    // The buttons' commands on the grid's current row (preview, print) and on the rows marked
    // "Печать" (print group), each with the printer of PrinterCombo, which becomes the current one.
    void PreviewButClick();
    void PrintButClick();
    void PrintGroupButClick();
    // "Показать все": the list is read again, with the templates not in use.
    void ShowAllCheckClick();

    TReportList& List() { return list_; }
    TDesktopReportOutput& Output() { return output_; }
    QTableView* Grid() const { return grid_; }
    QComboBox* PrinterCombo() const { return printerCombo_; }
    QCheckBox* ShowAllCheck() const { return showAllCheck_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;
    // Space ticks or unticks "Печать" of the current row from any column.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fill(const std::function<void()>& execute, const QString& documentNo);
    void execute(bool filled);
    // The grid's current row and the chosen printer to the list.
    void takeChoices();
    void reloadGrid();

    TDesktopReportOutput output_;
    TReportList list_;
    TReportListModel* model_;
    QTableView* grid_;
    QCheckBox* showAllCheck_;
    QComboBox* printerCombo_;
    QPushButton* previewBut_;
    QPushButton* printBut_;
    QPushButton* printGroupBut_;
    QPushButton* optionsBut_;
    QPushButton* cancelBut_;
};

}  // namespace qx
