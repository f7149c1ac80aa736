// prepared_selection.h — what the selection reads of the catalog's kits and elements, read from the
// rows once and kept with the data module's FrnSet table object until the tables it comes from
// change, so that selecting one sash after another does not look up and parse the same rows again.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "selection/article_resolution.h"
#include "selection/set_rule.h"

namespace qx {

class TDM;

// A row position not looked up yet.
inline constexpr int kRowNotRead = -2;

// One element: its rows in FrnItem, FrnArt and FrnItoI (-1: none), each looked up on first need,
// its FrnItem flags and the rows of its parts, read on first need.
struct TPreparedElement {
    int ItemRow = kRowNotRead;
    int ArticleRow = kRowNotRead;
    int PartRow = kRowNotRead;
    bool FlagsRead = false;
    TElementFlags Flags;
    bool PartRowsRead = false;
    std::vector<int> PartRows;
};

// One rule of a kit: its FrnSet row, its two halves (see SetRuleReader) each read on first need,
// so that a rule whose conditions never hold is never read whole, and its element.
struct TPreparedRule {
    int Row = 0;
    bool ConditionsRead = false;
    bool RestRead = false;
    TSetRule Rule;
    TPreparedElement* Element = nullptr;  // found on first need
};

class TPreparedSelection {
public:
    // The kit's rules in table order (the FrnSet rows of the kit, found on first need).
    std::vector<TPreparedRule>& KitRules(const QString& kitCode);
    // The element of a code (its rows not looked up yet when it is new).
    TPreparedElement& Element(const QString& code);

    // The element's rows, looked up on first need.
    int ItemRow(TPreparedElement& element, const QString& code) const;
    int ArticleRow(TPreparedElement& element, const QString& code) const;
    int PartRow(TPreparedElement& element, const QString& code) const;
    // The rows of the element's parts in FrnItoI, in table order.
    const std::vector<int>& PartRows(TPreparedElement& element, const QString& code) const;
    // MatchProperties of property set `propKey`, a kit's property lines and a slot, asked once
    // per answer (an answer that fails is asked again).
    bool AdmitsProperties(int32_t propKey, const QStringList& lines, int slot);

private:
    friend std::shared_ptr<TPreparedSelection> PreparedSelection(TDM& dm);
    TDM* dm_ = nullptr;
    // The revisions of the tables other than FrnSet the elements and answers come from.
    uint64_t itemsRevision_ = 0, articlesRevision_ = 0, partsRevision_ = 0, propertiesRevision_ = 0;
    struct PropertyAnswer {
        QStringList Lines;
        bool Admits;
    };
    // By property set and slot.
    std::unordered_map<uint64_t, std::vector<PropertyAnswer>> propertyAnswers_;
    std::unordered_map<QString, std::vector<TPreparedRule>> kits_;
    // Node-based: an element stays where it is while others are added.
    std::unordered_map<QString, TPreparedElement> elements_;
};

// The prepared selection of a data module; a new one when FrnSet, FrnItem, FrnArt, FrnItoI or
// FrnProp has changed since the kept one was made. The caller's pointer keeps it whole for a selection run.
std::shared_ptr<TPreparedSelection> PreparedSelection(TDM& dm);

}  // namespace qx
