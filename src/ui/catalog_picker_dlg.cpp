// catalog_picker_dlg.cpp — the group tree, the grid and the remembered view of a picker.
#include "ui/catalog_picker_dlg.h"

#include <QHeaderView>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "common/messages.h"
#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/grid_columns.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

// Each tree item keeps its node's group number as text under this role; GroupOf reads it and
// FindNode matches on it.
constexpr int kGroupRole = Qt::UserRole + 1;

}  // namespace

// Builds the group tree from the nodes, puts it left of the grid in a splitter, and sizes the tree
// to its names; nothing is shown in the grid until Fill gives it a source.
TCatalogPickerDlg::TCatalogPickerDlg(const QList<TPickerNode>& tree, const QString& caption,
                                     const QString& nothingChosen, QWidget* owner)
    : QDialog(owner), caption_(caption), nothingChosen_(nothingChosen) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("GroupTree"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    addNodes(nullptr, tree);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { nodeChanged(node); });
    // Collapsing a node also makes it current, through nodeChanged, so the grid follows the
    // collapsed group rather than a child that is now hidden.
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { nodeChanged(node); });

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    SetUpChoiceGrid(*grid_, *this);

    auto* right = new QWidget(this);
    gridColumn_ = new QVBoxLayout(right);
    gridColumn_->setContentsMargins(0, 0, 0, 0);
    gridColumn_->addWidget(grid_, 1);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(tree_);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    // The group tree wide enough for its longest name at its depth (up to half a 1366 pixel screen).
    int treeWidth = 220;
    // The width of each node is its depth times the indentation plus its text, frames, scroll bar
    // and 12; for example depth 2, indentation 20, text 150, frame 1 and bar 17 give
    // 40+150+2+17+12 = 221, which beats the 220 start.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        int depth = 1;
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        treeWidth = std::max(
            treeWidth, depth * tree_->indentation() + tree_->fontMetrics().horizontalAdvance((*it)->text(0)) +
                           2 * tree_->frameWidth() + tree_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
    }
    treeWidth = std::min(treeWidth, 640);
    splitter->setSizes({treeWidth, 480});
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(NewDialogButtons(*this, QStringLiteral("OK"), QStringLiteral("Отмена")).Row);
    // The window is at least 760 wide and otherwise leaves 540 beside the tree, so with the tree
    // capped at 640 it is 1180 at most.
    resize(std::max(760, treeWidth + 540), 500);
}

TCatalogPickerDlg::~TCatalogPickerDlg() {
    RestoreSource();
}

// Depth first and in list order, so the tree shows the nodes as given; root nodes go straight
// under the tree widget.
void TCatalogPickerDlg::addNodes(QTreeWidgetItem* parent, const QList<TPickerNode>& nodes) {
    for (const TPickerNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent, QStringList{node.Text})
                            : new QTreeWidgetItem(tree_, QStringList{node.Text});
        item->setData(0, kGroupRole, node.Group);
        addNodes(item, node.Children);
    }
}

QString TCatalogPickerDlg::GroupOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kGroupRole).toString() : QString();
}

// Walks the tree in display order, so with several nodes of one group the first shown wins; an
// empty text finds the first node without a group.
QTreeWidgetItem* TCatalogPickerDlg::FindNode(const QString& group) const {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (GroupOf(*it) == group) return *it;
    return nullptr;
}

// Nothing happens before Fill sets a source. The blocker keeps setCurrentItem from emitting
// currentItemChanged again and re-entering here.
void TCatalogPickerDlg::nodeChanged(QTreeWidgetItem* node) {
    if (!node || !request_.Source) return;
    if (tree_->currentItem() != node) {
        const QSignalBlocker blocker(tree_);
        tree_->setCurrentItem(node);
    }
    NodeSelected(node);
    ShowCurrentOrFirstRow();
}

QString TCatalogPickerDlg::CurrentKey() const {
    const QModelIndex current = grid_->currentIndex();
    return request_.Source && current.isValid() ? request_.Source->Text(current.row(), request_.KeyField) : QString();
}

// For example, a key that is no longer in the source, or an empty key, falls back to row 0; an
// empty source clears the current cell. The column is kept and moved right past hidden columns,
// stopping at the last one.
void TCatalogPickerDlg::ShowCurrentOrFirstRow(const QString& key) {
    TCatalogGridModel* source = request_.Source;
    if (!source) return;
    int row = key.isEmpty() ? -1 : source->LocateRow(request_.KeyField, key);
    if (row < 0 && source->rowCount() > 0) row = 0;
    if (row < 0) {
        grid_->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex current = grid_->currentIndex();
    int column = current.isValid() ? current.column() : 0;
    while (column < source->columnCount() - 1 && grid_->isColumnHidden(column))
        ++column;
    grid_->setCurrentIndex(source->index(row, column));
    grid_->scrollTo(grid_->currentIndex());
}

void TCatalogPickerDlg::Fill(const Request& request) {
    // The previous source gets its view back before the new request replaces request_, so that
    // view is not lost.
    RestoreSource();
    request_ = request;
    chosenKey_.clear();
    setWindowTitle(request.Caption.isEmpty() ? caption_ : request.Caption);
    if (request.Source) {
        // The view is saved after Refresh, and that saved view is what RestoreSource puts back
        // when the picker closes.
        request.Source->Refresh();
        savedView_ = request.Source->SaveView();
        borrowed_ = true;
    }
    grid_->setModel(request.Source);
    ShowGridColumns(*grid_, request.Columns);

    // Tree signals stay blocked while the tree is reset, so nodeChanged does not narrow the source
    // for each step; the selected node is handed to NodeSelected directly below.
    const QSignalBlocker blocker(tree_);
    tree_->collapseAll();
    tree_->setCurrentItem(nullptr);
    tree_->clearSelection();
    if (request.GroupToExpand == -1) {
        tree_->expandAll();
    } else if (tree_->topLevelItemCount() > 0) {
        tree_->topLevelItem(0)->setExpanded(true);
        if (QTreeWidgetItem* node = FindNode(QString::number(request.GroupToExpand))) node->setExpanded(true);
    }
    // With -1 and an empty tree, or a group that has no node, nothing is selected, NodeSelected is
    // not called, and the source stays as Refresh left it.
    QTreeWidgetItem* selected =
        request.GroupToSelect == -1 ? tree_->topLevelItem(0) : FindNode(QString::number(request.GroupToSelect));
    if (selected) {
        tree_->setCurrentItem(selected);
        NodeSelected(selected);
    }
    ShowCurrentOrFirstRow();
}

bool TCatalogPickerDlg::Execute(const Request& request) {
    Fill(request);
    return RunModal();
}

// The view is put back whatever exec returns, so Cancel and OK leave the source the same.
bool TCatalogPickerDlg::RunModal() {
    CenterOn(*this, parentWidget());
    const bool ok = exec() == QDialog::Accepted;
    RestoreSource();
    return ok;
}

void TCatalogPickerDlg::RestoreSource() {
    // borrowed_ is cleared first, so the call from the destructor after RunModal restores nothing
    // a second time.
    if (!borrowed_ || !request_.Source) return;
    borrowed_ = false;
    request_.Source->RestoreView(savedView_);
}

// Without a current row, the warning shows and the picker stays open. Otherwise the key is kept
// and also written to LinkedValue before the dialog closes.
void TCatalogPickerDlg::accept() {
    if (!grid_->currentIndex().isValid()) {
        ShowWarning(nothingChosen_);
        grid_->setFocus();
        return;
    }
    chosenKey_ = CurrentKey();
    if (request_.LinkedValue) *request_.LinkedValue = chosenKey_;
    QDialog::accept();
}

}  // namespace qx
