// kit_resolution.h — turns the kits chosen for a sash into kit items, set rule by set rule.
#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "selection/set_rule.h"

namespace qx {

class TqxfFlugel;
class TqxfFurnComp;
class TPreparedSelection;

// Parameters of the sash, looked up once per selection run.
struct TSashParams {
    float ProfWidth = 0;  // carried, not used by the selection
    float ProfThickness = 0;
    int32_t FalzLuft = 0;
    int32_t FalzSize = 0;
    int32_t FalzPos = 0;
    float DornMass = 0;
    uint8_t OpenType = 0;  // 1 and 2 (a T-shaped sash) have meanings for the rules
    friend bool operator==(const TSashParams&, const TSashParams&) = default;
};

// The profile width and sash weight every selection run works with: the rules' articles are chosen
// as for a profile 100 wide and a sash of no weight.
inline constexpr double kSelectionProfWidth = 100;
inline constexpr double kSelectionWeight = 0;

// What every kit of one selection run reads; built once and passed unchanged to every kit.
struct TSelectionContext {
    TqxfFlugel* Sash = nullptr;
    TqxfFlugel* Partner = nullptr;  // the other sash of a two-sash construction, else none
    TqxfFurnComp* Kit = nullptr;    // the sash's kit record, which receives the items
    int32_t FFB = 0;                // a tenth of the sash's rebate width in mm, rounded
    int32_t FFH = 0;                // a tenth of the sash's rebate height in mm, rounded
    int32_t WidthMm = 0;            // the rebate sizes themselves, mm (a handle in the middle)
    int32_t HeightMm = 0;
    uint8_t Direct = 0;     // hand of the main kit
    uint8_t StulpType = 0;  // mullion type; kSingleSashMullionType for a single sash
    double ProfWidth = kSelectionProfWidth;
    double Weight = kSelectionWeight;
    QString OuterColor;
    QString InnerColor;
    QString FurnColor;  // the kit record's hardware colour
    TSashParams Params;
    bool KeepSeparate = false;  // debug mode: every article its own item, with its origin text
    mutable TColumnCache Columns;
    // The answers of MatchProperties for the kit's property lines, by property set and slot.
    struct TPropertyMatch {
        int32_t PropKey;
        int Slot;
        bool Admits;
    };
    mutable std::vector<TPropertyMatch> PropertyMatches;
    // The kits' rules and elements as the catalog's tables hold them, taken on first need and held
    // for the run.
    mutable std::shared_ptr<TPreparedSelection> Prepared;
};

// The context's prepared selection (of the run's data module).
TPreparedSelection& PreparedOf(const TSelectionContext& context);

// Whether property set `propKey` admits the kit's property lines of `slot` (MatchProperties,
// asked once per set and slot in a selection run: the kit's lines do not change during it).
bool AdmitsKitProperties(const TSelectionContext& context, int32_t propKey, int slot);

// The colour an element takes on the context's sash by its colour condition (see ColorSourceOf).
const QString& ElementColor(const TSelectionContext& context, TColorCondition condition);

// Fits the elements of kit `kitCode` whose conditions hold on the context's sash and adds their
// articles (count × multiplier) to the kit record. `slot` (0 to 6) selects the property lines that
// apply; with `userHandleHeight` the kit's articles leave the side handles where they are.
// A catalog inconsistency raises TqxfError naming the kit and element.
void ResolveKit(const QString& kitCode, int slot, const TSelectionContext& context, bool userHandleHeight,
                int32_t multiplier);

}  // namespace qx
