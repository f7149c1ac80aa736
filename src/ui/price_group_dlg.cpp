// price_group_dlg.cpp — the price groups dialog.
#include "ui/price_group_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "catalog/data_module.h"
#include "common/error.h"
#include "common/messages.h"
#include "shell/setup.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/widgets/catalog_grid.h"
#include "ui/widgets/db_navigator.h"
#include "ui/widgets/grid_columns.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {
// The number of price group names: the rows of the names table and the entries read from and
// written to PriceGroupNames.
constexpr int kPriceGroupCount = 10;
}

TPriceGroupDlg::TPriceGroupDlg(CatalogTable& priceGroups, QWidget* owner)
    : QDialog(owner), model_(std::make_unique<TCatalogGridModel>(priceGroups)) {
    setObjectName(QStringLiteral("PriceGroupDlg"));
    setWindowTitle(QStringLiteral("Справочник ценновых групп (скидки)"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The groups grid edits the price groups table directly through this model.
    model_->SetEditable(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl"));

    auto* groups = new QWidget(tabs_);
    groups->setObjectName(QStringLiteral("GroupsSheet"));
    navigator_ = new TDBNavigator(groups);
    grid_ = new TCatalogGrid(groups);
    grid_->setObjectName(QStringLiteral("PriceGrpGrid"));
    grid_->SetSource(model_.get());
    grid_->SetNavigator(navigator_);
    grid_->EnableRecordClipboard();
    // Columns are only set up when the table is open.
    if (priceGroups.IsOpen())
        ShowGridColumns(*grid_, {{QStringLiteral("GroupID"), 10, QStringLiteral("Код группы")},
                                 {QStringLiteral("Name"), 28, QStringLiteral("Наименование")},
                                 {QStringLiteral("Reduce_1"), 10, QStringLiteral("Скидка, %")}});
    auto* groupsLayout = new QVBoxLayout(groups);
    groupsLayout->addWidget(navigator_);
    groupsLayout->addWidget(grid_);
    tabs_->addTab(groups, QStringLiteral("Группы скидок"));

    auto* namesPage = new QWidget(tabs_);
    namesPage->setObjectName(QStringLiteral("NamesSheet"));
    names_ = new QTableWidget(kPriceGroupCount, 2, namesPage);
    names_->setObjectName(QStringLiteral("NamesGrid"));
    names_->setHorizontalHeaderLabels({QStringLiteral("Колонка"), QStringLiteral("Наименование")});
    names_->verticalHeader()->hide();
    names_->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < kPriceGroupCount; ++i) {
        auto* number = new QTableWidgetItem(QString::number(i + 1));
        // Number cells are enabled only, neither editable nor selectable.
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignCenter);
        names_->setItem(i, 0, number);
        names_->setItem(i, 1, new QTableWidgetItem);
    }
    names_->resizeColumnToContents(0);
    auto* namesLayout = new QVBoxLayout(namesPage);
    namesLayout->addWidget(names_);
    tabs_->addTab(namesPage, QStringLiteral("Наименования"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBut"));
    ok->setDefault(true);  // Enter in the grid with nothing to write closes the dialog
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    resize(520, 380);
}

TPriceGroupDlg::~TPriceGroupDlg() {
    // Cancels whatever the model still holds when the dialog goes away.
    model_->Cancel();
}

void TPriceGroupDlg::FillNames(const TqxfSetup& setup) {
    for (int i = 0; i < kPriceGroupCount; ++i)
        names_->item(i, 1)->setText(setup.PriceGroupNames.value(i));
}

bool TPriceGroupDlg::ApplyNames(TqxfSetup& setup) const {
    QStringList names;
    for (int i = 0; i < kPriceGroupCount; ++i)
        names << names_->item(i, 1)->text();
    // Returns false when nothing changed. A stored list of 8 names never equals the 10 collected
    // here, so it counts as changed and is saved padded with empty names.
    if (names == setup.PriceGroupNames) return false;
    setup.PriceGroupNames = names;
    return true;
}

void TPriceGroupDlg::showEvent(QShowEvent* event) {
    tabs_->setCurrentIndex(0);
    grid_->setFocus();
    QDialog::showEvent(event);
}

void TPriceGroupDlg::done(int result) {
    // Both OK and closing reach done; if the grid cannot post its edits, the dialog stays open on
    // the groups tab.
    if (!grid_->PostEdits()) {
        tabs_->setCurrentIndex(0);
        return;
    }
    QDialog::done(result);
}

void TPriceGroupDlg::Execute() {
    FillNames(Setup());
    CenterOn(*this, parentWidget());
    exec();
    // The names are compared however the dialog was closed; only a change is saved, and a failed
    // save shows its message.
    if (!ApplyNames(Setup())) return;
    try {
        Setup().SavePriceGroupNames();
    } catch (const TqxfError& e) {
        ShowError(e.Message);
    }
}

// Opens the dialog over the catalog's price groups table from the frame's command.
QX_DIALOG_COMMAND(PriceGrpItem, [](TMainForm& frame, const QString&) {
    TPriceGroupDlg dialog(DM().T_PriceGrp, &frame);
    dialog.Execute();
    return true;
})

}  // namespace qx
