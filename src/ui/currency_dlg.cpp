// currency_dlg.cpp — the currency rates dialog.
#include "ui/currency_dlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "catalog/data_module.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/widgets/catalog_grid.h"
#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/grid_columns.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

// The model wraps the currency table, is owned by the dialog and is made editable so the grid can
// change the rates in place.
TCurrencyDlg::TCurrencyDlg(CatalogTable& currencies, QWidget* owner)
    : QDialog(owner), model_(std::make_unique<TCatalogGridModel>(currencies)) {
    setObjectName(QStringLiteral("CurrencyDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    model_->SetEditable(true);

    grid_ = new TCatalogGrid(this);
    grid_->setObjectName(QStringLiteral("CurrencyGrid"));
    grid_->SetSource(model_.get());
    grid_->EnableRecordClipboard();
    // The filter catches plain Enter on the grid; see eventFilter.
    grid_->installEventFilter(this);
    const QList<TGridColumn> columns = {{QStringLiteral("Name"), 12, QStringLiteral("Валюта")},
                                        {QStringLiteral("Value"), 15, QStringLiteral("Курс")}};
    // Columns are set up only when the table is open.
    if (currencies.IsOpen()) ShowGridColumns(*grid_, columns);

    const TDialogButtons buttons = NewDialogButtons(*this, QStringLiteral("OK"), QStringLiteral("Отмена"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons.Row);
    // The minimum width is the row header, both frame edges, the vertical scroll bar and every
    // visible column. This lets both columns fit without a horizontal scroll bar.
    int width = grid_->verticalHeader()->sizeHint().width() + 2 * grid_->frameWidth() +
                grid_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!grid_->isColumnHidden(c)) width += grid_->columnWidth(c);
    grid_->setMinimumWidth(width);
    resize(sizeHint().width(), 260);
}

TCurrencyDlg::~TCurrencyDlg() {
    model_->Cancel();
}

bool TCurrencyDlg::Execute(const QString& caption) {
    setWindowTitle(caption);
    CenterOn(*this, parentWidget());
    grid_->setFocus();
    return exec() == QDialog::Accepted;
}

void TCurrencyDlg::done(int result) {
    // Every way of closing passes through here, including OK, Cancel, Escape and Enter. When
    // PostEdits fails, the method returns early and the dialog stays open on the refused row.
    if (!grid_->PostEdits()) return;
    QDialog::done(result);
}

bool TCurrencyDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the grid itself are checked, and only while no cell editor is open.
    // Enter inside an editor goes on to the grid and only ends the cell.
    if (watched == grid_ && event->type() == QEvent::KeyPress && !grid_->Editing()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl, Shift and Alt disqualify the key. The keypad flag is not checked, so keypad Enter
        // counts as plain.
        const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == 0;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // accept leads to done, which writes the row first. Returning true stops the grid from
            // also handling the Enter.
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The menu command opens the dialog over the frame on the catalog's currency table and reports
// whether OK closed it.
QX_DIALOG_COMMAND(CurrencyItem, [](TMainForm& frame, const QString& caption) {
    TCurrencyDlg dialog(DM().T_Currency, &frame);
    return dialog.Execute(caption);
})

}  // namespace qx
