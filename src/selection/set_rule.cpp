// set_rule.cpp — the meaning of a set rule's columns and codes.
#include "selection/set_rule.h"

#include <QStringView>
#include <algorithm>

#include "catalog/catalog_table.h"
#include "common/error.h"
#include "common/format.h"
#include "common/geometry.h"
#include "construction/flugel.h"

namespace qx {

namespace {

// Each enumerator indexes both kRuleColumns and the position array that Resolve returns, so the
// two lists must keep the same order. kRuleColumnCount sizes them both.
enum RuleColumn {
    kID,
    kItem,
    kPropKey,
    kNumber,
    kSide1No,
    kSide2No,
    kAngleNo,
    kFFBMin,
    kFFBMax,
    kFFHMin,
    kFFHMax,
    kFFL1No,
    kFFL1Min,
    kFFL1Max,
    kFFL2No,
    kFFL2Min,
    kFFL2Max,
    kFFL21No,
    kFFL21Min,
    kFFL21Max,
    kFFL22No,
    kFFL22Min,
    kFFL22Max,
    kFFANo,
    kFFAMin,
    kFFAMax,
    kFFR1No,
    kFFR1Min,
    kFFR1Max,
    kFFR1Type,
    kFFR2No,
    kFFR2Min,
    kFFR2Max,
    kFFR2Type,
    kCondition,
    kScaleCondition,
    kScaleStep,
    kScaleStart,
    kScaleNum,
    kScaleScheme,
    kColorCondition,
    kDefineHandleHeight,
    kHandleSideNo,
    kStulpType,
    kRequired,
    kUseLen,
    kLenFormula,
    kNote,
    kAlertIfNoArt,
    kMinLen,
    kUseIfArt,
    kItemSideNo,
    kRuleColumnCount
};
// The FrnSet column names in RuleColumn order. TColumnCache keys its entries by this array's
// address, so every reader shares one cached set of positions per table.
const char* const kRuleColumns[kRuleColumnCount] = {
    "ID",           "Item",       "PropKey",  "Number",      "Side1No",        "Side2No",
    "AngleNo",      "FFBMin",     "FFBMax",   "FFHMin",      "FFHMax",         "FFL1No",
    "FFL1Min",      "FFL1Max",    "FFL2No",   "FFL2Min",     "FFL2Max",        "FFL21No",
    "FFL21Min",     "FFL21Max",   "FFL22No",  "FFL22Min",    "FFL22Max",       "FFANo",
    "FFAMin",       "FFAMax",     "FFR1No",   "FFR1Min",     "FFR1Max",        "FFR1Type",
    "FFR2No",       "FFR2Min",    "FFR2Max",  "FFR2Type",    "Condition",      "ScaleCondition",
    "ScaleStep",    "ScaleStart", "ScaleNum", "ScaleScheme", "ColorCondition", "DefineHandleHeight",
    "HandleSideNo", "StulpType",  "Required", "UseLen",      "LenFormula",     "Note",
    "AlertIfNoArt", "MinLen",     "UseIfArt", "ItemSideNo"};

// A Format template whose two %s take the kit name and the element name. ScaledQuantity throws it
// when a stepped scaling has no usable step.
const char* const kZeroStepMessage =
    "В БД наборов фурнитуры в комплекте [%s]\r\nсодержится элемент фурнитуры [%s],\r\nимеющий масштабирование и "
    "шаг равный нулю!";

// One row per TRuleMeasure.
struct MeasureInfo {
    const char* Name;
    int Decimals;  // in a filter text; -1 an integer
};
// Indexed by the TRuleMeasure's integer value, so the rows must follow the enum order FFB, FFH,
// FFL1, FFL2, FFA, FFR1, FFR2.
const MeasureInfo kMeasures[] = {
    {"FFB", -1}, {"FFH", -1}, {"FFL1", 0}, {"FFL2", 0}, {"FFA", 2}, {"FFR1", 0}, {"FFR2", 0},
};

// A linear search; the lists it scans hold at most two measures.
bool contains(const std::vector<TRuleMeasure>& measures, TRuleMeasure m) {
    return std::find(measures.begin(), measures.end(), m) != measures.end();
}

}  // namespace

// --- Reading ---

const int* TColumnCache::Resolve(const CatalogTable& table, const char* const* names, int count) {
    // A second Resolve for the same table object and name array in this cache returns the stored
    // positions without checking the table again. Each returned pointer points into an Entry's own
    // vector, whose buffer moves with the Entry when entries_ grows.
    for (const Entry& e : entries_)
        if (e.Table == &table && e.Names == names) return e.Columns.data();
    // The texts of a name list are made once. They keep the spelling of the catalog's columns, so
    // that the table finds them without lowering them (any letter case is still found).
    thread_local std::vector<std::pair<const char* const*, std::vector<QString>>> texts;
    auto it = std::find_if(texts.begin(), texts.end(), [&](const auto& l) { return l.first == names; });
    if (it == texts.end()) {
        std::vector<QString> list;
        for (int i = 0; i < count; ++i)
            list.push_back(QString::fromLatin1(names[i]));
        texts.emplace_back(names, std::move(list));
        it = std::prev(texts.end());
    }
    const std::vector<QString>& text = it->second;
    // The positions found by an earlier run on the same table object serve again while the table
    // has the same columns there (reading a column's name is cheaper than finding it by name); an
    // unchanged table has them without looking.
    thread_local std::vector<Entry> earlier;
    // The revision decides whether positions remembered from an earlier cache on this thread can
    // be reused without reading names.
    const uint64_t revision = table.Revision();
    // A remembered entry matches on the same table object and name array. At an unchanged revision
    // it is taken as it is; otherwise every stored position must still lie inside the table and
    // carry the same name, exactly or ignoring case. On success its Revision is refreshed, so the
    // next run skips the name check.
    auto same = std::find_if(earlier.begin(), earlier.end(), [&](Entry& e) {
        if (e.Table != &table || e.Names != names) return false;
        if (e.Revision == revision) return true;
        for (int i = 0; i < count; ++i) {
            if (e.Columns[i] >= table.ColumnCount()) return false;
            const QString name = table.ColumnName(e.Columns[i]);
            if (name != text[i] && name.compare(text[i], Qt::CaseInsensitive) != 0) return false;
        }
        e.Revision = revision;
        return true;
    });
    // Copied into this cache, so that later calls end at the first loop.
    if (same != earlier.end()) {
        entries_.push_back(*same);
        return entries_.back().Columns.data();
    }
    // A fresh lookup by name. The first column the table lacks throws, naming the table and the
    // field.
    Entry entry{&table, names, std::vector<int>(count), revision};
    for (int i = 0; i < count; ++i) {
        const int column = table.ColumnIndex(text[i]);
        if (column < 0)
            throw TqxfError(
                Format("В таблице [%s] отсутствует поле [%s]!", table.Name(), QString::fromLatin1(names[i])));
        entry.Columns[i] = column;
    }
    // Any stale remembered entry for this table and list is dropped before the new one is added,
    // so each pair keeps at most one.
    std::erase_if(earlier, [&](const Entry& e) { return e.Table == &table && e.Names == names; });
    // At 64 remembered entries the whole list is emptied rather than trimmed.
    if (earlier.size() >= 64) earlier.clear();  // tables of catalogs long closed
    earlier.push_back(entry);
    entries_.push_back(std::move(entry));
    return entries_.back().Columns.data();
}

// own_ is declared before c_, so it is already constructed when c_'s initializer resolves into it.
// c_ points into whichever cache was used, so an outside cache must outlive the reader.
SetRuleReader::SetRuleReader(const CatalogTable& rules, TColumnCache* columns)
    : rules_(rules), c_((columns ? *columns : own_).Resolve(rules, kRuleColumns, kRuleColumnCount)) {}

// Reads only what the sash filter tests. Integer columns are narrowed to 32 bits by the lambda;
// the FFA bounds are read as reals, and StulpType keeps all 64 bits of its bit set.
void SetRuleReader::ReadConditions(int row, TSetRule& rule) const {
    auto integer = [&](int column) { return static_cast<int32_t>(rules_.Int(row, c_[column])); };
    rule.ID = rules_.Text(row, c_[kID]);
    rule.Item = rules_.Text(row, c_[kItem]);
    rule.PropKey = integer(kPropKey);
    rule.UseIfArt = rules_.Text(row, c_[kUseIfArt]);
    rule.FFBMin = integer(kFFBMin);
    rule.FFBMax = integer(kFFBMax);
    rule.FFHMin = integer(kFFHMin);
    rule.FFHMax = integer(kFFHMax);
    rule.FFL1 = {integer(kFFL1No), integer(kFFL1Min), integer(kFFL1Max)};
    rule.FFL2 = {integer(kFFL2No), integer(kFFL2Min), integer(kFFL2Max)};
    rule.FFR1 = {integer(kFFR1No), integer(kFFR1Min), integer(kFFR1Max), integer(kFFR1Type)};
    rule.FFR2 = {integer(kFFR2No), integer(kFFR2Min), integer(kFFR2Max), integer(kFFR2Type)};
    rule.FFA = {integer(kFFANo), rules_.Real(row, c_[kFFAMin]), rules_.Real(row, c_[kFFAMax])};
    rule.StulpType = rules_.Int(row, c_[kStulpType]);
    rule.FFL21 = {integer(kFFL21No), integer(kFFL21Min), integer(kFFL21Max)};
    rule.FFL22 = {integer(kFFL22No), integer(kFFL22Min), integer(kFFL22Max)};
}

// Codes pass through the To* mappings, so unknown values land on their defaults. A flag is true
// only when its column holds exactly 1; a stored 2 reads as false.
void SetRuleReader::ReadRest(int row, TSetRule& rule) const {
    auto integer = [&](int column) { return static_cast<int32_t>(rules_.Int(row, c_[column])); };
    auto text = [&](int column) { return rules_.Text(row, c_[column]); };
    rule.Number = integer(kNumber);
    rule.Side1No = integer(kSide1No);
    rule.Side2No = integer(kSide2No);
    rule.AngleNo = integer(kAngleNo);
    rule.Condition = ToRuleCondition(rules_.Int(row, c_[kCondition]));
    rule.ScaleCondition = ToScaleCondition(rules_.Int(row, c_[kScaleCondition]));
    rule.ScaleStep = integer(kScaleStep);
    rule.ScaleStart = integer(kScaleStart);
    rule.ScaleNum = integer(kScaleNum);
    rule.ScaleScheme = text(kScaleScheme);
    rule.ColorCondition = ToColorCondition(rules_.Int(row, c_[kColorCondition]));
    rule.DefineHandleHeight = integer(kDefineHandleHeight) == 1;
    rule.HandleSideNo = integer(kHandleSideNo);
    rule.Required = integer(kRequired) == 1;
    rule.AlertIfNoArt = text(kAlertIfNoArt);
    rule.UseLen = integer(kUseLen) == 1;
    rule.LenFormula = text(kLenFormula);
    rule.MinLen = integer(kMinLen);
    rule.Note = text(kNote);
    rule.ItemSideNo = integer(kItemSideNo);
}

// Conditions first, then the rest; between them the two halves write every field of TSetRule.
void SetRuleReader::Read(int row, TSetRule& rule) const {
    ReadConditions(row, rule);
    ReadRest(row, rule);
}

TSetRule SetRuleReader::Read(int row) const {
    TSetRule rule;
    Read(row, rule);
    return rule;
}

// Only codes 1 to 10 name a principle. For example, 0, −3 and 12 all become None, which reads no
// size.
TRuleCondition ToRuleCondition(int64_t code) {
    return code >= 1 && code <= 10 ? static_cast<TRuleCondition>(code) : TRuleCondition::None;
}

// Codes 1 to 4 scale the count; anything else, 0 included, leaves it at Number.
TScaleCondition ToScaleCondition(int64_t code) {
    return code >= 1 && code <= 4 ? static_cast<TScaleCondition>(code) : TScaleCondition::None;
}

// Unlike the other two mappings, an unknown code does not become a "none" value but the hardware
// colour, the same as code 0.
TColorCondition ToColorCondition(int64_t code) {
    return code >= 1 && code <= 3 ? static_cast<TColorCondition>(code) : TColorCondition::Hardware;
}

// --- What a rule reads ---

const std::vector<TRuleMeasure>& PrincipleMeasures(TRuleCondition condition) {
    using M = TRuleMeasure;
    // By condition code 0 to 10.
    static const std::vector<TRuleMeasure> measures[] = {
        {},                  // None
        {M::FFB},            // Width
        {M::FFH},            // Height
        {M::FFB, M::FFH},    // WidthAndHeight
        {M::FFL1},           // Side1Length
        {M::FFL2},           // Side2Length
        {M::FFL1, M::FFL2},  // BothSideLengths
        {M::FFA},            // Angle
        {M::FFR1},           // Side1Radius
        {M::FFR2},           // Side2Radius
        {M::FFR1, M::FFR2},  // BothSideRadii
    };
    // An enum value outside 0 to 10 falls back to row 0, the empty list for None. The table rows
    // must stay in enum order.
    const int code = static_cast<int>(condition);
    return measures[code >= 0 && code <= 10 ? code : 0];
}

// The measure must be one of the seven enumerators; it indexes kMeasures directly.
const char* MeasureName(TRuleMeasure measure) {
    return kMeasures[static_cast<int>(measure)].Name;
}

int MeasureDecimals(TRuleMeasure measure) {
    return kMeasures[static_cast<int>(measure)].Decimals;
}

// True for codes 4, 6, 8 and 10, the principles with FFL1 or FFR1.
bool PrincipleReadsSide1(TRuleCondition condition) {
    const std::vector<TRuleMeasure>& m = PrincipleMeasures(condition);
    return contains(m, TRuleMeasure::FFL1) || contains(m, TRuleMeasure::FFR1);
}

// True for codes 5, 6, 9 and 10.
bool PrincipleReadsSide2(TRuleCondition condition) {
    const std::vector<TRuleMeasure>& m = PrincipleMeasures(condition);
    return contains(m, TRuleMeasure::FFL2) || contains(m, TRuleMeasure::FFR2);
}

// True only for Angle (7).
bool PrincipleReadsAngle(TRuleCondition condition) {
    return contains(PrincipleMeasures(condition), TRuleMeasure::FFA);
}

// BothSideLengths takes side 1. WidthAndHeight, Angle and the radius principles give None.
THandleMeasure HandleMeasure(TRuleCondition condition) {
    switch (condition) {
        case TRuleCondition::Width:
            return THandleMeasure::Width;
        case TRuleCondition::Height:
            return THandleMeasure::Height;
        case TRuleCondition::Side1Length:
        case TRuleCondition::BothSideLengths:
            return THandleMeasure::Side1Length;
        case TRuleCondition::Side2Length:
            return THandleMeasure::Side2Length;
        default:
            return THandleMeasure::None;
    }
}

// A range of 0 to 0 means the rule does not test this side.
bool IsActive(const TLengthCondition& condition) {
    return condition.Min != 0 || condition.Max != 0;
}

// A Type of 1 (any figure) alone leaves the radius inactive, while any Type from 2 up activates it
// even with both bounds 0. For example, Type 4 with Min 0 and Max 0 is active.
bool IsActive(const TRadiusCondition& condition) {
    return condition.Min != 0 || condition.Max != 0 || condition.Type >= kArcSemicircle;
}

bool IsActive(const TAngleCondition& condition) {
    return condition.Min != 0 || condition.Max != 0;
}

// Either a partner side length range with a bound, or a non-empty UseIfArt, makes the rule look at
// the partner sash.
bool ReadsPartner(const TSetRule& rule) {
    return IsActive(rule.FFL21) || IsActive(rule.FFL22) || !rule.UseIfArt.isEmpty();
}

// For example, with min 500: max 800 and value 900 is out; value 800 is in (inclusive); max 0 and
// value 900 is in.
bool OutOfRange(long double value, long double minimum, long double maximum) {
    return (maximum > 0 && maximum < value) || minimum > value;
}

// Bits 0 or kArcAnyFigure admit every side. Otherwise the side must be a full, segment or elliptic
// arc whose bit is set, so figures 6 admits full and segment arcs and refuses the rest.
bool AdmitsArc(int32_t figures, const TqxfLine& side) {
    if (figures == 0 || (figures & kArcAnyFigure) != 0) return true;
    return (side.IsFullArc() && (figures & kArcSemicircle) != 0) ||
           (side.IsSegmentArc() && (figures & kArcSegment) != 0) ||
           (side.IsEllipseArc() && (figures & kArcElliptic) != 0);
}

// Bit t of the set stands for mullion type t, and bit 0 admits all. For example, bits 64 admit
// kSingleSashMullionType 6, because (64 >> 6) & 1 is 1. Types below 0 or above 62 are refused.
bool AdmitsMullionType(int64_t bits, int64_t mullionType) {
    if (bits == 0 || (bits & 1) != 0) return true;
    return mullionType >= 0 && mullionType < 63 && ((bits >> mullionType) & 1) != 0;
}

// --- How the count scales ---

bool IsScaled(TScaleCondition scale) {
    // Every code 1 to 4 scales the count.
    return scale != TScaleCondition::None;
}

// Only code 3 reads side Side1No; width and height scaling read no side.
bool ScaleReadsSide1(TScaleCondition scale) {
    return scale == TScaleCondition::Side1Length;
}

// Only code 4.
bool ScaleReadsSide2(TScaleCondition scale) {
    return scale == TScaleCondition::Side2Length;
}

// With a scheme the step is unused, so only stepped scaling with a step of 0 or below counts.
// ScaledQuantity then throws before dividing by it.
bool HasZeroStep(TScaleCondition scale, const QString& scheme, int32_t step) {
    return IsScaled(scale) && scheme.isEmpty() && step < 1;
}

// Parts are split on ';' with empty parts skipped, trimmed, then parsed in their written order
// with no sorting. For example, "800; x ;1200" gives {800, 1200} and lists " x " untrimmed.
std::vector<int32_t> SchemeThresholds(const QString& scheme, QStringList* notNumbers) {
    std::vector<int32_t> thresholds;
    for (QStringView part : QStringView(scheme).split(u';', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int threshold = part.trimmed().toInt(&ok);
        if (ok)
            thresholds.push_back(threshold);
        else if (notNumbers)
            notNumbers->append(part.toString());
    }
    return thresholds;
}

// An unscaled condition returns Number whatever the other arguments are.
int32_t ScaledQuantity(TScaleCondition scale, long double value, const QString& scheme, int32_t step, int32_t start,
                       int32_t num, int32_t number, const QString& kitName, const QString& elementName) {
    if (!IsScaled(scale)) return number;
    // A scheme takes precedence over the step. For example, with "800;1200;1600", value 1300,
    // ScaleNum 2 and Number 1, two thresholds are reached, giving 2·2+1 = 5. Order does not
    // matter, since only a count is taken.
    if (!scheme.isEmpty()) {
        // Every threshold reached adds ScaleNum to the base number; -1 marks no threshold.
        int32_t reached = 0;
        for (int32_t threshold : SchemeThresholds(scheme))
            if (threshold != -1 && threshold <= value) ++reached;
        return reached * num + number;
    }
    // This must come before the division by step below.
    if (HasZeroStep(scale, scheme, step))
        throw TqxfError(Format(QString::fromUtf8(kZeroStepMessage), kitName, elementName));
    // Below the start the count is the bare Number, not multiplied by ScaleNum.
    if (value < start) return number;
    // Side lengths are reals: their distance from the start is rounded first.
    const bool sideLength = ScaleReadsSide1(scale) || ScaleReadsSide2(scale);
    // A side length's distance is rounded as a whole; a width or height is truncated before
    // subtracting. For example, 1234.6 from 1000 is 235 for a side, and 1234 − 1000 = 234 for a
    // width.
    const int64_t distance =
        sideLength ? RoundHalfUp(value - start) : static_cast<int64_t>(value) - static_cast<int64_t>(start);
    const int64_t steps = distance / step;
    // For example, start 1000, step 500, ScaleNum 2, Number 0: value 1234 gives 234/500 = 0 steps
    // and (0+0+1)·2 = 2; value 1600 gives 1 step and 4.
    return static_cast<int32_t>((steps + number + 1) * num);
}

// --- Which colour ---

TColorSource ColorSourceOf(TColorCondition condition, int32_t openType) {
    // With ByOpeningSide, only opening type 1 gives the outer colour; 0, 2 or any other gives the
    // inner. A value outside the enum leaves the switch and takes the hardware colour.
    switch (condition) {
        case TColorCondition::Outer:
            return TColorSource::Outer;
        case TColorCondition::Inner:
            return TColorSource::Inner;
        case TColorCondition::ByOpeningSide:
            return openType == 1 ? TColorSource::Outer : TColorSource::Inner;
        case TColorCondition::Hardware:
            break;
    }
    return TColorSource::Hardware;
}

// Asks with opening types 0 and 1, so that ByOpeningSide, which gives a profile colour either way,
// is not counted as hardware.
bool TakesHardwareColor(TColorCondition condition) {
    // The opening type only chooses between the two profile colours.
    return ColorSourceOf(condition, 0) == TColorSource::Hardware &&
           ColorSourceOf(condition, 1) == TColorSource::Hardware;
}

}  // namespace qx
