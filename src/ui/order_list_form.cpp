// order_list_form.cpp — the registry window: grid, details page, menu, commands and navigator.
#include "ui/order_list_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/sheet_export.h"
#include "ui/widgets/column_fit.h"
#include "ui/widgets/registry_model.h"

namespace qx {

namespace {

// How often an active registry window looks for changes made elsewhere.
constexpr int kAutoRefreshMs = 3000;
// A question to the registry that waits longer than this is said in the status bar.
constexpr qint64 kSlowServerMs = 2500;

}  // namespace

// Returns the names the user picked in the frame's open-files dialog, with the order file filters,
// "qfo370" as the default suffix and the orders directory as the start. An empty list means
// nothing was chosen, and ImportOrders then does nothing.
QStringList ChooseOrderFiles(TMainForm& frame) {
    // The files of both formats: earlier orders are read as the order loader converts them.
    return frame.ChooseFilesToOpen({QStringLiteral("Открыть заказ..."),
                                    {QStringLiteral("Заказ (*.qfo370 *.qfo)"), QStringLiteral("Все файлы (*)")},
                                    0,
                                    QStringLiteral("qfo370"),
                                    Paths().OrdersDir,
                                    QString()});
}

// False when no order window kind is registered, when it has no Open function, or when Open
// returned no window (for example, the user declined a file in use). Only a created window is
// added to the frame. The wait cursor lasts for the whole load.
bool OpenOrderInFrame(TMainForm& frame, const QString& fileName) {
    const TChildWindowFactory* factory = FindChildWindow(TChildKind::Order);
    if (!factory || !factory->Open) return false;
    WaitCursorGuard wait;
    TMdiChildForm* window = factory->Open(frame, fileName);
    if (!window) return false;
    frame.AddChild(window);
    return true;
}

TOrderListForm::TOrderListForm(TMainForm& frame)
    : TMdiChildForm(frame, TChildKind::Registry),
      registry_(std::make_unique<TqxfOrderRegistry>(Paths().RegistryDir, Paths().RegistryURL)) {
    setObjectName(QStringLiteral("OrderListForm"));
    setWindowTitle(QStringLiteral("Реестр заказов"));
    setWindowIcon(QIcon(QStringLiteral(":/ui/registry.svg")));
    // The stamp of the registry as it is now. A later RefreshView(false) reloads only when the
    // registry's stamp differs from it.
    changeStamp_ = registry_->ChangeStamp();
    // The model is made before buildPages, because the grid is given this model there.
    model_ = new TRegistryModel(*registry_, this);
    // The text prompt goes through a replaceable function. It yields nullopt when the dialog is
    // cancelled and the entered text (possibly empty) on OK.
    askText_ = [this](const QString& caption, const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok) return std::nullopt;
        return text;
    };
    // The pages come before the menus: the sheet export actions made in buildMenus work on grid_.
    buildPages();
    buildMenus();
    resize(640, 400);

    // The first answer is the mark later answers are compared with.
    watcher_ =
        std::make_unique<TRegistryWatcher>(Paths().RegistryDir, Paths().RegistryURL, this,
                                           [this](const TRegistryWatcher::TAnswer& answer) { changeAnswered(answer); });
    // The answer to this first question only records the watch stamp (see changeAnswered), so
    // opening the window does not count as a change.
    watcher_->Ask();
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("AutoRefreshTimer"));
    refreshTimer_->setInterval(kAutoRefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, &TOrderListForm::autoRefresh);
    // A registry on a server announces what is written into it; a registry file is asked.
    listener_ = ListenToRegistry(Paths().RegistryURL);
    // A listener that is not actually listening is dropped, and the window falls back to asking on
    // the timer.
    if (listener_ && listener_->IsListening())
        connect(listener_.get(), &TServerListener::Announced, this, &TOrderListForm::LookForChanges);
    else
        listener_.reset();
    // Without announcements the timer polls. With them it is started only by LookForChanges, to
    // watch a question that is still open.
    if (!listener_) refreshTimer_->start();
    connect(model_, &TRegistryModel::SelectionChanged, this, [this] {
        // The frame's "Выборка" asks about the selected rows only while there are some.
        if (Frame().ActiveChild() == this) UpdateRegCommands();
    });
    // With no rows nothing is current, and showDetails then empties every field.
    if (model_->rowCount() > 0) SetCurrentIndex(0);
    showDetails();
}

TOrderListForm::~TOrderListForm() = default;

void TOrderListForm::buildPages() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    pages_->setTabPosition(QTabWidget::South);
    layout->addWidget(pages_);

    grid_ = new QTableView(pages_);
    grid_->setObjectName(QStringLiteral("RegGrid"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    grid_->setWordWrap(false);
    grid_->setTabKeyNavigation(false);
    grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font's line height plus 6 pixels.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->horizontalHeader()->setHighlightSections(false);
    // Every column as wide as its contents; the spare width goes to the customer and the object.
    columns_ = new TColumnFit(*grid_, *grid_->horizontalHeader(),
                              {TRegistryModel::ColCustomer, TRegistryModel::ColObject}, objectName());
    // Keys are filtered on the grid and mouse presses on its viewport, where the clicks land. Both
    // are handled in eventFilter.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TOrderListForm::titleClicked);
    // A double click in the check column does not open the order: clicks there toggle the row's
    // check instead.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() != TRegistryModel::ColSelected) OpenRegOrder();
    });
    // Each change of the current row first posts the shown row's edits and then shows the new row
    // (currentRowChanged).
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TOrderListForm::currentRowChanged);
    pages_->addTab(grid_, QStringLiteral("Реестр заказов"));

    auto* details = new QWidget(pages_);
    details->setObjectName(QStringLiteral("DetailsPage"));
    auto* form = new QFormLayout(details);
    // Adds a labelled line edit to the details form. The label is its buddy, so its "&"
    // accelerator focuses the edit. Only the order file field and the notes memo can be edited.
    auto field = [&](const char* name, const char* caption, bool readOnly) {
        auto* edit = new QLineEdit(details);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(readOnly);
        auto* label = new QLabel(QString::fromUtf8(caption), details);
        label->setBuddy(edit);
        form->addRow(label, edit);
        return edit;
    };
    noEdit_ = field("NoEdit", "Номер заказа", true);
    customerEdit_ = field("CustomerEdit", "Заказчик", true);
    objectEdit_ = field("ObjectEdit", "Объект", true);
    addressEdit_ = field("AddressEdit", "Адрес", true);
    phoneEdit_ = field("PhoneEdit", "Телефон/Факс", true);
    orderFileEdit_ = field("OrderFileEdit", "&Файл заказа", false);
    orderFileEdit_->setMaxLength(255);
    noteMemo_ = new QPlainTextEdit(details);
    noteMemo_->setObjectName(QStringLiteral("NoteMemo"));
    // Tab leaves the memo instead of inserting a tab character.
    noteMemo_->setTabChangesFocus(true);
    auto* noteLabel = new QLabel(QStringLiteral("&Примечания"), details);
    noteLabel->setBuddy(noteMemo_);
    form->addRow(noteLabel, noteMemo_);
    // Each field remembers its own edit: a post writes only what the user changed, so that what
    // another workstation wrote into the row meanwhile stays.
    auto edited = [this](bool& field) {
        if (filling_ || detailsId_ < 0) return;
        field = true;
        editing_ = true;
        Frame().Navigator()->UpdateButtons();
    };
    // textEdited fires only for the user's typing, not for setText. The memo's textChanged also
    // fires for setPlainText, and the filling_ guard covers that case.
    connect(orderFileEdit_, &QLineEdit::textEdited, this, [this, edited] { edited(fileEdited_); });
    connect(noteMemo_, &QPlainTextEdit::textChanged, this, [this, edited] { edited(noteEdited_); });
    pages_->addTab(details, QStringLiteral("Реквизиты"));
    pages_->setCurrentIndex(0);
}

void TOrderListForm::buildMenus() {
    menu_ = new QMenu(QStringLiteral("&Реестр"), this);
    menu_->setObjectName(QStringLiteral("RegistryMenu"));
    // Adds one action to the registry menu under an object name. UpdateRegCommands later finds the
    // action by that name to enable it. An empty key sequence leaves the action without a
    // shortcut.
    auto add = [this](const char* name, const char* text, const QKeySequence& key, auto slot) {
        QAction* action = menu_->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("ImportItem", "Зарегистрировать заказ", {}, [this] { ImportOrders(); });
    add("OpenRegItem", "Открыть заказ", {}, [this] { OpenRegOrder(); });
    menu_->addSeparator();
    // The menu deletes with confirmation. Ctrl+Delete in the grid (eventFilter) passes false
    // instead.
    add("DeleteRegItem", "&Удалить заказ", {}, [this] { DeleteRegOrders(true); });
    add("ArchiveRegItem", "Перенести в архив", {}, [this] { ArchiveRegOrders(true); });
    add("RefreshRegItem", "Обновить данные", {}, [this] { RefreshRegOrder(); });
    add("ClearRegItem", "Очистить реестр", {}, [this] { ClearRegistry(); });
    menu_->addSeparator();
    add("FindRegItem", "Найти...", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FindRegOrder(); });
    QMenu* sort = menu_->addMenu(QStringLiteral("Сортировать"));
    sort->menuAction()->setObjectName(QStringLiteral("SortRegItem"));
    sortGroup_ = new QActionGroup(this);
    const struct {
        const char* Name;
        const char* Text;
        TRegSortOrder Order;
    } sorts[] = {{"SortByNoItem", "По номеру заказа", TRegSortOrder::ByNo},
                 {"SortByDateItem", "По дате", TRegSortOrder::ByDate},
                 {"SortByCustItem", "По Ф.И.О. заказчика", TRegSortOrder::ByCustName},
                 {"SortByObjItem", "По наименованию объекта", TRegSortOrder::ByObjName}};
    for (const auto& s : sorts) {
        QAction* action = sort->addAction(QString::fromUtf8(s.Text));
        action->setObjectName(QString::fromLatin1(s.Name));
        action->setCheckable(true);
        // The number order is the one checked at start. The group lets only one action stay
        // checked.
        action->setChecked(s.Order == TRegSortOrder::ByNo);
        // The order kept as an int lets SetSortOrder find and check the matching action when the
        // sort comes from a header click.
        action->setData(static_cast<int>(s.Order));
        sortGroup_->addAction(action);
        const TRegSortOrder order = s.Order;
        connect(action, &QAction::triggered, this, [this, order] { SetSortOrder(order); });
    }
    // The rows shown, in their order, or only the selected ones.
    menu_->addSeparator();
    // When some rows are checked, only those rows are exported, in model order. With none checked,
    // What.Rows stays empty, which stands for all rows as shown.
    AddSheetExportActions(this, menu_, grid_, [this] {
        TViewSheet what{QStringLiteral("Реестр заказов"), {}, {TRegistryModel::ColRegDate}, {}};
        if (model_->SelectedCount() > 0)
            for (int row = 0; row < model_->rowCount(); ++row)
                if (model_->IsSelected(row)) what.Rows << row;
        return TSheetExport{what.Name, QString(), SheetOfView(*grid_, what)};
    });
}

QList<QMenu*> TOrderListForm::MergedMenus() const {
    return {menu_};
}

// --- State ---

int TOrderListForm::CurrentIndex() const {
    const QModelIndex current = grid_->currentIndex();
    // -1 when the grid has no current cell.
    return current.isValid() ? current.row() : -1;
}

void TOrderListForm::SetCurrentIndex(int row) {
    // Out-of-range rows are ignored. This is why the navigator's Prior at row 0 and Next at the
    // last row do nothing. The current column is kept, or the number column is used when there is
    // none.
    if (row < 0 || row >= model_->rowCount()) return;
    const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : TRegistryModel::ColNo;
    const QModelIndex index = model_->index(row, column);
    grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(index);
}

std::optional<TRegRow> TOrderListForm::CurrentRow() const {
    return model_->RowAt(CurrentIndex());
}

int TOrderListForm::SelectedRowCount() const {
    return model_->SelectedCount();
}

std::vector<TRegRow> TOrderListForm::SelectedRows() const {
    return model_->SelectedRows();
}

void TOrderListForm::ClearSelection() {
    model_->ClearSelection();
}

// The numbers of the checked rows when any are checked, otherwise the current row's number. Empty
// when there are no checks and no current row.
QStringList TOrderListForm::chosenNumbers() const {
    QStringList numbers;
    if (model_->SelectedCount() > 0) {
        for (const TRegRow& row : model_->SelectedRows())
            numbers << row.No;
    } else if (const std::optional<TRegRow> row = CurrentRow()) {
        numbers << row->No;
    }
    return numbers;
}

void TOrderListForm::currentRowChanged() {
    // Runs before showDetails, while detailsId_ still names the row that was edited, so the edits
    // go to that row.
    if (editing_) postEdits();
    // The anchor follows the current row unless Shift is held, so a Shift+arrow or Shift+click
    // range starts from the row where Shift was first used.
    if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier)) anchorRow_ = CurrentIndex();
    showDetails();
    Frame().Navigator()->UpdateButtons();
}

void TOrderListForm::showDetails() {
    const std::optional<TRegRow> row = CurrentRow();
    // filling_ stops the setText calls below from counting as user edits. The flags reset at the
    // end drop any edit that was not posted.
    filling_ = true;
    detailsId_ = row ? row->RowId : -1;
    noEdit_->setText(row ? row->No.toUpper() : QString());
    customerEdit_->setText(row ? row->Customer : QString());
    objectEdit_->setText(row ? row->Object : QString());
    addressEdit_->setText(row ? row->Address : QString());
    phoneEdit_->setText(row ? row->Phone : QString());
    orderFileEdit_->setText(row ? row->OrderFile : QString());
    noteMemo_->setPlainText(row ? row->Note : QString());
    filling_ = false;
    editing_ = false;
    fileEdited_ = false;
    noteEdited_ = false;
}

// Writes only the columns the user changed, to the row held in detailsId_. The flags are cleared
// before the write, so a write that fails is shown and not tried again. The model is invalidated
// in either case. Taking the new stamp keeps this window's own write from counting as a change
// made elsewhere in RefreshView(false).
void TOrderListForm::postEdits() {
    if (!editing_) return;
    editing_ = false;
    const int64_t id = detailsId_;
    TRegRow row;
    QStringList columns;
    if (fileEdited_) {
        row.OrderFile = orderFileEdit_->text();
        columns << QStringLiteral("OrderFile");
    }
    if (noteEdited_) {
        row.Note = noteMemo_->toPlainText();
        columns << QStringLiteral("Note");
    }
    fileEdited_ = false;
    noteEdited_ = false;
    if (columns.isEmpty()) return;
    try {
        registry_->UpdateRow(id, row, columns);
    } catch (const TqxfError& e) {
        ShowError(e.message());
    }
    model_->Invalidate();
    changeStamp_ = registry_->ChangeStamp();
}

void TOrderListForm::cancelEdits() {
    // Reading the row back from the model overwrites the typed texts and clears the edit flags.
    showDetails();
}

// --- Commands ---

void TOrderListForm::ImportOrders() {
    // Switches to the grid page first, so the refreshed rows are in view.
    pages_->setCurrentIndex(0);
    const QStringList files = ChooseOrderFiles(Frame());
    if (files.isEmpty()) return;
    try {
        qx::ImportOrders(*registry_, files);
    } catch (const TqxfError& e) {
        ShowError(e.message());
    }
    // The view is reloaded even after an error, so that any orders registered before the failure
    // show.
    RefreshView(true);
    UpdateRegCommands();
}

void TOrderListForm::OpenRegOrder() {
    // After the grid's own event (the double click, the key) has ended.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const std::optional<TRegRow> row = CurrentRow();
            if (!row) return;
            // The call yields the file to open. An empty name opens nothing.
            const QString file = qx::OpenRegOrder(*row);
            if (!file.isEmpty()) OpenOrderInFrame(Frame(), file);
        },
        Qt::QueuedConnection);
}

// Removes the chosen orders. Orders whose files are open somewhere are taken out first. If all of
// them are locked, a warning is shown and nothing happens. Otherwise the user is asked whether to
// go on with the rest. For example, chosen A, B and C with B open: the question names B, and a yes
// removes A and C. Checks are cleared only when something was removed. The view reloads even after
// an error.
void TOrderListForm::removeRegOrders(bool archive, bool confirm) {
    if (model_->rowCount() == 0) return;
    QStringList numbers = chosenNumbers();
    if (numbers.isEmpty()) return;
    int removed = 0;
    try {
        // A file that a window or another workstation has open is not moved from under it.
        const std::vector<TRegLockedOrder> locked = LockedRegOrders(*registry_, numbers);
        if (!locked.empty()) {
            for (const TRegLockedOrder& order : locked)
                numbers.removeAll(order.No);
            const QString text = LockedRegOrdersText(locked, archive);
            if (numbers.isEmpty()) {
                ShowWarning(text + QStringLiteral("\r\nЗакройте их и повторите команду."));
                return;
            }
            if (!AskConfirm(text + QStringLiteral("\r\n\r\nПродолжить с остальными заказами?"))) return;
        }
        removed = archive ? qx::ArchiveRegOrders(*registry_, numbers, confirm)
                          : qx::DeleteRegOrders(*registry_, numbers, confirm);
    } catch (const TqxfError& e) {
        ShowError(e.message());
    }
    if (removed > 0) model_->ClearSelection();
    RefreshView(true);
    UpdateRegCommands();
}

void TOrderListForm::DeleteRegOrders(bool confirm) {
    removeRegOrders(false, confirm);
}

void TOrderListForm::ArchiveRegOrders(bool confirm) {
    removeRegOrders(true, confirm);
}

void TOrderListForm::RefreshRegOrder() {
    // Acts on the current row only, not on the checked rows.
    const std::optional<TRegRow> row = CurrentRow();
    if (!row) return;
    try {
        qx::RefreshRegOrder(*registry_, row->No);
    } catch (const TqxfError& e) {
        ShowError(e.message());
    }
    RefreshView(true);
    UpdateRegCommands();
}

void TOrderListForm::ClearRegistry() {
    try {
        qx::ClearRegistry(*registry_);
    } catch (const TqxfError& e) {
        ShowError(e.message());
    }
    RefreshView(true);
    UpdateRegCommands();
}

void TOrderListForm::FindRegOrder() {
    // The search field follows the current column: the customer column searches customers, the
    // object column searches objects, and every other column searches numbers.
    TRegFindField field = TRegFindField::No;
    switch (grid_->currentIndex().column()) {
        case TRegistryModel::ColCustomer:
            field = TRegFindField::Customer;
            break;
        case TRegistryModel::ColObject:
            field = TRegFindField::Object;
            break;
        default:
            break;
    }
    const std::optional<QString> text = askText_(FindRegOrderCaption(), FindRegOrderPrompt(field));
    // Cancelling the prompt ends the search. Not finding the text (row < 0) leaves the current row
    // as it was, and so does an error.
    if (!text) return;
    int row = -1;
    try {
        WaitCursorGuard wait;
        row = model_->Find(field, *text);
    } catch (const TqxfError& e) {
        ShowError(e.message());
        return;
    }
    if (row >= 0) SetCurrentIndex(row);
}

// Checks the matching sort action even when the sort comes from a header click. The order with the
// current row's id stays current after the re-sort and is centred. If that id is gone, row 0
// becomes current.
void TOrderListForm::SetSortOrder(TRegSortOrder order) {
    for (QAction* action : sortGroup_->actions())
        if (action->data().toInt() == static_cast<int>(order)) action->setChecked(true);
    const int64_t current = model_->IdAt(CurrentIndex());
    try {
        WaitCursorGuard wait;
        model_->SetSortOrder(order);
    } catch (const TqxfError& e) {
        ShowError(e.message());
        return;
    }
    const int row = model_->RowOfId(current);
    SetCurrentIndex(row >= 0 ? row : 0);
    if (row >= 0) grid_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
}

// The check column's header clears all checks when any are set and checks every row otherwise.
// Every other column sorts: by date, by customer, by object, and by number for the rest.
void TOrderListForm::titleClicked(int column) {
    switch (column) {
        case TRegistryModel::ColSelected:
            if (model_->SelectedCount() > 0)
                model_->ClearSelection();
            else
                model_->SelectAll();
            UpdateRegCommands();
            return;
        case TRegistryModel::ColRegDate:
            SetSortOrder(TRegSortOrder::ByDate);
            return;
        case TRegistryModel::ColCustomer:
            SetSortOrder(TRegSortOrder::ByCustName);
            return;
        case TRegistryModel::ColObject:
            SetSortOrder(TRegSortOrder::ByObjName);
            return;
        default:
            SetSortOrder(TRegSortOrder::ByNo);
            return;
    }
}

void TOrderListForm::RefreshView(bool force) {
    QString stamp;
    try {
        stamp = registry_->ChangeStamp();
        // An automatic refresh does nothing while the registry stamp is unchanged. The position is
        // taken below before Reload, because the reload replaces the rows.
        if (!force && stamp == changeStamp_) return;
        const int64_t current = model_->IdAt(CurrentIndex());
        const int currentRow = CurrentIndex();
        const int top = grid_->rowAt(0);
        const int64_t topId = model_->IdAt(top);
        const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : TRegistryModel::ColNo;
        model_->Reload();
        changeStamp_ = stamp;
        // The current row stays where it was; a row that went gives its place to the next one.
        int row = model_->RowOfId(current);
        // When the current order went, the old row number is clamped into the new range. For
        // example, row 7 of 10 is deleted: row 7 of the remaining 9 is the following order. Row 9
        // of 10 is deleted: min(9, 8) gives row 8. An empty registry gives -1, and nothing is
        // selected.
        if (row < 0) row = std::min(std::max(currentRow, 0), model_->rowCount() - 1);
        if (row >= 0) {
            grid_->selectionModel()->setCurrentIndex(model_->index(row, column),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            const int newTop = model_->RowOfId(topId);
            // The order that was at the top of the view is put at the top again when it still
            // exists. scrollTo then brings the current row into view in case it fell outside.
            if (newTop >= 0) grid_->verticalScrollBar()->setValue(newTop);
            grid_->scrollTo(model_->index(row, column));
        }
    } catch (const TqxfError& e) {
        // A registry that cannot be read just now: an explicit refresh says why, the automatic one
        // tries again later.
        if (force) ShowError(e.message());
        // changeStamp_ is not updated on failure, so a later automatic refresh still sees the
        // change. The details are not refilled.
        return;
    }
    showDetails();
}

void TOrderListForm::autoRefresh() {
    // With announcements, the timer only watches the open question. WaitingMs() of 0 means no
    // question is waiting, so the timer stops. A wait over 2500 ms is reported in the status bar.
    if (listener_) {
        // Announcements tell of changes; the timer only watches an open question for a server that
        // does not answer.
        if (watcher_->WaitingMs() == 0) {
            refreshTimer_->stop();
        } else if (watcher_->WaitingMs() > kSlowServerMs) {
            setServerNote(QStringLiteral("сервер реестра не отвечает"));
        }
        return;
    }
    // Only the window the user works in.
    if (Frame().ActiveChild() != this) return;
    LookForChanges();
}

void TOrderListForm::LookForChanges() {
    // The slow-server note is set before the new question is asked, when the previous question is
    // still unanswered after 2500 ms.
    if (watcher_->WaitingMs() > kSlowServerMs) setServerNote(QStringLiteral("сервер реестра не отвечает"));
    watcher_->Ask();
    // With announcements, the timer is started to watch this question until changeAnswered stops
    // it.
    if (listener_ && !refreshTimer_->isActive()) refreshTimer_->start();
}

void TOrderListForm::changeAnswered(const TRegistryWatcher::TAnswer& answer) {
    if (listener_) refreshTimer_->stop();  // the question it watched is answered
    // A faulted answer only changes the note. The watch stamp stays, so the next good answer is
    // compared with the last known stamp.
    if (!answer.Fault.isEmpty()) {
        setServerNote(QStringLiteral("реестр недоступен"));
        return;
    }
    setServerNote(QString());
    // The first answer, or one with the same stamp, only records the stamp.
    if (watchStamp_.isEmpty() || answer.Stamp == watchStamp_) {
        watchStamp_ = answer.Stamp;
        return;
    }
    // Never under an edit or a dialog of its own: the next answer tells again (activating the
    // window asks; with announcements, the window asks again itself a little later).
    if (Frame().ActiveChild() != this || editing_ || QApplication::activeModalWidget()) {
        if (listener_ && Frame().ActiveChild() == this)
            QTimer::singleShot(kAutoRefreshMs, this, &TOrderListForm::LookForChanges);
        return;
    }
    watchStamp_ = answer.Stamp;
    RefreshView(true);
    UpdateRegCommands();
}

void TOrderListForm::setServerNote(const QString& note) {
    // Only a changed note is shown, and the status bar is updated only when this window is the
    // active one.
    if (note == serverNote_) return;
    serverNote_ = note;
    if (Frame().ActiveChild() == this) UpdateRegCommands();
}

// Shows the row count in status panel 0, followed by " — " and the server note when there is one.
// Delete, archive, refresh and open need rows. Open also needs an order window kind that can open
// files, which is why OpenRegItem is set a second time after the loop. The save commands stay
// disabled while the registry is active. The two editable fields become read-only when there are
// no rows.
void TOrderListForm::UpdateRegCommands() {
    const int count = model_->rowCount();
    const bool rows = count > 0;
    Frame().SetStatusText(
        0, serverNote_.isEmpty() ? RegStatusText(count) : RegStatusText(count) + QStringLiteral(" — ") + serverNote_);
    Frame().ShowRegistryToolBar();
    const bool canOpen = FindChildWindow(TChildKind::Order) && FindChildWindow(TChildKind::Order)->Open;
    for (const char* name : {"OpenRegItem", "DeleteRegItem", "ArchiveRegItem", "RefreshRegItem"})
        menu_->findChild<QAction*>(QString::fromLatin1(name))->setEnabled(rows);
    menu_->findChild<QAction*>(QStringLiteral("OpenRegItem"))->setEnabled(rows && canOpen);
    Frame().Action(QStringLiteral("RegImportBtn"))->setEnabled(true);
    Frame().Action(QStringLiteral("RegOpenBtn"))->setEnabled(rows && canOpen);
    Frame().Action(QStringLiteral("RegDeleteBtn"))->setEnabled(rows);
    Frame().Action(QStringLiteral("RegArchiveBtn"))->setEnabled(rows);
    for (const char* name : {"SaveItem", "SaveAsItem", "SaveAllItem", "SaveBtn"})
        Frame().Action(QString::fromLatin1(name))->setEnabled(false);
    orderFileEdit_->setReadOnly(!rows);
    noteMemo_->setReadOnly(!rows);
    grid_->setEnabled(true);
    Frame().Navigator()->UpdateButtons();
}

void TOrderListForm::UpdateCommands() {
    UpdateRegCommands();
}

void TOrderListForm::ActivateContext() {
    grid_->setFocus();
    // What changed while another window was active shows as soon as the registry answers.
    LookForChanges();
}

void TOrderListForm::RunCommand(TChildCommand command) {
    // The frame's registry toolbar commands. Delete and archive ask for confirmation. Any other
    // command is ignored.
    switch (command) {
        case TChildCommand::RegImport:
            ImportOrders();
            break;
        case TChildCommand::RegOpen:
            OpenRegOrder();
            break;
        case TChildCommand::RegDelete:
            DeleteRegOrders(true);
            break;
        case TChildCommand::RegArchive:
            ArchiveRegOrders(true);
            break;
        default:
            break;
    }
}

// --- Navigator ---

void TOrderListForm::NavigatorClick(TNavigateBtn button) {
    // Moves past either end are ignored by SetCurrentIndex. Edit switches to the details page and
    // focuses the notes.
    const int row = CurrentIndex();
    switch (button) {
        case TNavigateBtn::nbFirst:
            SetCurrentIndex(0);
            break;
        case TNavigateBtn::nbPrior:
            SetCurrentIndex(row - 1);
            break;
        case TNavigateBtn::nbNext:
            SetCurrentIndex(row + 1);
            break;
        case TNavigateBtn::nbLast:
            SetCurrentIndex(model_->rowCount() - 1);
            break;
        case TNavigateBtn::nbEdit:
            pages_->setCurrentIndex(1);
            noteMemo_->setFocus();
            break;
        case TNavigateBtn::nbPost:
            postEdits();
            break;
        case TNavigateBtn::nbCancel:
            cancelEdits();
            break;
        case TNavigateBtn::nbRefresh:
            // Pending edits are posted first: RefreshView ends in showDetails, which would drop
            // them.
            postEdits();
            RefreshView(true);
            break;
        default:
            break;
    }
    // Every button updates the commands afterwards, which also updates the navigator.
    UpdateRegCommands();
}

// With no current row (-1) and some rows, First and Prior are disabled, while Next and Last are
// enabled. With 5 rows and row 4 current, Next and Last are disabled. Edit is available only while
// nothing is being edited, and Post and Cancel only while something is.
bool TOrderListForm::NavigatorEnabled(TNavigateBtn button) const {
    const int count = model_->rowCount();
    const int row = CurrentIndex();
    switch (button) {
        case TNavigateBtn::nbFirst:
        case TNavigateBtn::nbPrior:
            return count > 0 && row > 0;
        case TNavigateBtn::nbNext:
        case TNavigateBtn::nbLast:
            return count > 0 && row < count - 1;
        case TNavigateBtn::nbEdit:
            return count > 0 && !editing_;
        case TNavigateBtn::nbPost:
        case TNavigateBtn::nbCancel:
            return editing_;
        case TNavigateBtn::nbRefresh:
            return true;
        default:
            return false;
    }
}

// --- Events ---

void TOrderListForm::showEvent(QShowEvent* event) {
    TMdiChildForm::showEvent(event);
    // Runs only for the first show. The queued call runs after the frame has placed the sub-window
    // and scrolls the grid back to its first columns.
    if (placed_) return;
    placed_ = true;
    // The frame has given the sub-window its place: the first columns in view.
    QMetaObject::invokeMethod(
        this, [this] { grid_->horizontalScrollBar()->setValue(0); }, Qt::QueuedConnection);
}

QSize TOrderListForm::OpeningSize() const {
    // Every column whole, and the height of a screenful of rows.
    const int rows = grid_->horizontalHeader()->height() + 20 * grid_->verticalHeader()->defaultSectionSize();
    return {std::max(columns_->NeededViewWidth(), 760), std::max(rows + pages_->tabBar()->sizeHint().height(), 420)};
}

void TOrderListForm::resizeEvent(QResizeEvent* event) {
    TMdiChildForm::resizeEvent(event);
    // The sub-window's state is kept in the setup while the window is visible inside a sub-window.
    if (isVisible() && SubWindow()) Setup().OrderWinState = WindowStateOf(*SubWindow());
}

bool TOrderListForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = CurrentIndex();
        // The keypad flag is masked out, so Enter and Delete on the keypad count like the main
        // keys.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
            // Ctrl+Delete deletes with confirm set to false, unlike the menu command.
            DeleteRegOrders(false);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            OpenRegOrder();
            return true;
        }
        // Space toggles the check of the current row.
        if (key->key() == Qt::Key_Space && mods == Qt::NoModifier && row >= 0) {
            model_->ToggleSelected(row);
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && mods == Qt::ShiftModifier && row >= 0) {
            // Extends the checked range from the anchor by one row, staying within the rows. For
            // example, anchor 3 and current 5 with Shift+Up check rows 3..4, and row 4 becomes
            // current.
            const int next = std::clamp(row + (key->key() == Qt::Key_Up ? -1 : 1), 0, model_->rowCount() - 1);
            if (anchorRow_ < 0) anchorRow_ = row;
            model_->SelectRange(anchorRow_, next);
            SetCurrentIndex(next);
            return true;
        }
    }
    if (watched == grid_->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = grid_->indexAt(mouse->position().toPoint());
        // Presses outside a cell and presses of buttons other than the left one get the grid's
        // default handling.
        if (!index.isValid() || mouse->button() != Qt::LeftButton) return false;
        const Qt::KeyboardModifiers mods = mouse->modifiers();
        // Shift checks the range from the anchor, or from the current row when there is no anchor.
        // Ctrl, or a click in the check column, toggles that row and makes it the anchor. A plain
        // click elsewhere gets the grid's default handling.
        if (mods & Qt::ShiftModifier) {
            model_->SelectRange(anchorRow_ >= 0 ? anchorRow_ : CurrentIndex(), index.row());
        } else if ((mods & Qt::ControlModifier) || index.column() == TRegistryModel::ColSelected) {
            model_->ToggleSelected(index.row());
            anchorRow_ = index.row();
        } else {
            return false;
        }
        grid_->setFocus();
        // A handled click still makes the clicked row current. Returning true keeps the grid from
        // also processing the click.
        grid_->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }
    return TMdiChildForm::eventFilter(watched, event);
}

}  // namespace qx

// Registers the registry window kind. Its factory makes a new registry window for the frame and
// ignores the second argument.
QX_CHILD_WINDOW(
    Registry,
    [](qx::TMainForm& frame, qx::TMdiChildForm*) -> qx::TMdiChildForm* { return new qx::TOrderListForm(frame); },
    nullptr);
