// catalog_check_reading.cpp — the catalog check reads the rule tables once, and answers what a
// selection can ask of them (parameter lists, article ranges, side limits, system groups).
#include <algorithm>

#include "selection/catalog_check_tables.h"
#include "selection/kit_resolution.h"

namespace qx {

namespace catalog_check_internal {

// Reads the reference tables into lookup sets. It has to run before readArticles, because
// attributeFault checks each article row against these sets as the row is read. When IDs repeat,
// the later row wins in both currencies_ and currencyNames_.
void Checker::readReference() {
    const CatalogTable& cur = dm_.T_Currency;
    for (int r = 0; r < cur.RowCount(); ++r) {
        currencies_[integer(cur, r, "ID")] = real(cur, r, "Value");
        currencyNames_.insert(integer(cur, r, "ID"), text(cur, r, "Name"));
    }
    for (int r = 0; r < dm_.T_PriceGrp.RowCount(); ++r)
        priceGroups_.insert(integer(dm_.T_PriceGrp, r, "GroupID"));
    for (int r = 0; r < dm_.T_FrnProp.RowCount(); ++r) {
        propertySets_[integer(dm_.T_FrnProp, r, "PropKey")].insert(integer(dm_.T_FrnProp, r, "ID"));
        // A value counts as a default if any property set marks it Default = 1. It is not tied to
        // the set that marked it.
        if (integer(dm_.T_FrnProp, r, "Default") == 1) defaultValues_.insert(integer(dm_.T_FrnProp, r, "ID"));
    }
    for (int r = 0; r < dm_.T_SysProp.RowCount(); ++r) {
        propertyValues_.insert(integer(dm_.T_SysProp, r, "ID"));
        // The key is the value ID rounded down to its ten, so value 137 goes to group 130. When
        // several values of one ten carry names, the last row's GroupName wins.
        propertyGroupNames_.insert(integer(dm_.T_SysProp, r, "ID") / 10 * 10, text(dm_.T_SysProp, r, "GroupName"));
    }
    for (int r = 0; r < dm_.T_FalzList.RowCount(); ++r)
        rebates_.push_back({integer(dm_.T_FalzList, r, "FalzLuft"), integer(dm_.T_FalzList, r, "FalzSize"),
                            integer(dm_.T_FalzList, r, "FalzPos")});
    for (int r = 0; r < dm_.T_DornList.RowCount(); ++r)
        backsets_.push_back(real(dm_.T_DornList, r, "DornMass"));
    // The single-sash mullion type is added by hand, since it does not come from StulpList.
    // SelectHardware gives this type to one-sash constructions, so article rows that ask for it
    // can still match.
    mullionTypes_.insert(kSingleSashMullionType);
    for (int r = 0; r < dm_.T_StulpList.RowCount(); ++r)
        mullionTypes_.insert(integer(dm_.T_StulpList, r, "StulpType"));
    for (int r = 0; r < dm_.T_SysProf.RowCount(); ++r)
        keeperSystems_.insert(text(dm_.T_SysProf, r, "SchlSysID"));
    for (int r = 0; r < dm_.T_Color.RowCount(); ++r)
        colours_.insert(text(dm_.T_Color, r, "Color"));
    for (int r = 0; r < dm_.T_SysList.RowCount(); ++r)
        systemGroups_.insert(text(dm_.T_SysList, r, "ID"), integer(dm_.T_SysList, r, "CommonGrp"));
    for (int r = 0; r < dm_.T_SysColor.RowCount(); ++r)
        systemColours_[text(dm_.T_SysColor, r, "System")].insert(text(dm_.T_SysColor, r, "ID"));
}

// Fills kits_ and sides_, both keyed by the kit ID. hands_ collects the Direct of every kit;
// attributeFault later tests an article row's Direct against it. This also has to run before
// readArticles.
void Checker::readKits() {
    const CatalogTable& t = dm_.T_FrnComp;
    for (int r = 0; r < t.RowCount(); ++r) {
        Kit k;
        k.Name = text(t, r, "Name");
        k.Group = integer(t, r, "Group");
        k.SubGroup = integer(t, r, "SubGroup");
        k.PropKey = integer(t, r, "PropKey");
        k.Direct = integer(t, r, "Direct");
        k.CommonGrp = integer(t, r, "CommonGrp");
        k.SymmetricID = text(t, r, "SymmetricID");
        kits_.insert(text(t, r, "ID"), k);
        hands_.insert(k.Direct);
    }
    const CatalogTable& s = dm_.T_FrnSide;
    for (int r = 0; r < s.RowCount(); ++r) {
        SideLimit l;
        l.Side = integer(s, r, "Side");
        l.MinSize = integer(s, r, "MinSize");
        l.MaxSize = integer(s, r, "MaxSize");
        l.MinAngle = real(s, r, "MinAngle");
        l.MaxAngle = real(s, r, "MaxAngle");
        l.MinRadius = integer(s, r, "MinRadius");
        l.MaxRadius = integer(s, r, "MaxRadius");
        l.OpenMode = integer(s, r, "OpenMode");
        l.RotSide = integer(s, r, "RotSide");
        // Each FrnSide row of a kit adds one limit, in table order. A repeated side number stays
        // in the list, and sideCount counts it again.
        sides_[text(s, r, "ID")].push_back(l);
    }
}

// Reads the elements and the composite IDs. It has to run before readArticles, because
// attributeFault finds an element's flags through elements_.
void Checker::readElements() {
    const CatalogTable& t = dm_.T_FrnItem;
    TColumnCache columns;
    for (int r = 0; r < t.RowCount(); ++r) {
        Element e;
        e.Name = text(t, r, "Name");
        // Fills the TElementFlags base part with ReadElementFlags, the way the selection reads it.
        // One column cache is shared by all rows.
        static_cast<TElementFlags&>(e) = ReadElementFlags(t, r, columns);
        e.Virtual = integer(t, r, "Virtual") == 1;
        e.CommonGrp = integer(t, r, "CommonGrp");
        const QString id = text(t, r, "ID");
        // When an element ID repeats, the first row is kept. This differs from kits_ and
        // articles_, where insert lets the last row win.
        if (!elements_.contains(id)) elements_.insert(id, e);
    }
    for (int r = 0; r < dm_.T_FrnItoI.RowCount(); ++r)
        composites_.insert(text(dm_.T_FrnItoI, r, "ID"));
}

void Checker::readArticles() {
    const CatalogTable& c = dm_.T_Catalog;
    for (int r = 0; r < c.RowCount(); ++r) {
        Article a;
        a.Virtual = integer(c, r, "Virtual") == 1;
        a.Currency = integer(c, r, "Currency");
        a.PriceGrp = integer(c, r, "PriceGrp");
        a.Price = real(c, r, "Price");
        a.MinLength = integer(c, r, "MinLength");
        a.MaxLength = integer(c, r, "MaxLength");
        // A later Catalog row with the same ID replaces the earlier one.
        articles_.insert(text(c, r, "ID"), a);
    }
    const CatalogTable& t = dm_.T_FrnArt;
    for (int r = 0; r < t.RowCount(); ++r) {
        ArticleRow a;
        a.CatalogID = text(t, r, "CatalogID");
        a.FalzLuft = integer(t, r, "FalzLuft");
        a.FalzSize = integer(t, r, "FalzSize");
        a.FalzPos = integer(t, r, "FalzPos");
        a.DornMassMin = real(t, r, "DornMassMin");
        a.DornMassMax = real(t, r, "DornMassMax");
        a.WeightMin = real(t, r, "WeightMin");
        a.WeightMax = real(t, r, "WeightMax");
        a.ThicknessMin = integer(t, r, "ThicknessMin");
        a.ThicknessMax = integer(t, r, "ThicknessMax");
        a.ProfWidthMin = integer(t, r, "ProfWidthMin");
        a.ProfWidthMax = integer(t, r, "ProfWidthMax");
        a.ProfSys = text(t, r, "ProfSys");
        a.FFBMin = integer(t, r, "FFBMin");
        a.FFBMax = integer(t, r, "FFBMax");
        a.FFHMin = integer(t, r, "FFHMin");
        a.FFHMax = integer(t, r, "FFHMax");
        a.FFL1Min = integer(t, r, "FFL1Min");
        a.FFL1Max = integer(t, r, "FFL1Max");
        a.FFL2Min = integer(t, r, "FFL2Min");
        a.FFL2Max = integer(t, r, "FFL2Max");
        a.FFAMin = real(t, r, "FFAMin");
        a.FFAMax = real(t, r, "FFAMax");
        a.FFR1Min = integer(t, r, "FFR1Min");
        a.FFR1Max = integer(t, r, "FFR1Max");
        a.FFR2Min = integer(t, r, "FFR2Min");
        a.FFR2Max = integer(t, r, "FFR2Max");
        a.Color = text(t, r, "Color");
        a.StulpType = integer(t, r, "StulpType");
        a.Direct = integer(t, r, "Direct");
        const QString element = text(t, r, "ID");
        // The fault is worked out once, at read time, so every check after this sees the same
        // verdict for the row. Rows are grouped by their element's ID, in FrnArt order.
        a.Fault = attributeFault(element, a);
        articleRows_[element].push_back(a);
    }
}

// Why an article row can never pass the attribute clauses of its element's filter, whatever the
// sash: the values it asks for are not in the parameter lists. Empty when it can pass.
QString Checker::attributeFault(const QString& element, const ArticleRow& a) const {
    const auto it = elements_.constFind(element);
    // An element missing from FrnItem gives no attribute fault here, so the row's Fault stays
    // empty.
    if (it == elements_.constEnd()) return QString();
    const Element& e = *it;
    // Only the rebate parts the element flags are compared. For example, with FalzLuft and FalzPos
    // flagged, a row asking for 12/20-9 passes if any FalzList rebate has Luft 12 and Pos 9,
    // whatever its size.
    if (e.HasFalzLuft || e.HasFalzSize || e.HasFalzPos) {
        const bool any = std::any_of(rebates_.begin(), rebates_.end(), [&](const Rebate& f) {
            return (!e.HasFalzLuft || f.FalzLuft == a.FalzLuft) && (!e.HasFalzSize || f.FalzSize == a.FalzSize) &&
                   (!e.HasFalzPos || f.FalzPos == a.FalzPos);
        });
        if (!any)
            return Format("фальц %d/%d-%d не совпадает ни с одним типом фальца (ParamList 100-199)", a.FalzLuft,
                          a.FalzSize, a.FalzPos);
    }
    if (e.HasDornMass) {
        // Both ends of the range count. A row passes if at least one listed backset lies in
        // [DornMassMin, DornMassMax].
        const bool any = std::any_of(backsets_.begin(), backsets_.end(),
                                     [&](double d) { return a.DornMassMin <= d && d <= a.DornMassMax; });
        if (!any)
            return Format("дорнмасс %s-%s не включает ни одного дорнмасса (ParamList 200-299)", number(a.DornMassMin),
                          number(a.DornMassMax));
    }
    // Each clause below returns at once, so only the first failing clause, in this order, is
    // reported. The weight range must contain kSelectionWeight, the weight the selection uses.
    if (e.CheckWeight && !(a.WeightMin <= kSelectionWeight && kSelectionWeight <= a.WeightMax))
        return Format("вес створки при подборе равен 0, а диапазон веса артикула %s-%s", number(a.WeightMin),
                      number(a.WeightMax));
    // The range counts as empty when it is reversed or its maximum is not positive. For example,
    // 0-0 and 40-30 both fail.
    if (e.CheckThickness && (a.ThicknessMax < a.ThicknessMin || a.ThicknessMax <= 0))
        return Format("диапазон толщины профиля %d-%d пуст", a.ThicknessMin, a.ThicknessMax);
    if (e.CheckProfWidth && !(a.ProfWidthMin <= kSelectionProfWidth && kSelectionProfWidth <= a.ProfWidthMax))
        return Format("ширина профиля при подборе равна 100, а диапазон артикула %d-%d", a.ProfWidthMin,
                      a.ProfWidthMax);
    if (e.HasProfSys && !keeperSystems_.contains(a.ProfSys))
        return Format("система ответных планок [%s] отсутствует в SysProf", a.ProfSys);
    if (e.CheckStulpType && !mullionTypes_.contains(a.StulpType))
        return Format("тип штульпа %d отсутствует в списке типов штульпа (ParamList 300-399)", a.StulpType);
    // Direct 3 is accepted without any kit having it. Any other value must equal the Direct of
    // some kit in FrnComp.
    if (e.CheckDirect && a.Direct != 3 && !hands_.contains(a.Direct))
        return Format("сторона (Direct) %d не совпадает ни с одним комплектом", a.Direct);
    // An empty colour is not checked, so a colourless row always passes this clause.
    if (e.HasColor && !a.Color.isEmpty() && !colours_.contains(a.Color))
        return Format("цвет [%s] отсутствует в COLORSET", a.Color);
    return QString();
}

// An article row's range of a measure.
std::pair<double, double> Checker::rangeOf(const ArticleRow& a, TRuleMeasure measure) {
    switch (measure) {
        case TRuleMeasure::FFB:
            return {a.FFBMin, a.FFBMax};
        case TRuleMeasure::FFH:
            return {a.FFHMin, a.FFHMax};
        case TRuleMeasure::FFL1:
            return {a.FFL1Min, a.FFL1Max};
        case TRuleMeasure::FFL2:
            return {a.FFL2Min, a.FFL2Max};
        case TRuleMeasure::FFA:
            return {a.FFAMin, a.FFAMax};
        case TRuleMeasure::FFR1:
            return {a.FFR1Min, a.FFR1Max};
        case TRuleMeasure::FFR2:
            // FFR2 leaves the switch and falls through to the final return, so every path returns
            // a value. Integer bounds are widened to double.
            break;
    }
    return {a.FFR2Min, a.FFR2Max};
}

// Why an article row can never pass the range clause of a computation principle.
QString Checker::conditionFault(TRuleCondition condition, const ArticleRow& a) {
    for (TRuleMeasure measure : PrincipleMeasures(condition)) {
        const auto [lo, hi] = rangeOf(a, measure);
        // Each measure of the principle is tested in turn, and the first empty range is the one
        // reported. For example, FFB 0-0 fails because hi <= 0.
        if (hi < lo || hi <= 0)
            return Format("диапазон %s-%s %s пуст", number(lo), number(hi), QLatin1String(MeasureName(measure)));
    }
    return QString();
}

int Checker::sideCount(const QString& kit) const {
    const auto it = sides_.constFind(kit);
    // A kit without FrnSide rows is treated as having kMaxSides, the most a sash can have.
    // Otherwise the count is its number of rows.
    return it == sides_.constEnd() ? kMaxSides : int(it->size());
}

// A kit for one rectangular sash: four sides with right corners only.
bool Checker::isRectangular(const QString& kit) const {
    const auto it = sides_.constFind(kit);
    if (it == sides_.constEnd() || it->size() != 4) return false;
    // The tolerance is one degree on each side of 90. Limits of 89.5-90.5 pass; 85-95 fails.
    return std::all_of(it->begin(), it->end(), [](const SideLimit& l) {
        return l.MinAngle >= 89 && l.MinAngle <= 90 && l.MaxAngle >= 90 && l.MaxAngle <= 91;
    });
}

const SideLimit* Checker::sideLimit(const QString& kit, int side) const {
    const auto it = sides_.constFind(kit);
    if (it == sides_.constEnd()) return nullptr;
    // The first row with that side number wins. The pointer points into sides_ and stays valid
    // only while sides_ is unchanged.
    for (const SideLimit& l : *it)
        if (l.Side == side) return &l;
    return nullptr;
}

bool Checker::systemInGroup(int systemGroup, int kitGroup) const {
    if (kitGroup == 0) return true;
    // A group that is a multiple of 100 covers a whole family. Kit group 1200 takes system group
    // 1234, since 1234 / 100 * 100 = 1200; kit group 1234 takes only 1234.
    if (kitGroup % 100 == 0) return systemGroup / 100 * 100 == kitGroup;
    return systemGroup == kitGroup;
}

// The hardware colours a kit of a system group can be ordered in (SysColor of its systems).
QSet<QString> Checker::coloursOfGroup(int commonGrp) const {
    QSet<QString> result;
    for (auto it = systemColours_.constBegin(); it != systemColours_.constEnd(); ++it)
        if (systemInGroup(systemGroups_.value(it.key()), commonGrp)) result.unite(it.value());
    return result;
}

}  // namespace catalog_check_internal

}  // namespace qx
