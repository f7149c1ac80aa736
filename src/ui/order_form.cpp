// order_form.cpp — the order window: list, sketch and information, commands, saving, undo.
#include "ui/order_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include "catalog/lookups.h"
#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "construction/construction.h"
#include "construction/size_grid.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/position_transfer.h"
#include "documents/save_plan.h"
#include "exports/export_params.h"
#include "registry/order_registry.h"
#include "reports/material_sheet.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "ui/ani_form.h"
#include "ui/exp_tbm_dlg.h"
#include "ui/exp_vbh_dlg.h"
#include "ui/exp_vorne_dlg.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/order_prop_dlg.h"
#include "ui/report_list_dlg.h"
#include "ui/set_furn_dlg.h"
#include "ui/sheet_export.h"
#include "ui/simple_pos_prop_dlg.h"
#include "ui/widgets/column_fit.h"
#include "ui/widgets/sheet_view.h"
#include "ui/widgets/sketch_view.h"

namespace qx {

namespace {

// The background of the sketch panel and of its text box, set both as Window and as Base so the
// read-only memo matches the panel.
const QColor kPanelColor(255, 255, 174);

// Whether texts made with `formats` read as the display formats in force would make them.
bool madeWith(const std::optional<DisplayFormats>& formats) {
    // A missing record (nullopt) counts as "not made with", so resetting rowFormats_ forces the
    // next ActivateContext to redo every row. Example: switching from an order priced in one
    // currency to one in another changes CurrencyText, so the rows are redone.
    const DisplayFormats& now = Formats();
    return formats && formats->DecimalSeparator == now.DecimalSeparator &&
           formats->ThousandSeparator == now.ThousandSeparator && formats->CurrencyText == now.CurrencyText &&
           formats->CurrencyDecimals == now.CurrencyDecimals && formats->ShortDateFormat == now.ShortDateFormat;
}

// The sketch and summary panel beside the list.
constexpr int kRightPanelWidth = 239;

// The list's column indexes, in the order of the header labels. ColumnCount is 8, the count passed
// to setColumnCount.
enum Column { ColCheck, ColPosNo, ColWidth, ColHeight, ColQuantity, ColName, ColPrice, ColTotal, ColumnCount };

}  // namespace

// One change of the order: its whole state before and after.
class TOrderStep : public QUndoCommand {
public:
    // Holds the order's whole serialized state before and after one change, plus the current row
    // at both moments. Undo and redo simply restore one of the two snapshots.
    TOrderStep(TOrderForm& form, const QString& text, QByteArray before, QByteArray after, int selBefore, int selAfter)
        : QUndoCommand(text),
          form_(form),
          before_(std::move(before)),
          after_(std::move(after)),
          selBefore_(selBefore),
          selAfter_(selAfter) {}
    // Restores the state before the change together with the row that was current then;
    // restoreSnapshot clamps that row to the restored positions.
    void undo() override { form_.restoreSnapshot(before_, selBefore_); }
    // QUndoStack::push calls redo at once, but change() has already done the work by then. The
    // first call is therefore skipped so the list is not rebuilt twice. Later redos restore the
    // state after the change.
    void redo() override {
        if (first_) {
            first_ = false;
            return;
        }
        form_.restoreSnapshot(after_, selAfter_);
    }

private:
    TOrderForm& form_;
    QByteArray before_, after_;
    int selBefore_, selAfter_;
    bool first_ = true;
};

// --- The position list ---

// Grid lines under and right of every cell.
class TGridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Marks the item as active before the base paint so selection colours do not fade. It then
    // draws a light grey line at the bottom and right edge of each cell, and saves and restores
    // the painter so the pen does not leak into later cells.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The selected row keeps its colours while the focus is elsewhere (the right panel, a dialog).
        QStyleOptionViewItem active(option);
        active.state |= QStyle::State_Active;
        QStyledItemDelegate::paint(painter, active, index);
        painter->save();
        painter->setPen(QColor(208, 208, 208));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

// A list of whole rows that the user never edits in place. It allows multi-row selection and drags
// only within itself; the window does the real move of a dropped row.
TPositionList::TPositionList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("ListView"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // With a copy action the view does not remove the dragged rows itself, as it would after a
    // move. The list stays as it is until the window rebuilds it from the order.
    setDefaultDropAction(Qt::CopyAction);
    setItemDelegate(new TGridLineDelegate(this));
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(12);
    setFont(bold);
}

// Accepts drags that started in this list and refuses all others, so rows from other windows or
// applications never show a drop marker here.
void TPositionList::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() == this) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// The base drop is not called, so no rows are added here. A drop below the last row hits no index
// and does nothing.
void TPositionList::dropEvent(QDropEvent* event) {
    // Only rows of this list land here; the window moves the position itself.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QModelIndex target = indexAt(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (target.isValid()) emit RowDropped(target.row());
}

// The base handler has already toggled the current row's check box on Space, so checksTouched sees
// the new state.
void TPositionList::keyReleaseEvent(QKeyEvent* event) {
    QTreeWidget::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Space) emit ChecksTouched();
}

// Any click may have toggled a check box. checksTouched compares every row with the order and does
// nothing when no box changed.
void TPositionList::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    emit ChecksTouched();
}

// --- The window ---

std::function<void(TOrderForm&, TqxfOrder&)> TOrderForm::PrintOrder = [](TOrderForm& window, TqxfOrder& order) {
    // Printing needs the frame's report data; without it (as in tests) the command does nothing.
    // The function is a replaceable static, so other code can set its own printer.
    TDM_Report* reports = window.Frame().ReportData();
    if (!reports) return;
    TReportListDlg print(*reports, &window);
    print.Execute(order);
};

// Starts with an empty order and a lock with no file name, which is the untitled state. It builds
// the status row, the splitter with the list and right panel, the two pages and the menus.
TOrderForm::TOrderForm(TMainForm& frame)
    : TMdiChildForm(frame, TChildKind::Order),
      order_(std::make_unique<TqxfOrder>()),
      lock_(std::make_unique<TqxfDocumentLock>(QString(), TDocumentKind::Order)) {
    setObjectName(QStringLiteral("OrderForm"));
    undo_ = new QUndoStack(this);
    // Following cleanChanged keeps the save commands and the modified mark right when undo returns
    // to the saved state. Example: one edit then one undo disables Save again.
    connect(undo_, &QUndoStack::cleanChanged, this, [this] { UpdateCommands(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(2, 1, 2, 1);
    statusLayout->setSpacing(2);
    // Four sunken panels, of which fillStatus fills the first three (number, customer, object).
    // The object name is taken before the panel joins panels_, which gives StatusPanel0 to
    // StatusPanel3.
    for (int width : {70, 150, 150, 50}) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(panels_.size()));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setFixedWidth(width);
        statusLayout->addWidget(panel);
        panels_ << panel;
    }
    statusLayout->addStretch();
    layout->addWidget(status);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    list_ = new TPositionList(splitter_);
    list_->setColumnCount(ColumnCount);
    list_->setHeaderLabels({QStringLiteral("[..]"), QStringLiteral("Позиция"), QStringLiteral("Ширина"),
                            QStringLiteral("Высота"), QStringLiteral("Кол-во"), QStringLiteral("Наименование"),
                            QStringLiteral("Цена"), QStringLiteral("Стоимость")});
    // Number columns are aligned right in the header to match the cells that fillItem aligns
    // right.
    for (int column : {ColWidth, ColHeight, ColQuantity, ColPrice, ColTotal})
        list_->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    list_->header()->setSectionsClickable(true);
    list_->header()->setSectionsMovable(false);
    // Every column as wide as its contents; the spare width goes to the name.
    columns_ = new TColumnFit(*list_, *list_->header(), {ColName}, objectName());
    connect(list_->header(), &QHeaderView::sectionClicked, this, &TOrderForm::headerClicked);
    // While filling_ is set the list is being cleared and refilled, and each change of the current
    // item fires here. The guard stops selIndex_ from jumping to whatever row Qt picks in between.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] {
        if (filling_) return;
        selIndex_ = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
        showSelection();
        UpdateCommands();
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { EditPosition(); });
    connect(list_, &TPositionList::ChecksTouched, this, &TOrderForm::checksTouched);
    // Only the current position moves, even when several rows are selected. Its index is the
    // source and the drop row is the target.
    connect(list_, &TPositionList::RowDropped, this, [this](int target) {
        if (selIndex_ >= 0) MovePosition(selIndex_, target);
    });
    // Filtered so that Enter in the list edits the position instead of the view's default
    // handling.
    list_->installEventFilter(this);

    rightPanel_ = new QWidget(splitter_);
    rightPanel_->setObjectName(QStringLiteral("RightPanel"));
    rightPanel_->setAutoFillBackground(true);
    QPalette pale = rightPanel_->palette();
    pale.setColor(QPalette::Window, kPanelColor);
    pale.setColor(QPalette::Base, kPanelColor);
    rightPanel_->setPalette(pale);
    auto* right = new QVBoxLayout(rightPanel_);
    right->setContentsMargins(4, 4, 4, 4);
    sketch_ = new TSketchView(rightPanel_);
    sketch_->setObjectName(QStringLiteral("PaintBox"));
    sketch_->setFixedHeight(180);
    sketch_->SetSizeGridOptions(kAllSizeGridOptions);
    sketch_->SetZoom(1.0);
    info_ = new QPlainTextEdit(rightPanel_);
    info_->setObjectName(QStringLiteral("InfoMemo"));
    info_->setReadOnly(true);
    info_->setLineWrapMode(QPlainTextEdit::NoWrap);
    info_->setFrameShape(QFrame::NoFrame);
    info_->setPalette(pale);
    right->addWidget(sketch_);
    right->addWidget(info_);
    // A click anywhere on the panel, the sketch or the text opens the order's properties. The text
    // box is watched through its viewport, where its mouse events arrive.
    rightPanel_->installEventFilter(this);
    sketch_->installEventFilter(this);
    infoViewport_ = info_->viewport();
    infoViewport_->installEventFilter(this);
    splitter_->addWidget(list_);
    splitter_->addWidget(rightPanel_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    // Splits the 642-pixel starting width into 403 for the list and 239 for the panel. The stretch
    // factors give later growth to the list only.
    splitter_->setSizes({642 - kRightPanelWidth, kRightPanelWidth});
    // The positions and, on a page of its own, the material list of the included positions.
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("OrderPages"));
    pages_->setTabPosition(QTabWidget::South);
    pages_->setDocumentMode(true);
    pages_->addTab(splitter_, QStringLiteral("Позиции"));
    materials_ = new TSheetView(pages_);
    materials_->setObjectName(QStringLiteral("MatListView"));
    pages_->addTab(materials_, QStringLiteral("Материалы"));
    // The material page follows both a change of page and every push, undo or redo. showMaterials
    // returns at once while the page is hidden.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { showMaterials(); });
    connect(undo_, &QUndoStack::indexChanged, this, [this] { showMaterials(); });
    layout->addWidget(pages_, 1);

    buildMenus();
    // A starting size only; the frame sizes the window through OpeningSize when it is added.
    resize(642, 346);
}

// undo_ is a Qt child that the QWidget base would delete only after order_ is already gone.
// Clearing here deletes the steps first.
TOrderForm::~TOrderForm() {
    // The steps refer to this window; they go before its order.
    undo_->clear();
}

// A fresh untitled order under the fixed new-order name. selIndex_ 0 is clamped by rebuildList to
// -1 when the new order has no positions.
TOrderForm* TOrderForm::CreateForNewOrder(TMainForm& frame) {
    auto* window = new TOrderForm(frame);
    window->order_->InitNewOrder();
    window->fileName_ = QString::fromLatin1(kNewOrderFileName);
    window->untitled_ = true;
    window->selIndex_ = 0;
    window->rebuildList();
    window->fillStatus();
    window->updateCaption();
    return window;
}

// The shortcut works only while the focus is inside this window. With several order windows open,
// Ctrl+C acts on the one in use. The action is also added to the widget so its key works while the
// menu is closed. A null command leaves the connection to the caller.
QAction* TOrderForm::addCommand(QMenu* menu, const char* objectName, const QString& text, const QKeySequence& shortcut,
                                void (TOrderForm::*command)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (command) connect(action, &QAction::triggered, this, command);
    menu->addAction(action);
    addAction(action);
    return action;
}

void TOrderForm::buildMenus() {
    editMenu_ = new QMenu(QStringLiteral("&Редактировать"), this);
    editMenu_->setObjectName(QStringLiteral("EditMenu"));
    // The stack enables these actions and adds the step's text to them on its own, so
    // UpdateCommands does not manage them.
    QAction* undo = undo_->createUndoAction(this, QStringLiteral("&Отменить"));
    undo->setObjectName(QStringLiteral("UndoItem"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QAction* redo = undo_->createRedoAction(this, QStringLiteral("&Повторить"));
    redo->setObjectName(QStringLiteral("RedoItem"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    editMenu_->addAction(undo);
    editMenu_->addAction(redo);
    addAction(undo);
    addAction(redo);
    editMenu_->addSeparator();
    addCommand(editMenu_, "CopyItem", QStringLiteral("&Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C),
               &TOrderForm::CopyPositions);
    addCommand(editMenu_, "PasteItem", QStringLiteral("&Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V),
               &TOrderForm::PastePositions);
    addCommand(editMenu_, "SelectAllItem", QStringLiteral("&Выделить все"), QKeySequence(Qt::CTRL | Qt::Key_A),
               &TOrderForm::SelectAll);
    addCommand(editMenu_, "ClearItem", QStringLiteral("Очистить "), QKeySequence(), &TOrderForm::DeleteAll);
    editMenu_->addSeparator();
    addCommand(editMenu_, "MergeItem", QStringLiteral("&Добавить из файла..."), QKeySequence(),
               &TOrderForm::MergeFromFile);

    orderMenu_ = new QMenu(QStringLiteral("&Заказ"), this);
    orderMenu_->setObjectName(QStringLiteral("OrderMenu"));
    addCommand(orderMenu_, "PropItem", QStringLiteral("&Реквизиты..."), QKeySequence(), &TOrderForm::OpenProperties);
    orderMenu_->addSeparator();
    addCommand(orderMenu_, "NewPosItem", QStringLiteral("Новая позиция..."), QKeySequence(Qt::Key_Insert),
               &TOrderForm::NewPosition);
    addCommand(orderMenu_, "EditPosItem", QStringLiteral("Изменить позицию ..."), QKeySequence(),
               &TOrderForm::EditPosition);
    addCommand(orderMenu_, "DeletePosItem", QStringLiteral("&Удалить позицию"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
               &TOrderForm::DeletePosition);
    orderMenu_->addSeparator();
    addCommand(orderMenu_, "RecalcItem", QStringLiteral("Пересчитать"), QKeySequence(Qt::CTRL | Qt::Key_R),
               &TOrderForm::Recalculate);
    addCommand(orderMenu_, "RegisterItem", QStringLiteral("Зарегистрировать"), QKeySequence(), &TOrderForm::Register);
    QMenu* sort = orderMenu_->addMenu(QStringLiteral("Сортировать"));
    addCommand(sort, "SortByPosItem", QStringLiteral("По позициям"), QKeySequence(), &TOrderForm::SortByPosNo);
    addCommand(sort, "SortByNameItem", QStringLiteral("По изделиям"), QKeySequence(), &TOrderForm::SortByName);
    // The material list: its page, and its spreadsheet files.
    orderMenu_->addSeparator();
    // Two-way link between the action and the pages: checking the action turns the page, and
    // turning the page (also by its tab) sets the check mark.
    QAction* materials = addCommand(orderMenu_, "MaterialsItem", QStringLiteral("&Материалы"),
                                    QKeySequence(Qt::CTRL | Qt::Key_M), nullptr);
    materials->setCheckable(true);
    connect(materials, &QAction::triggered, this, [this](bool on) { pages_->setCurrentIndex(on ? 1 : 0); });
    connect(pages_, &QTabWidget::currentChanged, materials,
            [this, materials] { materials->setChecked(pages_->currentWidget() == materials_); });
    // The lambda reads the order when an export runs, so the file holds the positions as they are
    // at that moment.
    AddSheetExportActions(this, orderMenu_, materials_, [this] {
        return TSheetExport{QStringLiteral("Материалы"), order_->No, OrderMaterialSheet(*order_)};
    });

    // "Сервис": its entries are hidden in an order window, and the menu with them; exports are
    // made from the selection windows.
    serviceMenu_ = new QMenu(QStringLiteral("Сервис"), this);
    serviceMenu_->setObjectName(QStringLiteral("ServiceMenu"));
    QMenu* exports = serviceMenu_->addMenu(QStringLiteral("Экспорт в специальном формате"));
    struct Export {
        const char* Name;
        const char* Text;
        const char* Question;
        TExportFormat Format;
    };
    // The three exports are built the same way; only the action name, the text, the question and
    // the format differ.
    for (const Export& e :
         {Export{"TBMExportItem", "Формат \"ТБМ Навигатор\"", "Экспортировать данные в формат \"ТБМ Навигатор\"?",
                 TExportFormat::TBM},
          Export{"VorneExportItem", "Формат \"ВорнеБела\"", "Экспортировать данные в формат \"Ворне Бела\"?",
                 TExportFormat::Vorne},
          Export{"XMLExportItem", "Формат XML", "Экспортировать данные в формат \"XML\"?", TExportFormat::VBH}}) {
        QAction* action = addCommand(exports, e.Name, QString::fromUtf8(e.Text), QKeySequence(), nullptr);
        const QString question = QString::fromUtf8(e.Question);
        const TExportFormat format = e.Format;
        // The question and format are captured by value because e is gone once the loop ends. Each
        // export asks first, then takes up a changed catalog before its dialog opens.
        connect(action, &QAction::triggered, this, [this, question, format] {
            if (!exportAllowed(question)) return;
            Frame().FollowCatalogChange();
            if (format == TExportFormat::TBM)
                TKVExpTBMDlg(this).Execute(order_.get());
            else if (format == TExportFormat::Vorne)
                TKVExpVorneDlg(this).Execute(order_.get());
            else
                TKVExpVBHDlg(this).Execute(order_.get());
        });
        action->setVisible(false);
    }
    serviceMenu_->menuAction()->setVisible(false);
}

// A failing material list leaves an empty sheet and an error box instead of the list of an earlier
// state.
void TOrderForm::showMaterials() {
    if (pages_->currentWidget() != materials_) return;
    try {
        materials_->SetSheet(OrderMaterialSheet(*order_));
    } catch (const std::exception& e) {
        materials_->SetSheet(TSheet());
        ShowError(ExceptionText(e));
    }
}

// Finds this window's own actions by object name. Each is created with this window as parent, the
// undo and redo actions included.
QAction* TOrderForm::Action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

// The service menu is merged too, but its menu action is hidden, so it does not show in the
// frame's bar.
QList<QMenu*> TOrderForm::MergedMenus() const {
    return {editMenu_, orderMenu_, serviceMenu_};
}

// dirty_ covers changes no undo step records. Example: a file converted from the earlier format
// loads with a clean stack and dirty_ set, so Save is enabled at once.
bool TOrderForm::Saved() const {
    return undo_->isClean() && !dirty_;
}

// Only refreshes the command states and the modified mark; the modified state itself comes from
// Saved().
void TOrderForm::markModified() {
    UpdateCommands();
}

// --- Files ---

bool TOrderForm::OpenOrderFile(const QString& fileName) {
    // An empty name opens nothing and only refreshes the view of the current order. A file whose
    // lock gives no access returns false at once, and the caller then discards the window.
    bool loaded = true;
    bool converted = false;
    if (!fileName.isEmpty()) {
        lock_ = std::make_unique<TqxfDocumentLock>(fileName, TDocumentKind::Order);
        const TDocumentAccess access = lock_->Open();
        if (access == TDocumentAccess::None) return false;
        // The loaded stamp lets a later save notice a file changed elsewhere. The previous number,
        // customer and object let SaveOrder detect renumbering.
        readOnly_ = access == TDocumentAccess::ReadOnly;
        loaded = order_->LoadFromFile(fileName, &converted);
        loadedStamp_ = TDocumentFileStamp::Of(fileName);
        fileName_ = fileName;
        untitled_ = false;
        prevNo_ = order_->No;
        prevCustomer_ = order_->Customer;
        prevObject_ = order_->ObjectName;
        // A damaged file is not saved over by a plain save: the window wants a deliberate save-as.
        readIncomplete_ = !loaded && (order_->Count() > 0 || !order_->No.isEmpty());
        dirty_ = converted || readIncomplete_;
        // Makes this order the pricing context before the rows get their money texts.
        ActivateContext();
    }
    // The first position becomes current, or none when the order is empty.
    selIndex_ = order_->Count() > 0 ? 0 : -1;
    rebuildList();
    fillStatus();
    updateCaption();
    UpdateCommands();
    return loaded || readIncomplete_;
}

// The proposed save name is the order number made usable as a file name.
QString TOrderForm::DefaultFileName() const {
    return MakeSafeFileName(order_->No);
}

// Saving a titled document under its own name goes through the plain save, so the renumbering
// question and the frame's rename logic still apply. Any other name is a save-as.
bool TOrderForm::SaveDocumentFile(const QString& fileName) {
    if (!IsUntitled() && fileName == fileName_) return SaveOrder();
    return SaveOrder(fileName);
}

// An empty fileName means a plain save; a name means save-as. The request gives PlanSave
// everything it needs to decide the target, a rename or a reason to stop.
bool TOrderForm::SaveOrder(const QString& fileName) {
    TSaveRequest request;
    request.Kind = TDocumentKind::Order;
    request.No = order_->No;
    request.PrevNo = prevNo_;
    request.CurrentFile = fileName_;
    request.Untitled = untitled_;
    request.RequestedFile = fileName;
    request.DocumentsDir = Paths().OrdersDir;
    request.Lock = lock_.get();
    request.Loaded = loadedStamp_;
    std::unique_ptr<TqxfOrderRegistry> registry;
    try {
        // Orders live in the shared data folder: while it is missing nothing is saved (nor made
        // again in its place) and nothing is registered.
        RequireSharedFolder(Paths());
        // A null registry means none is configured: the save then uses no registered numbers and
        // does no auto-registration.
        registry = OpenConfiguredRegistry();
    } catch (const TqxfError& e) {
        ShowError(e.Message);
        return false;
    }
    if (registry) {
        request.Registered = RegisteredNumbers(*registry);
        request.Registers = Setup().AutoReg;
    }
    // Compared case-insensitively, so "ab-1" and "AB-1" count as the same number.
    const bool renumbered = prevNo_.compare(order_->No, Qt::CaseInsensitive) != 0;
    TSavePlan plan;
    try {
        plan = PlanSave(request);
        // The rename question comes only on a plain save with no stop and a changed number.
        // Cancelling the name dialog saves nothing. Otherwise the plan is made again with the new
        // target.
        if (plan.Stop == TSaveStop::None && fileName.isEmpty() && renumbered &&
            AskConfirm(QStringLiteral("Изменился номер заказа. Переименовать файл согласно нового номера?"))) {
            request.RenameTo = Frame().AskSaveFileName(TChildKind::Order, DefaultFileName());
            if (request.RenameTo.isEmpty()) return false;
            plan = PlanSave(request);
        }
    } catch (const TqxfError& e) {
        ShowError(e.Message);
        return false;
    }
    switch (plan.Stop) {
        case TSaveStop::None:
            break;
        // After the error the properties dialog is posted so the user can fix the number once this
        // save has returned false.
        case TSaveStop::NoNumber:
        case TSaveStop::NumberTaken:
            ShowError(plan.StopText);
            QTimer::singleShot(0, this, &TOrderForm::OpenProperties);
            return false;
        case TSaveStop::LockLost:
        case TSaveStop::FileChanged:
            // Never over a file that may hold another workstation's work: under another name only.
            if (AskConfirm(plan.StopText)) return Frame().SaveDocumentAs(*this);
            return false;
    }
    bool keptOwnFile = false;
    // An empty question means the plan needs no confirmation.
    const QString question = SavePlanQuestion(plan, TDocumentKind::Order);
    if (!question.isEmpty() && !AskConfirm(question)) {
        // A declined rename keeps the order in its own file; a declined save-as saves nothing.
        if (!fileName.isEmpty() || plan.RenamedFrom.isEmpty()) return false;
        plan = KeepingOwnFile(plan);
        keptOwnFile = true;
    }
    // The lambda writes the order to whatever target the plan chose, which may be the renamed
    // file.
    if (!CarryOutSave(
            plan, *lock_, [this](const QString& target) { return order_->SaveToFile(target); }, TDocumentKind::Order))
        return false;
    // The target may differ from both the old name and the requested one after a rename.
    fileName_ = plan.Target;
    loadedStamp_ = TDocumentFileStamp::Of(fileName_);
    if (!fileName.isEmpty()) {
        untitled_ = false;
        readIncomplete_ = false;
        readOnly_ = false;
    }
    // The last order number is written only when the number is new to a file, on save-as or after
    // renumbering.
    if (!fileName.isEmpty() || renumbered) WriteLastOrderNo(order_->No);
    // prevNo_ and the other previous values are not updated here, so the next save still sees the
    // number as changed. Returning false means closeEvent, through the frame's SaveDocument, keeps
    // the window open.
    if (keptOwnFile) {
        // The order stays saved under its old name.
        undo_->setClean();
        dirty_ = false;
        updateCaption();
        UpdateCommands();
        return false;
    }

    undo_->setClean();
    dirty_ = false;
    updateCaption();
    UpdateCommands();
    fillStatus();
    // Auto-registration runs after the file is written. Its errors are shown, but the save still
    // counts as done.
    if (Setup().AutoReg) {
        try {
            if (auto registry = OpenConfiguredRegistry())
                RegisterOrder(*registry, *order_, fileName_, prevNo_, false, true);
        } catch (const TqxfError& e) {
            ShowError(e.Message);
        }
    }
    // Updated only after registration, because RegisterOrder receives the number the order had
    // before this save.
    prevNo_ = order_->No;
    prevCustomer_ = order_->Customer;
    prevObject_ = order_->ObjectName;
    return true;
}

// setWindowTitle makes the base class add the place of the modified mark to the sub-window's
// caption. The suffixes warn about an incomplete read or read-only access.
void TOrderForm::updateCaption() {
    QString caption = QDir::toNativeSeparators(fileName_);
    if (readIncomplete_) caption += QStringLiteral(" (файл прочитан не полностью)");
    if (readOnly_) caption += QStringLiteral(" (только для просмотра)");
    setWindowTitle(caption);
}

// Only the first three panels are set; the fourth is never filled here.
void TOrderForm::fillStatus() {
    panels_[0]->setText(order_->No);
    panels_[1]->setText(order_->Customer);
    panels_[2]->setText(order_->ObjectName);
}

// --- Context and commands ---

void TOrderForm::ActivateContext() {
    // The settings point into this order's currency list, so the last activated order window sets
    // the prices for the pricing code. The caption is refreshed because the incomplete and
    // read-only marks may have changed.
    updateCaption();
    TqxfSetup& setup = Setup();
    setup.PriceCurrencies = &order_->Currencies;
    setup.PriceCurrency = order_->Currency;
    setup.PriceNDSTax = order_->NDSTax;
    // A currency the catalog cannot name leaves the money texts without one rather than the window
    // without its context.
    QString currencyName;
    // An unknown currency gives an empty name.
    try {
        currencyName = GetCurrencyName(order_->Currency);
    } catch (const TqxfError&) {
    }
    Frame().SetDocumentCurrency(currencyName);
    Frame().ShowOrderToolBar();
    // The rows' money texts name the currency: they are made again only when the formats differ
    // from those they were made with.
    if (!madeWith(rowFormats_)) refreshRows();
}

// Frame actions are set by name and skipped when missing; this window's own actions are assumed to
// exist because buildMenus made them. Save needs a change, Print and Recalculate need included
// positions, and Edit, Delete and Copy need a current row.
void TOrderForm::UpdateCommands() {
    const bool modified = !Saved();
    const bool included = order_->HasIncluded();
    const bool selected = list_->currentItem() != nullptr && selIndex_ >= 0;
    auto set = [this](const char* name, bool enabled) {
        if (QAction* action = Frame().Action(QString::fromLatin1(name))) action->setEnabled(enabled);
    };
    set("SaveItem", modified);
    set("SaveBtn", modified);
    set("SaveAllItem", modified);
    set("SaveAsItem", true);
    set("PrintBtn", included);
    set("PropBtn", true);
    set("AddBtn", true);
    set("EditBtn", selected);
    set("DeleteBtn", selected);
    Action(QStringLiteral("RecalcItem"))->setEnabled(included);
    Action(QStringLiteral("CopyItem"))->setEnabled(selected);
    Action(QStringLiteral("EditPosItem"))->setEnabled(selected);
    Action(QStringLiteral("DeletePosItem"))->setEnabled(selected);
    // The clipboard is checked only when commands are updated, so Paste follows a copy made
    // elsewhere at the next update.
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    Action(QStringLiteral("PasteItem"))->setEnabled(clipboard && clipboard->hasFormat(kPositionsMimeType));
    Action(QStringLiteral("SelectAllItem"))->setEnabled(order_->Count() > 0);
    // Shows or hides the modified mark in the sub-window's caption.
    if (QMdiSubWindow* sub = SubWindow()) sub->setWindowModified(modified);
}

// The registry commands have no meaning in an order window and fall through to the default case.
void TOrderForm::RunCommand(TChildCommand command) {
    switch (command) {
        case TChildCommand::Properties:
            OpenProperties();
            break;
        case TChildCommand::Add:
            NewPosition();
            break;
        case TChildCommand::Edit:
            EditPosition();
            break;
        case TChildCommand::Delete:
            DeletePosition();
            break;
        case TChildCommand::Print:
            if (order_->HasIncluded() && PrintOrder) PrintOrder(*this, *order_);
            break;
        default:
            break;
    }
}

// Records a step only when the serialized order really changed. A failing work still records the
// part it changed. The result is true after any change; otherwise it is work's own result.
// Example: properties accepted with nothing changed returns true and adds no step.
bool TOrderForm::change(const QString& text, const std::function<bool()>& work) {
    const int selBefore = selIndex_;
    QByteArray before = OrderSnapshot(*order_);
    bool changed = false;
    try {
        changed = work();
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
    QByteArray after = OrderSnapshot(*order_);
    // No step is pushed, so an edit that changes nothing leaves the stack clean and Save disabled.
    if (after == before) return changed;
    // The step takes the row current after the work, so undo and redo also restore the selection.
    undo_->push(new TOrderStep(*this, text, std::move(before), std::move(after), selBefore, selIndex_));
    UpdateCommands();
    return true;
}

// A failing restore is shown, and the window then shows whatever state the order holds. The row is
// clamped: row 5 with 3 positions becomes 2, and with none it becomes -1. The context is set again
// because a properties step may have changed the currency.
void TOrderForm::restoreSnapshot(const QByteArray& snapshot, int selIndex) {
    try {
        RestoreOrderSnapshot(*order_, snapshot);
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
    selIndex_ = std::min(selIndex, order_->Count() - 1);
    ActivateContext();
    rebuildList();
    fillStatus();
    UpdateCommands();
}

// Rebuilds every row from the order, records the formats used, refits the columns and the window,
// and restores the current row. filling_ blocks the current-item handler, so showSelection is
// called once at the end.
void TOrderForm::rebuildList() {
    filling_ = true;
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(order_->Count());
    // The rows are filled before they join the list: a row changed in the list tells its view and
    // the column fit each time.
    for (int i = 0; i < order_->Count(); ++i) {
        auto* item = new QTreeWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        for (int column : {ColWidth, ColHeight, ColQuantity, ColPrice, ColTotal})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        fillItem(*item, *order_->Positions(i));
        items << item;
    }
    list_->addTopLevelItems(items);
    rowFormats_ = Formats();
    columns_->Fit();
    Frame().RefitChild(*this);
    // A selection past the end moves to the last row, or to -1 when the order is empty.
    if (selIndex_ >= order_->Count()) selIndex_ = order_->Count() - 1;
    if (selIndex_ >= 0 && order_->Count() > 0) {
        QTreeWidgetItem* item = list_->topLevelItem(selIndex_);
        list_->setCurrentItem(item);
        list_->scrollToItem(item);
    } else {
        selIndex_ = -1;
    }
    filling_ = false;
    showSelection();
}

// Keeps the caller's filling_ value, so a call inside a guarded rebuild does not end the guard
// early.
void TOrderForm::fillRow(int row) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    if (!item || row >= order_->Count()) return;
    const bool filling = filling_;
    filling_ = true;
    fillItem(*item, *order_->Positions(row));
    filling_ = filling;
    // If the formats changed, this one row now differs from the rest. The record is dropped so the
    // next ActivateContext redoes all rows.
    if (!madeWith(rowFormats_)) rowFormats_.reset();
}

// A size that cannot be computed shows as 0 × 0 rather than failing the row. "%m" texts carry the
// currency name last set through the frame's SetDocumentCurrency.
void TOrderForm::fillItem(QTreeWidgetItem& row, const TqxfConstruction& position) {
    QTreeWidgetItem* const item = &row;
    int32_t width = 0, height = 0;
    try {
        position.GetSize(width, height);
    } catch (const std::exception&) {
    }
    item->setCheckState(ColCheck, position.Checked ? Qt::Checked : Qt::Unchecked);
    item->setText(ColPosNo, position.PosNo);
    item->setText(ColWidth, Format("%d", width));
    item->setText(ColHeight, Format("%d", height));
    item->setText(ColQuantity, Format("%d", position.Quantity));
    item->setText(ColName, position.PosName);
    item->setText(ColPrice, Format("%m", position.Price.ToDouble()));
    item->setText(ColTotal, Format("%m", position.TotalPrice().ToDouble()));
}

// Redoes the texts of the existing rows without rebuilding the list, so the selection and scroll
// position stay.
void TOrderForm::refreshRows() {
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        fillRow(i);
    rowFormats_ = Formats();
    columns_->Fit();
}

// Example: a header of 20 and rows of 18 give 20 + 216 = 236, plus 100 for the status row and tab
// bar makes 336. That is below the starting 346, so the height stays 346. The row height is at
// least the font height plus 4.
QSize TOrderForm::OpeningSize() const {
    // The list with every column whole beside the sketch panel, and room for a dozen rows.
    const int rows = list_->header()->height() + 12 * std::max(list_->sizeHintForRow(0), fontMetrics().height() + 4);
    return {columns_->NeededViewWidth() + kRightPanelWidth + splitter_->handleWidth(), std::max(height(), rows + 100)};
}

// No current position clears the sketch and the text. A lookup that fails ends the text at that
// line and keeps the lines before it. A missing sash shows the name of pin distance 0.
void TOrderForm::showSelection() {
    info_->clear();
    const TqxfConstruction* position =
        selIndex_ >= 0 && selIndex_ < order_->Count() ? order_->Positions(selIndex_) : nullptr;
    sketch_->SetConstruction(position);
    if (!position) return;
    QStringList lines;
    try {
        lines << Format("Фурнитура: %s", GetSystemName(position->FurnSys));
        lines << Format("Профиль: %s", GetSystemName(position->ProfSys));
        lines << Format("Цвет: %s", GetColorName(position->FurnColor));
        lines << Format("Фальц: %s", GetFalzName(position->Falz));
        lines << Format("Дорнмасс (ств 1 / ств 2): %s / %s",
                        GetDornName(position->Flugel1 ? position->Flugel1->Dorn : 0),
                        GetDornName(position->Flugel2 ? position->Flugel2->Dorn : 0));
        lines << Format("Тип штульпа: %s", GetStulpName(position->StulpType));
        lines << Format("Тип створки: %s", GetOpenName(position->OpenType));
        position->KitNames(lines);
    } catch (const std::exception&) {
    }
    info_->setPlainText(lines.join(QLatin1Char('\n')));
    info_->moveCursor(QTextCursor::Start);
}

// Rows out of range are ignored. Setting the current item runs the handler that updates selIndex_.
void TOrderForm::SelectRow(int row) {
    if (row < 0 || row >= list_->topLevelItemCount()) return;
    list_->setCurrentItem(list_->topLevelItem(row));
}

// Returns the rows in list order. When nothing is selected it falls back to the current row, so
// Ctrl+C still copies one position.
QList<int> TOrderForm::selectedRows() const {
    QList<int> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->isSelected()) rows << i;
    if (rows.isEmpty() && selIndex_ >= 0) rows << selIndex_;
    return rows;
}

// --- Positions ---

void TOrderForm::NewPosition() {
    // Picks up a changed catalog before any dialog opens. A dialog then finishes with the catalog
    // it started with.
    Frame().FollowCatalogChange();
    std::unique_ptr<TqxfConstruction> position = order_->NewPosition();
    try {
        {
            TSimplePosPropDlg dialog(this);
            // The inner block closes the first dialog before the second opens. Cancelling either
            // discards the new position, which the unique_ptr frees.
            if (!dialog.Execute(*order_, position.get())) {
                UpdateCommands();
                return;
            }
        }
        TSetFurnDlg dialog(this);
        if (!dialog.Execute(position.get(), *order_)) {
            UpdateCommands();
            return;
        }
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
        UpdateCommands();
        return;
    }
    // The position is moved into the order inside the work, so the step's snapshot after the
    // change includes it.
    change(QStringLiteral("Новая позиция"), [this, &position] {
        order_->AddPosition(std::move(position));
        selIndex_ = order_->Count() - 1;
        return true;
    });
    rebuildList();
    UpdateCommands();
}

// The dialog edits a copy. The order is changed only when the copy is accepted, by replacing the
// position at the same index. Only that row is refilled.
void TOrderForm::EditPosition() {
    if (selIndex_ < 0 || selIndex_ >= order_->Count() || !list_->currentItem()) return;
    Frame().FollowCatalogChange();
    const int index = selIndex_;
    std::unique_ptr<TqxfConstruction> copy = order_->NewPosition();
    try {
        copy->Assign(*order_->Positions(index));
        TSetFurnDlg dialog(this);
        if (!dialog.Execute(copy.get(), *order_)) {
            UpdateCommands();
            return;
        }
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
        UpdateCommands();
        return;
    }
    change(QStringLiteral("Изменение позиции"), [this, index, &copy] {
        order_->DeletePosition(index);
        order_->InsertPosition(index, std::move(copy));
        return true;
    });
    fillRow(index);
    showSelection();
    UpdateCommands();
}

// Deletes only the current position, not the whole selection. The next row becomes current, or the
// previous one when the last row went: deleting index 2 of 3 leaves index 1.
void TOrderForm::DeletePosition() {
    if (selIndex_ < 0 || !list_->currentItem()) return;
    if (!AskConfirm(QStringLiteral("Удалить позицию?"))) return;
    const int index = selIndex_;
    change(QStringLiteral("Удаление позиции"), [this, index] {
        order_->DeletePosition(index);
        selIndex_ = std::min(index, order_->Count() - 1);
        return true;
    });
    rebuildList();
    UpdateCommands();
}

void TOrderForm::DeleteAll() {
    if (!AskConfirm(QStringLiteral("Удалить все позиции?"))) return;
    change(QStringLiteral("Удаление всех позиций"), [this] {
        order_->Clear();
        selIndex_ = -1;
        return true;
    });
    rebuildList();
    UpdateCommands();
}

// A selection only; it records no step and does not change the order.
void TOrderForm::SelectAll() {
    list_->selectAll();
}

// One click or one Space changes at most one box, so the first row that differs from its position
// is the change. It is recorded as one step.
void TOrderForm::checksTouched() {
    for (int i = 0; i < list_->topLevelItemCount() && i < order_->Count(); ++i) {
        const bool checked = list_->topLevelItem(i)->checkState(ColCheck) == Qt::Checked;
        if (checked != order_->Positions(i)->Checked) {
            change(QStringLiteral("Отметка позиции"), [this, i, checked] {
                order_->Positions(i)->Checked = checked;
                return true;
            });
            UpdateCommands();
            return;
        }
    }
}

// Follows the first row: if it is unchecked, every position is checked; otherwise every position
// is unchecked. Example: rows checked, unchecked, checked all become unchecked.
void TOrderForm::ToggleAllChecks() {
    if (order_->Count() == 0) return;
    const bool checked = list_->topLevelItem(0)->checkState(ColCheck) != Qt::Checked;
    change(QStringLiteral("Отметка всех позиций"), [this, checked] {
        for (int i = 0; i < order_->Count(); ++i)
            order_->Positions(i)->Checked = checked;
        return true;
    });
    refreshRows();
    UpdateCommands();
}

// Clicks on the check, position or name header toggle all checks or sort; other columns do
// nothing.
void TOrderForm::headerClicked(int column) {
    if (column == ColCheck)
        ToggleAllChecks();
    else if (column == ColPosNo)
        SortByPosNo();
    else if (column == ColName)
        SortByName();
}

// A sort that leaves the order as it was records no step.
void TOrderForm::SortByPosNo() {
    change(QStringLiteral("Сортировка по позициям"), [this] {
        order_->SortByPosNo();
        return true;
    });
    rebuildList();
    UpdateCommands();
}

void TOrderForm::SortByName() {
    change(QStringLiteral("Сортировка по изделиям"), [this] {
        order_->SortByName();
        return true;
    });
    rebuildList();
    UpdateCommands();
}

// Bounds are checked on the count before the take, and the insert uses the index after it.
// Example: moving 0 to 2 in four positions leaves the moved one at index 2 and selects it.
void TOrderForm::MovePosition(int from, int to) {
    if (from < 0 || to < 0 || from >= order_->Count() || to >= order_->Count() || from == to) return;
    change(QStringLiteral("Перемещение позиции"), [this, from, to] {
        order_->InsertPosition(to, order_->TakePosition(from));
        selIndex_ = to;
        return true;
    });
    rebuildList();
    UpdateCommands();
}

// --- Properties, recalculation, registration ---

void TOrderForm::OpenProperties() {
    // The dialog runs inside change, so everything it alters becomes one undo step. The wait
    // cursor shows only while the dialog is built.
    Frame().FollowCatalogChange();
    bool accepted = false;
    bool pricesChanged = false;
    change(QStringLiteral("Реквизиты заказа"), [this, &accepted, &pricesChanged] {
        std::unique_ptr<TOrderPropDlg> dialog;
        {
            WaitCursorGuard wait;
            dialog = std::make_unique<TOrderPropDlg>(this);
        }
        accepted = dialog->EditOrderProps(*order_, pricesChanged);
        return accepted;
    });
    if (accepted) {
        ActivateContext();
        // A recalculation is proposed only when there are positions whose prices the changed
        // settings affect.
        if (order_->Count() > 0 && pricesChanged)
            proposeRecalc(QStringLiteral(
                "Были изменены настройки, влияющие на цену изделий.\r\nДля корректной работы необходимо пересчитать "
                "заказ!"));
    }
    fillStatus();
    UpdateCommands();
}

// Recalculate is posted, so it runs after the current command returns and still asks for
// confirmation itself.
void TOrderForm::proposeRecalc(const QString& warning) {
    ShowWarning(warning);
    QTimer::singleShot(0, this, &TOrderForm::Recalculate);
}

// Recalculates inside one step. Example: 3 of 8 done shows 37 per cent, and no total shows 100.
// KeepResponsive lets the window redraw during a long run.
void TOrderForm::Recalculate() {
    if (!order_->HasIncluded()) return;
    Frame().FollowCatalogChange();
    if (!AskConfirm(QStringLiteral("Пересчитать выделенные изделия с текущими установками?"))) return;
    change(QStringLiteral("Пересчет заказа"), [this] {
        TAniForm progress(this);
        progress.Show(QStringLiteral("Пересчет заказа..."));
        const bool done = order_->Recalculate([&progress](int done, int total) {
            progress.SetPosition(total > 0 ? done * 100 / total : 100);
            progress.KeepResponsive();
        });
        progress.hide();
        return done;
    });
    refreshRows();
    showSelection();
    UpdateCommands();
}

// A manual registration passes untitled_, and the last argument false where the save's
// auto-registration passes true.
void TOrderForm::Register() {
    try {
        if (auto registry = OpenConfiguredRegistry())
            RegisterOrder(*registry, *order_, fileName_, prevNo_, untitled_, false);
    } catch (const TqxfError& e) {
        ShowError(e.Message);
    }
}

// Needs included positions and a yes. Example: with the alert switch on and 3 of 5 positions
// included, a second question follows.
bool TOrderForm::exportAllowed(const QString& question) {
    if (!order_->HasIncluded() || !AskConfirm(question)) return false;
    if (Setup().AlertIfNotFull && order_->IncludedCount() < order_->Count() &&
        !AskConfirm(QStringLiteral("Заказ включен в расчет не полностью!\r\nПродолжать работу с выборкой?")))
        return false;
    return true;
}

// --- Copy, paste, merge ---

void TOrderForm::CopyPositions() {
    // Puts the selected positions on the clipboard in the program's own format and as text.
    // UpdateCommands then enables Paste in this window.
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    auto* data = new QMimeData;
    data->setData(kPositionsMimeType, PacketToBytes(PackPositions(*order_, rows)));
    data->setText(PositionsText(*order_, rows));
    QGuiApplication::clipboard()->setMimeData(data);
    UpdateCommands();
}

void TOrderForm::PastePositions() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kPositionsMimeType)) return;
    PastePacket(data->data(kPositionsMimeType));
}

// A damaged packet shows its error; an empty one does nothing. The appended positions become
// current. False when no position was added. A packet priced differently from this order prompts a
// recalculation.
bool TOrderForm::PastePacket(const QByteArray& bytes) {
    TPositionPacket packet;
    try {
        packet = PacketFromBytes(bytes);
    } catch (const TqxfError& e) {
        ShowError(e.Message);
        return false;
    }
    if (packet.Images.isEmpty()) return false;
    const int before = order_->Count();
    change(QStringLiteral("Вставка позиций"), [this, &packet] {
        selIndex_ = AppendPositionImages(*order_, packet.Images);
        return true;
    });
    rebuildList();
    UpdateCommands();
    if (order_->Count() == before) return false;
    if (!SamePricing(*order_, packet))
        proposeRecalc(QStringLiteral("Для корректной работы необходимо пересчитать заказ!"));
    return true;
}

// Only the first chosen file is merged. The dialog opens in the folder of the last merge,
// remembered under MergeItem.
void TOrderForm::MergeFromFile() {
    // Orders of both formats (an earlier one is converted as it loads), from the folder the user
    // took the last one from.
    const QStringList files =
        Frame().ChooseFilesToOpen({QStringLiteral("Добавить из файла..."),
                                   {QStringLiteral("Заказ (*.qfo370 *.qfo)"), QStringLiteral("Все файлы (*)")},
                                   0,
                                   QStringLiteral("qfo370"),
                                   Paths().OrdersDir,
                                   QStringLiteral("MergeItem")});
    if (files.isEmpty()) return;
    const QString file = files.front();
    TqxfOrder source;
    // A file that does not load returns without a step or a message from this window.
    if (!source.LoadFromFile(file)) return;
    bool merged = false;
    // An error while adding is shown inside the work, and change still records whatever positions
    // were already appended.
    change(QStringLiteral("Добавление из файла"), [this, &source, &file, &merged] {
        try {
            selIndex_ = AppendPositionImages(*order_, PositionImages(source));
            merged = true;
        } catch (const std::exception& e) {
            ShowError(Format("Ошибка добаления изделий из файла [%s]!\r\n(%s)", QDir::toNativeSeparators(file),
                             ExceptionText(e)));
        }
        return merged;
    });
    rebuildList();
    UpdateCommands();
    if (merged && order_->Count() > 0)
        proposeRecalc(QStringLiteral("Для корректной работы необходимо пересчитать заказ!"));
}

// --- Events ---

bool TOrderForm::eventFilter(QObject* watched, QEvent* event) {
    // Enter edits the current position and is consumed; other keys go on as usual.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditPosition();
            return true;
        }
    } else if ((watched == rightPanel_ || watched == sketch_ || watched == infoViewport_) &&
               event->type() == QEvent::MouseButtonRelease) {
        // Posted so the dialog opens after the release has finished. The event is not consumed.
        QTimer::singleShot(0, this, &TOrderForm::OpenProperties);
    }
    return TMdiChildForm::eventFilter(watched, event);
}

// The sub-window's state is remembered as OrderWinState for the next order window. Only resizes
// while visible count, so the starting 642 × 346 never overwrites it.
void TOrderForm::resizeEvent(QResizeEvent* event) {
    TMdiChildForm::resizeEvent(event);
    if (isVisible())
        if (QMdiSubWindow* sub = SubWindow()) Setup().OrderWinState = WindowStateOf(*sub);
}

// Answer 2 drops the change and answer 1 saves, with save-as for an untitled order. Any other
// answer, or a save that fails, keeps the window.
void TOrderForm::closeEvent(QCloseEvent* event) {
    if (Saved()) {
        event->accept();
        return;
    }
    // Да saves, Нет drops the change, Отмена (or Escape) keeps the window and its change.
    const int answer = AskSaveChanges(QStringLiteral("Сохранить заказ?"), QStringLiteral("Заказ"));
    bool close = answer == 2;
    if (answer == 1) close = IsUntitled() ? Frame().SaveDocumentAs(*this) : Frame().SaveDocument(*this);
    if (close)
        event->accept();
    else
        event->ignore();
}

// The order kind's factories: a new window ignores any source window, and an opened one is built
// from its file.
QX_CHILD_WINDOW(
    Order, [](TMainForm& frame, TMdiChildForm*) -> TMdiChildForm* { return TOrderForm::CreateForNewOrder(frame); },
    [](TMainForm& frame, const QString& fileName) -> TMdiChildForm* {
        auto* window = new TOrderForm(frame);
        // A window whose file could not be locked, or from which nothing was read, is deleted, and
        // the caller gets nullptr.
        if (window->OpenOrderFile(fileName)) return window;
        delete window;
        return nullptr;
    })

}  // namespace qx
