// option_inspector.h — TOptionInspector: the two-level option inspector of kit components. Seven
// fixed top rows, one per component category (their tag is the category digit), each with one
// row per option of the component chosen in it: the option's caption and its value, picked from
// a drop-down of the option's value names. A top row is expanded exactly when it has rows.
//
// Keys: the arrows move between rows; F2, Enter or Space on an option row opens its value list
// (arrows choose, Enter keeps, Escape discards); a click on a value does the same. Captions are
// never edited.
#pragma once
#include <QStringList>
#include <QTreeWidget>

#include "catalog/kit_options.h"

namespace qx {

class TOptionInspector : public QTreeWidget {
    Q_OBJECT
public:
    // The top rows' captions, one per category in category order.
    explicit TOptionInspector(const QStringList& categoryCaptions, QWidget* parent = nullptr);

    // Replaces the rows of one category, or of all seven (with the values they show).
    void SetCategoryOptions(int category, const TKitOptionList& options);
    void SetOptions(const TKitOptions& options);
    // The options with the values now shown.
    const TKitOptions& Options() const { return options_; }

    QTreeWidgetItem* CategoryItem(int category) const;
    // The option row of a category's option (nullptr when none).
    QTreeWidgetItem* OptionItem(int category, int index) const;
    // Shows another value of an option, as a pick in its list does; false for a value it lacks.
    bool PickValue(int category, int index, const QString& value);

signals:
    // A value was picked by the user.
    void OptionChanged(int category, int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Only values are edited: an edit asked for an option's caption (F2, a double click) opens its
    // value list; the captions of categories and options are never editable.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class TOptionValueDelegate;
    void fillCategory(int category);

    TKitOptions options_;
};

}  // namespace qx
