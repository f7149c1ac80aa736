// price_group_dlg.h — TPriceGroupDlg "Справочник ценновых групп (скидки)": the price groups of the
// catalog with their discounts, edited in the price group table, and the names of the ten
// price-group columns of the settings.
#pragma once
#include <QDialog>
#include <memory>

class QTabWidget;
class QTableWidget;

namespace qx {

class CatalogTable;
class TCatalogGrid;
class TCatalogGridModel;
class TDBNavigator;
class TqxfSetup;

class TPriceGroupDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPriceGroupDlg(CatalogTable& priceGroups, QWidget* owner = nullptr);
    ~TPriceGroupDlg() override;

    // The names tab from the settings' ten price-group names, and back.
    void FillNames(const TqxfSetup& setup);
    // True when a name changed.
    bool ApplyNames(TqxfSetup& setup) const;
    // Shows the dialog on the run's settings; on closing, changed names are written to the
    // settings and their file.
    void Execute();

    TCatalogGrid* Grid() const { return grid_; }
    TCatalogGridModel* Model() const { return model_.get(); }
    QTableWidget* NamesGrid() const { return names_; }
    QTabWidget* Tabs() const { return tabs_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TCatalogGridModel> model_;
    QTabWidget* tabs_;
    TDBNavigator* navigator_;
    TCatalogGrid* grid_;
    QTableWidget* names_;
};

}  // namespace qx
