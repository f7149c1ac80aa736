// select_complect_dlg.cpp — the kit picker.
#include "ui/select_complect_dlg.h"

#include "common/format.h"

namespace qx {

// There is one root, "Все комплекты", with an empty group string. Its children carry their codes
// as strings in table order.
QList<TPickerNode> TSelectComplectDlg::KitTree() {
    static const struct {
        const char* Text;
        int Group;
    } kGroups[] = {
        {"Комплект оконный", 10}, {"Комплект дверной", 11}, {"Комплект универсальный", 12},
        {"Петля оконная", 20},    {"Петля дверная", 21},    {"Петля универсальная", 22},
        {"Ручка оконная", 30},    {"Ручка дверная", 31},    {"Ручка универсальная", 32},
        {"Замок оконный", 40},    {"Замок дверной", 41},    {"Замок универсальный", 42},
        {"Цилиндр", 43},          {"Доводчик", 50},         {"Фрамужный механизм", 60},
        {"Прочее", 70},
    };
    TPickerNode root{QStringLiteral("Все комплекты"), QString(), {}};
    for (const auto& g : kGroups)
        root.Children << TPickerNode{QString::fromUtf8(g.Text), QString::number(g.Group), {}};
    return {root};
}

TSelectComplectDlg::TSelectComplectDlg(QWidget* owner)
    : TCatalogPickerDlg(KitTree(), QStringLiteral("Список комплектов"), QStringLiteral("Не выбран комплект!"), owner) {
    setObjectName(QStringLiteral("SelectComplectDlg"));
}

// An empty group removes the filter and shows every kit. Any other node, even one with children,
// filters by exact equality: a group of 30 gives "Group=30". This differs from the article
// picker's hundred range, and no filter label is updated here.
void TSelectComplectDlg::NodeSelected(QTreeWidgetItem* node) {
    const QString group = GroupOf(node);
    if (group.isEmpty())
        Source()->RemoveFilter();
    else
        Source()->ApplyFilter(FormatDot("Group=%s", group), {});
}

}  // namespace qx
