// kit_resolution.cpp — the set rules of one kit: conditions, quantities, lengths, articles.
#include "selection/kit_resolution.h"

#include <QStringBuilder>
#include <QStringView>
#include <QVariantList>
#include <algorithm>

#include "catalog/catalog_table.h"
#include "catalog/data_module.h"
#include "catalog/filter_expression.h"
#include "catalog/lookups.h"
#include "common/error.h"
#include "common/format.h"
#include "common/geometry.h"
#include "construction/flugel.h"
#include "construction/furn_comp.h"
#include "selection/article_resolution.h"
#include "selection/prepared_selection.h"

namespace qx {

namespace {

// The enumerators index the array that Columns.Resolve returns for kKitColumns, so their order
// must match the names in that array.
enum KitColumn { kKitName, kKitTFlugelAvailable, kKitColumnCount };
const char* const kKitColumns[kKitColumnCount] = {"Name", "TFlugelAvailable"};

// Indexes the array that Columns.Resolve returns for kElementColumns, as with the kit columns
// above.
enum ElementColumn { kElementName, kElementVirtual, kElementColumnCount };
const char* const kElementColumns[kElementColumnCount] = {"Name", "Virtual"};

const QString kIdColumn = QStringLiteral("ID");

// The macros join adjacent string literals, so every message below begins with two %s slots, which
// fail() fills with the kit name and the element name, in that order.
#define QX_RULE_HEAD "В БД наборов фурнитуры в комплекте [%s]\r\nсодержится элемент фурнитуры [%s],\r\n"
#define QX_CONDITION_HEAD QX_RULE_HEAD "для которого определены условия установки, зависящие от\r\n"
#define QX_PRINCIPLE_HEAD QX_RULE_HEAD "который использует принцип расчета, зависящий от\r\n"

const char* const kSideLength1Message = QX_CONDITION_HEAD
    "длины стороны, на которую он устанавливается.\r\nНомер 1-ой расчетной стороны в условиях определен неверно!";
const char* const kSideLength2Message = QX_CONDITION_HEAD
    "длины стороны, на которую он устанавливается.\r\nНомер 2-ой расчетной стороны в условиях определен неверно!";
const char* const kRadius1Message = QX_CONDITION_HEAD
    "радиуса стороны, на которую он устанавливается.\r\nНомер 1-ой расчетной стороны в условиях определен неверно!";
const char* const kRadius2Message = QX_CONDITION_HEAD
    "радиуса стороны, на которую он устанавливается.\r\nНомер 2-ой расчетной стороны в условиях определен неверно!";
const char* const kAngleMessage = QX_CONDITION_HEAD
    "параметров угла, на который он устанавливается.\r\nНомер расчетного угла в условиях определен неверно!";
const char* const kNoPartnerMessage =
    QX_CONDITION_HEAD "длины стороны смежной створки.\r\nСмежная створка не установлена. Установите сначала створку.";
const char* const kPartnerSideMessage =
    QX_CONDITION_HEAD "длины стороны смежной створки.\r\nНомер стороны смежной створки в условиях определен неверно!";
const char* const kPrincipleSide1Message = QX_PRINCIPLE_HEAD
    "параметров стороны, на которую он устанавливается.\r\nНомер 1-ой расчетной стороны определен неверно!";
const char* const kPrincipleSide2Message = QX_PRINCIPLE_HEAD
    "параметров стороны, на которую он устанавливается.\r\nНомер 2-ой расчетной стороны определен неверно!";
const char* const kPrincipleAngleMessage =
    QX_PRINCIPLE_HEAD "угла, на котором он устанавливается.\r\nНомер расчетного угла определен неверно!";
const char* const kPartnerKitMessage = QX_RULE_HEAD
    "для которого определена ссылка на артикул смежной штульповой створки.\r\nКомплект для смежной створки еще не "
    "определен. Установите сначала комплект на соседнюю створку!";
// Besides the two %s slots, this message takes the evaluated length as %.1f and the rule's minimum
// as %d, so Resolve formats it itself instead of calling fail().
const char* const kMinLengthMessage = QX_RULE_HEAD
    "имеющий недопустимое расчетное значение длины %.1f (Мин. допустимая длина = %d)!\r\n(Одна из возможных "
    "причин - установлена недопустимая высота ручки при расчете тяги)";

// One kit being resolved: its code, name and the reader of its rules.
class KitRules {
public:
    // code_ and name_ keep references to the caller's strings, so the object must not outlive
    // them; ResolveKit builds it on its own frame next to both. reader_ reads FrnSet rows through
    // the context's column cache.
    KitRules(const QString& kitCode, const QString& kitName, int slot, const TSelectionContext& context,
             bool userHandleHeight, int32_t multiplier)
        : code_(kitCode),
          name_(kitName),
          slot_(slot),
          context_(context),
          userHandleHeight_(userHandleHeight),
          multiplier_(multiplier),
          dm_(DM()),
          prepared_(PreparedOf(context)),
          reader_(dm_.T_FrnSet, &context.Columns) {}

    // Takes one rule of the kit; the same object serves each rule in turn and resets its per-rule
    // state on entry.
    void Resolve(TPreparedRule& rule);

private:
    // The element's name (its FrnItem Name, empty when the catalog lacks the element).
    const QString& elementName();
    // The rule's element, as prepared.
    TPreparedElement& element() {
        // The pointer stays valid because the prepared elements sit in a node-based map; later
        // lookups for the same rule skip the map.
        if (!rule_->Element) rule_->Element = &prepared_.Element(rule_->Rule.Item);
        return *rule_->Element;
    }
    // Throws, so a condition or principle that names a missing side ends the whole kit, not just
    // the rule.
    [[noreturn]] void fail(const char* message) {
        throw TqxfError(Format(QString::fromUtf8(message), name_, elementName()));
    }
    // The side or corner number `n` of the sash, or the message when the sash lacks it.
    int side(const TqxfFlugel& sash, int32_t n, const char* message) {
        // Sides are numbered from 1 in the catalog: on a sash with 4 lines, n = 4 gives index 3,
        // while n = 0 or n = 5 raises the message.
        if (n < 1 || n > sash.LineCount()) fail(message);
        return n - 1;
    }
    // Corners use the sash's point count instead of its line count, with the same 1-based
    // numbering.
    int corner(const TqxfFlugel& sash, int32_t n, const char* message) {
        if (n < 1 || n > sash.PointCount()) fail(message);
        return n - 1;
    }
    bool conditionsHold();
    int32_t quantity();

    // References to the caller's strings and context; the ints and flags are copies fixed for the
    // kit.
    const QString& code_;
    const QString& name_;
    const int slot_;
    const TSelectionContext& context_;
    const bool userHandleHeight_;
    const int32_t multiplier_;
    TDM& dm_;
    TPreparedSelection& prepared_;
    const SetRuleReader reader_;

    // State of the rule being resolved; the element name is read at most once per rule, and only
    // when a message needs it.
    TPreparedRule* rule_ = nullptr;
    QString elementName_;
    bool elementNameRead_ = false;
};

// The side's chord length in mm, which is what the length conditions and the L1/L2 principle
// values compare.
long double sideLength(const TqxfFlugel& sash, int i) {
    return sash.Line(i).ChordLengthMm();
}
long double sideRadius(const TqxfFlugel& sash, int i) {
    // The side's R1 divided by 10 before RoundHalfUp: an R1 of 125 gives 12.5 before rounding.
    return RoundHalfUp(static_cast<long double>(sash.Line(i).R1) / 10);
}

const QString& KitRules::elementName() {
    // The flag is set before the lookup, so an element missing from FrnItem is also read only once
    // and yields an empty name.
    if (!elementNameRead_) {
        elementNameRead_ = true;
        const CatalogTable& items = dm_.T_FrnItem;
        // ItemRow looks the row up once per element and then answers from the prepared element.
        const int row = prepared_.ItemRow(element(), rule_->Rule.Item);
        elementName_ =
            row < 0
                ? QString()
                : items.Text(row, context_.Columns.Resolve(items, kElementColumns, kElementColumnCount)[kElementName]);
    }
    return elementName_;
}

// The conditions of the rule in their order; false when one does not hold, an error when the rule
// names a side or corner the sash lacks.
bool KitRules::conditionsHold() {
    const TqxfFlugel& sash = *context_.Sash;
    const TSetRule& r = rule_->Rule;

    // The checks run in a fixed order and the first one that fails returns, so a rule with a wrong
    // side number raises its error only when every earlier condition has held.
    if (!AdmitsKitProperties(context_, r.PropKey, slot_)) return false;

    // A rule tied to an article of the partner sash needs that sash and its kit record, or it
    // fails; when the partner's kit lacks the article, the rule is only skipped.
    if (!r.UseIfArt.isEmpty()) {
        if (!context_.Partner || !context_.Partner->FurnComp) fail(kPartnerKitMessage);
        if (context_.Partner->FurnComp->IndexOfArticle(r.UseIfArt) < 0) return false;
    }

    if (OutOfRange(context_.FFB, r.FFBMin, r.FFBMax)) return false;
    if (OutOfRange(context_.FFH, r.FFHMin, r.FFHMax)) return false;

    // The two own-side length conditions share one loop; each inactive one is passed over, and an
    // active one must name an existing side.
    for (const auto& [l, message] :
         {std::pair{&r.FFL1, kSideLength1Message}, std::pair{&r.FFL2, kSideLength2Message}}) {
        if (!IsActive(*l)) continue;
        if (OutOfRange(sideLength(sash, side(sash, l->No, message)), l->Min, l->Max)) return false;
    }

    for (const auto& [c, message] : {std::pair{&r.FFR1, kRadius1Message}, std::pair{&r.FFR2, kRadius2Message}}) {
        if (!IsActive(*c)) continue;
        const int i = side(sash, c->No, message);
        if (OutOfRange(sideRadius(sash, i), c->Min, c->Max)) return false;
        // A radius condition holds only when the radius is in range and the side's arc also passes
        // AdmitsArc for the condition's type.
        if (!AdmitsArc(c->Type, sash.Line(i))) return false;
    }

    if (IsActive(r.FFA) && OutOfRange(sash.CornerAngle(corner(sash, r.FFA.No, kAngleMessage)), r.FFA.Min, r.FFA.Max))
        return false;

    if (!AdmitsMullionType(r.StulpType, context_.StulpType)) return false;

    // The partner sash is needed only when one of these conditions is active; a single sash with
    // both inactive passes.
    for (const TLengthCondition* l : {&r.FFL21, &r.FFL22}) {
        if (!IsActive(*l)) continue;
        if (!context_.Partner) fail(kNoPartnerMessage);
        const TqxfFlugel& partner = *context_.Partner;
        if (OutOfRange(sideLength(partner, side(partner, l->No, kPartnerSideMessage)), l->Min, l->Max)) return false;
    }
    return true;
}

// The quantity S by the rule's scaling.
int32_t KitRules::quantity() {
    const TqxfFlugel& sash = *context_.Sash;
    const TSetRule& r = rule_->Rule;
    long double value = 0;
    // With TScaleCondition::None the value stays 0 and ScaledQuantity works from the rule's other
    // fields alone.
    switch (r.ScaleCondition) {
        case TScaleCondition::Width:
            value = context_.FFB;
            break;
        case TScaleCondition::Height:
            value = context_.FFH;
            break;
        case TScaleCondition::Side1Length:
            value = sideLength(sash, side(sash, r.Side1No, kPrincipleSide1Message));
            break;
        case TScaleCondition::Side2Length:
            value = sideLength(sash, side(sash, r.Side2No, kPrincipleSide2Message));
            break;
        case TScaleCondition::None:
            break;
    }
    // The element's name is looked up only for the message that needs it.
    const bool zeroStep = HasZeroStep(r.ScaleCondition, r.ScaleScheme, r.ScaleStep);
    // Each call multiplies into the count the kit record receives, through Resolve.
    return ScaledQuantity(r.ScaleCondition, value, r.ScaleScheme, r.ScaleStep, r.ScaleStart, r.ScaleNum, r.Number,
                          name_, zeroStep ? elementName() : QString());
}

void KitRules::Resolve(TPreparedRule& rule) {
    // The rest of a rule is read only when its conditions hold.
    rule_ = &rule;
    // The conditions half is read once per prepared rule and kept across kits and sashes for as
    // long as the prepared selection lives.
    if (!rule.ConditionsRead) {
        reader_.ReadConditions(rule.Row, rule.Rule);
        rule.ConditionsRead = true;
    }
    const TSetRule& r = rule.Rule;
    // The cached element name belongs to the previous rule, which may name another element.
    elementNameRead_ = false;
    // The empty element is checked before any condition, so it raises an error even for a rule
    // whose conditions would not hold.
    if (r.Item.isEmpty())
        throw TqxfError(Format("В БД наборов фурнитуры в комплекте\r\n[%s] содержится пустой элемент!", name_));
    if (!conditionsHold()) return;
    // The rest of the row is read only for rules that passed their conditions at least once.
    if (!rule.RestRead) {
        reader_.ReadRest(rule.Row, rule.Rule);
        rule.RestRead = true;
    }

    TqxfFlugel& sash = *context_.Sash;
    TqxfFurnComp& kit = *context_.Kit;

    // The computation quantities of the principle.
    long double l1 = 0, r1 = 0, l2 = 0, r2 = 0, angle = 0;
    // Each principle reads only the sides and the corner it uses; values it does not use stay 0 in
    // the article request.
    if (PrincipleReadsSide1(r.Condition)) {
        const int i = side(sash, r.Side1No, kPrincipleSide1Message);
        l1 = sideLength(sash, i);
        r1 = sideRadius(sash, i);
    }
    if (PrincipleReadsSide2(r.Condition)) {
        const int i = side(sash, r.Side2No, kPrincipleSide2Message);
        l2 = sideLength(sash, i);
        r2 = sideRadius(sash, i);
    }
    if (PrincipleReadsAngle(r.Condition)) angle = sash.CornerAngle(corner(sash, r.AngleNo, kPrincipleAngleMessage));

    const QString& color = ElementColor(context_, r.ColorCondition);
    // The rule's quantity times the caller's multiplier: quantity 3 with multiplier 2 adds 6 of
    // the article and passes 6 to the composite parts.
    const int32_t count = multiplier_ * quantity();

    long double length = 0;
    // Length is evaluated only when the rule uses one and gives a formula; otherwise items carry
    // length 0 and no minimum applies.
    if (r.UseLen && !r.LenFormula.isEmpty()) {
        length = sash.EvalFormula(r.LenFormula);
        if (r.MinLen > length)
            throw TqxfError(Format(QString::fromUtf8(kMinLengthMessage), name_, elementName(), length, r.MinLen));
    }

    const CatalogTable& items = dm_.T_FrnItem;
    const int elementRow = prepared_.ItemRow(element(), r.Item);
    // An element missing from FrnItem counts as not virtual, so its article is still searched for.
    const bool isVirtual =
        elementRow >= 0 && items.Int(elementRow, context_.Columns.Resolve(items, kElementColumns,
                                                                          kElementColumnCount)[kElementVirtual]) == 1;
    if (!isVirtual) {
        TArticleRequest request;
        request.Element = r.Item;
        request.OwnerName = name_;
        request.KeeperSystem = kit.ProfSys;
        request.AlertText = r.AlertIfNoArt;
        request.Required = r.Required;
        request.Direct = context_.Direct;
        request.StulpType = context_.StulpType;
        request.DefinesHandle = r.DefineHandleHeight;
        request.ProfWidth = context_.ProfWidth;
        request.Color = color;
        request.Weight = context_.Weight;
        request.Params = context_.Params;
        request.Angle = angle;
        request.R2 = r2;
        request.R1 = r1;
        request.L2 = l2;
        request.L1 = l1;
        request.FFH = context_.FFH;
        request.FFB = context_.FFB;
        request.Condition = r.Condition;
        request.WidthMm = context_.WidthMm;
        request.HeightMm = context_.HeightMm;
        const TArticleResult found = ResolveArticle(request, &context_.Columns, &prepared_, &element());
        if (found.Found) {
            // A found handle height moves a side handle only when the user has not set handle
            // heights and the height is nonzero.
            if (!userHandleHeight_ && found.HandleHeight != 0) {
                // The rule's side number is 1-based; 0 gives -1, which falls back to the sash's
                // handle line, and if that index is out of range too, no handle is set.
                int64_t handleSide = r.HandleSideNo - 1;
                if (handleSide < 0 || handleSide >= sash.LineCount()) handleSide = sash.HandleLineIndex();
                if (handleSide >= 0 && handleSide < sash.LineCount())
                    sash.Line(static_cast<int>(handleSide))
                        .SetHandle(found.HandleHeight, GetSideHandleDirect(code_, static_cast<int>(handleSide) + 1));
            }
            QString origin;
            // In debug mode each item carries its kit, element and article as text; otherwise the
            // origin stays empty.
            if (context_.KeepSeparate)
                origin = Format("Комплект:%s -> Элемент:%s -> Артикул:%s", code_, r.Item, found.Article);
            kit.AddItem(found.Article, code_, origin, context_.KeepSeparate, static_cast<float>(length), r.Note, count,
                        r.ItemSideNo);
        }
    }
    // Virtual or not, found or not: the parts of a composite element follow it.
    ExpandComposite(context_, r.Item, code_, count, slot_, r.ItemSideNo);
}

}  // namespace

// The mutable context member keeps the run on one prepared selection, even if the data module's
// kept one is replaced meanwhile.
TPreparedSelection& PreparedOf(const TSelectionContext& context) {
    if (!context.Prepared) context.Prepared = PreparedSelection(DM());
    return *context.Prepared;
}

// Answers are cached per property set and slot for the run; the kit's property lines are read only
// on the first question for a pair.
bool AdmitsKitProperties(const TSelectionContext& context, int32_t propKey, int slot) {
    for (const TSelectionContext::TPropertyMatch& m : context.PropertyMatches)
        if (m.PropKey == propKey && m.Slot == slot) return m.Admits;
    // On a miss the prepared selection is asked, which also compares the lines, so another run
    // with the same lines reuses the answer.
    const bool admits = PreparedOf(context).AdmitsProperties(propKey, context.Kit->Props, slot);
    context.PropertyMatches.push_back({propKey, slot, admits});
    return admits;
}

// Hardware, like any source not listed, ends at the kit record's hardware colour.
const QString& ElementColor(const TSelectionContext& context, TColorCondition condition) {
    switch (ColorSourceOf(condition, context.Params.OpenType)) {
        case TColorSource::Outer:
            return context.OuterColor;
        case TColorSource::Inner:
            return context.InnerColor;
        case TColorSource::Hardware:
            break;
    }
    return context.FurnColor;
}

void ResolveKit(const QString& kitCode, int slot, const TSelectionContext& context, bool userHandleHeight,
                int32_t multiplier) {
    TDM& dm = DM();
    const CatalogTable& kits = dm.T_FrnComp;
    // The kit row is found by its ID; a negative row means the code is not in FrnComp.
    const int kitRow = kits.Locate(kIdColumn, QVariantList{kitCode});
    if (kitRow < 0) throw TqxfError(Format("Комплект фурнитуры [%s] не найден в документации!", kitCode));
    const int* kc = context.Columns.Resolve(kits, kKitColumns, kKitColumnCount);
    const QString kitName = kits.Text(kitRow, kc[kKitName]);
    // OpenType 2 marks a T-shaped sash, which needs a nonzero TFlugelAvailable on the kit row.
    if (context.Params.OpenType == 2 && kits.Int(kitRow, kc[kKitTFlugelAvailable]) == 0)
        throw TqxfError(Format("Не допускается установка комплекта [%s] на T-образную створку!", kitCode));

    // The kit's rules stay where they are while other kits and elements are prepared.
    std::vector<TPreparedRule>& prepared = PreparedOf(context).KitRules(kitCode);
    // Rules are resolved in table order, and each adds its items to the kit record as it goes.
    KitRules rules(kitCode, kitName, slot, context, userHandleHeight, multiplier);
    for (TPreparedRule& rule : prepared)
        rules.Resolve(rule);
}

}  // namespace qx
