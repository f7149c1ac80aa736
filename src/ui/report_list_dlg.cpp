// report_list_dlg.cpp — the print dialog over the report list.
#include "ui/report_list_dlg.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "common/error.h"
#include "common/messages.h"
#include "documents/order.h"
#include "documents/order_selection.h"
#include "ui/printer_setup.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

// The grid's column order; kColumnCount stays last, so it always equals the number of columns
// before it, and a new column must go in ahead of it.
enum ReportListColumn { kPrintColumn, kCopiesColumn, kNameColumn, kColumnCount };

// The list's rows: "Печать" (Default) as a check box and "Копий" editable, "Документ" read-only.
class TReportListModel : public QAbstractTableModel {
public:
    // The model holds no rows of its own: every count and value is read from the dialog's list at
    // the moment a view asks, so it has to be reset whenever the list reads its rows again.
    TReportListModel(TReportList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

    // An empty reset pair makes every view drop what it cached and ask rowCount and data again; it
    // is used after fill, "Показать все" and done, where the list's rows change without any row
    // signals.
    void Reload() {
        beginResetModel();
        endResetModel();
    }

    // The table is flat: any valid parent, meaning a request for child rows, gets none.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(list_.Rows().size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : kColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
        switch (section) {
            case kPrintColumn:
                return QStringLiteral("Печать");
            case kCopiesColumn:
                return QStringLiteral("Копий");
            default:
                return QStringLiteral("Документ");
        }
    }

    // Only "Печать" can be ticked and only "Копий" edited, so a double click on the name column is
    // left free for the preview connection in the constructor.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == kPrintColumn) flags |= Qt::ItemIsUserCheckable;
        if (index.column() == kCopiesColumn) flags |= Qt::ItemIsEditable;
        return flags;
    }

    // The bound check covers a view asking for a row that the list no longer has before the next
    // Reload.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return QVariant();
        const TReportListRow& row = list_.Rows()[index.row()];
        switch (index.column()) {
            case kPrintColumn:
                // Only Default == 1 shows as ticked; any other stored value shows unticked.
                if (role == Qt::CheckStateRole) return row.Default == 1 ? Qt::Checked : Qt::Unchecked;
                if (role == Qt::AccessibleTextRole) return row.Default == 1 ? QStringLiteral("печатать") : QString();
                break;
            case kCopiesColumn:
                if (role == Qt::DisplayRole || role == Qt::EditRole) return row.Copies;
                if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
                break;
            default:
                if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return row.Name;
                // Rows whose Use is not 1, which the list can hold when all templates are shown,
                // are drawn grey.
                if (role == Qt::ForegroundRole && row.Use != 1) return QColor(0x80, 0x80, 0x80);
                break;
        }
        return QVariant();
    }

    // Writes straight into the list's row. A tick stores Default 1 and anything else stores 0. A
    // copies edit must be an integer of at least 1, so 0 or "abc" returns false and leaves the row
    // as it was. Any other column and role returns false. A change emits dataChanged for that one
    // cell and role.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || index.row() >= rowCount()) return false;
        TReportListRow& row = list_.Rows()[index.row()];
        if (index.column() == kPrintColumn && role == Qt::CheckStateRole) {
            row.Default = value.toInt() == Qt::Checked ? 1 : 0;
        } else if (index.column() == kCopiesColumn && role == Qt::EditRole) {
            bool ok = false;
            const int copies = value.toInt(&ok);
            // The spin box already keeps values to 1..99, but this check also covers values set
            // through the model directly, such as the eventFilter tick path or other callers.
            if (!ok || copies < 1) return false;
            row.Copies = copies;
        } else {
            return false;
        }
        emit dataChanged(index, index, {role});
        return true;
    }

private:
    TReportList& list_;
};

namespace {

// Copies from 1 to 99 in a spin box.
class CopiesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The object name is what takeChoices searches the viewport for to commit an editor that is
    // still open; the range 1..99 bounds what can be typed.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* spin = new QSpinBox(parent);
        spin->setObjectName(QStringLiteral("CopiesEdit"));
        spin->setRange(1, 99);
        spin->setFrame(false);
        spin->setAlignment(Qt::AlignRight);
        return spin;
    }
};

// None of these buttons becomes the default on focus, so Enter keeps going to the one default
// button, "Просмотр", set in the constructor.
QPushButton* button(QWidget* owner, const QString& objectName, const QString& text) {
    auto* b = new QPushButton(text, owner);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// output_ must be built before list_, which is given it; members start in the order the header
// declares them, and output_ comes first there.
TReportListDlg::TReportListDlg(TDM_Report& data, QWidget* owner) : QDialog(owner), output_(this), list_(data, output_) {
    setObjectName(QStringLiteral("ReportListDlg"));
    setWindowTitle(QStringLiteral("Печать"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    model_ = new TReportListModel(list_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing a digit on the copies cell opens its editor. Space never reaches this trigger,
    // because the filter installed below handles it before the view does.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid for the next control in the tab order set at the end, instead of moving
    // from cell to cell.
    grid_->setTabKeyNavigation(false);
    grid_->setItemDelegateForColumn(kCopiesColumn, new CopiesDelegate(grid_));
    grid_->installEventFilter(this);
    grid_->verticalHeader()->hide();
    // Rows are the font's height plus 8 pixels.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Column widths follow the average character width; with 7-pixel characters, "Печать" is
    // 8*7+16 = 72 wide, "Копий" 65, and the grid at least 63*7+60 = 501.
    const int character = grid_->fontMetrics().averageCharWidth();
    grid_->setColumnWidth(kPrintColumn, 8 * character + 16);
    grid_->setColumnWidth(kCopiesColumn, 7 * character + 16);
    grid_->setMinimumWidth((8 + 7 + 48) * character + 60);
    // A double click on the name previews; on the copies it edits them.
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == kNameColumn) PreviewButClick();
    });

    auto* gridLab = new QLabel(QStringLiteral("&Документы"), this);
    gridLab->setBuddy(grid_);
    showAllCheck_ = new QCheckBox(QStringLiteral("Показать &все"), this);
    showAllCheck_->setObjectName(QStringLiteral("ShowAllCheck"));
    // Connected to clicked, not toggled, so the setChecked in fill does not read the list again.
    connect(showAllCheck_, &QCheckBox::clicked, this, &TReportListDlg::ShowAllCheckClick);
    auto* printerLab = new QLabel(QStringLiteral("П&ринтер"), this);
    printerLab->setObjectName(QStringLiteral("PrinterLab"));
    printerCombo_ = new QComboBox(this);
    printerCombo_->setObjectName(QStringLiteral("PrinterCombo"));
    printerCombo_->setEditable(false);
    // The combo's width comes from 28 characters, not from the longest printer name.
    printerCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    printerCombo_->setMinimumContentsLength(28);
    printerLab->setBuddy(printerCombo_);

    previewBut_ = button(this, QStringLiteral("PreviewBut"), QStringLiteral("Просмотр"));
    // The default button: Enter anywhere in the dialog previews.
    previewBut_->setDefault(true);
    previewBut_->setAutoDefault(true);
    printBut_ = button(this, QStringLiteral("PrintBut"), QStringLiteral("&Печать"));
    printGroupBut_ = button(this, QStringLiteral("PrintGroupBut"), QStringLiteral("Печать &группы"));
    optionsBut_ = button(this, QStringLiteral("OptionsBut"), QStringLiteral("Настройка..."));
    optionsBut_->setEnabled(false);
    cancelBut_ = button(this, QStringLiteral("CancelBut"), QStringLiteral("Отмена"));
    previewBut_->setToolTip(QStringLiteral("Просмотр выбранного документа (двойной щелчок по строке)"));
    printBut_->setToolTip(QStringLiteral("Печать выбранного документа с его числом копий"));
    printGroupBut_->setToolTip(QStringLiteral("Печать всех отмеченных документов"));
    connect(previewBut_, &QPushButton::clicked, this, &TReportListDlg::PreviewButClick);
    connect(printBut_, &QPushButton::clicked, this, &TReportListDlg::PrintButClick);
    connect(printGroupBut_, &QPushButton::clicked, this, &TReportListDlg::PrintGroupButClick);
    // Cancel, like Esc and closing the window, ends in done, which closes the list.
    connect(cancelBut_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(previewBut_);
    buttons->addWidget(printBut_);
    buttons->addWidget(printGroupBut_);
    buttons->addSpacing(10);
    buttons->addWidget(optionsBut_);
    buttons->addStretch();
    buttons->addWidget(cancelBut_);

    auto* printer = new QHBoxLayout;
    printer->addWidget(printerLab);
    printer->addWidget(printerCombo_, 1);
    printer->addSpacing(12);
    printer->addWidget(showAllCheck_);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setHorizontalSpacing(10);
    layout->addWidget(gridLab, 0, 0);
    layout->addWidget(grid_, 1, 0);
    layout->addLayout(printer, 2, 0);
    // The button column spans the grid's row and the printer row.
    layout->addLayout(buttons, 1, 1, 2, 1);
    layout->setRowStretch(1, 1);
    setTabOrder(grid_, printerCombo_);
    setTabOrder(printerCombo_, showAllCheck_);
    setTabOrder(showAllCheck_, previewBut_);
    setTabOrder(previewBut_, printBut_);
    setTabOrder(printBut_, printGroupBut_);
    setTabOrder(printGroupBut_, cancelBut_);
    resize(sizeHint().width(), 340);
}

TReportListDlg::~TReportListDlg() = default;

// Sets the document number on the output before the list is read, then fills the printer choices
// and reads the list. When reading throws, the error box is shown and false returned, and the grid
// and "Показать все" are left as they were. Otherwise the box mirrors the list's ShowAll state and
// the grid is reset.
bool TReportListDlg::fill(const std::function<void()>& execute, const QString& documentNo) {
    output_.DocumentNo = documentNo;
    printerCombo_->clear();
    printerCombo_->addItems(PrinterChoices());
    const int current = printerCombo_->findText(CurrentPrinterName());
    // With no match for the current printer, the last choice is taken; with three choices that is
    // index 2.
    printerCombo_->setCurrentIndex(current >= 0 ? current : printerCombo_->count() - 1);
    try {
        execute();
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
        return false;
    }
    showAllCheck_->setChecked(list_.ShowAll());
    reloadGrid();
    return true;
}

// Orders and selections pass their number to the output; the article and impact lists pass an
// empty one.
bool TReportListDlg::Fill(TqxfOrder& order) {
    return fill([&] { list_.Execute(order); }, order.No);
}

bool TReportListDlg::Fill(TqxfOrderSelection& selection) {
    return fill([&] { list_.Execute(selection); }, selection.No);
}

bool TReportListDlg::Fill(const TReportArticleList& articles) {
    return fill([&] { list_.Execute(articles); }, QString());
}

bool TReportListDlg::Fill(const TReportImpactList& impacts) {
    return fill([&] { list_.Execute(impacts); }, QString());
}

// A list that failed to fill has already shown its error, so the dialog is not shown at all.
void TReportListDlg::execute(bool filled) {
    if (!filled) return;
    CenterOn(*this, parentWidget());
    exec();
}

void TReportListDlg::Execute(TqxfOrder& order) {
    execute(Fill(order));
}

void TReportListDlg::Execute(TqxfOrderSelection& selection) {
    execute(Fill(selection));
}

void TReportListDlg::Execute(const TReportArticleList& articles) {
    execute(Fill(articles));
}

void TReportListDlg::Execute(const TReportImpactList& impacts) {
    execute(Fill(impacts));
}

// The stored CurrentRow is clamped to the rows there are: 7 with 5 rows gives 4, and a negative
// value gives 0. The cursor goes on the name column. With no rows, the three commands are
// disabled.
void TReportListDlg::reloadGrid() {
    model_->Reload();
    if (model_->rowCount() > 0) {
        const int row = std::clamp(list_.CurrentRow, 0, model_->rowCount() - 1);
        grid_->setCurrentIndex(model_->index(row, kNameColumn));
    }
    const bool any = model_->rowCount() > 0;
    previewBut_->setEnabled(any);
    printBut_->setEnabled(any);
    printGroupBut_->setEnabled(any);
}

void TReportListDlg::takeChoices() {
    // An open copies editor gives its value first (a closed one is hidden until it goes).
    if (auto* editor = grid_->viewport()->findChild<QSpinBox*>(QStringLiteral("CopiesEdit")))
        if (!editor->isHidden()) emit grid_->itemDelegateForColumn(kCopiesColumn)->commitData(editor);
    // With no current row, the list is told row 0.
    const QModelIndex current = grid_->currentIndex();
    list_.CurrentRow = current.isValid() ? current.row() : 0;
    list_.PrinterName = printerCombo_->currentText();
    // Stored as the current printer name, which fill looks up the next time the dialog is filled.
    SetCurrentPrinterName(list_.PrinterName);
}

// Each command puts the focus back on the grid, so Space and the arrow keys keep working on the
// rows.
void TReportListDlg::PreviewButClick() {
    takeChoices();
    list_.Preview();
    grid_->setFocus();
}

void TReportListDlg::PrintButClick() {
    takeChoices();
    list_.Print();
    grid_->setFocus();
}

void TReportListDlg::PrintGroupButClick() {
    takeChoices();
    // Painting is off while the group prints; afterwards the cursor is put on list_.CurrentRow as
    // it stands after PrintGroup.
    grid_->setUpdatesEnabled(false);
    list_.PrintGroup();
    grid_->setCurrentIndex(model_->index(list_.CurrentRow, kNameColumn));
    grid_->setUpdatesEnabled(true);
    grid_->viewport()->update();
    grid_->setFocus();
}

// The grid is reloaded whether or not re-reading the list threw, so it shows whatever rows the
// list holds.
void TReportListDlg::ShowAllCheckClick() {
    try {
        list_.SetShowAll(showAllCheck_->isChecked());
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
    reloadGrid();
}

// Focus starts on the grid so that keys act on the rows.
void TReportListDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    grid_->setFocus();
}

void TReportListDlg::changeEvent(QEvent* event) {
    // Each time the dialog becomes active again, such as on returning from another window, the
    // focus goes back to the grid.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) grid_->setFocus();
    QDialog::changeEvent(event);
}

bool TReportListDlg::eventFilter(QObject* watched, QEvent* event) {
    // An open copies editor has the keys itself; these are the grid's own.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = grid_->currentIndex();
        // The keypad flag is ignored, so keypad Space counts too; any other modifier lets the key
        // through to the view.
        if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            current.isValid()) {
            const QModelIndex mark = model_->index(current.row(), kPrintColumn);
            const bool ticked = mark.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            // The tick goes through setData so the cell repaints through dataChanged; returning
            // true keeps the view from also handling Space.
            model_->setData(mark, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every way of closing passes here: the list is closed and the model reset, so the view does not
// read rows afterwards.
void TReportListDlg::done(int result) {
    list_.CloseList();
    model_->Reload();
    QDialog::done(result);
}

}  // namespace qx
