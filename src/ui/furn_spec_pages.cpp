// furn_spec_pages.cpp — additional kits and the article list of the sash hardware dialog.
#include "ui/furn_spec_pages.h"

#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalog/lookups.h"
#include "catalog/pricing.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "construction/construction.h"
#include "documents/order.h"
#include "ui/change_furn_dlg.h"
#include "ui/select_complect_dlg.h"

namespace qx {

namespace {

// Data roles kept on column 0 of every specification row. kItemRole holds the address of the
// TqxfFurnItem that the row lists, so Edit and Delete reach the item itself and not a copy.
// kFaultRole holds the text of the lookup error of a row whose article could not be resolved.
// ItemOf and FaultOf read them back.
constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kFaultRole = Qt::UserRole + 2;

// Makes a push button with a UTF-8 caption and an object name that findChild can look up.
// Auto-default is off, so the button does not become the default button of an enclosing dialog
// when it takes the keyboard.
QPushButton* button(QWidget* parent, const char* text, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Makes a flat, list-like tree. It has no expand markers, the focus frame covers the whole row,
// and every row has one height. The last column stretches unless the caller changes that, as the
// specification page does.
QTreeWidget* listView(QWidget* parent, const char* name, const QStringList& columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setHeaderLabels(columns);
    list->header()->setStretchLastSection(true);
    return list;
}

// Removes an item from whichever kit holds it; false when neither does.
bool removeItem(TqxfFurnComp* kit, const TqxfFurnItem* item) {
    // A null kit holds nothing, so a sash without a FurnComp is passed over and the caller can try
    // the other sash.
    if (!kit) return false;
    for (auto it = kit->Items.begin(); it != kit->Items.end(); ++it) {
        if (it->get() != item) continue;
        // Matching is by address, and only the first match is erased. Rows built earlier still
        // carry the old address, so the caller refills the list right after.
        kit->Items.erase(it);
        return true;
    }
    return false;
}

// Tells by address whether the kit still owns the item. Edit uses it before writing through an
// address taken from a row, so it never writes to an item that neither current kit contains.
bool holds(const TqxfFurnComp* kit, const TqxfFurnItem* item) {
    if (!kit) return false;
    for (const auto& own : kit->Items)
        if (own.get() == item) return true;
    return false;
}

}  // namespace

// --- TDopComplectPage ---

TDopComplectPage::TDopComplectPage(TCatalogGridModel& kits, QWidget* parent) : QWidget(parent), kits_(kits) {
    // Two columns, the position and the kit name. The position column is as wide as the text
    // "0000.", so four-digit numbers fit.
    list_ = listView(this, "ComplectListView", {QStringLiteral("№"), QStringLiteral("Комплект")});
    list_->setColumnWidth(0, list_->fontMetrics().horizontalAdvance(QStringLiteral("0000.")));
    // Key presses in the list pass through eventFilter first, where Insert and Delete act as the
    // two buttons.
    list_->installEventFilter(this);
    add_ = button(this, "Добавить", "AddComplectBut");
    delete_ = button(this, "Удалить", "DeleteComplectBut");
    connect(add_, &QPushButton::clicked, this, &TDopComplectPage::AddComplectButClick);
    connect(delete_, &QPushButton::clicked, this, &TDopComplectPage::DeleteComplectButClick);
    sash_ = new QLabel(this);
    sash_->setObjectName(QStringLiteral("SashLab"));
    QFont bold = sash_->font();
    bold.setBold(true);
    sash_->setFont(bold);
    // A mnemonic in the sash caption, when it has one, moves the keyboard to the list.
    sash_->setBuddy(list_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    // The caption sits above the list on the left. The buttons form a column on the right, and the
    // stretch keeps them at its top.
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(sash_);
    listColumn->addWidget(list_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(buttons);
}

// The page edits the caller's list in place through this pointer; nothing is copied back. With
// nullptr the list stays empty and Add and Delete do nothing. An empty caption hides the label.
void TDopComplectPage::SetList(QStringList* kits, const QString& sashCaption) {
    ids_ = kits;
    sash_->setText(sashCaption);
    sash_->setVisible(!sashCaption.isEmpty());
    FillComplectList();
}

void TDopComplectPage::FillComplectList() {
    list_->clear();
    // The loop works on a copy, and a null list reads as empty.
    const QStringList ids = ids_ ? *ids_ : QStringList();
    for (int i = 0; i < ids.size(); ++i) {
        QString name;
        // An ID that TryGetKitName cannot resolve still gets a row, so the user can see it, select
        // it and delete it.
        if (!TryGetKitName(ids[i], name)) name = QStringLiteral("------ НЕИЗВЕСТНЫЙ КОМПЛЕКТ: ПРОВЕРЬТЕ ДАННЫЕ ------");
        // Positions count from 1, so the third ID shows as "3.". Row i always stands for element i
        // of *ids_, and DeleteComplectButClick depends on this.
        new QTreeWidgetItem(list_, QStringList{Format("%d.", i + 1), name});
    }
    // hasRows is false both for a null list and for an empty one.
    emit ListFilled(!ids.isEmpty());
}

void TDopComplectPage::AddComplectButClick() {
    // Without a list there is nothing to append to, so the picker does not open.
    if (!ids_) return;
    TSelectComplectDlg picker(this);
    TCatalogPickerDlg::Request request;
    request.Source = &kits_;
    request.KeyField = QStringLiteral("ID");
    request.GroupToExpand = 0;
    request.GroupToSelect = 0;
    request.Columns = {{QStringLiteral("Name"), 60, QStringLiteral("Наименование")}};
    // A cancelled picker or an empty key leaves the list as it is. No check against IDs already
    // present is made, so the same kit can be listed twice.
    if (!picker.Execute(request) || picker.ChosenKey().isEmpty()) return;
    ids_->append(picker.ChosenKey());
    FillComplectList();
    // The appended ID is always the last row, so that row becomes the current one.
    list_->setCurrentItem(list_->topLevelItem(list_->topLevelItemCount() - 1));
}

void TDopComplectPage::DeleteComplectButClick() {
    if (!ids_) return;
    // With no current item, indexOfTopLevelItem gives -1 and the guard below returns.
    const int at = list_->indexOfTopLevelItem(list_->currentItem());
    if (at < 0 || at >= ids_->size()) return;
    ids_->removeAt(at);
    FillComplectList();
    const int count = list_->topLevelItemCount();
    // The row that now sits at the deleted place is selected, or the new last row when the last
    // was deleted. With five lines, deleting the fifth (index 4) leaves four, and min(4, 3)
    // selects index 3. Deleting the second selects the line that moved up into index 1.
    if (count > 0) list_->setCurrentItem(list_->topLevelItem(std::min(at, count - 1)));
}

bool TDopComplectPage::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses aimed at the list are handled here. Insert and Delete are consumed so the
    // list does not act on them as well, and every other key and event goes to the base filter.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            AddComplectButClick();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteComplectButClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- TFurnSpecPage ---

TFurnSpecPage::TFurnSpecPage(QWidget* parent) : QWidget(parent) {
    // Twelve columns. The unnamed first column shows "!" on rows that could not be looked up. Then
    // come the position, two article columns, length, side, count, name (index 7), price, cost,
    // kit and note.
    list_ = listView(this, "ItemListView",
                     {QString(), QStringLiteral("№"), QStringLiteral("Артикул #1"), QStringLiteral("Артикул #2"),
                      QStringLiteral("Длина, мм"), QStringLiteral("Сторона №"), QStringLiteral("Кол."),
                      QStringLiteral("Наименование"), QStringLiteral("Цена"), QStringLiteral("Стоимость"),
                      QStringLiteral("Комплект"), QStringLiteral("Комментарий")});
    // The name takes what the other columns, fitted to their contents, leave.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(7, QHeaderView::Stretch);
    // The width of one digit. The cost panel below is made at least 16 digits wide.
    const int digit = list_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // A double-click edits the current row, just as the "Изменить" button does.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { EditArticleButClick(); });

    calculating_ = new QLabel(QStringLiteral("Расчет комплекта фурнитуры..."), this);
    calculating_->setObjectName(QStringLiteral("CalcLab"));
    calculating_->setAlignment(Qt::AlignCenter);
    auto* listArea = new QWidget(this);
    // The "calculating" label and the list share one area, and only one shows at a time.
    // ShowCalculating brings the label forward, and FillSpecification brings the list back.
    stack_ = new QStackedLayout(listArea);
    stack_->addWidget(calculating_);
    stack_->addWidget(list_);
    stack_->setCurrentWidget(list_);

    auto* total = new QLabel(QStringLiteral("ИТОГО:"), this);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    cost_ = new QLabel(this);
    cost_->setObjectName(QStringLiteral("CostPanel"));
    cost_->setFont(bold);
    cost_->setFrameShape(QFrame::Panel);
    cost_->setFrameShadow(QFrame::Sunken);
    cost_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cost_->setMinimumWidth(digit * 16);
    total->setBuddy(list_);
    auto* add = button(this, "Добавить", "AddArticleBut");
    auto* edit = button(this, "Изменить", "EditArticleBut");
    auto* remove = button(this, "Удалить", "DeleteArticleBut");
    connect(add, &QPushButton::clicked, this, &TFurnSpecPage::AddArticleButClick);
    connect(edit, &QPushButton::clicked, this, &TFurnSpecPage::EditArticleButClick);
    connect(remove, &QPushButton::clicked, this, &TFurnSpecPage::DeleteArticleButClick);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(add);
    bottom->addWidget(edit);
    bottom->addWidget(remove);
    bottom->addStretch();
    // The total figure stands before its "ИТОГО:" label, at the right end of the button row.
    bottom->addWidget(cost_);
    bottom->addWidget(total);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listArea, 1);
    layout->addLayout(bottom);
}

// repaint() paints at once instead of waiting for the event loop. The label therefore shows even
// when the caller goes straight on into a long calculation without returning to the loop.
void TFurnSpecPage::ShowCalculating() {
    stack_->setCurrentWidget(calculating_);
    calculating_->repaint();
}

TqxfFurnItem* TFurnSpecPage::ItemOf(const QTreeWidgetItem* row) const {
    // The opposite of the cast that FillSpecification stores. A row without kItemRole, such as the
    // empty row between the sashes, gives an invalid QVariant whose value is 0, which becomes
    // nullptr.
    return row ? reinterpret_cast<TqxfFurnItem*>(row->data(0, kItemRole).value<quintptr>()) : nullptr;
}

// The rows are rebuilt from the construction's current kits. Only rows that were looked up add to
// the total. failure keeps the text of the first lookup error, or the text of an error that
// stopped the whole fill.
void TFurnSpecPage::FillSpecification(bool showFault) {
    QString failure;
    Money total;
    {
        // The block closes before ShowError, so the wait cursor is gone by the time the error
        // message appears.
        WaitCursorGuard wait;
        // Painting is off while the list is cleared and refilled, so the list is drawn once and
        // not row by row.
        list_->setUpdatesEnabled(false);
        list_->clear();
        auto addRows = [&](const TqxfFurnComp& kit) {
            // Positions count within each kit, so the right sash's rows start again at "1.".
            for (int i = 0; i < kit.ItemCount(); ++i) {
                TqxfFurnItem& item = kit.Item(i);
                // A zero length shows as an empty cell. Any other length shows with one decimal,
                // for example 1250 as "1250.0".
                const QString length = item.Length != 0 ? Format("%.1f", item.Length) : QString();
                QTreeWidgetItem* row = nullptr;
                try {
                    const TArticleInfo info = GetArticleInfo(item.Article, false);
                    const Money price = ArticlePrice(item.Article, false);
                    // The price's raw value is multiplied by the count and divided by Money::Scale
                    // in long double, and RoundMoney turns the result into the row's cost. A count
                    // of 3 therefore gives three times the price before rounding.
                    const Money cost = RoundMoney(static_cast<long double>(price.Raw) * item.Count / Money::Scale);
                    row = new QTreeWidgetItem(
                        list_, QStringList{QString(), Format("%d.", i + 1), info.ProdArticle, info.ProdArticle2, length,
                                           Format("%d", item.SideNo), Format("%d", item.Count), info.Name,
                                           Format("%.4f", price.Units()), Format("%.4f", cost.Units()), item.ComplectID,
                                           item.Note});
                    // The total is only added to once the row exists, so a failed lookup adds
                    // nothing to it.
                    total += cost;
                } catch (const TqxfError& e) {
                    // A line the catalog cannot name or price stays in the list, marked, so that it
                    // can be changed or deleted; the lookup's text is its tooltip.
                    if (failure.isEmpty()) failure = e.Message;
                    // A failed row shows the item's own article code in the first article column,
                    // a fixed "unknown" name and empty price and cost cells. Count, side, kit and
                    // note still come from the item.
                    row = new QTreeWidgetItem(
                        list_, QStringList{QStringLiteral("!"), Format("%d.", i + 1), item.Article, QString(), length,
                                           Format("%d", item.SideNo), Format("%d", item.Count),
                                           QStringLiteral("НЕИЗВЕСТНЫЙ АРТИКУЛ"), QString(), QString(), item.ComplectID,
                                           item.Note});
                    // Every column is red and carries the error text as its tooltip, so hovering
                    // anywhere on the row explains it.
                    for (int c = 0; c < row->columnCount(); ++c) {
                        row->setForeground(c, QColor(Qt::red));
                        row->setToolTip(c, e.Message);
                    }
                    row->setData(0, kFaultRole, e.Message);
                }
                // Both the sound and the failed rows carry the item's address, so either kind can
                // be edited or deleted.
                row->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(&item)));
                // The numeric columns are right-aligned: position, length, side, count, price and
                // cost.
                for (int c : {1, 4, 5, 6, 8, 9})
                    row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            }
        };
        // The per-item handler only catches TqxfError. Any other std::exception thrown during the
        // fill ends up here: the rows made so far stay, and its text replaces any lookup text
        // already collected.
        try {
            if (construction_ && construction_->Flugel1->FurnComp) addRows(*construction_->Flugel1->FurnComp);
            if (construction_ && construction_->Flugel2->FurnComp) {
                // A row with no data separates the two sashes. It appears only when the right sash
                // has a kit, and ItemOf gives nullptr for it.
                new QTreeWidgetItem(list_);
                addRows(*construction_->Flugel2->FurnComp);
            }
        } catch (const std::exception& e) {
            failure = ExceptionText(e);
        }
        // These steps run even when the fill stopped early. The list is shown again and the total
        // reflects the rows that were priced.
        list_->setUpdatesEnabled(true);
        stack_->setCurrentWidget(list_);
        cost_->setText(Format("%.4f", total.Units()));
    }
    // With showFault false the list is refilled without a message, even when lookups failed.
    if (showFault && !failure.isEmpty()) ShowError(failure);
}

QString TFurnSpecPage::FaultOf(const QTreeWidgetItem* row) const {
    // Reads back the error text stored on column 0; a sound row has none.
    return row ? row->data(0, kFaultRole).toString() : QString();
}

void TFurnSpecPage::finishHandMade() {
    // The list is rebuilt before HandMadeChanged is emitted, so anything that reacts to the signal
    // sees rows that match the kits.
    FillSpecification();
    emit HandMadeChanged();
}

void TFurnSpecPage::AddArticleButClick() {
    TChangeFurnDlg dialog(this);
    TFurnLine line;
    // Hand-made lines always go to the left sash's kit. Without a construction or without that kit
    // the dialog still opens, but its result is dropped.
    TqxfFurnComp* kit = construction_ ? construction_->Flugel1->FurnComp.get() : nullptr;
    if (dialog.Execute(line) && !line.Article.isEmpty() && kit) {
        // Hand-made articles go to the left sash with no parent kit and no length.
        const int found = kit->FindItem(line.Article, QString(), line.Comment, 0, line.SideNo);
        // FindItem looks for a line with the same article, no parent kit, the same comment, length
        // 0 and the same side. When one is found (found >= 0), line.Count goes to that line
        // through AddCount. Otherwise AddItem makes a new line with empty kit fields and length 0.
        if (found >= 0)
            kit->Item(found).AddCount(line.Count);
        else
            kit->AddItem(line.Article, QString(), QString(), false, 0, line.Comment, line.Count, line.SideNo);
    }
    // The list is refilled and HandMadeChanged is emitted in every case, including a cancelled
    // dialog.
    finishHandMade();
}

void TFurnSpecPage::EditArticleButClick() {
    // Nothing is edited when there is no current row or when the current row is the separator row.
    TqxfFurnItem* item = ItemOf(list_->currentItem());
    if (!item) return;
    TChangeFurnDlg dialog(this);
    // The dialog opens with the item's current values.
    TFurnLine line{item->Article, item->SideNo, item->Note, item->Length, item->Count};
    // The item is changed only when the dialog is accepted with an article and one of the current
    // kits still owns the address stored on the row. A row built before the kits changed is
    // therefore never written through.
    if (dialog.Execute(line) && !line.Article.isEmpty() && construction_ &&
        (holds(construction_->Flugel1->FurnComp.get(), item) || holds(construction_->Flugel2->FurnComp.get(), item))) {
        item->Article = line.Article;
        item->Count = line.Count;
        item->Length = line.Length;
        item->Note = line.Comment;
        item->SideNo = line.SideNo;
    }
    finishHandMade();
}

void TFurnSpecPage::DeleteArticleButClick() {
    TqxfFurnItem* item = ItemOf(list_->currentItem());
    // Unlike Add and Edit, an empty selection or a missing construction returns here without
    // refilling the list or emitting HandMadeChanged.
    if (!item || !construction_) return;
    // The left sash's kit is tried first, and the right one only when the left does not own the
    // item.
    if (!removeItem(construction_->Flugel1->FurnComp.get(), item))
        removeItem(construction_->Flugel2->FurnComp.get(), item);
    finishHandMade();
}

}  // namespace qx
