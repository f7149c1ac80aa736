// prepared_selection.cpp — kits' rules and elements read once and kept with the catalog tables.
#include "selection/prepared_selection.h"

#include <QStringBuilder>
#include <QVariantList>

#include "catalog/catalog_table.h"
#include "catalog/data_module.h"
#include "catalog/filter_expression.h"
#include "catalog/lookups.h"

namespace qx {

namespace {

const QString kIdColumn = QStringLiteral("ID");

// The object kept with FrnSet: the prepared selection, replaced when another table it reads changed.
struct KeptSelection {
    // Shared so that a run which took the selection keeps it whole after another call puts a fresh
    // one here.
    std::shared_ptr<TPreparedSelection> Selection;
};

// Returns Locate's row for the code in the ID column, which callers store as is in the prepared
// element.
int locateId(const CatalogTable& table, const QString& code) {
    return table.Locate(kIdColumn, QVariantList{code});
}

}  // namespace

// The first call for a kit filters FrnSet by its ID and keeps one unread rule per row; a kit with
// no rows keeps an empty list, for which ResolveKit adds nothing.
std::vector<TPreparedRule>& TPreparedSelection::KitRules(const QString& kitCode) {
    auto it = kits_.find(kitCode);
    if (it != kits_.end()) return it->second;
    const std::vector<int> rows = dm_->T_FrnSet.Filter(QLatin1String("ID = ") % FilterText(kitCode));
    std::vector<TPreparedRule> rules(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rules[i].Row = rows[i];
    return kits_.emplace(kitCode, std::move(rules)).first->second;
}

// An unknown code creates a default element, all of whose rows read kRowNotRead.
TPreparedElement& TPreparedSelection::Element(const QString& code) {
    return elements_[code];
}

int TPreparedSelection::ItemRow(TPreparedElement& element, const QString& code) const {
    // kRowNotRead (-2) differs from the row Locate gives for a missing code, so an absent element
    // is also looked up only once.
    if (element.ItemRow == kRowNotRead) element.ItemRow = locateId(dm_->T_FrnItem, code);
    return element.ItemRow;
}

int TPreparedSelection::ArticleRow(TPreparedElement& element, const QString& code) const {
    if (element.ArticleRow == kRowNotRead) element.ArticleRow = locateId(dm_->T_FrnArt, code);
    return element.ArticleRow;
}

int TPreparedSelection::PartRow(TPreparedElement& element, const QString& code) const {
    if (element.PartRow == kRowNotRead) element.PartRow = locateId(dm_->T_FrnItoI, code);
    return element.PartRow;
}

const std::vector<int>& TPreparedSelection::PartRows(TPreparedElement& element, const QString& code) const {
    // A separate flag is needed because an empty list is a valid answer that must not trigger the
    // filter again.
    if (!element.PartRowsRead) {
        element.PartRows = dm_->T_FrnItoI.Filter(QLatin1String("ID = ") % FilterText(code));
        element.PartRowsRead = true;
    }
    return element.PartRows;
}

bool TPreparedSelection::AdmitsProperties(int32_t propKey, const QStringList& lines, int slot) {
    // The key puts the property set in the high 32 bits and the slot in the low ones: set 5 with
    // slot 3 gives 0x0000000500000003.
    std::vector<PropertyAnswer>& answers = propertyAnswers_[(uint64_t(uint32_t(propKey)) << 32) | uint32_t(slot)];
    // Within one set and slot, answers are told apart by comparing the whole list of property
    // lines.
    for (const PropertyAnswer& a : answers)
        if (a.Lines == lines) return a.Admits;
    const bool admits = MatchProperties(propKey, lines, slot);
    answers.push_back({lines, admits});
    return admits;
}

std::shared_ptr<TPreparedSelection> PreparedSelection(TDM& dm) {
    // Kept with FrnSet, it goes with every change of the rules; the other tables are compared by
    // revision.
    const std::shared_ptr<KeptSelection> kept = dm.T_FrnSet.Prepared<KeptSelection>();
    const std::shared_ptr<TPreparedSelection>& s = kept->Selection;
    // The kept selection is reused only for the same data module and unchanged FrnItem, FrnArt,
    // FrnItoI and FrnProp revisions.
    if (s && s->dm_ == &dm && s->itemsRevision_ == dm.T_FrnItem.Revision() &&
        s->articlesRevision_ == dm.T_FrnArt.Revision() && s->partsRevision_ == dm.T_FrnItoI.Revision() &&
        s->propertiesRevision_ == dm.T_FrnProp.Revision())
        return s;
    // A fresh selection starts empty and records the current revisions; earlier callers keep the
    // old one through their own pointers.
    auto fresh = std::make_shared<TPreparedSelection>();
    fresh->dm_ = &dm;
    fresh->itemsRevision_ = dm.T_FrnItem.Revision();
    fresh->articlesRevision_ = dm.T_FrnArt.Revision();
    fresh->partsRevision_ = dm.T_FrnItoI.Revision();
    fresh->propertiesRevision_ = dm.T_FrnProp.Revision();
    kept->Selection = fresh;
    return fresh;
}

}  // namespace qx
