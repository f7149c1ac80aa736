// catalog_dlg.cpp — the article reference dialog.
#include "ui/catalog_dlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalog/data_module.h"
#include "common/format.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/report_list_dlg.h"
#include "ui/sheet_export.h"
#include "ui/widgets/catalog_grid.h"
#include "ui/widgets/db_navigator.h"
#include "ui/widgets/grid_columns.h"
#include "ui/widgets/lookup_combo.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

// One entry per shown column: the field name, its width and its title; the list is built once on
// first use and shared by every dialog.
const QList<TGridColumn>& articleColumns() {
    static const QList<TGridColumn> columns = {
        {QStringLiteral("Article"), 20, QStringLiteral("Артикул")},
        {QStringLiteral("ProdArticle"), 20, QStringLiteral("Артикул производителя #1")},
        {QStringLiteral("ProdArticle2"), 20, QStringLiteral("Артикул производителя #2")},
        {QStringLiteral("ProdArticle3"), 20, QStringLiteral("Артикул производителя #3")},
        {QStringLiteral("Price"), 10, QStringLiteral("Цена")},
        {QStringLiteral("CurrencyLookup"), 10, QStringLiteral("Цена")},
        {QStringLiteral("PriceGroupLookup"), 20, QStringLiteral("Ценовая группа")},
        {QStringLiteral("Name"), 100, QStringLiteral("Наименование")},
        {QStringLiteral("Unit"), 10, QStringLiteral("Ед.изм.")},
        {QStringLiteral("Virtual"), 3, QStringLiteral("Фиктивный")},
    };
    return columns;
}

// Puts a caption and its field side by side with no margins; the buddy link lets a caption's "&"
// key, as in "&Поиск", move focus to the field.
QWidget* labelled(QWidget* parent, const QString& caption, QWidget* field) {
    auto* box = new QWidget(parent);
    auto* label = new QLabel(caption, box);
    label->setBuddy(field);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(field);
    return box;
}

}  // namespace

// Three grid models wrap the tables: model_ feeds the grid, currencies_ and priceGroups_ feed the
// two lookup combos.
TCatalogDlg::TCatalogDlg(CatalogTable& articles, CatalogTable& currencies, CatalogTable& priceGroups, QWidget* owner)
    : QDialog(owner),
      model_(std::make_unique<TCatalogGridModel>(articles)),
      currencies_(std::make_unique<TCatalogGridModel>(currencies)),
      priceGroups_(std::make_unique<TCatalogGridModel>(priceGroups)) {
    setObjectName(QStringLiteral("CatalogDlg"));
    setWindowTitle(QStringLiteral("Справочник комплектующих"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // The lookup columns are added only when the articles table is open; each one shows the Name
    // of the row whose key matches the article's Currency or PriceGrp value.
    if (articles.IsOpen()) {
        model_->AddLookupField(QStringLiteral("CurrencyLookup"), QStringLiteral("Currency"), currencies,
                               QStringLiteral("ID"), QStringLiteral("Name"));
        model_->AddLookupField(QStringLiteral("PriceGroupLookup"), QStringLiteral("PriceGrp"), priceGroups,
                               QStringLiteral("GroupID"), QStringLiteral("Name"));
    }
    model_->SetEditable(true);

    navigator_ = new TDBNavigator(this);
    // The navigator shows moving, editing, posting, cancelling and refreshing; no insert or delete
    // button is among them.
    navigator_->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                   TNavigateBtn::nbLast, TNavigateBtn::nbEdit, TNavigateBtn::nbPost,
                                   TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh});
    grid_ = new TCatalogGrid(this);
    grid_->setObjectName(QStringLiteral("CatalogGrid"));
    grid_->setWordWrap(true);
    grid_->SetSource(model_.get());
    grid_->SetNavigator(navigator_);
    grid_->EnableRecordClipboard();
    grid_->SetConfirmDelete(true);
    // The columns are only set up for an open table; otherwise the grid keeps what SetSource gave
    // it.
    if (articles.IsOpen()) {
        ShowGridColumns(*grid_, articleColumns());
        // The flag's column is three characters wide, but its one-word title must show.
        const int flag = model_->FieldIndex(QStringLiteral("Virtual"));
        grid_->setColumnWidth(flag, std::max(grid_->columnWidth(flag),
                                             grid_->fontMetrics().horizontalAdvance(QStringLiteral("Фиктивный")) + 12));
        // The first two columns stay in place while the grid scrolls sideways.
        grid_->SetFrozenColumns(2);
    }

    // The page steps sit between the first and prior, next and last buttons.
    auto* priorPage =
        new QAction(QIcon(QStringLiteral(":/ui/nav_prior.svg")), QStringLiteral("Предыдущая страница"), navigator_);
    priorPage->setObjectName(QStringLiteral("nbPriorPage"));
    auto* nextPage =
        new QAction(QIcon(QStringLiteral(":/ui/nav_next.svg")), QStringLiteral("Следующая страница"), navigator_);
    nextPage->setObjectName(QStringLiteral("nbNextPage"));
    // Each page action is inserted before the given action, giving the order first, previous page,
    // prior, next, next page, last.
    navigator_->insertAction(navigator_->Action(TNavigateBtn::nbPrior), priorPage);
    navigator_->insertAction(navigator_->Action(TNavigateBtn::nbLast), nextPage);
    priorPage->setToolTip(QStringLiteral("Предыдущая страница"));
    nextPage->setToolTip(QStringLiteral("Следующая страница"));
    connect(priorPage, &QAction::triggered, this, [this] { grid_->PageStep(-1); });
    connect(nextPage, &QAction::triggered, this, [this] { grid_->PageStep(1); });

    currencyCombo_ = new LookupCombo(this);
    currencyCombo_->setObjectName(QStringLiteral("CurrencyLookupCombo"));
    currencyCombo_->SetSource(currencies_.get(), QStringLiteral("ID"), QStringLiteral("Name"));
    currencyCombo_->setMinimumContentsLength(8);
    priceGroupCombo_ = new LookupCombo(this);
    priceGroupCombo_->setObjectName(QStringLiteral("PriceGrpLookupCombo"));
    priceGroupCombo_->SetSource(priceGroups_.get(), QStringLiteral("GroupID"), QStringLiteral("Name"));
    priceGroupCombo_->setMinimumContentsLength(20);
    // A choice in either combo writes its key into the matching field of the current article.
    connect(currencyCombo_, &LookupCombo::KeyChanged, this,
            [this](const QString& key) { setKeyOfCurrent(QStringLiteral("Currency"), key); });
    connect(priceGroupCombo_, &LookupCombo::KeyChanged, this,
            [this](const QString& key) { setKeyOfCurrent(QStringLiteral("PriceGrp"), key); });
    // The combos follow the current row, edits of the data and model resets, such as those a
    // search filter causes.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { bindLists(); });
    connect(model_.get(), &QAbstractItemModel::dataChanged, this, [this] { bindLists(); });
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { bindLists(); });

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("SearchEdit"));
    search_->setPlaceholderText(QStringLiteral("Артикул или наименование"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(200);
    // The search runs on every change of the text, not only on Enter.
    connect(search_, &QLineEdit::textChanged, this, &TCatalogDlg::Search);
    search_->installEventFilter(this);

    printBut_ = new QPushButton(QStringLiteral("Печать"), this);
    printBut_->setObjectName(QStringLiteral("PrintBut"));
    printBut_->setAutoDefault(false);
    printBut_->setShortcut(QKeySequence::Print);
    printBut_->setToolTip(QStringLiteral("Печать показанных артикулов (%1)")
                              .arg(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)));
    // Printing stays off until SetReportData supplies report data for an open table.
    printBut_->setEnabled(false);
    connect(printBut_, &QPushButton::clicked, this, &TCatalogDlg::PrintButClick);

    // The articles as the grid shows them, into a workbook or CSV.
    exportBut_ = new QPushButton(QStringLiteral("&Экспорт"), this);
    exportBut_->setObjectName(QStringLiteral("ExportBut"));
    exportBut_->setAutoDefault(false);
    auto* exports = new QMenu(exportBut_);
    // The export first posts pending grid edits; if they cannot be posted, returning nullopt stops
    // the export.
    AddSheetExportActions(this, exports, grid_, [this]() -> std::optional<TSheetExport> {
        if (!grid_->PostEdits()) return std::nullopt;
        return TSheetExport{windowTitle(), QString(),
                            SheetOfView(*grid_, TViewSheet{QStringLiteral("Артикулы"), {}, {}, {}})};
    });
    exportBut_->setMenu(exports);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBut"));
    ok->setDefault(true);  // Enter in the grid with nothing to write closes the dialog
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(navigator_);
    top->addWidget(labelled(this, QStringLiteral("Валюта"), currencyCombo_));
    top->addWidget(labelled(this, QStringLiteral("Наименование"), priceGroupCombo_));
    top->addStretch();
    top->addWidget(labelled(this, QStringLiteral("&Поиск"), search_));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(printBut_);
    bottom->addWidget(exportBut_);
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
    // Initial size; bindLists then sets the combos for the starting row, and disables them when
    // there is none.
    resize(900, 560);
    bindLists();
}

// Cancel runs in the destructor's body, before the members release the three models.
TCatalogDlg::~TCatalogDlg() {
    model_->Cancel();
}

// With no valid current row, both combos get an empty key and are disabled; the indexes for row −1
// are built but never read.
void TCatalogDlg::bindLists() {
    const int row = grid_->CurrentRow();
    const bool any = row >= 0 && row < model_->rowCount();
    const QModelIndex currency = model_->index(row, model_->FieldIndex(QStringLiteral("Currency")));
    const QModelIndex group = model_->index(row, model_->FieldIndex(QStringLiteral("PriceGrp")));
    currencyCombo_->SetKey(any ? currency.data(Qt::DisplayRole).toString() : QString());
    priceGroupCombo_->SetKey(any ? group.data(Qt::DisplayRole).toString() : QString());
    currencyCombo_->setEnabled(any);
    priceGroupCombo_->setEnabled(any);
}

// Ignored when there is no current row; bindLists afterwards makes both combos show what the row
// now holds.
void TCatalogDlg::setKeyOfCurrent(const QString& field, const QString& key) {
    const int row = grid_->CurrentRow();
    if (row < 0) return;
    model_->setData(model_->index(row, model_->FieldIndex(field)), key);
    bindLists();
}

// When pending edits cannot be posted, the filter stays as it was. Trimmed empty text removes the
// filter; otherwise the predicate copies the search text and holds the table by reference. The
// first row becomes current.
void TCatalogDlg::Search(const QString& text) {
    if (!grid_->PostEdits()) return;
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) {
        model_->RemoveFilter();
    } else {
        const CatalogTable& table = model_->Table();
        model_->ApplyFilter(QString(), [&table, wanted](int row) { return ArticleMatchesSearch(table, row, wanted); });
    }
    grid_->SetCurrentRow(0);
    bindLists();
}

// Printing needs both report data and an open table; passing null turns the button off again.
void TCatalogDlg::SetReportData(TDM_Report* data) {
    reportData_ = data;
    printBut_->setEnabled(data && model_->Table().IsOpen());
}

// Collects the table rows behind every row the filtered grid shows, in grid order, skipping rows
// the model maps to a negative index, together with the trimmed search text.
TReportArticleList TCatalogDlg::ShownArticles() const {
    TReportArticleList list;
    list.Table = &model_->Table();
    list.Search = search_->text().trimmed();
    for (int row = 0; row < model_->rowCount(); ++row)
        if (const int tableRow = model_->TableRow(row); tableRow >= 0) list.Rows.push_back(tableRow);
    return list;
}

// Prints nothing when there is no report data or when pending edits cannot be posted; focus then
// returns to the grid.
void TCatalogDlg::PrintButClick() {
    if (!reportData_ || !grid_->PostEdits()) return;
    const TReportArticleList articles = ShownArticles();
    TReportListDlg dialog(*reportData_, this);
    dialog.Execute(articles);
    grid_->setFocus();
}

// Enter in the search field moves focus to the grid and is consumed, so it never reaches the
// default OK button and never closes the dialog.
bool TCatalogDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            grid_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCatalogDlg::showEvent(QShowEvent* event) {
    // Prices show without a currency name while the reference is open.
    savedCurrencyText_ = Formats().CurrencyText;
    Formats().CurrencyText = QStringLiteral(" ");
    grid_->setFocus();
    QDialog::showEvent(event);
}

// Every way of closing goes through done; when pending edits cannot be posted, the dialog stays
// open. The currency text is restored only if showEvent saved it.
void TCatalogDlg::done(int result) {
    if (!grid_->PostEdits()) return;
    if (!savedCurrencyText_.isNull()) Formats().CurrencyText = savedCurrencyText_;
    QDialog::done(result);
}

// Inside the main frame's MDI area the dialog is inset by 50 pixels on each side, but is at least
// 400 by 300; an area of 1200 by 800, for example, gives 1100 by 700. Without the area it is
// centred on the parent.
void TCatalogDlg::Execute() {
    if (auto* frame = qobject_cast<TMainForm*>(parentWidget()); frame && frame->MdiArea()) {
        const QWidget* area = frame->MdiArea();
        const QPoint origin = area->mapToGlobal(QPoint(0, 0));
        resize(std::max(area->width() - 100, 400), std::max(area->height() - 100, 300));
        move(origin + QPoint(50, 50));
    } else {
        CenterOn(*this, parentWidget());
    }
    exec();
}

// The dialog works on the shared catalog tables and gets the frame's report data so that printing
// can be turned on.
QX_DIALOG_COMMAND(CatalogItem, [](TMainForm& frame, const QString&) {
    TCatalogDlg dialog(DM().T_Catalog, DM().T_Currency, DM().T_PriceGrp, &frame);
    dialog.SetReportData(frame.ReportData());
    dialog.Execute();
    return true;
})

}  // namespace qx
