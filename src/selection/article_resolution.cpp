// article_resolution.cpp — the article filter of an element, the choice among fitting articles, and
// the parts of composite elements.
#include "selection/article_resolution.h"

#include <QStringBuilder>
#include <QVariantList>

#include "catalog/data_module.h"
#include "catalog/filter_expression.h"
#include "catalog/lookups.h"
#include "common/error.h"
#include "common/format.h"
#include "common/geometry.h"
#include "common/messages.h"
#include "construction/flugel.h"
#include "construction/furn_comp.h"
#include "selection/prepared_selection.h"

namespace qx {

namespace {

// FrnItem: the element's name and the flags that choose its articles.
enum ItemColumn {
    // The enumerators index the kItemColumns array below and the column numbers that Resolve
    // returns, so both must keep the same order.
    kItemName,
    kHasFalzLuft,
    kHasFalzSize,
    kHasFalzPos,
    kCheckWeight,
    kHasDornMass,
    kCheckThickness,
    kCheckProfWidth,
    kHasProfSys,
    kCheckStulpType,
    kCheckDirect,
    kHasColor,
    kItemColumnCount
};
// The FrnItem column names, in the order of ItemColumn.
const char* const kItemColumns[kItemColumnCount] = {"Name",        "HasFalzLuft",    "HasFalzSize",    "HasFalzPos",
                                                    "CheckWeight", "HasDornMass",    "CheckThickness", "CheckProfWidth",
                                                    "HasProfSys",  "CheckStulpType", "CheckDirect",    "HasColor"};

// The FrnArt columns ResolveArticle reads from the chosen article row.
enum ArtColumn { kArtCatalogID, kArtHandleHeight, kArtColumnCount };
const char* const kArtColumns[kArtColumnCount] = {"CatalogID", "HandleHeight"};

// FrnItoI: the parts of a composite element.
enum PartColumn {
    // The FrnItoI columns ExpandComposite reads for each part. Their names follow in the same
    // order.
    kPartItem,
    kPartPropKey,
    kPartNumber,
    kPartStulpType,
    kPartColorCondition,
    kPartRequired,
    kPartAlertIfNoArt,
    kPartNote,
    kPartItemSideNo,
    kPartColumnCount
};
const char* const kPartColumns[kPartColumnCount] = {"Item",     "PropKey",      "Number", "StulpType", "ColorCondition",
                                                    "Required", "AlertIfNoArt", "Note",   "ItemSideNo"};

// The key column that Locate searches for an element code in FrnArt and FrnItem.
const QString kIdColumn = QStringLiteral("ID");

// Appends an attribute clause: its first form while the filter is still empty, else its second.
template <class... A>
void appendClause(QString& filter, const char* first, const char* next, const A&... args) {
    // The first clause has no "and" in front of it. For example, with FalzLuft 12 and FalzSize 5,
    // the empty filter becomes "FalzLuft = 12 " and then "FalzLuft = 12 and FalzSize = 5 ".
    filter += FormatDot(QLatin1String(filter.isEmpty() ? first : next), args...);
}

// The sash's value of a measure, as the request carries it.
long double measureValue(const TArticleRequest& r, TRuleMeasure measure) {
    // FFB, FFH, L1, L2, Angle and R1 map to their own request fields. FFR2, and any value not
    // listed, yields R2.
    switch (measure) {
        case TRuleMeasure::FFB:
            return r.FFB;
        case TRuleMeasure::FFH:
            return r.FFH;
        case TRuleMeasure::FFL1:
            return r.L1;
        case TRuleMeasure::FFL2:
            return r.L2;
        case TRuleMeasure::FFA:
            return r.Angle;
        case TRuleMeasure::FFR1:
            return r.R1;
        case TRuleMeasure::FFR2:
            break;
    }
    return r.R2;
}

// The range clause of the computation principle followed by the attribute clauses: everything of
// an article filter but the element and colour clauses.
QString rangeAndAttributes(const TArticleRequest& r, const TElementFlags& flags) {
    QString f;
    QStringList ranges;
    // One range clause is built per measure of the computation principle. A negative decimal count
    // means an integer value. Otherwise the format gets that many decimals; for example, with 1
    // decimal it reads "%sMin <= %.1f and %sMax >= %.1f".
    for (TRuleMeasure measure : PrincipleMeasures(r.Condition)) {
        const long double value = measureValue(r, measure);
        const int decimals = MeasureDecimals(measure);
        const QString format = decimals < 0 ? QStringLiteral("%sMin <= %d and %sMax >= %d")
                                            : QStringLiteral("%sMin <= %.") + QString::number(decimals) +
                                                  QStringLiteral("f and %sMax >= %.") + QString::number(decimals) +
                                                  QStringLiteral("f");
        const QLatin1String name(MeasureName(measure));
        // Integer measures are cut to int32_t. For example, 812.9 is written as 812.
        ranges << (decimals < 0
                       ? FormatDot(format, name, static_cast<int32_t>(value), name, static_cast<int32_t>(value))
                       : FormatDot(format, name, value, name, value));
    }
    // The ranges are joined with " and " and end in a space. A non-empty f then makes every
    // attribute clause below take its "and" form.
    if (!ranges.isEmpty()) f = ranges.join(QStringLiteral(" and ")) + QLatin1Char(' ');

    const TSashParams& p = r.Params;
    if (flags.HasFalzLuft) appendClause(f, "FalzLuft = %d ", "and FalzLuft = %d ", p.FalzLuft);
    if (flags.HasFalzSize) appendClause(f, "FalzSize = %d ", "and FalzSize = %d ", p.FalzSize);
    if (flags.HasFalzPos) appendClause(f, "FalzPos = %d ", "and FalzPos = %d ", p.FalzPos);
    if (flags.CheckWeight)
        appendClause(f, "WeightMin <= %.2f and  WeightMax >= %.2f ", "and WeightMin <= %.2f and  WeightMax >= %.2f ",
                     r.Weight, r.Weight);
    if (flags.HasDornMass)
        appendClause(f, "DornMassMin <= %.2f and DornMassMax >= %.2f ",
                     "and DornMassMin <= %.2f and DornMassMax >= %.2f ", p.DornMass, p.DornMass);
    if (flags.CheckThickness)
        appendClause(f, "ThicknessMin <= %.0f and ThicknessMax >= %.0f ",
                     " and ThicknessMin <= %.0f and ThicknessMax >= %.0f ", p.ProfThickness, p.ProfThickness);
    if (flags.CheckProfWidth)
        appendClause(f, "ProfWidthMin <= %.0f and ProfWidthMax >= %.0f ",
                     " and ProfWidthMin <= %.0f and ProfWidthMax >= %.0f ", r.ProfWidth, r.ProfWidth);
    if (flags.HasProfSys) appendClause(f, "ProfSys = %s ", "and ProfSys = %s ", FilterText(r.KeeperSystem));
    if (flags.CheckStulpType) appendClause(f, "StulpType = %d ", "and StulpType = %d ", r.StulpType);
    // An article whose Direct is 3 fits whatever hand the request carries, as well as an article
    // with the request's own Direct.
    if (flags.CheckDirect)
        appendClause(f, "(Direct = %d or Direct = %d) ", "and (Direct = %d or Direct = %d) ", 3, r.Direct);
    return f;
}

// Everything the range and attribute clauses depend on. The rules of a sash repeat few of these, so
// their texts are kept (a pure function of the key) instead of being formatted again.
struct ClauseKey {
    // The key holds every input of rangeAndAttributes. The defaulted == compares all of them, so
    // any difference in a measure, a parameter or a flag selects a different text.
    TRuleCondition Condition;
    int32_t FFB, FFH;
    long double L1, L2, Angle, R1, R2;
    TSashParams Params;
    double Weight, ProfWidth;
    QString KeeperSystem;
    int32_t StulpType, Direct;
    TElementFlags Flags;
    bool operator==(const ClauseKey&) const = default;
};

// Texts are cached per thread and searched linearly. At 256 entries the whole cache is dropped at
// once. The returned reference is valid only until the next call on the same thread, because
// push_back may move the entries and clear destroys them; callers must copy it at once, as
// BuildArticleFilter does.
const QString& cachedRangeAndAttributes(const TArticleRequest& r, const TElementFlags& flags) {
    struct Entry {
        ClauseKey Key;
        QString Text;
    };
    thread_local std::vector<Entry> entries;
    // HasColor is cleared because the colour clause is not part of this text. Elements differing
    // only in HasColor then share one cache entry.
    TElementFlags attributes = flags;
    attributes.HasColor = false;
    ClauseKey key{r.Condition, r.FFB,    r.FFH,       r.L1,           r.L2,        r.Angle,  r.R1,      r.R2,
                  r.Params,    r.Weight, r.ProfWidth, r.KeeperSystem, r.StulpType, r.Direct, attributes};
    for (const Entry& e : entries)
        if (e.Key == key) return e.Text;
    if (entries.size() >= 256) entries.clear();
    QString text = rangeAndAttributes(r, attributes);
    entries.push_back(Entry{std::move(key), std::move(text)});
    return entries.back().Text;
}

// The value a handle height in the middle is half of.
long double handleValue(const TArticleRequest& r) {
    // With THandleMeasure::None the value is 0, so a handle height derived from it is 0 as well.
    switch (HandleMeasure(r.Condition)) {
        case THandleMeasure::Width:
            return r.WidthMm;
        case THandleMeasure::Height:
            return r.HeightMm;
        case THandleMeasure::Side1Length:
            return r.L1;
        case THandleMeasure::Side2Length:
            return r.L2;
        case THandleMeasure::None:
            break;
    }
    return 0;
}

}  // namespace

TElementFlags ReadElementFlags(const CatalogTable& items, int row, TColumnCache& columns) {
    const int* ic = columns.Resolve(items, kItemColumns, kItemColumnCount);
    // Only a stored 1 sets a flag; 0, 2 or any other value leaves it false.
    auto flag = [&](int column) { return items.Int(row, ic[column]) == 1; };
    TElementFlags flags;
    flags.HasFalzLuft = flag(kHasFalzLuft);
    flags.HasFalzSize = flag(kHasFalzSize);
    flags.HasFalzPos = flag(kHasFalzPos);
    flags.CheckWeight = flag(kCheckWeight);
    flags.HasDornMass = flag(kHasDornMass);
    flags.CheckThickness = flag(kCheckThickness);
    flags.CheckProfWidth = flag(kCheckProfWidth);
    flags.HasProfSys = flag(kHasProfSys);
    flags.CheckStulpType = flag(kCheckStulpType);
    flags.CheckDirect = flag(kCheckDirect);
    flags.HasColor = flag(kHasColor);
    return flags;
}

TArticleFilter BuildArticleFilter(const TArticleRequest& r, const TElementFlags& flags) {
    // The check runs before any text is built. An element needing a keeper system fails even when
    // no article would have matched.
    if (flags.HasProfSys && r.KeeperSystem.isEmpty())
        throw TqxfError(Format("Для комплекта фурнитуры [%s]\r\nне указана система ответных планок!", r.OwnerName));
    TArticleFilter out;
    out.HandleValue = handleValue(r);
    const QString& head = cachedRangeAndAttributes(r, flags);
    QString& f = out.Filter;
    // The extra 40 characters cover the fixed pieces: the "and ID=" and "and Color = " texts and
    // their spaces.
    f.reserve(head.size() + r.Element.size() + r.Color.size() + 40);
    f += head;
    // The element clause takes the "and" form only when range or attribute clauses precede it. For
    // example, an element E with no flags and no ranges gets "ID=", then FilterText(E), then a
    // space.
    f += head.isEmpty() ? QLatin1String("ID=") : QLatin1String("and ID=");
    f += FilterText(r.Element);
    f += QLatin1Char(' ');

    // The colourless text is the same filter with Color = '' in place of the asked colour. Without
    // HasColor, ColorlessFilter stays empty.
    if (flags.HasColor) {
        out.ColorlessFilter = f + QLatin1String("and Color = '' ");
        f += QLatin1String("and Color = ") + FilterText(r.Color) + QLatin1Char(' ');
    }
    return out;
}

TArticleResult ResolveArticle(const TArticleRequest& r, TColumnCache* columns, TPreparedSelection* prepared,
                              TPreparedElement* element) {
    // Without a shared cache, the columns are resolved into this local one, which lives only for
    // the call.
    TColumnCache ownColumns;
    if (!columns) columns = &ownColumns;
    // When prepared is given but element is not, the element is looked up by the request's code.
    // Every later prepared lookup uses that entry.
    if (prepared && !element) element = &prepared->Element(r.Element);
    TDM& dm = DM();
    TArticleResult result;

    // An element without any article is left out silently, even when it is required.
    if ((prepared ? prepared->ArticleRow(*element, r.Element) : dm.T_FrnArt.Locate(kIdColumn, {r.Element})) < 0)
        return result;

    const CatalogTable& items = dm.T_FrnItem;
    // An element that has articles but no FrnItem row is an error, unlike an element with no
    // articles.
    const int itemRow = prepared ? prepared->ItemRow(*element, r.Element) : items.Locate(kIdColumn, {r.Element});
    if (itemRow < 0) throw TqxfError(Format("Элемент фурнитуры [%s] не найден в документации!", r.Element));
    const int* ic = columns->Resolve(items, kItemColumns, kItemColumnCount);
    const QString elementName = items.Text(itemRow, ic[kItemName]);
    TElementFlags flags;
    if (!prepared) {
        flags = ReadElementFlags(items, itemRow, *columns);
    } else {
        // The flags are read once per prepared element and reused by every later request for it.
        if (!element->FlagsRead) {
            element->Flags = ReadElementFlags(items, itemRow, *columns);
            element->FlagsRead = true;
        }
        flags = element->Flags;
    }

    const TArticleFilter filter = BuildArticleFilter(r, flags);
    const CatalogTable& articles = dm.T_FrnArt;
    std::vector<int> rows = articles.Filter(filter.Filter);
    // Articles valid for every colour serve when none has the asked colour.
    if (rows.empty() && flags.HasColor) rows = articles.Filter(filter.ColorlessFilter);

    const int* ac = columns->Resolve(articles, kArtColumns, kArtColumnCount);
    // For a non-required element, no fit gives Found false. A required element raises with the
    // rule's alert text when it has one; otherwise the message quotes the coloured filter, not the
    // colourless one.
    if (rows.empty()) {
        if (!r.Required) return result;
        if (!r.AlertText.isEmpty()) throw TqxfError(r.AlertText);
        throw TqxfError(Format(
            "В БД артикулов фурнитуры не найден подходящий\r\nартикул для элемента фурнитуры [%s]!\r\n\r\nИскомый "
            "запрос:\r\n%s",
            elementName, filter.Filter));
    }

    // A single fitting article is taken without asking. Only two or more fitting articles open the
    // choice list.
    int chosen = 0;
    if (rows.size() > 1) {
        // The row the user confirms is taken; a cancelled choice ends the selection, so that no
        // article the user did not choose reaches the order.
        ChoiceRequest choice;
        choice.Caption = QStringLiteral("Список артикулов");
        choice.Text =
            QStringLiteral("В документации присутствует несколько альтернативных вариантов. Выберите нужный элемент.");
        choice.Columns = QStringList{QStringLiteral("Артикул по каталогу"), QStringLiteral("Наименование")};
        for (int row : rows) {
            const QString code = articles.Text(row, ac[kArtCatalogID]);
            choice.Rows.append(QStringList{code, GetArticleName(code, true)});
        }
        choice.Current = 0;
        const int answer = ChooseRow(choice);
        // Any answer outside the rows, including one for a cancelled dialog, raises, so the whole
        // selection stops.
        if (answer < 0 || answer >= static_cast<int>(rows.size()))
            throw TqxfError(Format("Выбор артикула для элемента фурнитуры [%s] отменен!", elementName));
        chosen = answer;
    }
    const int row = rows[chosen];
    // The FrnArt table's current row is left on the chosen article.
    articles.SetCurrent(row);
    const QString article = articles.Text(row, ac[kArtCatalogID]);
    const int32_t height = static_cast<int32_t>(articles.Int(row, ac[kArtHandleHeight]));

    if (article.isEmpty())
        throw TqxfError(
            Format("В БД артикулов фурнитуры найден пустой\r\nартикул для элемента фурнитуры [%s]!", elementName));
    result.Found = true;
    result.Article = article;
    // The handle height is set only when the request defines the handle. The article's own
    // non-zero HandleHeight wins. Otherwise half the handle value is used, rounded half up: for
    // example, a width of 735 mm gives 367.5, which becomes 368.
    if (r.DefinesHandle) result.HandleHeight = height != 0 ? height : RoundHalfUp(filter.HandleValue / 2);
    return result;
}

void ExpandComposite(const TSelectionContext& context, const QString& element, const QString& kitCode, int32_t count,
                     int slot, int32_t sideNo) {
    TDM& dm = DM();
    TPreparedSelection& prepared = PreparedOf(context);
    TPreparedElement& composite = prepared.Element(element);
    const CatalogTable& parts = dm.T_FrnItoI;
    // An element without FrnItoI rows is not composite, and nothing is added to the kit.
    if (prepared.PartRow(composite, element) < 0) return;  // not a composite element

    const CatalogTable& items = dm.T_FrnItem;
    const int itemRow = prepared.ItemRow(composite, element);
    if (itemRow < 0) throw TqxfError(Format("Элемент фурнитуры [%s] не найден в документации!", element));
    // The composite's name is used only in error messages, both here and in the requests of its
    // parts.
    const QString name = items.Text(itemRow, context.Columns.Resolve(items, kItemColumns, kItemColumnCount)[kItemName]);

    const int* pc = context.Columns.Resolve(parts, kPartColumns, kPartColumnCount);
    TqxfFurnComp& kit = *context.Kit;
    // The rows stay where they are while other elements are prepared.
    const std::vector<int>& rows = prepared.PartRows(composite, element);
    for (int row : rows) {
        const QString part = parts.Text(row, pc[kPartItem]);
        // An empty part code raises before the property and mullion checks, so it fails even on a
        // row those checks would skip.
        if (part.isEmpty())
            throw TqxfError(Format("В составе составного элемента [%s] содержится пустой элемент!", name));
        const int64_t ownSide = parts.Int(row, pc[kPartItemSideNo]);
        // A non-zero ItemSideNo on the part row overrides the side passed in. For example, a row
        // with 2 goes on side 2 whatever sideNo is.
        const int32_t side = ownSide != 0 ? static_cast<int32_t>(ownSide) : sideNo;
        if (!AdmitsKitProperties(context, static_cast<int32_t>(parts.Int(row, pc[kPartPropKey])), slot)) continue;
        if (!AdmitsMullionType(parts.Int(row, pc[kPartStulpType]), context.StulpType)) continue;

        // Only these fields are filled. Condition, the measures and DefinesHandle keep their
        // defaults, so a part's filter has no range clauses and no handle height is computed for
        // it.
        TArticleRequest request;
        request.Element = part;
        request.OwnerName = name;
        request.KeeperSystem = kit.ProfSys;
        request.AlertText = parts.Text(row, pc[kPartAlertIfNoArt]);
        request.Required = parts.Int(row, pc[kPartRequired]) == 1;
        request.Direct = context.Direct;
        request.StulpType = context.StulpType;
        request.ProfWidth = context.ProfWidth;
        request.Color = ElementColor(context, ToColorCondition(parts.Int(row, pc[kPartColorCondition])));
        request.Weight = context.Weight;
        request.Params = context.Params;
        // No element is passed, so ResolveArticle looks up the part's own prepared entry by its
        // code. The part's rows and flags are then cached like those of any other element.
        const TArticleResult found = ResolveArticle(request, &context.Columns, &prepared);
        // A part with no articles, or a non-required part with none fitting, is skipped silently.
        // A required part with no fit has already raised inside ResolveArticle.
        if (!found.Found) continue;

        const QString note = parts.Text(row, pc[kPartNote]);
        const int32_t number = static_cast<int32_t>(parts.Int(row, pc[kPartNumber]));
        QString origin;
        // The origin chain is built only for kits kept separate; otherwise it stays empty.
        if (context.KeepSeparate)
            origin =
                Format("Комплект:%s -> Элемент:%s -> Элемент:%s -> Артикул:%s", kitCode, element, part, found.Article);
        // The quantity is the composite's count times the part's number. For example, a count of 2
        // and a Number of 3 add 6 of the article.
        kit.AddItem(found.Article, kitCode, origin, context.KeepSeparate, 0, note, count * number, side);
    }
}

}  // namespace qx
