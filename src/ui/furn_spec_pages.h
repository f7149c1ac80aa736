// furn_spec_pages.h — the second and third tab of the sash hardware dialog: the additional kits of
// the current sash (TDopComplectPage) and the article list of both sashes with hand-made article
// lines (TFurnSpecPage).
#pragma once
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

class TCatalogGridModel;
class TqxfConstruction;
class TqxfFurnItem;

// "Доп. комплектация": the additional kits of a sash, one FrnComp ID per line in the order added.
class TDopComplectPage : public QWidget {
    Q_OBJECT
public:
    // The kit picker works on `kits` (the dialog's FrnComp data, not owned).
    TDopComplectPage(TCatalogGridModel& kits, QWidget* parent = nullptr);

    // The list edited (a sash slot's additional kits; not owned); nullptr: none. Refills. The
    // caption names the sash the list belongs to (empty: none shown).
    void SetList(QStringList* kits, const QString& sashCaption = QString());
    // One row per ID ("%d.", the kit's name, or the unknown-kit line); then ListFilled.
    void FillComplectList();
    // "Добавить" (or Insert): a kit from the kit picker appended.
    void AddComplectButClick();
    // "Удалить" (or Delete): the selected line removed, the line now at its place selected.
    void DeleteComplectButClick();

    QTreeWidget* ComplectListView() const { return list_; }

signals:
    // After every fill: whether the list has rows.
    void ListFilled(bool hasRows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCatalogGridModel& kits_;
    QStringList* ids_ = nullptr;
    QLabel* sash_;
    QTreeWidget* list_;
    QPushButton* add_;
    QPushButton* delete_;
};

// "Спецификация": the articles that the selection resolved for both sashes, with prices, the total
// and hand-made lines.
class TFurnSpecPage : public QWidget {
    Q_OBJECT
public:
    explicit TFurnSpecPage(QWidget* parent = nullptr);

    // The construction whose kits are listed (not owned).
    void SetConstruction(TqxfConstruction* construction) { construction_ = construction; }
    // Hides the list so that "Расчет комплекта фурнитуры..." shows, and paints it at once.
    void ShowCalculating();
    // The rows of the left sash's items, then an empty row and the right sash's; the total in
    // CostPanel. An item whose article the catalog cannot name or price is listed all the same,
    // in red with "!" in the first column and the lookup's text as tooltip, outside the total;
    // the first such text is shown after the list is back (unless showFault is false).
    void FillSpecification(bool showFault = true);
    // Hand-made lines; each ends by refilling the list and HandMadeChanged, also when cancelled.
    void AddArticleButClick();
    void EditArticleButClick();
    void DeleteArticleButClick();

    // The item a row stands for (nullptr for the empty row between the sashes).
    TqxfFurnItem* ItemOf(const QTreeWidgetItem* row) const;
    // Why a row's article could not be looked up (empty for a sound row).
    QString FaultOf(const QTreeWidgetItem* row) const;

    QTreeWidget* ItemListView() const { return list_; }
    QLabel* CostPanel() const { return cost_; }

signals:
    // A hand-made action ran: the dialog ticks "Не пересчитывать комплект".
    void HandMadeChanged();

private:
    void finishHandMade();

    TqxfConstruction* construction_ = nullptr;
    QStackedLayout* stack_;
    QLabel* calculating_;
    QTreeWidget* list_;
    QLabel* cost_;
};

}  // namespace qx
