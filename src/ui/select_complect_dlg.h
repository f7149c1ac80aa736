// select_complect_dlg.h — TSelectComplectDlg ("Список комплектов"): the kit picker. The tree of kit
// groups ("Все комплекты" and its children: window, door and universal kits, hinges, handles,
// locks, cylinders, door closers, transom gear, other) narrows the kits of its data source to a
// group ("Group=%s"); the root shows them all.
#pragma once
#include "ui/catalog_picker_dlg.h"

namespace qx {

class TSelectComplectDlg : public TCatalogPickerDlg {
    Q_OBJECT
public:
    explicit TSelectComplectDlg(QWidget* owner = nullptr);

    // The group tree of kits.
    static QList<TPickerNode> KitTree();

protected:
    void NodeSelected(QTreeWidgetItem* node) override;
};

}  // namespace qx
