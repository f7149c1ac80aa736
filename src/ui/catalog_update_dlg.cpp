/*
 * Shows how a new catalog would change each registered order before it is installed, then installs
 * it, reprices the orders the user ticked and prints the list. RunCatalogUpdate asks for the
 * folder and builds a TCatalogImpactRun over the registered orders. It runs the run under a
 * cancellable progress window, then hands the run to TCatalogUpdateDlg, which owns it. The dialog
 * lists one row per order summary and rebuilds the details pane from the run whenever the current
 * row changes. Because the user can sort the rows, every action maps a row back to the run through
 * the run index the row holds.
 */
#include "ui/catalog_update_dlg.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "catalog/data_module.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/money.h"
#include "registry/order_registry.h"
#include "registry/registry_url.h"
#include "reports/demo_reports.h"
#include "reports/report_data.h"
#include "shell/paths.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/order_list_form.h"
#include "ui/report_list_dlg.h"
#include "workstation/catalog_install.h"

namespace qx {
namespace {

// kSortRole holds the value a column sorts by. kIndexRole, on the first column only, holds the
// order's index into the run's orders and summaries.
constexpr int kSortRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;

// A row that sorts by the value kept under kSortRole (numbers as numbers, dates as dates).
class SortedItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Both rows need a sort value in the sort column, else their texts are compared. For example,
    // money sorts by its raw integer, so "1 200,00" comes after "999,00" although its text sorts
    // first.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(column, kSortRole);
        const QVariant b = other.data(column, kSortRole);
        if (a.isValid() && b.isValid()) return QVariant::compare(a, b) == QPartialOrdering::Less;
        return QTreeWidgetItem::operator<(other);
    }
};

// A progress window of this window's long work, shown at once (a short run is cancellable too) and
// kept open at its end until its owner closes it.
void showProgress(QProgressDialog& progress, const QString& objectName) {
    // Because auto-close and auto-reset are off, reaching the maximum neither hides nor resets the
    // window; it closes only when the QProgressDialog object is destroyed.
    progress.setObjectName(objectName);
    progress.setWindowTitle(QStringLiteral("Обновление каталога"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    progress.show();
}

QString money(Money m) {
    return MoneyToDisplay(m, 2);
}

// Six significant digits with a comma for the point: 2.5 gives "2,5" and 1.0 gives "1".
QString number(float n) {
    return QString::number(static_cast<double>(n), 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
}

void setMoney(QTreeWidgetItem& item, int column, Money m) {
    item.setText(column, money(m));
    // The list sorts by the raw integer, never by the formatted text.
    item.setData(column, kSortRole, QVariant::fromValue<qlonglong>(m.Raw));
    item.setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

void setCount(QTreeWidgetItem& item, int column, int n) {
    item.setText(column, QString::number(n));
    item.setData(column, kSortRole, n);
    item.setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

// Green for added lines and saved orders, red for removed lines and any fault or missing article,
// blue for lines that changed.
const QColor kAdded(0, 110, 0);
const QColor kRemoved(180, 0, 0);
const QColor kChanged(0, 0, 170);

}  // namespace

// compared_ is taken here and is printed as the time of the comparison. The buttons are not
// auto-default, so Enter in the list presses none of them. Ctrl+P clicks the print button, so both
// take the same path.
TCatalogUpdateDlg::TCatalogUpdateDlg(std::unique_ptr<TCatalogImpactRun> run, QString newCatalogDir, QWidget* parent)
    : QDialog(parent),
      run_(std::move(run)),
      newCatalogDir_(std::move(newCatalogDir)),
      compared_(QDateTime::currentDateTime()) {
    setObjectName(QStringLiteral("CatalogUpdateDlg"));
    setWindowTitle(QStringLiteral("Обновление каталога: ") + QDir::toNativeSeparators(newCatalogDir_));
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter, 1);

    list_ = new QTreeWidget(splitter);
    list_->setObjectName(QStringLiteral("ImpactList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAlternatingRowColors(true);
    list_->setHeaderLabels({QStringLiteral("Заказ"), QStringLiteral("Дата"), QStringLiteral("Заказчик"),
                            QStringLiteral("Сумма сейчас"), QStringLiteral("Сумма после"), QStringLiteral("Разница"),
                            QStringLiteral("Разница, %"), QStringLiteral("Изменено позиций"),
                            QStringLiteral("Не подобрано"), QStringLiteral("Нет артикулов"),
                            QStringLiteral("Примечание")});

    auto* lower = new QWidget(splitter);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    detailsCaption_ = new QLabel(lower);
    detailsCaption_->setObjectName(QStringLiteral("DetailsCaption"));
    lowerLayout->addWidget(detailsCaption_);
    details_ = new QTreeWidget(lower);
    details_->setObjectName(QStringLiteral("ImpactDetails"));
    details_->setFocusPolicy(Qt::ClickFocus);
    details_->setHeaderLabels({QStringLiteral("Позиция / артикул"), QStringLiteral("Кол-во сейчас"),
                               QStringLiteral("Кол-во после"), QStringLiteral("Цена сейчас"),
                               QStringLiteral("Цена после"), QStringLiteral("Примечание")});
    lowerLayout->addWidget(details_);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    auto* buttons = new QDialogButtonBox(this);
    install_ = buttons->addButton(QStringLiteral("&Установить"), QDialogButtonBox::ActionRole);
    install_->setObjectName(QStringLiteral("InstallBtn"));
    install_->setToolTip(QStringLiteral("Установить новый каталог вместо текущего"));
    install_->setAutoDefault(false);
    print_ = buttons->addButton(QStringLiteral("&Печать"), QDialogButtonBox::ActionRole);
    print_->setObjectName(QStringLiteral("PrintBtn"));
    print_->setToolTip(QStringLiteral("Напечатать или сохранить список заказов (Ctrl+P)"));
    print_->setAutoDefault(false);
    auto* printAction = new QAction(this);
    printAction->setObjectName(QStringLiteral("PrintItem"));
    printAction->setShortcut(QKeySequence::Print);
    printAction->setShortcutContext(Qt::WindowShortcut);
    addAction(printAction);
    connect(printAction, &QAction::triggered, print_, &QPushButton::click);
    connect(print_, &QPushButton::clicked, this, [this] { RunGuarded([this] { PrintList(); }); });
    QPushButton* close = buttons->addButton(QStringLiteral("&Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(install_, &QPushButton::clicked, this, [this] { RunGuarded([this] { InstallNewCatalog(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The list is filled before currentItemChanged is connected, and sorting is enabled only after
    // fillList has already sorted by the first column, so the changed-first order shows first.
    // Making row 0 current then fills the details pane.
    fillList();
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { RunGuarded([this] { showDetails(); }); });
    list_->setSortingEnabled(true);
    list_->header()->setSortIndicatorShown(false);
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    list_->setFocus();
    resize(1240, 680);
}

TCatalogUpdateDlg::~TCatalogUpdateDlg() = default;

// Reads the run index that fillList stored, so it holds after any re-sort; -1 for a row that does
// not exist.
int TCatalogUpdateDlg::OrderIndexOfRow(int row) const {
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    return item ? item->data(ColNo, kIndexRole).toInt() : -1;
}

// Only compared orders carry a tick box. Files come in the order the rows are currently shown, and
// an index outside the run is skipped.
QStringList TCatalogUpdateDlg::TickedFiles() const {
    QStringList files;
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list_->topLevelItem(row);
        const int index = OrderIndexOfRow(row);
        if (index < 0 || index >= run_->Count() || !(item->flags() & Qt::ItemIsUserCheckable) ||
            item->checkState(ColNo) != Qt::Checked)
            continue;
        files << run_->Orders()[static_cast<size_t>(index)].File;
    }
    return files;
}

void TCatalogUpdateDlg::fillList() {
    const std::vector<int> order = run_->ChangedFirst();
    int rank = 0;
    for (const int index : order) {
        // Summaries are read in the run's changed-first order. rank records that position, so
        // sorting the first column ascending restores it whatever the number texts are.
        const TOrderImpactSummary& s = *run_->Summaries()[static_cast<size_t>(index)];
        auto* item = new SortedItem(list_);
        // Sorting by the first column gives back the changed-first order of the run.
        item->setText(ColNo, s.No.isEmpty() ? QFileInfo(s.File).fileName() : s.No);
        item->setData(ColNo, kIndexRole, index);
        item->setData(ColNo, kSortRole, rank++);
        if (s.RegDate.isValid()) {
            item->setText(ColDate, s.RegDate.toString(QStringLiteral("dd.MM.yyyy")));
            item->setData(ColDate, kSortRole, s.RegDate);
        }
        item->setText(ColCustomer, s.Customer);
        // A compared order gets a tick box, ticked in advance only when the new catalog changes
        // it. Its percent uses two decimals with a comma, so 3.5 shows as "3,50" and sorts as the
        // number.
        if (s.State == TOrderImpactState::Compared) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(ColNo, s.Changed ? Qt::Checked : Qt::Unchecked);
            setMoney(*item, ColBefore, s.TotalBefore);
            setMoney(*item, ColAfter, s.TotalAfter);
            setMoney(*item, ColDiff, s.TotalAfter - s.TotalBefore);
            const double percent = TotalChangePercent(s.TotalBefore, s.TotalAfter);
            item->setText(ColPercent, QString::number(percent, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
            item->setData(ColPercent, kSortRole, percent);
            item->setTextAlignment(ColPercent, Qt::AlignRight | Qt::AlignVCenter);
            setCount(*item, ColChanged, s.ChangedPositions);
            setCount(*item, ColFailing, s.FailingPositions);
            setCount(*item, ColMissing, s.MissingArticles);
        } else {
            // Nothing to reprice: no tick box.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            // Line breaks in the fault become spaces so the note stays on one row.
            item->setText(ColNote, QString(s.Fault).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
            item->setForeground(ColNote, kRemoved);
        }
        if (s.Changed) {
            QFont bold = item->font(ColNo);
            bold.setBold(true);
            item->setFont(ColNo, bold);
        }
    }
    list_->sortItems(ColNo, Qt::AscendingOrder);
    for (int c = 0; c < ColumnCount; ++c)
        list_->resizeColumnToContents(c);
}

void TCatalogUpdateDlg::showDetails() {
    details_->clear();
    QTreeWidgetItem* current = list_->currentItem();
    if (!current) {
        detailsCaption_->clear();
        return;
    }
    // Details are fetched from the run for the row's stored index each time, and nothing is cached
    // in the pane.
    const TOrderImpact impact = run_->Details(current->data(ColNo, kIndexRole).toInt());
    detailsCaption_->setText(
        QStringLiteral("Заказ %1: позиции и артикулы сейчас и после обновления").arg(current->text(ColNo)));
    // An order that could not be compared shows only its fault, in red.
    if (impact.State != TOrderImpactState::Compared) {
        auto* fault = new QTreeWidgetItem(details_, {impact.Fault});
        fault->setForeground(0, kRemoved);
        return;
    }
    for (const TPositionImpact& p : impact.Positions) {
        QString title = QStringLiteral("Позиция %1").arg(p.PosNo);
        if (!p.PosName.isEmpty()) title += QStringLiteral(" ") + p.PosName;
        auto* position = new QTreeWidgetItem(details_);
        position->setText(0, title);
        // In a position row, columns 3 and 4 hold the position's totals; in a line row below it,
        // they hold the line prices.
        position->setText(3, money(p.TotalBefore));
        position->setText(4, money(p.TotalAfter));
        QString note;
        // A fault after the update takes the place of "без изменений", and missing articles are
        // appended after "; ". For example, an unchanged position missing A1 and A2 reads "без
        // изменений; нет в новом каталоге: A1, A2".
        if (!p.FaultAfter.isEmpty())
            note = QString(p.FaultAfter).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        else if (!p.Changed())
            note = QStringLiteral("без изменений");
        if (!p.MissingArticles.isEmpty())
            note += (note.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("нет в новом каталоге: ") +
                    p.MissingArticles.join(QStringLiteral(", "));
        position->setText(5, note);
        if (p.Changed()) {
            QFont bold = position->font(0);
            bold.setBold(true);
            position->setFont(0, bold);
        }
        if (!p.FaultAfter.isEmpty() || !p.MissingArticles.isEmpty()) position->setForeground(5, kRemoved);
        for (const TMatLineChange& l : p.Lines) {
            auto* line = new QTreeWidgetItem(position);
            line->setText(0, l.ID);
            // Each side is filled only where the line exists, so an added line has no "before"
            // quantity or price.
            if (l.InBefore) {
                line->setText(1, number(l.NumberBefore));
                line->setText(3, money(l.PriceBefore));
            }
            if (l.InAfter) {
                line->setText(2, number(l.NumberAfter));
                line->setText(4, money(l.PriceAfter));
            }
            QString what;
            QColor colour = kChanged;
            if (l.Added()) {
                what = QStringLiteral("добавлен");
                colour = kAdded;
            } else if (l.Removed()) {
                what = QStringLiteral("убран");
                colour = kRemoved;
            } else {
                // A line that is neither added nor removed lists what changed; when neither
                // quantity nor price changed, the note is empty but still blue.
                QStringList parts;
                if (l.QuantityChanged()) parts << QStringLiteral("количество");
                if (l.PriceChanged()) parts << QStringLiteral("цена");
                what = parts.join(QStringLiteral(", "));
            }
            line->setText(5, what);
            for (int c = 0; c < details_->columnCount(); ++c)
                line->setForeground(c, colour);
        }
    }
    details_->expandAll();
    for (int c = 0; c < details_->columnCount(); ++c)
        details_->resizeColumnToContents(c);
}

void TCatalogUpdateDlg::InstallNewCatalog() {
    // The catalog is installed at most once per dialog, and the button is disabled after it.
    if (installed_) return;
    // An order or selection window holds what it read of the catalog: the catalog is replaced only
    // when none is open, so no window works on with a mixture of the old and the new one.
    if (auto* frame = qobject_cast<TMainForm*>(parentWidget())) {
        QStringList open;
        for (TMdiChildForm* child : frame->Children())
            if (child->Kind() != TChildKind::Registry) open << child->windowTitle().remove(QStringLiteral("[*]"));
        if (!open.isEmpty()) {
            ShowErrorDetail(QStringLiteral("Новый каталог не установлен: сначала закройте окна заказов и подборов."),
                            open.join(QLatin1Char('\n')));
            return;
        }
    }
    TCatalogCheckReport report;
    TCatalogInstall done;
    try {
        // A catalog on a server is replaced there; the folder's file is not what the firm reads.
        const TServerDatabase server = CatalogServerOf(Paths().CatalogURL);
        done = server.IsSet()
                   ? InstallCatalogOnServer(newCatalogDir_, server, QDateTime::currentDateTime(), &report)
                   : InstallCatalog(newCatalogDir_, Paths().CatalogDir, QDateTime::currentDateTime(), &report);
    } catch (const TqxfError& e) {
        // Only a refusal by the catalog check is reported here. Any other error is rethrown to the
        // caller with nothing marked installed.
        if (report.Refused()) {
            ShowErrorDetail(QStringLiteral("Новый каталог не прошел проверку и не установлен."),
                            report.Lines.join(QLatin1Char('\n')));
            return;
        }
        throw;
    }
    installed_ = true;
    backup_ = done.BackupFile;
    install_->setEnabled(false);
    // The program works on with the catalog just installed.
    if (auto* frame = qobject_cast<TMainForm*>(parentWidget())) {
        frame->ReopenCatalog();
    } else {
        DM().ConnectCatalog(Paths().CatalogDir, CatalogServerOf(Paths().CatalogURL));
        DM().OpenCatalogTables();
    }
    ShowInfo(
        backup_.isEmpty()
            ? QStringLiteral("Новый каталог установлен.")
            : QStringLiteral("Новый каталог установлен. Прежний сохранен как %1.").arg(QFileInfo(backup_).fileName()));
    // Repricing is offered only after a successful install and only when some compared order is
    // still ticked.
    if (!TickedFiles().isEmpty() && AskConfirm(QStringLiteral("Пересчитать отмеченные заказы по новому каталогу?")))
        RepriceTicked();
}

void TCatalogUpdateDlg::RepriceTicked() {
    const QStringList files = TickedFiles();
    if (files.isEmpty()) return;
    std::unique_ptr<TqxfOrderRegistry> registry = OpenConfiguredRegistry();
    {
        QProgressDialog progress(QStringLiteral("Пересчет заказов по новому каталогу..."), QStringLiteral("Отмена"), 0,
                                 static_cast<int>(files.size()), this);
        showProgress(progress, QStringLiteral("RepriceProgress"));
        QApplication::processEvents();
        // A cancel stops before the next order; the one being saved is saved whole.
        repriced_ = RepriceOrderFiles(files, registry.get(), [&progress](int done, int) {
            progress.setValue(done);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    }
    // Each row says what became of its order; a saved order is no longer ticked.
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        const int index = OrderIndexOfRow(row);
        if (index < 0 || index >= run_->Count()) continue;
        const QString& file = run_->Orders()[static_cast<size_t>(index)].File;
        // Results are matched to rows by order file. Unticking a saved order keeps TickedFiles
        // from offering it again.
        for (const TRepriceResult& r : repriced_) {
            if (r.File != file) continue;
            const bool saved = r.State == TRepriceState::Saved;
            item->setText(ColNote, saved ? QStringLiteral("пересчитан и сохранен: %1").arg(money(r.TotalAfter))
                                         : QStringLiteral("не пересчитан: ") + r.Reason);
            item->setForeground(ColNote, saved ? kAdded : kRemoved);
            if (saved) item->setCheckState(ColNo, Qt::Unchecked);
        }
    }
    list_->resizeColumnToContents(ColNote);
    // Open registry windows are refreshed so they show the new totals.
    if (auto* frame = qobject_cast<TMainForm*>(parentWidget()))
        for (TMdiChildForm* child : frame->Children())
            if (auto* registryWindow = qobject_cast<TOrderListForm*>(child)) registryWindow->RefreshView(true);

    const int saved = static_cast<int>(std::count_if(
        repriced_.begin(), repriced_.end(), [](const TRepriceResult& r) { return r.State == TRepriceState::Saved; }));
    const QString done = QStringLiteral("Пересчитано и сохранено заказов: %1 из %2.").arg(saved).arg(files.size());
    const QStringList faults = RepriceFaultLines(repriced_);
    // Plain info only when every file was saved and no fault lines came back. For example, 2 of 3
    // saved gives "Пересчитано и сохранено заказов: 2 из 3. Остальные заказы не изменены." with
    // the faults as detail.
    if (faults.isEmpty() && saved == files.size())
        ShowInfo(done);
    else
        ShowErrorDetail(saved < files.size() ? done + QStringLiteral(" Остальные заказы не изменены.") : done,
                        faults.join(QLatin1Char('\n')));
}

void TCatalogUpdateDlg::PrintList() {
    TReportImpactList impacts;
    impacts.NewCatalog = newCatalogDir_;
    impacts.When = compared_;
    // Rows go to the report in the order they are currently shown. They point into summaries owned
    // by run_, which lives as long as the dialog.
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        const int index = OrderIndexOfRow(row);
        if (index < 0 || index >= run_->Count()) continue;
        if (const auto& summary = run_->Summaries()[static_cast<size_t>(index)]) impacts.Rows.push_back(&*summary);
    }
    TDM_Report* data = nullptr;
    // The main form's report data is used when the parent is the main form; otherwise a report
    // data module is made on first print and kept for later prints.
    if (auto* frame = qobject_cast<TMainForm*>(parentWidget())) data = frame->ReportData();
    if (!data) {
        if (!ownReportData_) ownReportData_ = std::make_unique<TDM_Report>();
        data = ownReportData_.get();
    }
    // A firm's report list set up before this list could be printed gets the program's template for it.
    RunGuarded([] { RegisterMissingDemoReports(kImpactReportGroup, Paths().ReportDir); });
    TReportListDlg dialog(*data, this);
    dialog.Execute(impacts);
    list_->setFocus();
}

void RunCatalogUpdate(TMainForm& frame) {
    QFileDialog dialog(&frame, QStringLiteral("Папка нового каталога"));
    dialog.setObjectName(QStringLiteral("CatalogUpdateFolderDlg"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The folder dialog opens in the folder that contains the current catalog folder.
    dialog.setDirectory(QFileInfo(Paths().CatalogDir).absolutePath());
    const QStringList chosen = frame.RunFileDialog(dialog);
    if (chosen.isEmpty()) return;
    // scratch lives until this function returns, which is after the update dialog closes, so a
    // folder made inside it stays readable for the whole session.
    QTemporaryDir scratch;  // a Paradox catalog's tables brought over, while the window lives
    const QString newDir = NewCatalogFolder(QDir(chosen.first()).absolutePath(), scratch);

    std::vector<TImpactOrder> orders = RegisteredImpactOrders(*OpenConfiguredRegistry());
    auto run = std::make_unique<TCatalogImpactRun>(Paths().CatalogDir, newDir, std::move(orders));
    run->SetCurrentServer(CatalogServerOf(Paths().CatalogURL));
    {
        QProgressDialog progress(QStringLiteral("Сравнение заказов под новым каталогом..."), QStringLiteral("Отмена"),
                                 0, std::max(1, run->Count()), &frame);
        showProgress(progress, QStringLiteral("CatalogUpdateProgress"));
        // Cancel is checked before the values are updated and again after events are processed.
        // The maximum follows the total the run reports.
        const bool finished = run->Run([&](int done, int total) {
            if (progress.wasCanceled()) return false;
            progress.setMaximum(std::max(1, total));
            progress.setValue(done);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
        // A cancelled or unfinished comparison shows no window.
        if (!finished) return;
    }
    TCatalogUpdateDlg result(std::move(run), newDir, &frame);
    result.exec();
}

// The menu command runs the whole update from the main form and always reports itself as handled.
QX_DIALOG_COMMAND(CatalogUpdateItem, [](TMainForm& frame, const QString&) {
    RunCatalogUpdate(frame);
    return true;
})

}  // namespace qx
