// catalog_picker_dlg.h — TCatalogPickerDlg: what the kit picker and the article picker share. A
// tree of catalog groups on the left narrows a grid of a data source's rows on the right; the row
// under the cursor is the choice. The source's filter, filtered flag and index fields are
// remembered when the picker opens and put back when it closes, whatever the result.
#pragma once
#include <QDialog>
#include <QList>
#include <QString>

#include "ui/widgets/catalog_grid_model.h"

class QLabel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace qx {

// A node of a picker's group tree: its text, its group number as text (empty: none), its children.
struct TPickerNode {
    QString Text;
    QString Group;
    QList<TPickerNode> Children;
};

class TCatalogPickerDlg : public QDialog {
    Q_OBJECT
public:
    struct Request {
        TCatalogGridModel* Source = nullptr;  // the rows (not owned)
        QString KeyField;
        QString Caption;  // empty: the picker's own caption
        // -1 expands the whole tree; another number the first root and the first node of that group.
        int GroupToExpand = -1;
        // -1 selects the first root; another number the first node of that group (none: nothing).
        int GroupToSelect = -1;
        // A value that takes the chosen key on OK (the article picker also starts its search from
        // it); nullptr for none.
        QString* LinkedValue = nullptr;
        QList<TGridColumn> Columns;
    };

    ~TCatalogPickerDlg() override;

    // Fills the picker, shows it modally and returns whether OK was chosen.
    bool Execute(const Request& request);
    // Steps of Execute without the modal loop (tests drive the picker from there).
    virtual void Fill(const Request& request);
    // Puts the source's view back (Execute does it when the picker closes).
    void RestoreSource();
    // After OK: the key field's value of the chosen row. OK with no row current says so and keeps the
    // picker open.
    QString ChosenKey() const { return chosenKey_; }

    QTreeWidget* Tree() const { return tree_; }
    QTableView* Grid() const { return grid_; }
    // The first node of a group (nullptr when none).
    QTreeWidgetItem* FindNode(const QString& group) const;

public slots:
    void accept() override;

protected:
    // `caption` is the picker's own caption, `nothingChosen` the warning of OK without a current row.
    TCatalogPickerDlg(const QList<TPickerNode>& tree, const QString& caption, const QString& nothingChosen,
                      QWidget* owner);

    // Narrows the source for a node that became selected.
    virtual void NodeSelected(QTreeWidgetItem* node) = 0;
    // The column between the tree and the grid's top, for the article picker's search row.
    QVBoxLayout* GridColumn() const { return gridColumn_; }
    TCatalogGridModel* Source() const { return request_.Source; }
    const Request& CurrentRequest() const { return request_; }
    static QString GroupOf(const QTreeWidgetItem* node);
    // Centres the filled picker, shows it modally and puts the source's view back; true on OK.
    bool RunModal();
    // After the grid's rows changed: the row of `key` current again, else the first row (none when
    // the grid is empty).
    void ShowCurrentOrFirstRow(const QString& key = QString());
    // The key field's value of the current row (empty when none).
    QString CurrentKey() const;

private:
    void addNodes(QTreeWidgetItem* parent, const QList<TPickerNode>& nodes);
    void nodeChanged(QTreeWidgetItem* node);

    QTreeWidget* tree_;
    QTableView* grid_;
    QVBoxLayout* gridColumn_;
    QString caption_;
    QString nothingChosen_;
    Request request_;
    bool borrowed_ = false;
    TCatalogGridModel::ViewState savedView_;
    QString chosenKey_;
};

}  // namespace qx
