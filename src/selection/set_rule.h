// set_rule.h — what a set rule (a row of FrnSet) means: the record of its columns with named codes,
// and one function per question that the selection and the catalog check both ask of it (which
// sides, corners, partner sides and sizes it reads, how its count scales, which colour its element
// takes), so that a rule means the same to both.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace qx {

class CatalogTable;
class TqxfLine;

// FrnSet.Condition, the computation principle: the sizes of the sash that choose among the
// articles of the rule's element (FrnArt ranges).
enum class TRuleCondition : int32_t {
    None = 0,
    Width = 1,            // FFB
    Height = 2,           // FFH
    WidthAndHeight = 3,   // FFB and FFH
    Side1Length = 4,      // FFL1, the length of side Side1No
    Side2Length = 5,      // FFL2, the length of side Side2No
    BothSideLengths = 6,  // FFL1 and FFL2
    Angle = 7,            // FFA, the angle at corner AngleNo
    Side1Radius = 8,      // FFR1, the radius of side Side1No
    Side2Radius = 9,      // FFR2, the radius of side Side2No
    BothSideRadii = 10,   // FFR1 and FFR2
};

// FrnSet.ScaleCondition: the size the element's count grows with.
enum class TScaleCondition : int32_t {
    None = 0,         // the count is Number
    Width = 1,        // FFB
    Height = 2,       // FFH
    Side1Length = 3,  // the length of side Side1No, mm
    Side2Length = 4,  // the length of side Side2No, mm
};

// ColorCondition of FrnSet and FrnItoI: the colour the element's article is chosen in.
enum class TColorCondition : int32_t {
    Hardware = 0,       // the kit record's hardware colour
    Outer = 1,          // the outer profile colour
    Inner = 2,          // the inner profile colour
    ByOpeningSide = 3,  // outer on a sash that opens outwards (opening type 1), inner otherwise
};
// The colours a ColorCondition can lead to.
enum class TColorSource { Hardware, Outer, Inner };

// The arc figures of a FFR1Type / FFR2Type bit set; 0 or kArcAnyFigure admits any side.
enum TArcFigure : int32_t { kArcAnyFigure = 1, kArcSemicircle = 2, kArcSegment = 4, kArcElliptic = 8 };

// The sizes a rule or an article range speaks of; each names the FrnArt columns <name>Min/<name>Max.
enum class TRuleMeasure { FFB, FFH, FFL1, FFL2, FFA, FFR1, FFR2 };

// The mullion type of a single sash, which the selection uses in place of the construction's.
inline constexpr int32_t kSingleSashMullionType = 6;
// A partner sash is always a rectangle.
inline constexpr int32_t kPartnerSideCount = 4;

// A length condition: side No's length (mm) within [Min, Max]; inactive when both are 0.
struct TLengthCondition {
    int32_t No = 0, Min = 0, Max = 0;
};
// A radius condition: side No's radius (mm) within [Min, Max] and its figure admitted by Type.
struct TRadiusCondition {
    int32_t No = 0, Min = 0, Max = 0;
    int32_t Type = 0;  // TArcFigure bits
};
// An angle condition: the angle at corner No (degrees) within [Min, Max].
struct TAngleCondition {
    int32_t No = 0;
    double Min = 0, Max = 0;
};

// One set rule as FrnSet stores it; the field names are the table's column names.
struct TSetRule {
    QString ID;    // kit
    QString Item;  // element
    int32_t PropKey = 0, Number = 0;
    // The sides and the corner the principle and the scaling read.
    int32_t Side1No = 0, Side2No = 0, AngleNo = 0;
    // The conditions on the sash: rebate sizes (tenths of a millimetre), sides, corner, radii.
    int32_t FFBMin = 0, FFBMax = 0, FFHMin = 0, FFHMax = 0;
    TLengthCondition FFL1, FFL2;
    TLengthCondition FFL21, FFL22;  // sides of the partner sash
    TAngleCondition FFA;
    TRadiusCondition FFR1, FFR2;
    TRuleCondition Condition = TRuleCondition::None;
    TScaleCondition ScaleCondition = TScaleCondition::None;
    int32_t ScaleStep = 0, ScaleStart = 0, ScaleNum = 0;
    QString ScaleScheme;
    TColorCondition ColorCondition = TColorCondition::Hardware;
    bool DefineHandleHeight = false;
    int32_t HandleSideNo = 0;
    int64_t StulpType = 0;  // mullion types, as bits
    bool Required = false;
    QString AlertIfNoArt;  // the message when a required element finds no article
    bool UseLen = false;
    QString LenFormula;
    int32_t MinLen = 0;
    QString Note;
    QString UseIfArt;  // an article of the partner sash's kit that the rule needs
    int32_t ItemSideNo = 0;
};

// Positions of the columns a selection run reads, found once per table and run, so that rows are
// read by position. `names` must stay valid for the cache's life (a static array).
class TColumnCache {
public:
    // The positions of `names` in `table`; a column the table lacks raises TqxfError.
    const int* Resolve(const CatalogTable& table, const char* const* names, int count);

private:
    struct Entry {
        const CatalogTable* Table;
        const char* const* Names;
        std::vector<int> Columns;
        uint64_t Revision;  // the table's when the positions were last seen to hold
    };
    std::vector<Entry> entries_;
};

// Reads the rows of a FrnSet table object into records.
class SetRuleReader {
public:
    // The columns are found in `columns` (or the reader's own cache); a missing one raises TqxfError.
    explicit SetRuleReader(const CatalogTable& rules, TColumnCache* columns = nullptr);
    void Read(int row, TSetRule& rule) const;
    TSetRule Read(int row) const;
    // The two halves of Read, for a reader that reads the rest only of the rules whose conditions
    // hold: the kit, the element and the conditions on the sash (PropKey, UseIfArt, the FFB, FFH,
    // FFL…, FFR…, FFA ranges, StulpType); then everything else.
    void ReadConditions(int row, TSetRule& rule) const;
    void ReadRest(int row, TSetRule& rule) const;

private:
    TColumnCache own_;
    const CatalogTable& rules_;
    const int* c_;
};

// A code as stored, named: an unknown condition counts as None (the rule reads no size), an unknown
// colour condition as the hardware colour.
TRuleCondition ToRuleCondition(int64_t code);
TScaleCondition ToScaleCondition(int64_t code);
TColorCondition ToColorCondition(int64_t code);

// --- What a rule reads ---

// The FrnArt ranges a computation principle compares with the sash, in the order of the filter.
const std::vector<TRuleMeasure>& PrincipleMeasures(TRuleCondition condition);
// The column stem of a measure ("FFB") and the decimals of its values in a filter text (-1: an
// integer).
const char* MeasureName(TRuleMeasure measure);
int MeasureDecimals(TRuleMeasure measure);
// Whether the principle reads side Side1No, side Side2No or corner AngleNo.
bool PrincipleReadsSide1(TRuleCondition condition);
bool PrincipleReadsSide2(TRuleCondition condition);
bool PrincipleReadsAngle(TRuleCondition condition);
// The size a handle in the middle is half of, for an element that defines the handle height: the
// rebate width or height, or the length of side 1 or 2; None when the principle gives none.
enum class THandleMeasure { None, Width, Height, Side1Length, Side2Length };
THandleMeasure HandleMeasure(TRuleCondition condition);

// Whether a condition takes part: a length or angle range with a bound, a radius range with a bound
// or with a figure other than "any".
bool IsActive(const TLengthCondition& condition);
bool IsActive(const TRadiusCondition& condition);
bool IsActive(const TAngleCondition& condition);
// Whether the rule reads the partner sash: a partner length condition or a partner article.
bool ReadsPartner(const TSetRule& rule);
// Whether a value misses a range with inclusive bounds; a maximum of 0 (or less) sets no upper bound.
bool OutOfRange(long double value, long double minimum, long double maximum);
// Whether an arc figure bit set admits a side.
bool AdmitsArc(int32_t figures, const TqxfLine& side);
// Whether a mullion bit set (StulpType of a rule) admits mullion type t: 0 and bit 1 admit every
// type, otherwise bit t + 1 (value 2 to the power t) must be set.
bool AdmitsMullionType(int64_t bits, int64_t mullionType);

// --- How the count scales ---

// Whether the count scales with a size (ScaleCondition 1 to 4).
bool IsScaled(TScaleCondition scale);
// Whether the scaling reads side Side1No or side Side2No.
bool ScaleReadsSide1(TScaleCondition scale);
bool ScaleReadsSide2(TScaleCondition scale);
// A scaling by steps (a scaled condition without a scheme) whose step is below 1: no count can be
// computed.
bool HasZeroStep(TScaleCondition scale, const QString& scheme, int32_t step);
// The thresholds of a scale scheme ("800;1200;1600"); parts that are not numbers are left out and
// listed in *notNumbers when given.
std::vector<int32_t> SchemeThresholds(const QString& scheme, QStringList* notNumbers = nullptr);
// The quantity of an element by its scaling rule (a scaled condition scales by `value`, any other
// gives `number`). kitName and elementName name the rule in the zero-step message.
int32_t ScaledQuantity(TScaleCondition scale, long double value, const QString& scheme, int32_t step, int32_t start,
                       int32_t num, int32_t number, const QString& kitName, const QString& elementName);

// --- Which colour ---

// The colour an element takes by its colour condition on a sash of the given opening type.
TColorSource ColorSourceOf(TColorCondition condition, int32_t openType);
// Whether the element takes the hardware colour (whatever the sash), not a profile colour.
bool TakesHardwareColor(TColorCondition condition);

}  // namespace qx
