// catalog_dlg.h — TCatalogDlg "Справочник комплектующих": the article reference of the catalog,
// edited in its article table, with the article's currency and price group chosen from lists
// and a search over article and name, and "Печать" of the articles it shows.
#pragma once
#include <QDialog>
#include <memory>

#include "reports/report_data.h"

class QLineEdit;
class QPushButton;

namespace qx {

class CatalogTable;
class LookupCombo;
class TCatalogGrid;
class TCatalogGridModel;
class TDBNavigator;
class TDM_Report;

class TCatalogDlg : public QDialog {
    Q_OBJECT
public:
    // The article table and the currency and price group tables its lookups read.
    TCatalogDlg(CatalogTable& articles, CatalogTable& currencies, CatalogTable& priceGroups, QWidget* owner = nullptr);
    ~TCatalogDlg() override;

    // Shows the dialog over the owner's work area (its size less 100 each way, 50 in from its
    // corner).
    void Execute();
    // Narrows the grid to the articles whose article or name holds the text, ignoring letter case
    // (all articles for an empty text); a pending row is written first.
    void Search(const QString& text);

    // The report data module "Печать" prints with (borrowed); without one the button is disabled.
    void SetReportData(TDM_Report* data);
    // The articles as the grid shows them: its rows in its order, narrowed by the search text.
    TReportArticleList ShownArticles() const;
    // "Печать" (Ctrl+P): the pending row is written, then the print dialog lists the templates of
    // the article list over the shown articles.
    void PrintButClick();

    TCatalogGrid* Grid() const { return grid_; }
    TCatalogGridModel* Model() const { return model_.get(); }
    LookupCombo* CurrencyCombo() const { return currencyCombo_; }
    LookupCombo* PriceGroupCombo() const { return priceGroupCombo_; }
    QLineEdit* SearchEdit() const { return search_; }
    TDBNavigator* Navigator() const { return navigator_; }
    QPushButton* PrintBut() const { return printBut_; }
    // "Экспорт": its menu writes the articles the grid shows, as shown, into a workbook or CSV.
    QPushButton* ExportBut() const { return exportBut_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    // Enter in the search box goes to the found articles instead of closing the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindLists();
    void setKeyOfCurrent(const QString& field, const QString& key);

    std::unique_ptr<TCatalogGridModel> model_;
    std::unique_ptr<TCatalogGridModel> currencies_;
    std::unique_ptr<TCatalogGridModel> priceGroups_;
    TDBNavigator* navigator_;
    TCatalogGrid* grid_;
    LookupCombo* currencyCombo_;
    LookupCombo* priceGroupCombo_;
    QLineEdit* search_;
    QPushButton* printBut_;
    QPushButton* exportBut_;
    TDM_Report* reportData_ = nullptr;
    QString savedCurrencyText_;
};

}  // namespace qx
