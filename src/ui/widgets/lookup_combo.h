// lookup_combo.h — LookupCombo: a drop-down list that chooses a key of a catalog table and shows
// another field of the chosen row (a hardware system by its name, a kit by its name).
//
// The rows come from a data source (a TCatalogGridModel, possibly shared with other lists over the
// same table). While the list is dropped down — and only then — the source is narrowed by the
// list's drop-down filter: an expression computed at every drop-down and an optional row test.
// The filter is set in showPopup() and the source's previous view is put back in hidePopup(), when
// the list is destroyed while dropped down, and when setting the filter fails (the list then drops
// down unfiltered, without a message). The key is kept apart from the rows: a key whose row the
// filter leaves out, or that the table lacks, stays the list's key and keeps its text.
//
//   auto* kits = new LookupCombo(this);
//   kits->SetSource(&frnComp, "ID", "Name");
//   kits->setMaxVisibleItems(20);
//   kits->SetDropDownFilter([this] { return KitListFilter(kcKit, context_); },
//                           [this](int row) { return sash_->KitFits(frnComp.Table().Text(row, "ID")); });
//   connect(kits, &LookupCombo::KeyChanged, …);   // a row chosen by the user, or Delete
//   connect(kits, &LookupCombo::ClosedUp, …);     // the list closed, chosen or not
//
// Keys: Alt+Down or F4 drop the list down, and so does any key that would step through the rows
// while it is closed (so that a choice is always made among the filtered rows); Enter or a click
// chooses the row, Escape closes without a choice; Delete clears a clearable list.
#pragma once
#include <QComboBox>
#include <functional>

#include "ui/widgets/catalog_grid_model.h"

namespace qx {

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    using FilterText = std::function<QString()>;

    explicit LookupCombo(QWidget* parent = nullptr);
    ~LookupCombo() override;

    // The data source (not owned), its key field and the field shown.
    void SetSource(TCatalogGridModel* source, const QString& keyField, const QString& displayField);
    TCatalogGridModel* Source() const { return source_; }
    const QString& KeyField() const { return keyField_; }
    // What the source is narrowed by while the list is dropped down; the expression is asked for at
    // every drop-down (empty: no expression) and may raise.
    void SetDropDownFilter(FilterText expression, TCatalogGridModel::RowTest test = {});
    // Delete clears the list (and emits KeyChanged and Cleared).
    void SetClearable(bool clearable) { clearable_ = clearable; }

    QString Key() const { return key_; }
    // Sets the key without KeyChanged; an empty key clears the list.
    void SetKey(const QString& key);
    // The shown field of the key's row; empty when the table lacks the key.
    QString DisplayText() const { return display_; }
    // The table row of the key (-1 when none).
    int KeyRow() const;

    bool PopupShown() const { return popupShown_; }
    void showPopup() override;
    void hidePopup() override;

signals:
    // The key changed by the user: a row chosen in the list, or Delete.
    void KeyChanged(const QString& key);
    // The list closed, with or without a choice (after KeyChanged when a row was chosen).
    void ClosedUp();
    // Delete cleared the list (after KeyChanged).
    void Cleared();
    // The list was to drop down and its filter left no row: it stays closed.
    void NothingToShow();
    // The list dropped down with rows.
    void Shown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int viewRow);
    void restoreSourceView();
    void updateDisplay();

    TCatalogGridModel* source_ = nullptr;
    QString keyField_;
    QString displayField_;
    FilterText filterText_;
    TCatalogGridModel::RowTest rowTest_;
    bool clearable_ = false;
    QString key_;
    QString display_;
    bool popupShown_ = false;
    bool sourceNarrowed_ = false;
    bool pressedInList_ = false;
    bool choosing_ = false;
    TCatalogGridModel::ViewState savedView_;
};

}  // namespace qx
