// db_lookup2_dlg.cpp — the list-choice dialog and the choice among alternative articles.
#include "ui/db_lookup2_dlg.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "common/messages.h"
#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/grid_columns.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

// The explanation memo is read-only and takes no focus, so Tab moves only between the grid and the
// buttons. Its height fits three text lines plus 12 px.
TDBLookup2Dlg::TDBLookup2Dlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("DBLookup2Dlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setReadOnly(true);
    memo_->setFocusPolicy(Qt::NoFocus);
    memo_->setFixedHeight(memo_->fontMetrics().lineSpacing() * 3 + 12);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    SetUpChoiceGrid(*grid_, *this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addWidget(grid_, 1);
    layout->addLayout(NewDialogButtons(*this, QStringLiteral("&OK"), QStringLiteral("&Cancel")).Row);
    resize(600, 550);
}

// The source view is restored here as well, which covers a dialog that was filled but never
// executed.
TDBLookup2Dlg::~TDBLookup2Dlg() {
    restoreSource();
}

// This does something only when a catalog model was narrowed. Clearing narrowed_ means a second
// call does nothing, so Execute and the destructor can both call it.
void TDBLookup2Dlg::restoreSource() {
    if (!narrowed_) return;
    narrowed_->RestoreView(savedView_);
    narrowed_ = nullptr;
}

void TDBLookup2Dlg::Fill(const Request& request) {
    // An earlier narrowing is undone before a new fill, so repeated Fill calls never stack filters
    // on the same source.
    restoreSource();
    request_ = request;
    chosenRow_ = -1;
    chosenKey_.clear();
    setWindowTitle(request.Caption);
    memo_->setPlainText(request.Text);
    QAbstractItemModel* source = request.Source;
    // Narrowing happens only for a TCatalogGridModel source with a non-empty ExtraFilter. The
    // source's current row test is passed along only if its saved view was filtered; otherwise an
    // empty test is passed.
    if (auto* catalog = qobject_cast<TCatalogGridModel*>(source); catalog && !request.ExtraFilter.isEmpty()) {
        savedView_ = catalog->SaveView();
        narrowed_ = catalog;
        catalog->ApplyFilter(request.ExtraFilter, savedView_.Filtered ? savedView_.Test : TCatalogGridModel::RowTest());
    }
    grid_->setModel(source);
    // keyColumn_ is -1 when there is no source. Accept then yields an empty key.
    keyColumn_ = source ? ColumnOfField(*source, request.KeyField) : -1;
    ShowGridColumns(*grid_, request.Columns);
    // The start row is CurrentRow unless a bound value matches. The first row whose key equals it,
    // ignoring case, wins. For example, bound "ab12" matching "AB12" in row 3 starts the cursor on
    // row 3.
    int row = request.CurrentRow;
    if (source && request.BoundValue && keyColumn_ >= 0) {
        for (int r = 0; r < source->rowCount(); ++r) {
            if (source->index(r, keyColumn_).data().toString().compare(*request.BoundValue, Qt::CaseInsensitive) == 0) {
                row = r;
                break;
            }
        }
    }
    // An out-of-range start row leaves the grid with no current row.
    if (source && row >= 0 && row < source->rowCount()) {
        // The header's logical index 0 is the column shown first, which may differ from model
        // column 0. A -1 result falls back to column 0.
        const int column = grid_->horizontalHeader()->logicalIndex(0);
        grid_->setCurrentIndex(source->index(row, column < 0 ? 0 : column));
        grid_->scrollTo(grid_->currentIndex(), QAbstractItemView::PositionAtCenter);
    }
    grid_->setFocus();
}

bool TDBLookup2Dlg::Execute(const Request& request) {
    Fill(request);
    CenterOn(*this, parentWidget());
    const bool ok = exec() == QDialog::Accepted;
    // The source gets its own view back as soon as the dialog closes, whichever button closed it.
    restoreSource();
    return ok;
}

int TDBLookup2Dlg::CurrentRow() const {
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TDBLookup2Dlg::accept() {
    // The choice is taken at OK time from the current row. The key is empty when there is no row
    // or no key column.
    chosenRow_ = CurrentRow();
    QAbstractItemModel* source = grid_->model();
    chosenKey_ = source && chosenRow_ >= 0 && keyColumn_ >= 0 ? source->index(chosenRow_, keyColumn_).data().toString()
                                                              : QString();
    // The bound value is overwritten only when a row was current. OK with no row keeps the
    // caller's value.
    if (request_.BoundValue && chosenRow_ >= 0) *request_.BoundValue = chosenKey_;
    QDialog::accept();
}

int TDBLookup2Dlg::ChooseRow(const ChoiceRequest& request, QWidget* owner) {
    // Each cell is read with value(c), so a row shorter than the column list fills its missing
    // cells with empty text. No cell can be edited.
    QStandardItemModel rows(int(request.Rows.size()), int(request.Columns.size()));
    rows.setHorizontalHeaderLabels(request.Columns);
    for (int r = 0; r < request.Rows.size(); ++r)
        for (int c = 0; c < request.Columns.size(); ++c) {
            auto* item = new QStandardItem(request.Rows[r].value(c));
            item->setEditable(false);
            rows.setItem(r, c, item);
        }
    Request lookup;
    lookup.Source = &rows;
    // The first column is the key, and no ExtraFilter is set, so the grid rows are exactly
    // request.Rows in order.
    lookup.KeyField = request.Columns.value(0);
    lookup.Text = request.Text;
    lookup.Caption = request.Caption;
    lookup.CurrentRow = request.Current;
    for (const QString& column : request.Columns)
        lookup.Columns << TGridColumn{column, 0, QString()};
    TDBLookup2Dlg dialog(owner);
    // The result is an index into request.Rows. It is -1 on Cancel, and also on OK when no row was
    // current.
    return dialog.Execute(lookup) ? dialog.ChosenRow() : -1;
}

}  // namespace qx
