// select_article_dlg.cpp — the article picker.
#include "ui/select_article_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalog/catalog_table.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"

namespace qx {

// Two top nodes are built: "Фурнитура" with group "200", whose children are the kKinds entries in
// table order (so 207 comes before 206), and "Прочие материалы" with group "1000" and no children.
// Group codes are turned into strings with QString::number.
QList<TPickerNode> TSelectArticleDlg::ArticleTree() {
    static const struct {
        const char* Text;
        int Group;
    } kKinds[] = {
        {"Замок со средним ПР", 201},
        {"Замок с фиксированным ПР", 202},
        {"Пов. замок со средним ПР", 203},
        {"Пов. замок с фиксированным ПР", 204},
        {"Механизм штульповый", 205},
        {"Удлинитель / Промежуточная передача", 207},
        {"Концевой запор", 206},
        {"Шпингалет", 208},
        {"Угловой переключатель", 209},
        {"Ножницы", 210},
        {"Средний запор", 211},
        {"Средний прижим", 212},
        {"Петля оконная", 213},
        {"Декоративная накладка", 214},
        {"Ответная планка", 215},
        {"Подкладка", 216},
        {"Защелка балконная", 217},
        {"Блокиратор", 218},
        {"Подъемник створки", 219},
        {"Прочий аксессуар", 220},
        {"Ручки оконная", 221},
        {"Замок дверной", 222},
        {"Петля дверная", 223},
        {"Ручка дверная", 224},
        {"Доводчик дверной", 225},
        {"Аксессуар дверной", 226},
    };
    TPickerNode hardware{QStringLiteral("Фурнитура"), QStringLiteral("200"), {}};
    for (const auto& kind : kKinds)
        hardware.Children << TPickerNode{QString::fromUtf8(kind.Text), QString::number(kind.Group), {}};
    return {hardware, TPickerNode{QStringLiteral("Прочие материалы"), QStringLiteral("1000"), {}}};
}

// ArticleTree is static, so it can build the tree before the base picker is constructed.
TSelectArticleDlg::TSelectArticleDlg(QWidget* owner)
    : TCatalogPickerDlg(ArticleTree(), QStringLiteral("Список"), QStringLiteral("Не выбран артикул!"), owner) {
    setObjectName(QStringLiteral("SelectArticleDlg"));

    auto* searchLabel = new QLabel(QStringLiteral("&Поиск:"), this);
    lookupEdit_ = new QLineEdit(this);
    lookupEdit_->setObjectName(QStringLiteral("LookupEdit"));
    lookupEdit_->setClearButtonEnabled(true);
    // The filter catches Up and Down in the search box; see eventFilter.
    lookupEdit_->installEventFilter(this);
    searchLabel->setBuddy(lookupEdit_);
    auto* fieldLabel = new QLabel(QStringLiteral("&Искать по"), this);
    searchFieldCombo_ = new QComboBox(this);
    searchFieldCombo_->setObjectName(QStringLiteral("SearchFieldCombo"));
    fieldLabel->setBuddy(searchFieldCombo_);
    auto* filterCaption = new QLabel(QStringLiteral("Текущий фильтр:"), this);
    filterName_ = new QLabel(QStringLiteral("Отключен"), this);
    filterName_->setObjectName(QStringLiteral("FilterName"));
    QFont bold = filterName_->font();
    bold.setBold(true);
    filterName_->setFont(bold);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(lookupEdit_, 1);
    searchRow->addWidget(fieldLabel);
    searchRow->addWidget(searchFieldCombo_);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterCaption);
    filterRow->addWidget(filterName_, 1);
    // Index 0 then 1 puts the filter row first and the search row second, both above whatever
    // GridColumn already holds.
    GridColumn()->insertLayout(0, filterRow);
    GridColumn()->insertLayout(1, searchRow);

    connect(lookupEdit_, &QLineEdit::textChanged, this, &TSelectArticleDlg::search);
    // Choosing another field repeats the search with the text already typed.
    connect(searchFieldCombo_, &QComboBox::currentIndexChanged, this, [this] { search(lookupEdit_->text()); });
    Grid()->horizontalHeader()->setSectionsClickable(true);
    // The clicked section number goes straight to SortByColumn as the source's field index.
    connect(Grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TSelectArticleDlg::SortByColumn);
}

// The search field list is rebuilt under a signal blocker, so clearing and refilling it does not
// start a search. Each entry stores the upper-cased field name, which lets SortByColumn find it by
// findData. An empty column title is replaced by the source's field title when the field exists.
void TSelectArticleDlg::Fill(const Request& request) {
    TCatalogPickerDlg::Fill(request);
    const QSignalBlocker blocker(searchFieldCombo_);
    searchFieldCombo_->clear();
    for (const TGridColumn& column : request.Columns) {
        const int c = request.Source ? request.Source->FieldIndex(column.Field) : -1;
        const QString title = column.Title.isEmpty() && c >= 0 ? request.Source->FieldTitle(c) : column.Title;
        searchFieldCombo_->addItem(title, column.Field.toUpper());
    }
}

// Sorting comes first, so SortByColumn switches the search field to the sort field. Setting the
// text then fires textChanged, which searches in that order and field. An unknown sort field (-1)
// is skipped.
void TSelectArticleDlg::SetSearch(const QString& searchText, const QString& sortField) {
    if (Source() && !sortField.isEmpty()) {
        const int c = Source()->FieldIndex(sortField.toUpper());
        if (c >= 0) SortByColumn(c);
    }
    lookupEdit_->setText(searchText);
    lookupEdit_->setFocus();
}

bool TSelectArticleDlg::Execute(const Request& request, const QString& searchText, const QString& sortField) {
    Fill(request);
    SetSearch(searchText, sortField);
    return RunModal();
}

// When the request has a LinkedValue, its text replaces whatever SetSearch put in the box and
// starts a new search.
void TSelectArticleDlg::showEvent(QShowEvent* event) {
    TCatalogPickerDlg::showEvent(event);
    if (const QString* linked = CurrentRequest().LinkedValue) lookupEdit_->setText(*linked);
    lookupEdit_->setFocus();
}

// An empty group removes the filter. A node with children filters by a hundred range, so group 200
// gives "Group >= 200 and Group < 300", which covers 201..226. A leaf filters by exact equality,
// for example "Group=215".
void TSelectArticleDlg::NodeSelected(QTreeWidgetItem* node) {
    const QString group = GroupOf(node);
    if (group.isEmpty()) {
        Source()->RemoveFilter();
        filterName_->setText(QStringLiteral("Отключен"));
        return;
    }
    if (node->childCount() > 0) {
        const int first = group.toInt();
        Source()->ApplyFilter(FormatDot("Group >= %d and Group < %d", first, first + 100), {});
    } else {
        Source()->ApplyFilter(FormatDot("Group=%s", group), {});
    }
    filterName_->setText(node->text(0));
}

// The current key is read before re-indexing, so ShowCurrentOrFirstRow can return to the same
// record. If no row matches, it shows the first one. When the index fails, the method returns
// before touching the sort indicator or the search field. The indicator is always ascending.
// Switching the combo entry fires currentIndexChanged, which searches again in the new field.
void TSelectArticleDlg::SortByColumn(int column) {
    if (!Source()) return;
    const QString field = Source()->FieldName(column);
    const QString current = CurrentKey();
    try {
        Source()->SetIndexFieldNames(field);
    } catch (const TqxfError& e) {
        ShowErrorDetail(QStringLiteral("Не могу установить индекс по данному полю"), e.Message);
        return;
    }
    ShowCurrentOrFirstRow(current);
    Grid()->horizontalHeader()->setSortIndicatorShown(true);
    Grid()->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    const int entry = searchFieldCombo_->findData(field.toUpper());
    if (entry >= 0) searchFieldCombo_->setCurrentIndex(entry);
}

// Empty text does nothing, so clearing the box leaves the current row where it is. LocateRow runs
// with the case-insensitive and partial-key options. When nothing matches, the position stays put.
// The found row keeps the grid's current column, or uses the searched field's column when no cell
// is current.
void TSelectArticleDlg::search(const QString& text) {
    if (!Source() || text.isEmpty()) return;
    const QString field = searchFieldCombo_->currentData().toString();
    const int row = Source()->LocateRow(field, text, loCaseInsensitive | loPartialKey);
    if (row < 0) return;
    const QModelIndex current = Grid()->currentIndex();
    Grid()->setCurrentIndex(Source()->index(row, current.isValid() ? current.column() : Source()->FieldIndex(field)));
    Grid()->scrollTo(Grid()->currentIndex(), QAbstractItemView::PositionAtCenter);
}

// Up and Down typed in the search box move focus to the grid and are consumed, so the edit never
// sees them. All other events go on to QDialog's filter.
bool TSelectArticleDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lookupEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Grid()->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qx
