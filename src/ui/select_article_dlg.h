// select_article_dlg.h — TSelectArticleDlg ("Список"): the article picker. The tree of article
// groups ("Фурнитура" 200 with its 26 kinds of hardware, "Прочие материалы" 1000) narrows the
// articles: a node with children to its hundred ("Group >= %d and Group < %d"), a node without to
// its group ("Group=%s"); "Текущий фильтр:" names the node. The search box finds the first article
// whose chosen field begins with the typed text, letter case ignored; a click on a column title
// sorts by that column and searches in it.
#pragma once
#include "ui/catalog_picker_dlg.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace qx {

class TSelectArticleDlg : public TCatalogPickerDlg {
    Q_OBJECT
public:
    explicit TSelectArticleDlg(QWidget* owner = nullptr);

    // The picker's own inputs besides the shared ones: the text the search starts from and the
    // field sorted by (as by a click on its title).
    void Fill(const Request& request) override;
    void SetSearch(const QString& searchText, const QString& sortField);
    using TCatalogPickerDlg::Execute;
    bool Execute(const Request& request, const QString& searchText, const QString& sortField);

    // The group tree of articles.
    static QList<TPickerNode> ArticleTree();

    // Sorts by a column's field and searches in it; a failure shows "Не могу установить индекс по
    // данному полю" with the error's text.
    void SortByColumn(int column);

    QLineEdit* LookupEdit() const { return lookupEdit_; }
    QComboBox* SearchFieldCombo() const { return searchFieldCombo_; }
    QLabel* FilterName() const { return filterName_; }

protected:
    void NodeSelected(QTreeWidgetItem* node) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(const QString& text);

    QLineEdit* lookupEdit_;
    QComboBox* searchFieldCombo_;
    QLabel* filterName_;
};

}  // namespace qx
