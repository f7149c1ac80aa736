// catalog_check.cpp — the catalog check: tests every row of the rule tables against what the
// hardware selection will do with it.
#include "selection/catalog_check.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "catalog/data_module.h"
#include "common/error.h"
#include "common/expression.h"
#include "common/format.h"
#include "common/geometry.h"
#include "selection/catalog_check_tables.h"
#include "selection/kit_resolution.h"
#include "selection/set_rule.h"

namespace qx {

namespace catalog_check_internal {

namespace {

// A closed range of integers.
struct Span {
    // Checks every row of the hardware catalog tables against what hardware selection will later
    // do with it, and collects each problem as an error or warning finding. Checker::Run first
    // runs the read passes, which fill member maps of kits, side limits, elements, article rows,
    // catalog articles, currencies and property sets. It then runs the check passes in a fixed
    // order; each pass consults those maps and appends to findings_, which Run moves out at the
    // end. The helpers uncovered and FormulaProbe back the size-coverage and length-formula
    // checks. The free functions at the end run the checker, count findings, and render a finding
    // as text or JSON.
    long long Lo = 0, Hi = 0;
};

// The parts of [lo, hi] that no span covers.
std::vector<Span> uncovered(std::vector<Span> spans, long long lo, long long hi) {
    // Spans are taken by value, so sorting them leaves the caller's vector alone. Example: spans
    // {1-5, 8-10} with lo 3 and hi 12 give next 6 after the first span, a gap 6-7 before the
    // second, and next 11 after it, so the result is {6-7, 11-12}. With no spans the whole [lo,
    // hi] comes back as one gap.
    std::vector<Span> gaps;
    // An empty or inverted range has nothing to cover.
    if (lo > hi) return gaps;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.Lo < b.Lo; });
    long long next = lo;
    for (const Span& s : spans) {
        // A span lying wholly below the next uncovered value adds nothing, because it is either
        // below lo or already covered.
        if (s.Hi < next) continue;
        // Spans are sorted by Lo, so once one starts past hi, none of the later ones can cover
        // anything.
        if (s.Lo > hi) break;
        if (s.Lo > next) gaps.push_back({next, std::min(s.Lo - 1, hi)});
        // Taking the max keeps next from moving backwards when a span sits inside an earlier,
        // longer one.
        next = std::max(next, s.Hi + 1);
        if (next > hi) break;
    }
    if (next <= hi) gaps.push_back({next, hi});
    return gaps;
}

// With unbounded set, only Lo is shown, as an open-ended "Lo and more" range; both bounds are
// narrowed to int for formatting.
QString spanText(const Span& s, bool unbounded) {
    if (unbounded) return Format("%d и более", int(s.Lo));
    return s.Lo == s.Hi ? Format("%d", int(s.Lo)) : Format("%d-%d", int(s.Lo), int(s.Hi));
}

// Reads catalog formulas the way a sash evaluates them, noting what would silently give 0.
class FormulaProbe : public ExpressionContext {
public:
    // sides_ is the side count of the sash being imitated and bounds the side argument of the
    // own-sash functions.
    explicit FormulaProbe(int sides) : sides_(sides) {}

    // Each of the six listed names is answered with 1000. Any other name is recorded once and
    // answered with 0, as a sash would. Returning true marks the name as resolved either way, so
    // evaluation never fails on an unknown variable.
    bool Variable(const QString& name, ExprValue& value) override {
        static const QStringList known{QStringLiteral("FB"),      QStringLiteral("FFB"),      QStringLiteral("FRB"),
                                       QStringLiteral("F\u041D"), QStringLiteral("FF\u041D"), QStringLiteral("FRH")};
        if (known.contains(name)) {
            value = ExprValue::Number(1000);
        } else {
            if (!UnknownNames.contains(name)) UnknownNames << name;
            value = ExprValue::Number(0);
        }
        return true;
    }

    // Names are compared in upper case, so fl and FL are treated alike. The four own-sash
    // functions have their first argument checked against sides_, and the two partner functions
    // against kPartnerSideCount. Example: FL(5) with 4 sides records "FL(5)" and still returns
    // 1000.
    bool Function(const QString& name, const ExprArgs& args, ExprValue& result) override {
        const QString upper = name.toUpper();
        const bool own = upper == QLatin1String("FL") || upper == QLatin1String("FFL") ||
                         upper == QLatin1String("FG") || upper == QLatin1String("FFG");
        const bool partner = upper == QLatin1String("FGA") || upper == QLatin1String("FFGA");
        if (!own && !partner) {
            // The evaluator's own functions stay; any other name a sash answers with 0.
            if (IsBuiltinFunction(name)) return false;
            if (!UnknownFunctions.contains(name)) UnknownFunctions << name;
            result = ExprValue::Number(0);
            return true;
        }
        // The side number is read as a number, so 1.5 passes the 1..limit test while 0 and limit+1
        // do not.
        const long double n = args.value(0).toNumber();
        const int limit = partner ? kPartnerSideCount : sides_;
        if (n < 1 || n > limit) {
            const QString call = Format("%s(%s)", name, args.source(0));
            if (!SideFaults.contains(call)) SideFaults << call;
        }
        // Names ending in L give 1000 and the others give 500, so the later arithmetic in the
        // formula works on nonzero values.
        result = ExprValue::Number(upper.endsWith(QLatin1Char('L')) ? 1000 : 500);
        return true;
    }

    // The three lists keep the first-seen order without duplicates. checkFormula reads them after
    // evaluation, even when evaluation stopped with an exception.
    QStringList UnknownNames;
    QStringList UnknownFunctions;
    QStringList SideFaults;

private:
    int sides_;
};

}  // namespace

// The read passes must come first, because every check looks names up in the maps they fill. For
// example, checkElementUse needs both elements_ and articleRows_.
std::vector<TCatalogFinding> Checker::Run() {
    readReference();
    readKits();
    readElements();
    readArticles();
    checkReference();
    checkKits();
    checkSideLimits();
    checkArticleRows();
    checkSetRules();
    checkComposites();
    checkKeepers();
    checkCoversAndAccessories();
    checkCatalog();
    checkProperties();
    checkUnofferedRestrictions();
    return std::move(findings_);
}

void Checker::checkPropKey(const QString& table, const QString& kit, const QString& element, const QString& article,
                           int propKey) {
    // A PropKey of 0 means no property restriction. A nonzero key with no rows in propertySets_
    // restricts nothing, which is why it is an error.
    if (propKey != 0 && !propertySets_.contains(propKey))
        error(table, kit, element, article,
              Format("набор свойств PropKey %d не содержит ни одного свойства (FrnProp): ограничение не действует",
                     propKey));
}

// An element that a rule, a composite or a keeper row asks for. Reports a missing element, an
// element without articles and a required element none of whose articles can be chosen;
// `colours` are the colours it may be asked in (empty: colour not checked).
void Checker::checkElementUse(const QString& table, const QString& kit, const QString& element, bool required,
                              TRuleCondition condition, const QSet<QString>& colours, bool isKeeper) {
    const auto it = elements_.constFind(element);
    const bool hasArticles = articleRows_.contains(element);
    // A missing element ends the check, and the message depends on whether FrnArt still lists
    // articles under its ID.
    if (it == elements_.constEnd()) {
        error(table, kit, element, QString(),
              hasArticles ? QStringLiteral("элемент отсутствует в FrnItem: подбор завершится ошибкой")
                          : QStringLiteral("элемент отсутствует в FrnItem и не имеет артикулов (FrnArt): "
                                           "фурнитура не будет подобрана"));
        return;
    }
    // A virtual element is only expected to have a composition. Keepers skip this branch and are
    // judged by their articles like any other element.
    if (it->Virtual && !isKeeper) {
        if (!composites_.contains(element))
            warning(table, kit, element, QString(),
                    QStringLiteral("виртуальный элемент без состава (FrnItoI): ничего не устанавливается"));
        return;
    }
    // Without articles, a composite that is not virtual gets a warning. Any other element is an
    // error when the rule is required and a warning when it is not.
    if (!hasArticles) {
        if (composites_.contains(element) && !isKeeper) {
            warning(table, kit, element, QString(),
                    QStringLiteral("составной элемент без собственных артикулов не отмечен как виртуальный"));
            return;
        }
        add(required ? TCheckSeverity::Error : TCheckSeverity::Warning, table, kit, element, QString(),
            QStringLiteral("у элемента нет ни одного артикула (FrnArt): фурнитура молча не подбирается"));
        return;
    }
    const std::vector<ArticleRow>& rows = articleRows_[element];
    QString firstFault;
    std::vector<const ArticleRow*> usable;
    // A row is usable when it has no static fault and no fault under the rule's condition. The
    // first faulty row's fault is kept as the example shown in the message.
    for (const ArticleRow& a : rows) {
        QString fault = a.Fault;
        if (fault.isEmpty()) fault = conditionFault(condition, a);
        if (fault.isEmpty())
            usable.push_back(&a);
        else if (firstFault.isEmpty())
            firstFault = Format("[%s] %s", a.CatalogID, fault);
    }
    if (usable.empty()) {
        add(required ? TCheckSeverity::Error : TCheckSeverity::Warning, table, kit, element, QString(),
            Format("ни один артикул элемента не может быть подобран (%s)", firstFault));
        return;
    }
    // Colour coverage matters only for coloured elements that must be present.
    if (!it->HasColor || !required) return;
    QSet<QString> offered;
    for (const ArticleRow* a : usable)
        offered.insert(a->Color);
    // An article with an empty colour serves every colour, so no further colour check is needed.
    if (offered.contains(QString())) return;
    // Keepers are selected without a colour, so only an any-colour article would do, and that was
    // ruled out just above.
    if (isKeeper) {
        error(table, kit, element, QString(),
              QStringLiteral("ответные планки подбираются без цвета, а у элемента нет артикула для любого цвета"));
        return;
    }
    QStringList missing;
    for (const QString& c : colours)
        if (!offered.contains(c)) missing << c;
    // Sorting keeps the listed colours in a stable order from run to run.
    std::sort(missing.begin(), missing.end());
    if (!missing.isEmpty())
        error(table, kit, element, QString(),
              Format("нет артикула цвета %s и нет артикула для любого цвета", missing.join(QStringLiteral(", "))));
}

// Sizes a required rule of principle 1 or 2 may meet that no article covers.
void Checker::checkSizeCoverage(const QString& kit, const QString& element, TRuleCondition condition, int ruleMin,
                                int ruleMax) {
    // An element with no article rows has already been reported by checkElementUse.
    const auto rowsIt = articleRows_.constFind(element);
    if (rowsIt == articleRows_.constEnd()) return;
    const bool width = condition == TRuleCondition::Width;
    std::vector<Span> spans;
    // The hull starts at the opposite extremes, so the first usable span sets both bounds.
    long long hullLo = std::numeric_limits<long long>::max(), hullHi = std::numeric_limits<long long>::min();
    for (const ArticleRow& a : *rowsIt) {
        if (!a.Fault.isEmpty() || !conditionFault(condition, a).isEmpty()) continue;
        const Span s{width ? a.FFBMin : a.FFHMin, width ? a.FFBMax : a.FFHMax};
        spans.push_back(s);
        hullLo = std::min(hullLo, s.Lo);
        hullHi = std::max(hullHi, s.Hi);
    }
    // When no article is usable, checkElementUse has already reported the element.
    if (spans.empty()) return;
    // By default, the rule's range is clipped to the articles' hull, and a ruleMax of 0 leaves the
    // top open up to the hull. Example: articles covering 50-100 and 120-200 with a rule of 60-0
    // check 60-200, and the gap 101-119 is reported.
    long long lo = std::max<long long>(ruleMin, hullLo);
    long long hi = ruleMax > 0 ? std::min<long long>(ruleMax, hullHi) : hullHi;
    bool openTop = false;
    // For a rectangular kit, the side limits set the checked range instead of the hull. The limits
    // are divided by 10 and rounded half up, so a MaxSize of 2405 becomes 241.
    if (isRectangular(kit)) {
        // The kit's side limits say which sizes reach the rule: side 1 is the height, side 2 the width.
        const SideLimit* side = sideLimit(kit, width ? 2 : 1);
        if (side) {
            lo = std::max<long long>(ruleMin, RoundHalfUp(side->MinSize / 10.0L));
            const long long top = RoundHalfUp(side->MaxSize / 10.0L);
            hi = ruleMax > 0 ? std::min<long long>(ruleMax, top) : top;
        }
    } else if (ruleMax == 0 && ruleMin > hullHi) {
        hi = ruleMin;  // the rule admits only sizes above every article
        openTop = true;
    }
    for (const Span& gap : uncovered(spans, lo, hi))
        error(QStringLiteral("FrnSet"), kit, element, QString(),
              Format("нет артикула для %s %s (в десятых долях размера, мм)", QLatin1String(width ? "FFB" : "FFH"),
                     spanText(gap, openTop && gap.Hi == hi)));
}

void Checker::checkReference() {
    // The negated comparison also catches a NaN rate, not just zero or a negative rate.
    for (const auto& [id, rate] : currencies_)
        if (!(rate > 0))
            error(QStringLiteral("Currency"), QString(), QString(), QString(),
                  Format("курс валюты [%s] (код %d) не задан: цены в этой валюте не пересчитываются",
                         currencyNames_.value(id), id));
    const CatalogTable& f = dm_.T_FalzList;
    // Any of the three rebate parameters below 1 makes the row an error, and the message shows all
    // three.
    for (int r = 0; r < f.RowCount(); ++r)
        if (integer(f, r, "FalzLuft") < 1 || integer(f, r, "FalzSize") < 1 || integer(f, r, "FalzPos") < 1)
            error(QStringLiteral("ParamList"), QString(), QString(), QString(),
                  Format("тип фальца %d [%s]: параметры фальца %d/%d-%d не заданы, подбор завершится ошибкой",
                         integer(f, r, "ID"), text(f, r, "Name"), integer(f, r, "FalzLuft"), integer(f, r, "FalzSize"),
                         integer(f, r, "FalzPos")));
    const CatalogTable& d = dm_.T_DornList;
    // Written as !(x > 0), the test flags a zero, a negative or a NaN DornMass.
    for (int r = 0; r < d.RowCount(); ++r)
        if (!(real(d, r, "DornMass") > 0))
            error(QStringLiteral("ParamList"), QString(), QString(), QString(),
                  Format("дорнмасс %d [%s] не задан: подбор завершится ошибкой", integer(d, r, "ID"),
                         text(d, r, "Name")));
}

void Checker::checkKits() {
    const CatalogTable& t = dm_.T_FrnComp;
    for (int r = 0; r < t.RowCount(); ++r) {
        const QString id = text(t, r, "ID");
        // Every FrnComp row is looked up by its ID in kits_, which the read pass filled from the
        // same table.
        const Kit& k = kits_[id];
        checkPropKey(QStringLiteral("FrnComp"), id, QString(), QString(), k.PropKey);
        if (!k.SymmetricID.isEmpty() && !kits_.contains(k.SymmetricID))
            warning(QStringLiteral("FrnComp"), id, QString(), QString(),
                    Format("симметричный комплект [%s] отсутствует в FrnComp", k.SymmetricID));
        // The side-limit and system-group checks apply only to main kit groups.
        if (!isMainKitGroup(k.Group)) continue;
        if (!sides_.contains(id))
            error(QStringLiteral("FrnComp"), id, QString(), QString(),
                  QStringLiteral("у основного комплекта нет ограничений сторон (FrnSide): он не подходит "
                                 "ни к одной створке и не предлагается в списке комплектов"));
        if (k.CommonGrp != 0) {
            bool offered = false;
            // A system matches when its group equals CommonGrp or, rounded down to hundreds,
            // equals it. System 1234 matches CommonGrp 1200 or 1234, but CommonGrp 1230 matches
            // only a system of exactly 1230. The loop stops at the first match.
            for (auto it = systemGroups_.constBegin(); it != systemGroups_.constEnd() && !offered; ++it)
                offered = it.value() != 0 && (it.value() == k.CommonGrp || it.value() / 100 * 100 == k.CommonGrp);
            if (!offered)
                warning(QStringLiteral("FrnComp"), id, QString(), QString(),
                        Format("группа систем CommonGrp %d не совпадает ни с одной системой (SysList)", k.CommonGrp));
        }
    }
}

void Checker::checkSideLimits() {
    for (auto it = sides_.constBegin(); it != sides_.constEnd(); ++it) {
        const QString& kit = it.key();
        const std::vector<SideLimit>& rows = *it;
        const int n = int(rows.size());
        if (!kits_.contains(kit)) {
            warning(QStringLiteral("FrnSide"), kit, QString(), QString(),
                    QStringLiteral("ограничения сторон комплекта, которого нет в FrnComp"));
            continue;
        }
        // For main kits the row count must be 3 or 4. Other groups are not held to a side count.
        if (isMainKitGroup(kits_[kit].Group) && (n < 3 || n > 4))
            error(QStringLiteral("FrnSide"), kit, QString(), QString(),
                  Format("ограничения заданы для %d сторон, а створки бывают только с 3 или 4 сторонами: "
                         "комплект не подходит ни к одной створке",
                         n));
        QSet<int> seen;
        for (const SideLimit& l : rows) {
            QString fault;
            // The checks run in order, and only the first failing one is reported for the row.
            // Side numbers must fall in 1..n and not repeat, so rows for sides 1, 2, 2 with n = 3
            // flag the second 2.
            if (l.Side < 1 || l.Side > n || seen.contains(l.Side))
                fault = Format("номер стороны %d вне сторон 1-%d или повторяется", l.Side, n);
            else if (l.MaxSize < l.MinSize || l.MaxSize <= 0)
                fault = Format("длина стороны %d-%d: ни одна длина не подходит", l.MinSize, l.MaxSize);
            else if (l.MaxAngle < l.MinAngle || l.MaxAngle <= 0)
                fault = Format("угол %s-%s: ни один угол не подходит", number(l.MinAngle), number(l.MaxAngle));
            else if (l.MaxRadius < l.MinRadius)
                fault = Format("радиус %d-%d: ни один радиус не подходит", l.MinRadius, l.MaxRadius);
            // The side is recorded even when the row is faulty, so a later row with the same
            // number is still caught as a repeat.
            seen.insert(l.Side);
            if (!fault.isEmpty())
                error(QStringLiteral("FrnSide"), kit, QString(), QString(),
                      Format("сторона %d: %s, комплект не подходит ни к одной створке", l.Side, fault));
            // Only rows with OpenMode 1 have their rotation side checked.
            if (l.OpenMode == 1 && (l.RotSide < 1 || l.RotSide > n))
                warning(QStringLiteral("FrnSide"), kit, QString(), QString(),
                        Format("сторона %d: маркер открывания указывает на сторону %d вне сторон 1-%d и не "
                               "рисуется",
                               l.Side, l.RotSide, n));
        }
    }
}

void Checker::checkArticleRows() {
    const CatalogTable& t = dm_.T_FrnArt;
    // Counting the rows per element pairs each FrnArt row with its ArticleRow in articleRows_.
    // This relies on the read pass having appended the rows in table order.
    QHash<QString, int> rowOfElement;
    for (int r = 0; r < t.RowCount(); ++r) {
        const QString element = text(t, r, "ID");
        const ArticleRow& a = articleRows_[element][rowOfElement[element]++];
        if (a.CatalogID.isEmpty()) {
            error(QStringLiteral("FrnArt"), QString(), element, QString(),
                  QStringLiteral("пустой артикул: подбор завершится ошибкой"));
            continue;
        }
        if (!articles_.contains(a.CatalogID))
            error(QStringLiteral("FrnArt"), QString(), element, a.CatalogID,
                  QStringLiteral("артикул отсутствует в каталоге (Catalog): расчет цены завершится ошибкой"));
        if (!a.Fault.isEmpty())
            warning(QStringLiteral("FrnArt"), QString(), element, a.CatalogID,
                    Format("артикул никогда не будет подобран: %s", a.Fault));
    }
}

void Checker::checkSetRules() {
    const CatalogTable& t = dm_.T_FrnSet;
    // One reader and one TSetRule are reused, and Read overwrites the rule for each row.
    const SetRuleReader reader(t);
    TSetRule rule;
    QSet<QString> orphanKits;
    for (int r = 0; r < t.RowCount(); ++r) {
        reader.Read(r, rule);
        const QString& kit = rule.ID;
        const QString& element = rule.Item;
        const QString table = QStringLiteral("FrnSet");
        // Rules of an unknown kit are reported once per kit and then skipped.
        if (!kits_.contains(kit)) {
            if (!orphanKits.contains(kit))
                warning(table, kit, QString(), QString(),
                        QStringLiteral("правила комплекта, которого нет в FrnComp, не применяются"));
            orphanKits.insert(kit);
            continue;
        }
        if (element.isEmpty()) {
            error(table, kit, QString(), QString(), QStringLiteral("пустой элемент: подбор завершится ошибкой"));
            continue;
        }
        const Kit& k = kits_[kit];
        const int n = sideCount(kit);
        // The lambda reports a number outside 1..limit, naming the column and what the number
        // refers to.
        auto sideFault = [&](const char* column, int value, int limit, const QString& what) {
            if (value < 1 || value > limit)
                error(table, kit, element, QString(),
                      Format("%s %s = %d вне 1-%d: подбор завершится ошибкой", what, QLatin1String(column), value,
                             limit));
        };
        const QString side = QStringLiteral("номер стороны");
        const QString corner = QStringLiteral("номер угла");
        const QString partnerSide = QStringLiteral("номер стороны смежной створки");
        if (IsActive(rule.FFL1)) sideFault("FFL1No", rule.FFL1.No, n, side);
        if (IsActive(rule.FFL2)) sideFault("FFL2No", rule.FFL2.No, n, side);
        if (IsActive(rule.FFR1)) sideFault("FFR1No", rule.FFR1.No, n, side);
        if (IsActive(rule.FFR2)) sideFault("FFR2No", rule.FFR2.No, n, side);
        if (IsActive(rule.FFA)) sideFault("FFANo", rule.FFA.No, n, corner);
        // Side1No and Side2No are only checked when the rule's principle or scale condition
        // actually reads them, so unused columns may hold anything.
        if (PrincipleReadsSide1(rule.Condition) || ScaleReadsSide1(rule.ScaleCondition))
            sideFault("Side1No", rule.Side1No, n, side);
        if (PrincipleReadsSide2(rule.Condition) || ScaleReadsSide2(rule.ScaleCondition))
            sideFault("Side2No", rule.Side2No, n, side);
        if (PrincipleReadsAngle(rule.Condition)) sideFault("AngleNo", rule.AngleNo, n, corner);

        if (IsActive(rule.FFL21)) sideFault("FFL21No", rule.FFL21.No, kPartnerSideCount, partnerSide);
        if (IsActive(rule.FFL22)) sideFault("FFL22No", rule.FFL22.No, kPartnerSideCount, partnerSide);
        // A kit counts as single-sash when it is in a main group with SubGroup 0. Conditions on
        // the adjoining sash then have nothing to read.
        const bool singleSashKit = isMainKitGroup(k.Group) && k.SubGroup == 0;
        if (singleSashKit && ReadsPartner(rule))
            error(table, kit, element, QString(),
                  QStringLiteral("условие по смежной створке в комплекте для одной створки: подбор завершится "
                                 "ошибкой"));
        if (!rule.UseIfArt.isEmpty() && !articles_.contains(rule.UseIfArt))
            error(table, kit, element, rule.UseIfArt,
                  QStringLiteral("артикул смежной створки (UseIfArt) отсутствует в каталоге: элемент никогда не "
                                 "устанавливается"));

        // A scaled rule takes its count from the scale settings and an unscaled one from Number,
        // so only the relevant zero is reported.
        if (IsScaled(rule.ScaleCondition)) {
            if (HasZeroStep(rule.ScaleCondition, rule.ScaleScheme, rule.ScaleStep))
                error(table, kit, element, QString(),
                      QStringLiteral("масштабирование с шагом ScaleStep = 0: подбор завершится ошибкой"));
            if (rule.ScaleScheme.isEmpty() && rule.ScaleNum == 0)
                warning(table, kit, element, QString(),
                        QStringLiteral("масштабирование с ScaleNum = 0: количество всегда равно 0"));
            QStringList notNumbers;
            // The thresholds are not used here. The call is made only to collect the parts of the
            // scheme that are not numbers.
            SchemeThresholds(rule.ScaleScheme, &notNumbers);
            for (const QString& part : notNumbers)
                warning(table, kit, element, QString(),
                        Format("порог [%s] схемы масштабирования не число и не учитывается", part));
        } else if (rule.Number == 0) {
            warning(table, kit, element, QString(), QStringLiteral("количество Number = 0: элемент не ставится"));
        }

        checkPropKey(table, kit, element, QString(), rule.PropKey);
        // The length formula is checked only when UseLen is set.
        if (rule.UseLen) checkFormula(kit, element, rule.LenFormula, n);

        // A rule that takes the hardware colour is checked against the colours of the kit's system
        // group, and any other rule against all colours.
        checkElementUse(table, kit, element, rule.Required, rule.Condition,
                        TakesHardwareColor(rule.ColorCondition) ? coloursOfGroup(k.CommonGrp) : colours_, false);
        // Size coverage is checked only for required width or height rules whose element exists
        // and is not virtual.
        const bool byWidth = rule.Condition == TRuleCondition::Width;
        if (rule.Required && (byWidth || rule.Condition == TRuleCondition::Height) && elements_.contains(element) &&
            !elements_[element].Virtual)
            checkSizeCoverage(kit, element, rule.Condition, byWidth ? rule.FFBMin : rule.FFHMin,
                              byWidth ? rule.FFBMax : rule.FFHMax);
    }
}

void Checker::checkFormula(const QString& kit, const QString& element, const QString& formula, int sides) {
    const QString table = QStringLiteral("FrnSet");
    // A formula that is blank after trimming is reported and not parsed.
    if (formula.trimmed().isEmpty()) {
        warning(table, kit, element, QString(), QStringLiteral("расчет длины (UseLen) без формулы: длина всегда 0"));
        return;
    }
    Expression expression;
    try {
        expression = Expression::Parse(formula);
    } catch (const TqxfError& e) {
        error(table, kit, element, QString(), Format("формула длины не разбирается: %s", e.message()));
        return;
    }
    // The probe imitates the sash being checked by taking the kit's side count.
    FormulaProbe probe(sides);
    try {
        expression.Evaluate(probe);
    } catch (const TqxfError& e) {
        // Of the evaluation errors, only a wrong argument count is reported, recognised by its
        // message prefix. Whatever the probe recorded before the throw is still reported below.
        if (e.message().startsWith(QStringLiteral("Неверное число аргументов")))
            error(table, kit, element, QString(),
                  Format("формула длины [%s]: %s, подбор завершится ошибкой", formula, e.message()));
        // Other faults depend on the sizes the probe made up.
    }
    for (const QString& name : probe.UnknownFunctions)
        warning(table, kit, element, QString(),
                Format("формула длины [%s]: функция [%s] неизвестна и всегда равна 0", formula, name));
    for (const QString& name : probe.UnknownNames)
        warning(table, kit, element, QString(),
                Format("формула длины [%s]: переменная [%s] неизвестна и всегда равна 0", formula, name));
    for (const QString& call : probe.SideFaults)
        warning(table, kit, element, QString(),
                Format("формула длины [%s]: %s указывает сторону вне 1-%d и всегда равна 0", formula, call, sides));
}

void Checker::checkComposites() {
    const CatalogTable& t = dm_.T_FrnItoI;
    const QString table = QStringLiteral("FrnItoI");
    for (int r = 0; r < t.RowCount(); ++r) {
        const QString composite = text(t, r, "ID");
        const QString part = text(t, r, "Item");
        // A row whose composite is missing from FrnItem is skipped before its part is examined.
        if (!elements_.contains(composite)) {
            error(table, QString(), composite, QString(),
                  QStringLiteral("составной элемент отсутствует в FrnItem: подбор завершится ошибкой"));
            continue;
        }
        if (part.isEmpty()) {
            error(table, QString(), composite, QString(),
                  QStringLiteral("в составе пустой элемент: подбор завершится ошибкой"));
            continue;
        }
        checkPropKey(table, QString(), part, QString(), integer(t, r, "PropKey"));
        if (integer(t, r, "Number") == 0)
            warning(table, QString(), part, QString(),
                    Format("количество в составе [%s] равно 0: часть не ставится", composite));
        const TColorCondition colourCondition = ToColorCondition(integer(t, r, "ColorCondition"));
        // Composite rows have no kit, so the hardware colours come from group 0. Only a Required
        // value of 1 makes the part required.
        checkElementUse(table, QString(), part, integer(t, r, "Required") == 1, TRuleCondition::None,
                        TakesHardwareColor(colourCondition) ? coloursOfGroup(0) : colours_, false);
    }
}

void Checker::checkKeepers() {
    const CatalogTable& t = dm_.T_FrnSchl;
    const QString table = QStringLiteral("FrnSchl");
    for (int r = 0; r < t.RowCount(); ++r) {
        const QString source = text(t, r, "CatalogID");
        const QString keeper = text(t, r, "Item");
        const QString kit = text(t, r, "ItemComplectID");
        // A missing source article is only a warning here. The keeper element itself is checked
        // below.
        if (!articles_.contains(source))
            warning(table, kit, keeper, source,
                    QStringLiteral("артикул, которому назначены ответные планки, отсутствует в каталоге"));
        if (!kit.isEmpty() && !kits_.contains(kit))
            warning(table, kit, keeper, source,
                    QStringLiteral("комплект ItemComplectID отсутствует в FrnComp: строка не применяется"));
        checkPropKey(table, kit, keeper, source, integer(t, r, "PropKey"));
        if (keeper.isEmpty()) {
            warning(table, kit, QString(), source, QStringLiteral("пустой элемент ответной планки"));
            continue;
        }
        // A keeper element unknown to elements_ gets group 0 and skips the system-group test.
        // checkElementUse reports it as missing.
        const int group = elements_.contains(keeper) ? elements_[keeper].CommonGrp : 0;
        if (group != 0) {
            bool any = false;
            // Matching uses systemInGroup, unlike the plain hundreds rounding in checkKits, and
            // stops at the first system that matches.
            for (auto it = systemGroups_.constBegin(); it != systemGroups_.constEnd() && !any; ++it)
                any = it.value() != 0 && systemInGroup(it.value(), group);
            if (!any)
                warning(
                    table, kit, keeper, source,
                    Format("группа систем %d элемента не совпадает ни с одной системой: планка не ставится", group));
        }
        // Keepers are always treated as required, with no colour set, and with the keeper rules of
        // checkElementUse.
        checkElementUse(table, kit, keeper, true, TRuleCondition::None, QSet<QString>(), true);
    }
}

void Checker::checkCoversAndAccessories() {
    struct Source {
        const CatalogTable* Table;
        QString Name;
        bool HasPropKey;
    };
    // Both tables share the same columns, but only FrnDop rows have their PropKey checked.
    for (const Source& s : {Source{&dm_.T_FrnAbd, QStringLiteral("FrnAbd"), false},
                            Source{&dm_.T_FrnDop, QStringLiteral("FrnDop"), true}}) {
        const CatalogTable& t = *s.Table;
        for (int r = 0; r < t.RowCount(); ++r) {
            const QString source = text(t, r, "CatalogID");
            const QString accessory = text(t, r, "AccessoryID");
            const QString kit = text(t, r, "ItemComplectID");
            if (!articles_.contains(source))
                warning(s.Name, kit, QString(), source,
                        QStringLiteral("артикул, которому назначена строка, отсутствует в каталоге"));
            // An empty accessory only disables the row, while an accessory unknown to the catalog
            // breaks price calculation and is an error.
            if (accessory.isEmpty())
                warning(s.Name, kit, QString(), source, QStringLiteral("пустой артикул: строка не действует"));
            else if (!articles_.contains(accessory))
                error(s.Name, kit, QString(), accessory,
                      QStringLiteral("артикул отсутствует в каталоге (Catalog): расчет цены завершится ошибкой"));
            if (integer(t, r, "Number") == 0)
                warning(s.Name, kit, QString(), accessory, QStringLiteral("количество Number = 0: не ставится"));
            if (s.HasPropKey) checkPropKey(s.Name, kit, QString(), accessory, integer(t, r, "PropKey"));
        }
    }
}

void Checker::checkCatalog() {
    const CatalogTable& t = dm_.T_Catalog;
    const QString table = QStringLiteral("Catalog");
    for (int r = 0; r < t.RowCount(); ++r) {
        const QString id = text(t, r, "ID");
        const Article& a = articles_[id];
        // Virtual articles carry no price of their own and are not checked.
        if (a.Virtual) continue;
        // An unknown currency and a currency without a positive rate are separate errors, and only
        // one of them can fire for an article.
        const auto rate = currencies_.find(a.Currency);
        if (rate == currencies_.end())
            error(table, QString(), QString(), id,
                  Format("валюта цены (код %d) отсутствует в справочнике валют: цена не пересчитывается", a.Currency));
        else if (!(rate->second > 0))
            error(table, QString(), QString(), id,
                  Format("у валюты цены [%s] нет курса: цена не пересчитывается", currencyNames_.value(a.Currency)));
        if (a.PriceGrp != 0 && !priceGroups_.contains(a.PriceGrp))
            error(table, QString(), QString(), id,
                  Format("ценовая группа %d отсутствует в PriceGrp: расчет цены завершится ошибкой", a.PriceGrp));
        if (!(a.Price > 0)) warning(table, QString(), QString(), id, QStringLiteral("цена не задана"));
        // A MaxLength of 0 means there is no maximum, so only a positive maximum below the minimum
        // is flagged.
        if (a.MaxLength > 0 && a.MaxLength < a.MinLength)
            warning(table, QString(), QString(), id,
                    Format("длина %d-%d: минимальная больше максимальной", a.MinLength, a.MaxLength));
    }
}

void Checker::checkProperties() {
    const CatalogTable& t = dm_.T_FrnProp;
    for (int r = 0; r < t.RowCount(); ++r) {
        // Each FrnProp row's ID is a property value, and it must exist in SysProp for it to be
        // selectable.
        const int value = integer(t, r, "ID");
        if (!propertyValues_.contains(value))
            error(QStringLiteral("FrnProp"), QString(), QString(), QString(),
                  Format("набор свойств PropKey %d: значение %d отсутствует в SysProp и не может быть выбрано",
                         integer(t, r, "PropKey"), value));
    }
}

// The properties (value groups) a property set speaks of.
QSet<int> Checker::groupsOf(int propKey) const {
    // A value's group is the value truncated to tens, so 37 and 30 both fall in group 30.
    QSet<int> groups;
    for (int v : propertySets_.value(propKey))
        groups.insert(v / 10 * 10);
    return groups;
}

// A row restricted by a property that the kit does not offer passes for every sash of that kit:
// a sash has a value only for the properties its kit offers. That is harmless when the row is
// meant for the property's default value (standard keepers where "no burglar resistance" is
// the default), and a fault when it is meant for other values only.
void Checker::checkOffered(const QString& table, const QString& kit, const QString& element, const QString& article,
                           int propKey, QSet<QString>& reported) {
    // Returns early when there is no key, when the key is empty (checkPropKey reports that), or
    // when the kit is unknown.
    if (propKey == 0 || !propertySets_.contains(propKey) || !kits_.contains(kit)) return;
    const QSet<int> offered = groupsOf(kits_[kit].PropKey);
    // The groups are sorted so that the warnings come out in a fixed order.
    QList<int> groups = groupsOf(propKey).values();
    std::sort(groups.begin(), groups.end());
    const QSet<int> values = propertySets_.value(propKey);
    for (int g : groups) {
        if (offered.contains(g)) continue;
        // A group is skipped when any of the row's values in that group is a default value.
        if (std::any_of(values.begin(), values.end(),
                        [&](int v) { return v / 10 * 10 == g && defaultValues_.contains(v); }))
            continue;
        // The key makes each table, kit, element, article and group warn only once for the whole
        // run, since reported is shared by every call.
        const QString key = QStringList{table, kit, element, article, QString::number(g)}.join(QLatin1Char('|'));
        if (reported.contains(key)) continue;
        reported.insert(key);
        // A group with no name is shown by its number.
        const QString name = propertyGroupNames_.value(g, QString::number(g));
        warning(table, kit, element, article,
                Format("ограничение по свойству «%s» (PropKey %d) не действует: комплект не предлагает это "
                       "свойство, и строка, предназначенная не для его значения по умолчанию, применяется всегда",
                       name, propKey));
    }
}

void Checker::checkUnofferedRestrictions() {
    QSet<QString> reported;
    // Which kits use each composite element, and which main kits can bring each article.
    QHash<QString, QSet<QString>> kitsOfComposite;
    QHash<QString, QSet<QString>> mainKitsOfArticle;
    // Every article of the element, as listed in FrnArt, becomes something the kit can bring.
    auto addArticlesOf = [&](const QString& element, const QString& kit) {
        for (const ArticleRow& a : articleRows_.value(element))
            mainKitsOfArticle[a.CatalogID].insert(kit);
    };
    const CatalogTable& set = dm_.T_FrnSet;
    for (int r = 0; r < set.RowCount(); ++r) {
        const QString kit = text(set, r, "ID");
        const QString element = text(set, r, "Item");
        checkOffered(QStringLiteral("FrnSet"), kit, element, QString(), integer(set, r, "PropKey"), reported);
        // Every FrnSet element is recorded with its kit, whether or not it is a composite or the
        // kit is known. The FrnItoI loop below only looks up the composites.
        kitsOfComposite[element].insert(kit);
        // Only known main kits bring articles. Other rows still had their own restriction checked
        // above.
        if (!kits_.contains(kit) || !isMainKitGroup(kits_[kit].Group)) continue;
        addArticlesOf(element, kit);
        const CatalogTable& parts = dm_.T_FrnItoI;
        // One level of composition is followed: the parts of the rule's element bring their
        // articles to the kit too.
        for (int p = 0; p < parts.RowCount(); ++p)
            if (text(parts, p, "ID") == element) addArticlesOf(text(parts, p, "Item"), kit);
    }
    const CatalogTable& parts = dm_.T_FrnItoI;
    // Each composition row is checked once for every kit whose rules use that composite.
    for (int r = 0; r < parts.RowCount(); ++r)
        for (const QString& kit : kitsOfComposite.value(text(parts, r, "ID")))
            checkOffered(QStringLiteral("FrnItoI"), kit, text(parts, r, "Item"), QString(),
                         integer(parts, r, "PropKey"), reported);
    // Keepers, covers and accessories belong to the kit of the item that brought them.
    const CatalogTable& keepers = dm_.T_FrnSchl;
    // Keeper articles join the kits of their source article. This has to happen before the
    // accessory pass, so that accessories of keeper articles are found.
    for (int r = 0; r < keepers.RowCount(); ++r)
        for (const QString& kit : mainKitsOfArticle.value(text(keepers, r, "CatalogID")))
            addArticlesOf(text(keepers, r, "Item"), kit);
    // Entries are added while this loop is still reading the map. An accessory of an accessory is
    // therefore picked up only when the row bringing the first accessory comes earlier.
    for (const CatalogTable* t : {&dm_.T_FrnAbd, &dm_.T_FrnDop})
        for (int r = 0; r < t->RowCount(); ++r)
            for (const QString& kit : mainKitsOfArticle.value(text(*t, r, "CatalogID")))
                mainKitsOfArticle[text(*t, r, "AccessoryID")].insert(kit);
    struct Rows {
        const CatalogTable* Table;
        QString Name;
        const char* Element;
    };
    // FrnAbd rows are left out, since their PropKey is not read.
    for (const Rows& rows : {Rows{&keepers, QStringLiteral("FrnSchl"), "Item"},
                             Rows{&dm_.T_FrnDop, QStringLiteral("FrnDop"), "AccessoryID"}}) {
        const CatalogTable& t = *rows.Table;
        for (int r = 0; r < t.RowCount(); ++r) {
            const QString source = text(t, r, "CatalogID");
            const QString onlyKit = text(t, r, "ItemComplectID");
            const QString what = text(t, r, rows.Element);
            const int mullion = integer(t, r, "StulpType");
            for (const QString& kit : mainKitsOfArticle.value(source)) {
                // A non-empty ItemComplectID limits the row to that one kit.
                if (!onlyKit.isEmpty() && onlyKit != kit) continue;
                // A single sash has the mullion type 6, a sash of two any other type.
                const bool single = kits_[kit].SubGroup == 0;
                // A mullion type of 0 fits any kit. Otherwise a single-sash kit accepts only
                // kSingleSashMullionType, and a two-sash kit accepts any type but that one.
                if (mullion != 0 && (single ? mullion != kSingleSashMullionType : mullion == kSingleSashMullionType))
                    continue;
                const bool isKeeper = rows.Name == QLatin1String("FrnSchl");
                // A keeper row is reported against its keeper element and source article, and an
                // accessory row against the accessory article alone.
                checkOffered(rows.Name, kit, isKeeper ? what : QString(), isKeeper ? source : what,
                             integer(t, r, "PropKey"), reported);
            }
        }
    }
}

}  // namespace catalog_check_internal

using catalog_check_internal::Checker;

std::vector<TCatalogFinding> CheckCatalog(const TDM& dm) {
    // A fresh Checker is built for each call, so no findings carry over between runs.
    return Checker(dm).Run();
}

int ErrorCount(const std::vector<TCatalogFinding>& findings) {
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const TCatalogFinding& f) { return f.Severity == TCheckSeverity::Error; }));
}

int WarningCount(const std::vector<TCatalogFinding>& findings) {
    // Every finding that is not an error is counted as a warning.
    return int(findings.size()) - ErrorCount(findings);
}

// Builds "Severity [Table] where: message", where the where part lists only the kit, element and
// article that are set, with their names when known. Example: an error in FrnSet for kit K with no
// name gives "Ошибка [FrnSet] комплект [K]: ...".
QString FindingText(const TCatalogFinding& f) {
    QStringList where;
    if (!f.Kit.isEmpty())
        where << (f.KitName.isEmpty() ? Format("комплект [%s]", f.Kit)
                                      : Format("комплект [%s] «%s»", f.Kit, f.KitName));
    if (!f.Element.isEmpty())
        where << (f.ElementName.isEmpty() ? Format("элемент [%s]", f.Element)
                                          : Format("элемент [%s] «%s»", f.Element, f.ElementName));
    if (!f.Article.isEmpty()) where << Format("артикул [%s]", f.Article);
    QString line = Format("%s [%s] ", f.Severity == TCheckSeverity::Error ? "Ошибка" : "Предупреждение", f.Table);
    if (!where.isEmpty()) line += where.join(QStringLiteral(", ")) + QStringLiteral(": ");
    return line + f.Message;
}

QJsonObject FindingJson(const TCatalogFinding& f) {
    // Every field is written, empty ones included, so each object has the same set of keys.
    QJsonObject o;
    o.insert(QStringLiteral("Severity"),
             f.Severity == TCheckSeverity::Error ? QStringLiteral("error") : QStringLiteral("warning"));
    o.insert(QStringLiteral("Table"), f.Table);
    o.insert(QStringLiteral("Kit"), f.Kit);
    o.insert(QStringLiteral("KitName"), f.KitName);
    o.insert(QStringLiteral("Element"), f.Element);
    o.insert(QStringLiteral("ElementName"), f.ElementName);
    o.insert(QStringLiteral("Article"), f.Article);
    o.insert(QStringLiteral("Message"), f.Message);
    return o;
}

}  // namespace qx
