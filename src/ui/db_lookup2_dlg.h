// db_lookup2_dlg.h — TDBLookup2Dlg: the general list-choice dialog of the program. An explanatory
// text, a grid of a data source's rows in given columns and the buttons OK and Cancel; the row
// under the cursor when OK is chosen is the choice. It also answers the engine's choice among
// alternative articles (the desktop message handler's ChooseRow).
#pragma once
#include <QDialog>
#include <QList>
#include <QString>

#include "ui/widgets/catalog_grid_model.h"

class QAbstractItemModel;
class QPlainTextEdit;
class QTableView;

namespace qx {

struct ChoiceRequest;

class TDBLookup2Dlg : public QDialog {
    Q_OBJECT
public:
    struct Request {
        QAbstractItemModel* Source = nullptr;  // the rows (not owned)
        QString KeyField;                      // the field whose value is the choice
        QString Text;                          // the explanation above the grid
        QString Caption;
        // Narrows a catalog grid model source for the dialog's lifetime; its view comes back after.
        QString ExtraFilter;
        // A value that the cursor starts on (located ignoring letter case) and that receives the
        // chosen key on OK; nullptr for none.
        QString* BoundValue = nullptr;
        QList<TGridColumn> Columns;  // the fields shown, with widths and names
        int CurrentRow = -1;         // the row the cursor starts on, when no bound value places it
    };

    explicit TDBLookup2Dlg(QWidget* owner = nullptr);
    ~TDBLookup2Dlg() override;

    // Fills the dialog, shows it modally and returns whether OK was chosen.
    bool Execute(const Request& request);
    // Fills the dialog without showing it (tests drive it from there).
    void Fill(const Request& request);
    // After OK: the chosen row of the source and its key.
    int ChosenRow() const { return chosenRow_; }
    QString ChosenKey() const { return chosenKey_; }
    // The row under the cursor, -1 for none.
    int CurrentRow() const;

    // The engine's choice among alternatives: the row chosen, or -1 when cancelled.
    static int ChooseRow(const ChoiceRequest& request, QWidget* owner);

    QTableView* Grid() const { return grid_; }

public slots:
    void accept() override;

private:
    void restoreSource();

    QPlainTextEdit* memo_;
    QTableView* grid_;
    Request request_;
    int keyColumn_ = -1;
    TCatalogGridModel* narrowed_ = nullptr;
    TCatalogGridModel::ViewState savedView_;
    int chosenRow_ = -1;
    QString chosenKey_;
};

}  // namespace qx
