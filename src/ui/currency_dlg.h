// currency_dlg.h — TCurrencyDlg: the currency rates of the catalog, edited in its currency table
// as the grid posts them. Its caption is the caller's (the menu command "Курсы валют на …").
#pragma once
#include <QDialog>
#include <memory>

namespace qx {

class CatalogTable;
class TCatalogGrid;
class TCatalogGridModel;

class TCurrencyDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCurrencyDlg(CatalogTable& currencies, QWidget* owner = nullptr);
    ~TCurrencyDlg() override;

    // Shows the dialog with the caption; true when it was closed with OK.
    bool Execute(const QString& caption);

    TCatalogGrid* Grid() const { return grid_; }
    TCatalogGridModel* Model() const { return model_.get(); }

    // Closing with either button writes a row still being edited; a row the table refuses keeps
    // the dialog open on it.
    void done(int result) override;

protected:
    // Enter in the grid with no cell editor open is OK (the row being edited is written by done);
    // Enter in a cell editor only ends the cell, Escape is left to the grid (it cancels an edit
    // first, and goes to Cancel only when nothing is being edited).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TCatalogGridModel> model_;
    TCatalogGrid* grid_;
};

}  // namespace qx
