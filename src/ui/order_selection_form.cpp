// order_selection_form.cpp — the selection window: lines, menu, commands, file, print and exports.
#include "ui/order_selection_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <optional>

#include "catalog/lookups.h"
#include "catalog/pricing.h"
#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "registry/order_registry.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "ui/exp_tbm_dlg.h"
#include "ui/exp_vbh_dlg.h"
#include "ui/exp_vorne_dlg.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/order_list_form.h"
#include "ui/report_list_dlg.h"
#include "ui/selection_prop_dlg.h"
#include "ui/sheet_export.h"
#include "ui/widgets/column_fit.h"

namespace qx {

namespace {

// Column indices of the line list, in display order; ColumnCount follows the last real column, so
// it equals the number of columns and serves both as the loop bound in fillRow and as the argument
// to setColumnCount.
enum Column { ColChecked, ColOrder, ColPos, ColWidth, ColHeight, ColQuantity, ColName, ColFile, ColumnCount };

// Text colour for every cell of a line whose LineFault is non-empty; rows without a fault get the
// default brush back.
const QColor kMissingColor(176, 0, 0);

// The line list: rows dragged within it land where the selection's own rule puts them.
class TSelectionLines : public QTreeWidget {
public:
    explicit TSelectionLines(QWidget* parent) : QTreeWidget(parent) {}
    // Set by the form's constructor; it receives the top-level index of the dragged row and of the
    // row under the drop point, and does the actual reordering.
    std::function<void(int from, int to)> Moved;

protected:
    void dropEvent(QDropEvent* event) override {
        // Only rows of this list land here: a text or a file dragged in from elsewhere moves nothing.
        if (event->source() != this) {
            event->ignore();
            return;
        }
        QTreeWidgetItem* current = currentItem();
        QTreeWidgetItem* target = itemAt(event->position().toPoint());
        // Accepting with IgnoreAction ends the drag without the view's own move, so the source
        // side does not remove the dragged row as a move action would; only the Moved callback
        // changes the order.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        // A drop below the last row has no target item: the drag is accepted, but nothing moves.
        if (!current || !target || !Moved) return;
        Moved(indexOfTopLevelItem(current), indexOfTopLevelItem(target));
    }
};

}  // namespace

// Starts untitled and saved with a freshly initialised selection; the widgets are built first,
// then the menus, and the rows last.
TOrderSelectionForm::TOrderSelectionForm(TMainForm& frame, TOrderListForm* source)
    : TMdiChildForm(frame, TChildKind::Selection),
      selection_(std::make_unique<TqxfOrderSelection>()),
      source_(source),
      fileName_(kNewSelectionFileName) {
    setObjectName(QStringLiteral("OrderSelectionForm"));
    setWindowIcon(QIcon(QStringLiteral(":/ui/new.svg")));
    // The selection is initialised before any widget reads it, because fillStatus and RebuildRows
    // at the end of the constructor show its number, name and lines.
    selection_->InitNewSelection();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(2, 2, 2, 2);
    // Both status panels are made alike; fillStatus later puts the selection's No into noPanel_
    // and its SelName into namePanel_.
    for (QLabel** panel : {&noPanel_, &namePanel_}) {
        *panel = new QLabel(status);
        (*panel)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        (*panel)->setFixedWidth(150);
        (*panel)->setTextFormat(Qt::PlainText);
        statusLayout->addWidget(*panel);
    }
    statusLayout->addStretch();
    layout->addWidget(status);

    // Kept under its own type only to set Moved below; everything else uses it through lines_ as a
    // plain QTreeWidget.
    auto* lines = new TSelectionLines(this);
    lines_ = lines;
    lines_->setObjectName(QStringLiteral("ListView"));
    lines_->setColumnCount(ColumnCount);
    lines_->setHeaderLabels({QStringLiteral("[..]"), QStringLiteral("Заказ"), QStringLiteral("Позиция"),
                             QStringLiteral("Ширина"), QStringLiteral("Высота"), QStringLiteral("Кол-во"),
                             QStringLiteral("Наименование"), QStringLiteral("Файл")});
    lines_->setRootIsDecorated(false);
    lines_->setAllColumnsShowFocus(true);
    lines_->setUniformRowHeights(true);
    lines_->setSelectionMode(QAbstractItemView::SingleSelection);
    // InternalMove only lets rows be dragged within the list; TSelectionLines::dropEvent turns the
    // drop into a reorder of the selection itself.
    lines_->setDragDropMode(QAbstractItemView::InternalMove);
    lines_->header()->setSectionsClickable(true);
    // Every column as wide as its contents; the spare width goes to the name and the file.
    columns_ = new TColumnFit(*lines_, *lines_->header(), {ColName, ColFile}, QStringLiteral("OrderSelectionForm"));
    layout->addWidget(lines_);
    // The model is reordered first and every row rebuilt, so the tree always mirrors the
    // selection's order; dragging row 0 onto row 3 calls MoveItem(0, 3), then makes row 3 current
    // and marks the window modified.
    lines->Moved = [this](int from, int to) {
        if (from < 0 || to < 0 || from == to) return;
        selection_->MoveItem(from, to);
        RebuildRows();
        selectRow(to);
        setModified();
    };
    // itemChanged also fires while fillRow sets texts and check states; the filling_ flag makes
    // itemChanged ignore those.
    connect(lines_, &QTreeWidget::itemChanged, this, &TOrderSelectionForm::itemChanged);
    connect(lines_->header(), &QHeaderView::sectionClicked, this, &TOrderSelectionForm::titleClicked);
    // The current row decides whether the delete commands are enabled, so they are refreshed on
    // every change of it.
    connect(lines_, &QTreeWidget::currentItemChanged, this, [this] { UpdateCommands(); });

    // Menus must exist before RebuildRows below, because RebuildRows ends in UpdateCommands, which
    // enables deleteItem_.
    buildMenus();
    resize(599, 360);
    setCaption();
    fillStatus();
    RebuildRows();
}

TOrderSelectionForm::~TOrderSelectionForm() {
    // The pricing context must not keep pointing at the rates of a selection that is gone.
    if (Setup().PriceCurrencies == &selection_->Currencies) Setup().PriceCurrencies = nullptr;
}

void TOrderSelectionForm::buildMenus() {
    menu_ = new QMenu(QStringLiteral("&Выборка"), this);
    menu_->setObjectName(QStringLiteral("SelectionMenu"));
    // Creates a named action with an optional shortcut and connects it with ctx as the receiver
    // context, so the connection ends with the form; the action is returned so a caller can keep
    // it.
    auto add = [](QMenu* menu, const char* name, const char* text, const QKeySequence& key, auto slot, QObject* ctx) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) action->setShortcut(key);
        QObject::connect(action, &QAction::triggered, ctx, slot);
        return action;
    };
    add(
        menu_, "PropItem", "&Реквизиты...", {}, [this] { OpenPropertiesCmd(); }, this);
    add(
        menu_, "AddOrderItem", "Добавить заказ...", QKeySequence(Qt::Key_Insert), [this] { AddOrderFiles(); }, this);
    // Kept so UpdateCommands can enable it only while a row is current.
    deleteItem_ = add(
        menu_, "DeleteLineItem", "&Удалить позицию", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { DeleteLine(); },
        this);
    add(
        menu_, "RefreshItem", "Обновить данные", {}, [this] { RefreshLines(); }, this);
    QMenu* sort = menu_->addMenu(QStringLiteral("Сортировать позиции"));
    add(
        sort, "SortByOrderItem", "По заказам", {}, [this] { SortLines(&TqxfOrderSelection::SortByOrder); }, this);
    add(
        sort, "SortByPosItem", "По позициям", {}, [this] { SortLines(&TqxfOrderSelection::SortByPos); }, this);
    add(
        sort, "SortByNameItem", "По изделиям", {}, [this] { SortLines(&TqxfOrderSelection::SortByName); }, this);
    add(
        sort, "SortByFileItem", "По файлам", {}, [this] { SortLines(&TqxfOrderSelection::SortByFile); }, this);
    // The lines as shown, their check boxes as "В расчете".
    menu_->addSeparator();
    // The lambda is only stored here; each time it runs it builds the sheet from the tree as it is
    // shown at that moment, titled with the selection's No.
    AddSheetExportActions(this, menu_, lines_, [this] {
        const TViewSheet what{QStringLiteral("Выборка"), {}, {}, {{ColChecked, QStringLiteral("В расчете")}}};
        return TSheetExport{what.Name, selection_->No, SheetOfView(*lines_, what)};
    });

    serviceMenu_ = new QMenu(QStringLiteral("Сервис"), this);
    serviceMenu_->setObjectName(QStringLiteral("ServiceMenu"));
    QMenu* exports = serviceMenu_->addMenu(QStringLiteral("Экспорт в специальном формате"));
    // The indices 0, 1 and 2 passed to ExportCmd match the order of its question table and its
    // switch.
    add(
        exports, "ExpTBMItem", "Формат \"ТБМ Навигатор\"", {}, [this] { ExportCmd(0); }, this);
    add(
        exports, "ExpVorneItem", "Формат \"ВорнеБела\"", {}, [this] { ExportCmd(1); }, this);
    add(
        exports, "ExpXMLItem", "Формат XML", {}, [this] { ExportCmd(2); }, this);
}

QList<QMenu*> TOrderSelectionForm::MergedMenus() const {
    // The selection's own menu and the service menu with the exports.
    return {menu_, serviceMenu_};
}

// --- Rows ---

void TOrderSelectionForm::fillRow(QTreeWidgetItem* item, const TqxfOrderSelectionItem& line, bool update) {
    // The previous state of filling_ is restored rather than cleared, because RebuildRows and
    // AddOrderFileList call fillRow with filling_ already set and need it kept until they finish.
    const bool wasFilling = filling_;
    filling_ = true;
    // Rows are checkable but never drop targets, so a drag cannot nest one row under another.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
    item->setCheckState(ColChecked, line.Checked ? Qt::Checked : Qt::Unchecked);
    item->setText(ColOrder, line.OrderNo);
    item->setText(ColPos, line.PosNo);
    // Rows built show whole millimetres; rows updated in place one decimal.
    const char* size = update ? "%.1f" : "%1.f";
    item->setText(ColWidth, Format(QString::fromLatin1(size), line.Width));
    item->setText(ColHeight, Format(QString::fromLatin1(size), line.Height));
    item->setText(ColQuantity, Format("%d", line.Quantity));
    item->setText(ColName, line.PosName);
    item->setText(ColFile, line.OrderFile);
    for (int c : {ColWidth, ColHeight, ColQuantity})
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // A line whose order file is gone stays, marked, with the reason.
    const QString fault = selection_->LineFault(line);
    // Colour and tool tip are set on every column, and an empty fault resets both, so a refilled
    // row whose file is back loses its mark.
    for (int c = 0; c < ColumnCount; ++c) {
        item->setForeground(c, fault.isEmpty() ? QBrush() : QBrush(kMissingColor));
        item->setToolTip(c, fault);
    }
    item->setIcon(ColOrder, fault.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/ui/delete.svg")));
    filling_ = wasFilling;
}

void TOrderSelectionForm::RebuildRows() {
    // The current row's index is remembered so the same position can be reselected after the
    // rebuild; it is 0 when no row is current.
    const int current = lines_->currentItem() ? lines_->indexOfTopLevelItem(lines_->currentItem()) : 0;
    filling_ = true;
    // Clearing and refilling happen under filling_, so none of the programmatic check states reach
    // itemChanged.
    lines_->clear();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < selection_->Count(); ++i) {
        auto* item = new QTreeWidgetItem;
        fillRow(item, *selection_->Items(i), false);
        items << item;
    }
    lines_->addTopLevelItems(items);
    // The columns are fitted to the new contents before the frame refits the child window around
    // them.
    columns_->Fit();
    Frame().RefitChild(*this);
    filling_ = false;
    // Reselects the remembered index clamped to the last row: with 5 lines and row 7 remembered,
    // row 4 becomes current; with no lines the index is -1, and selectRow ignores it.
    selectRow(std::min(current, selection_->Count() - 1));
    UpdateCommands();
}

void TOrderSelectionForm::selectRow(int row) {
    // Out-of-range rows are ignored, which also covers the -1 passed when the selection is empty.
    if (row < 0 || row >= lines_->topLevelItemCount()) return;
    lines_->setCurrentItem(lines_->topLevelItem(row));
}

void TOrderSelectionForm::itemChanged(QTreeWidgetItem* item, int column) {
    // Only a user's toggle of the check box reaches the model; text changes and toggles made while
    // filling return here.
    if (filling_ || column != ColChecked) return;
    const int row = lines_->indexOfTopLevelItem(item);
    if (row < 0 || row >= selection_->Count()) return;
    const bool checked = item->checkState(ColChecked) == Qt::Checked;
    // An unchanged state does not mark the window modified, so a repeated signal leaves it saved.
    if (selection_->Items(row)->Checked == checked) return;
    selection_->Items(row)->Checked = checked;
    setModified();
}

void TOrderSelectionForm::titleClicked(int column) {
    switch (column) {
        case ColChecked: {
            if (selection_->Count() == 0) return;
            // Every line to the opposite of the first one's state.
            const bool check = !selection_->Items(0)->Checked;
            for (int i = 0; i < selection_->Count(); ++i)
                selection_->Items(i)->Checked = check;
            // Rebuilding shows the new check states in one pass, with itemChanged silenced by
            // filling_; if the first line is unchecked, every line becomes checked.
            RebuildRows();
            setModified();
            return;
        }
        case ColOrder:
            SortLines(&TqxfOrderSelection::SortByOrder);
            return;
        case ColPos:
            SortLines(&TqxfOrderSelection::SortByPos);
            return;
        case ColName:
            SortLines(&TqxfOrderSelection::SortByName);
            return;
        case ColFile:
            SortLines(&TqxfOrderSelection::SortByFile);
            return;
        // The width, height and quantity headers do nothing.
        default:
            return;
    }
}

void TOrderSelectionForm::setCaption() {
    setWindowTitle(fileName_);
}

void TOrderSelectionForm::fillStatus() {
    noPanel_->setText(selection_->No);
    namePanel_->setText(selection_->SelName);
}

void TOrderSelectionForm::setModified() {
    // Marks the window unsaved and refreshes the Save actions and the modified mark together.
    saved_ = false;
    UpdateCommands();
}

// --- Commands ---

void TOrderSelectionForm::OpenPropertiesCmd() {
    Frame().FollowCatalogChange();
    bool changed = false;
    bool ok = false;
    {
        // Held in an optional so the wait cursor covers only building the dialog, not the time the
        // user spends in it.
        std::optional<WaitCursorGuard> wait(std::in_place);
        TSelectionPropDlg dialog(this);
        wait.reset();
        ok = dialog.Execute(*selection_, &changed);
    }
    // Only OK reapplies the selection's currency context and marks the window unsaved; the status
    // panels and commands are refreshed either way.
    if (ok) {
        ActivateContext();
        saved_ = false;
    }
    fillStatus();
    UpdateCommands();
    // A new selection from registry rows is built after its first properties dialog, OK or not.
    if (source_) QMetaObject::invokeMethod(this, &TOrderSelectionForm::BuildFromRegistryCmd, Qt::QueuedConnection);
}

void TOrderSelectionForm::BuildFromRegistryCmd() {
    // source_ is copied and cleared before anything else, so any later call does nothing; the
    // QPointer copy is null if the registry window has been closed meanwhile.
    QPointer<TOrderListForm> source = source_;
    source_ = nullptr;
    if (!source) return;
    {
        WaitCursorGuard wait;
        std::vector<TRegRow> rows;
        // If reading the selected rows fails, the message is shown and nothing is added; the
        // registry's selection is left as it was.
        try {
            rows = source->SelectedRows();
        } catch (const TqxfError& e) {
            ShowError(e.message());
            return;
        }
        for (const TRegRow& row : rows) {
            const QString file = OpenRegOrder(row);  // reports a missing file
            if (file.isEmpty()) continue;
            // saved_ is cleared only for the files AddOrderFile reports as having changed the
            // selection.
            if (selection_->AddOrderFile(file)) saved_ = false;
        }
        // The registry's selection is cleared after every row has been handled, including rows
        // whose file could not be found.
        source->ClearSelection();
    }
    RebuildRows();
}

void TOrderSelectionForm::AddOrderFiles() {
    // An empty list, as when nothing is chosen, returns at once in AddOrderFileList.
    AddOrderFileList(ChooseOrderFiles(Frame()));
}

void TOrderSelectionForm::AddOrderFileList(const QStringList& files) {
    if (files.isEmpty()) return;
    {
        WaitCursorGuard wait;
        for (const QString& file : files) {
            std::vector<int> added;
            std::vector<int> updated;
            // For each file, new rows are created for the added indices and the rows at the
            // updated indices are refilled in place, without a full rebuild; a file that changes
            // nothing is skipped.
            if (!selection_->AddOrderFile(file, &added, &updated)) continue;
            filling_ = true;
            for (int index : added) {
                auto* item = new QTreeWidgetItem(lines_);
                fillRow(item, *selection_->Items(index), false);
            }
            for (int index : updated)
                fillRow(lines_->topLevelItem(index), *selection_->Items(index), true);
            filling_ = false;
            if (!added.empty() || !updated.empty()) {
                // The last added line is made current, or the last updated one if nothing was
                // added.
                selectRow(!added.empty() ? added.back() : updated.back());
                saved_ = false;
            }
        }
    }
    // Only UpdateCommands here: saved_ was already cleared above, and only when a file changed
    // something.
    UpdateCommands();
}

void TOrderSelectionForm::DeleteLine() {
    QTreeWidgetItem* item = lines_->currentItem();
    // A declined question or no current row still refreshes the commands.
    if (!item || !AskConfirm(QStringLiteral("Удалить позицию?"))) {
        UpdateCommands();
        return;
    }
    const int row = lines_->indexOfTopLevelItem(item);
    // The line is removed from the model and the tree at the same index, so the two stay aligned.
    // Deleting row 2 of 3 makes row 1 current, and deleting the only line leaves no row current.
    selection_->DeleteItem(row);
    delete lines_->takeTopLevelItem(row);
    selectRow(std::min(row, selection_->Count() - 1));
    setModified();
}

void TOrderSelectionForm::RefreshLines() {
    if (!AskConfirm(QStringLiteral("Обновить данные выборки?"))) return;
    selection_->RefreshItems(true);
    // The rows follow at once: a line whose file changed shows what the file now holds.
    RebuildRows();
}

void TOrderSelectionForm::SortLines(void (TqxfOrderSelection::*sort)()) {
    (selection_.get()->*sort)();
    RebuildRows();
    setModified();
}

namespace {

// Asks whether to go on without the lines that cannot be read; true when there are none.
bool acceptFaultyLines(const TqxfOrderSelection& selection) {
    // An empty list means every line can be read, so no question is asked.
    const QStringList faults = selection.FaultyLines();
    if (faults.isEmpty()) return true;
    return AskConfirm(
        Format("Позиции, файлы заказов которых не найдены, не войдут в документ:\r\n%s\r\n\r\nПродолжать?",
               faults.join(QStringLiteral("\r\n"))));
}

}  // namespace

void TOrderSelectionForm::ExportCmd(int format) {
    static const char* const questions[] = {"Экспортировать данные в формат \"ТБМ Навигатор\"?",
                                            "Экспортировать данные в формат \"Ворне Бела\"?",
                                            "Экспортировать данные в формат \"XML\"?"};
    // Nothing is exported when no line is included in the calculation; otherwise the user confirms
    // the chosen format first.
    if (!selection_->HasIncluded() || !AskConfirm(QString::fromUtf8(questions[format]))) return;
    Frame().FollowCatalogChange();
    // Depending on the AlertIfNotFull setting, a partly included selection, for example 3 of 5
    // lines checked, asks whether to go on with part of the lines.
    if (Setup().AlertIfNotFull && selection_->IncludedCount() < selection_->Count() &&
        !AskConfirm(QStringLiteral("Выборка включена в расчет не полностью!\r\nПродолжать работу с частью позиций?")))
        return;
    if (!acceptFaultyLines(*selection_)) return;
    switch (format) {
        case 0:
            TKVExpTBMDlg(this).Execute(selection_.get());
            break;
        case 1:
            TKVExpVorneDlg(this).Execute(selection_.get());
            break;
        // Format 2, the XML item, ends here.
        default:
            TKVExpVBHDlg(this).Execute(selection_.get());
            break;
    }
}

void TOrderSelectionForm::PrintCmd() {
    // The same condition that enables PrintBtn in UpdateCommands.
    if (!selection_->HasIncluded() || !Frame().ReportData()) return;
    if (!acceptFaultyLines(*selection_)) return;
    TReportListDlg print(*Frame().ReportData(), this);
    print.Execute(*selection_);
}

// --- File ---

QString TOrderSelectionForm::DefaultFileName() const {
    // The selection's number is made usable as a file name and given the selection extension.
    return MakeSafeFileName(selection_->No) + kSelectionFileExtension;
}

bool TOrderSelectionForm::OpenSelectionFile(const QString& fileName) {
    bool ok = true;
    // An empty name loads nothing: the window just shows the selection it has and returns true.
    if (!fileName.isEmpty()) {
        auto lock = std::make_unique<TqxfDocumentLock>(fileName, TDocumentKind::Selection);
        // When access is declined, false is returned and any lock the window already held stays.
        if (lock->Open() == TDocumentAccess::None) return false;
        // From here the window holds the new lock, even if loading then fails.
        lock_ = std::move(lock);
        bool converted = false;
        ok = selection_->LoadFromFile(fileName, &converted);
        if (ok) {
            loadedStamp_ = TDocumentFileStamp::Of(fileName);
            fileName_ = fileName;
            untitled_ = false;
            // prevNo_ keeps the number the file was opened with; SaveSelection compares against it
            // to notice a renumbered selection.
            prevNo_ = selection_->No;
            // A file the loader had to convert counts as unsaved, so the window shows it as
            // modified.
            saved_ = !converted;
            ActivateContext();
        }
    }
    RebuildRows();
    fillStatus();
    setCaption();
    UpdateCommands();
    return ok;
}

bool TOrderSelectionForm::SaveSelection(const QString& fileName) {
    // A window without a file gets a lock with an empty name, so the save request always carries
    // one.
    if (!lock_) lock_ = std::make_unique<TqxfDocumentLock>(QString(), TDocumentKind::Selection);
    TSaveRequest request;
    request.Kind = TDocumentKind::Selection;
    request.No = selection_->No;
    request.PrevNo = prevNo_;
    request.CurrentFile = fileName_;
    request.Untitled = untitled_;
    request.RequestedFile = fileName;
    request.Lock = lock_.get();
    request.Loaded = loadedStamp_;
    TSavePlan plan = PlanSave(request);
    // The rename question comes only when the plan can proceed, no explicit name was given, and
    // the number changed ignoring case: "S-12" to "s-12" asks nothing, "S-12" to "S-13" asks.
    if (plan.Stop == TSaveStop::None && fileName.isEmpty() &&
        prevNo_.compare(selection_->No, Qt::CaseInsensitive) != 0 &&
        AskConfirm(QStringLiteral("Изменился номер выборки. Переименовать файл согласно нового номера?"))) {
        request.RenameTo = Frame().AskSaveFileName(TChildKind::Selection, DefaultFileName());
        // Cancelling the name dialog cancels the whole save.
        if (request.RenameTo.isEmpty()) return false;
        plan = PlanSave(request);
        // Never over another file: a taken name keeps the selection under its old one.
        if (!plan.Replaces.isEmpty()) {
            ShowError(QStringLiteral("Ошибка переноса файла!"));
            plan = KeepingOwnFile(plan);
        }
    }
    switch (plan.Stop) {
        case TSaveStop::None:
            break;
        case TSaveStop::NoNumber:
        case TSaveStop::NumberTaken:
            ShowError(plan.StopText);
            // Queued, so the properties dialog opens after this save has returned false and the
            // user can set another number.
            QMetaObject::invokeMethod(this, &TOrderSelectionForm::OpenPropertiesCmd, Qt::QueuedConnection);
            return false;
        case TSaveStop::LockLost:
        case TSaveStop::FileChanged:
            // For a lost lock or a file changed on disk, a yes restarts the save as Save As and
            // returns its result.
            if (AskConfirm(plan.StopText)) return Frame().SaveDocumentAs(*this);
            return false;
    }
    // The selection's own writer is passed in as a callback; if the save fails, none of the
    // window's file state below changes.
    if (!CarryOutSave(
            plan, *lock_, [this](const QString& target) { return selection_->SaveToFile(target); },
            TDocumentKind::Selection))
        return false;
    // The target becomes the window's file, and its stamp is taken from this write, so the next
    // save's check compares against it.
    fileName_ = plan.Target;
    untitled_ = false;
    loadedStamp_ = TDocumentFileStamp::Of(fileName_);
    setCaption();
    saved_ = true;
    UpdateCommands();
    fillStatus();
    // Updated last, so the next rename question compares against the number just saved.
    prevNo_ = selection_->No;
    return true;
}

bool TOrderSelectionForm::SaveDocumentFile(const QString& fileName) {
    // The window's own titled name becomes an empty name, meaning a save under its own name (with
    // the rename question); any other name is passed on as given.
    return SaveSelection(fileName == fileName_ && !untitled_ ? QString() : fileName);
}

// --- Frame ---

void TOrderSelectionForm::UpdateCommands() {
    // The modified mark is kept for every window, but the frame's actions are shared and are set
    // only while this window is active.
    if (QMdiSubWindow* sub = SubWindow()) sub->setWindowModified(!saved_);
    if (Frame().ActiveChild() != this) return;
    Frame().ShowOrderToolBar();
    Frame().Action(QStringLiteral("SaveItem"))->setEnabled(!saved_);
    Frame().Action(QStringLiteral("SaveBtn"))->setEnabled(!saved_);
    Frame().Action(QStringLiteral("SaveAllItem"))->setEnabled(!saved_);
    Frame().Action(QStringLiteral("SaveAsItem"))->setEnabled(true);
    Frame().Action(QStringLiteral("EditBtn"))->setEnabled(false);
    Frame().Action(QStringLiteral("PrintBtn"))->setEnabled(selection_->HasIncluded() && Frame().ReportData());
    Frame().Action(QStringLiteral("PropBtn"))->setEnabled(true);
    Frame().Action(QStringLiteral("AddBtn"))->setEnabled(true);
    // The delete command and menu item need a current row.
    const bool row = lines_->currentItem() != nullptr;
    Frame().Action(QStringLiteral("DeleteBtn"))->setEnabled(row);
    deleteItem_->setEnabled(row);
}

void TOrderSelectionForm::ActivateContext() {
    setCaption();
    TqxfSetup& setup = Setup();
    // The pricing context points at this selection's rates; the destructor clears the pointer if
    // it still points here.
    setup.PriceCurrencies = &selection_->Currencies;
    setup.PriceCurrency = selection_->Currency;
    setup.PriceNDSTax = selection_->NDSTax;
    QString name;
    int decimals = 0;
    // If either lookup throws, decimals stays 0 and the name keeps whatever was obtained before
    // the throw; negative decimals are clamped to 0.
    try {
        name = GetCurrencyName(selection_->Currency);
        decimals = std::max(0, GetCurrencyDecimals(selection_->Currency));
    } catch (const std::exception&) {
        // No currency table: the amounts show without a currency name.
    }
    Frame().SetDocumentCurrency(name);
    Formats().CurrencyDecimals = decimals;
    Frame().ShowOrderToolBar();
}

void TOrderSelectionForm::RunCommand(TChildCommand command) {
    switch (command) {
        case TChildCommand::Properties:
            OpenPropertiesCmd();
            break;
        case TChildCommand::Add:
            AddOrderFiles();
            break;
        case TChildCommand::Delete:
            DeleteLine();
            break;
        case TChildCommand::Print:
            PrintCmd();
            break;
        // Any other command is ignored by this window.
        default:
            break;
    }
}

void TOrderSelectionForm::closeEvent(QCloseEvent* event) {
    // A saved window closes without asking.
    if (saved_) {
        event->accept();
        return;
    }
    // Да, Нет, or Отмена (the box closed too): the window and its change stay.
    switch (AskSaveChanges(QStringLiteral("Сохранить выборку?"), QStringLiteral("Выборка"))) {
        case 1: {  // Yes
            // An untitled window asks for a name through Save As; a failed or cancelled save keeps
            // the window open.
            const bool ok = untitled_ ? Frame().SaveDocumentAs(*this) : Frame().SaveDocument(*this);
            if (ok)
                event->accept();
            else
                event->ignore();
            return;
        }
        case 2:  // No
            event->accept();
            return;
        default:
            event->ignore();
            return;
    }
}

void TOrderSelectionForm::showEvent(QShowEvent* event) {
    TMdiChildForm::showEvent(event);
    // The caption is set again each time the window is shown.
    setCaption();
}

QSize TOrderSelectionForm::OpeningSize() const {
    // Every column whole, and room for a dozen lines.
    const int rows = lines_->header()->height() + 12 * (fontMetrics().height() + 6);
    return {std::max(columns_->NeededViewWidth(), 599), std::max(rows + 40, height())};
}

void TOrderSelectionForm::resizeEvent(QResizeEvent* event) {
    TMdiChildForm::resizeEvent(event);
    // Only a visible window inside a subwindow writes its window state to the settings on each
    // resize.
    if (isVisible() && SubWindow()) Setup().OrderWinState = WindowStateOf(*SubWindow());
}

}  // namespace qx

// Registers two ways to create the window: from another child window, or by opening a file.
QX_CHILD_WINDOW(
    Selection,
    [](qx::TMainForm& frame, qx::TMdiChildForm* source) -> qx::TMdiChildForm* {
        // qobject_cast gives nullptr when the source is not a registry window, so a plain new
        // selection is made.
        return new qx::TOrderSelectionForm(frame, qobject_cast<qx::TOrderListForm*>(source));
    },
    [](qx::TMainForm& frame, const QString& fileName) -> qx::TMdiChildForm* {
        auto* window = new qx::TOrderSelectionForm(frame, nullptr);
        // A file that cannot be opened deletes the half-built window, and nullptr is returned.
        if (!window->OpenSelectionFile(fileName)) {
            delete window;
            return nullptr;
        }
        return window;
    });
