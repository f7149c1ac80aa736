// catalog_check_tables.h — the catalog tables as the catalog check reads them once, and the checker
// itself; private to catalog_check.cpp (the checks) and catalog_check_reading.cpp (the reading).
#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <cmath>
#include <map>
#include <vector>

#include "catalog/data_module.h"
#include "common/format.h"
#include "selection/article_resolution.h"
#include "selection/catalog_check.h"
#include "selection/set_rule.h"

namespace qx {

namespace catalog_check_internal {

// Kit groups of main kits, the ones the sash hardware dialog lists by their side limits.
inline bool isMainKitGroup(int group) {
    return group == 10 || group == 11 || group == 12;
}

// A sash of any figure has at most this many sides.
constexpr int kMaxSides = 4;

struct Kit {
    QString Name;
    int Group = 0, SubGroup = 0, PropKey = 0, Direct = 0, CommonGrp = 0;
    QString SymmetricID;
};

struct SideLimit {
    int Side = 0, MinSize = 0, MaxSize = 0, MinRadius = 0, MaxRadius = 0, OpenMode = 0, RotSide = 0;
    double MinAngle = 0, MaxAngle = 0;
};

// An element with the flags that choose its articles, read as the selection reads them.
struct Element : TElementFlags {
    QString Name;
    bool Virtual = false;
    int CommonGrp = 0;
};

struct ArticleRow {
    QString CatalogID;
    int FalzLuft = 0, FalzSize = 0, FalzPos = 0;
    double DornMassMin = 0, DornMassMax = 0, WeightMin = 0, WeightMax = 0;
    int ThicknessMin = 0, ThicknessMax = 0, ProfWidthMin = 0, ProfWidthMax = 0;
    QString ProfSys;
    int FFBMin = 0, FFBMax = 0, FFHMin = 0, FFHMax = 0, FFL1Min = 0, FFL1Max = 0, FFL2Min = 0, FFL2Max = 0;
    double FFAMin = 0, FFAMax = 0;
    int FFR1Min = 0, FFR1Max = 0, FFR2Min = 0, FFR2Max = 0;
    QString Color;
    int StulpType = 0, Direct = 0;
    QString Fault;  // why the row can never be chosen, whatever the sash; empty when it can
};

struct Article {
    bool Virtual = false;
    int Currency = 0, PriceGrp = 0;
    double Price = 0;
    int MinLength = 0, MaxLength = 0;
};

struct Rebate {
    int FalzLuft = 0, FalzSize = 0, FalzPos = 0;
};

inline QString number(double v) {
    return FormatNumber(v, v == std::floor(v) ? 0 : 2);
}

class Checker {
public:
    explicit Checker(const TDM& dm) : dm_(dm) {}

    std::vector<TCatalogFinding> Run();

private:
    const TDM& dm_;
    std::vector<TCatalogFinding> findings_;

    QHash<QString, Kit> kits_;
    QHash<QString, std::vector<SideLimit>> sides_;
    QHash<QString, Element> elements_;
    QHash<QString, std::vector<ArticleRow>> articleRows_;
    QHash<QString, Article> articles_;
    QSet<QString> composites_;
    std::map<int, double> currencies_;  // ID -> rate
    QHash<int, QString> currencyNames_;
    QSet<int> priceGroups_;
    QHash<int, QSet<int>> propertySets_;
    QSet<int> propertyValues_;
    QSet<int> defaultValues_;                 // values some option set shows first (Default = 1)
    QHash<int, QString> propertyGroupNames_;  // group (tens of value IDs) -> SysProp GroupName
    std::vector<Rebate> rebates_;
    std::vector<double> backsets_;
    QSet<int> mullionTypes_;
    QSet<QString> keeperSystems_;
    QSet<QString> colours_;
    QSet<int> hands_;
    QHash<QString, int> systemGroups_;             // SysList ID -> CommonGrp
    QHash<QString, QSet<QString>> systemColours_;  // SysColor: system -> colours

    static int integer(const CatalogTable& t, int row, const char* column) {
        return int(t.Int(row, QLatin1String(column)));
    }
    static double real(const CatalogTable& t, int row, const char* column) {
        return t.Real(row, QLatin1String(column));
    }
    static QString text(const CatalogTable& t, int row, const char* column) {
        return t.Text(row, QLatin1String(column));
    }

    void add(TCheckSeverity severity, const QString& table, const QString& kit, const QString& element,
             const QString& article, const QString& message) {
        TCatalogFinding f;
        f.Severity = severity;
        f.Table = table;
        f.Kit = kit;
        if (!kit.isEmpty() && kits_.contains(kit)) f.KitName = kits_.value(kit).Name;
        f.Element = element;
        if (!element.isEmpty() && elements_.contains(element)) f.ElementName = elements_.value(element).Name;
        f.Article = article;
        f.Message = message;
        findings_.push_back(std::move(f));
    }
    void error(const QString& table, const QString& kit, const QString& element, const QString& article,
               const QString& message) {
        add(TCheckSeverity::Error, table, kit, element, article, message);
    }
    void warning(const QString& table, const QString& kit, const QString& element, const QString& article,
                 const QString& message) {
        add(TCheckSeverity::Warning, table, kit, element, article, message);
    }

    // --- reading ---

    void readReference();

    void readKits();

    void readElements();

    void readArticles();

    // --- what a selection can ask ---

    // Why an article row can never pass the attribute clauses of its element's filter, whatever the
    // sash: the values it asks for are not in the parameter lists. Empty when it can pass.
    QString attributeFault(const QString& element, const ArticleRow& a) const;

    // An article row's range of a measure.
    static std::pair<double, double> rangeOf(const ArticleRow& a, TRuleMeasure measure);

    // Why an article row can never pass the range clause of a computation principle.
    static QString conditionFault(TRuleCondition condition, const ArticleRow& a);

    int sideCount(const QString& kit) const;

    // A kit for one rectangular sash: four sides with right corners only.
    bool isRectangular(const QString& kit) const;

    const SideLimit* sideLimit(const QString& kit, int side) const;

    bool systemInGroup(int systemGroup, int kitGroup) const;

    // The hardware colours a kit of a system group can be ordered in (SysColor of its systems).
    QSet<QString> coloursOfGroup(int commonGrp) const;

    void checkPropKey(const QString& table, const QString& kit, const QString& element, const QString& article,
                      int propKey);

    // An element that a rule, a composite or a keeper row asks for. Reports a missing element, an
    // element without articles and a required element none of whose articles can be chosen;
    // `colours` are the colours it may be asked in (empty: colour not checked).
    void checkElementUse(const QString& table, const QString& kit, const QString& element, bool required,
                         TRuleCondition condition, const QSet<QString>& colours, bool isKeeper);

    // Sizes a required rule of principle 1 or 2 may meet that no article covers.
    void checkSizeCoverage(const QString& kit, const QString& element, TRuleCondition condition, int ruleMin,
                           int ruleMax);

    // --- checks ---

    void checkReference();

    void checkKits();

    void checkSideLimits();

    void checkArticleRows();

    void checkSetRules();

    void checkFormula(const QString& kit, const QString& element, const QString& formula, int sides);

    void checkComposites();

    void checkKeepers();

    void checkCoversAndAccessories();

    void checkCatalog();

    void checkProperties();

    // --- restrictions by properties the kit does not offer ---

    // The properties (value groups) a property set speaks of.
    QSet<int> groupsOf(int propKey) const;

    // A row restricted by a property that the kit does not offer passes for every sash of that kit:
    // a sash has a value only for the properties its kit offers. That is harmless when the row is
    // meant for the property's default value (standard keepers where "no burglar resistance" is
    // the default), and a fault when it is meant for other values only.
    void checkOffered(const QString& table, const QString& kit, const QString& element, const QString& article,
                      int propKey, QSet<QString>& reported);

    void checkUnofferedRestrictions();
};

}  // namespace catalog_check_internal

}  // namespace qx
