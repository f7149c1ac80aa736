// report_data.cpp — the report data module's record sources, variables, user functions and sketch binding.
#include "reports/report_data.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <optional>

#include "catalog/data_module.h"
#include "catalog/lookups.h"
#include "common/amount_in_words.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "common/text_utils.h"
#include "construction/construction.h"
#include "construction/flugel.h"
#include "construction/furn_comp.h"
#include "documents/order.h"
#include "documents/order_impact.h"
#include "documents/order_selection.h"
#include "reports/report_vocabulary.h"
#include "reports/sketch_object.h"
#include "reports/template_engine.h"
#include "shell/paths.h"
#include "shell/setup.h"

namespace qx {

namespace {

// A single-precision value as the shortest decimal that reads back as the same single (0.6, not
// 0.6000000238): quantities and rates are stored as singles.
ExprValue singleValue(float value) {
    // std::to_chars with no format gives the shortest text that reads back as the same float. The
    // end pointer leaves one byte free for the terminator written on the next line.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    // The number is parsed back as long double, so 0.6f becomes 0.6L and not the float's exact
    // binary value.
    return ExprValue::Number(std::strtold(buffer, nullptr));
}

// Money values go to the expression engine as their numeric units.
ExprValue moneyValue(Money value) {
    return ExprValue::Number(value.Units());
}

ExprValue integerValue(int64_t value) {
    return ExprValue::Number(static_cast<long double>(value));
}

ExprValue textValue(const QString& value) {
    return ExprValue::Text(value);
}

// A zero date, or set passed as false, gives an empty date text. The value is still typed as a
// date.
ExprValue dateValue(TDateTime value, bool set = true) {
    return ExprValue::DateText(set && value != 0 ? FormatShortDate(value) : QString());
}

// A table value with its own type.
ExprValue variantValue(const QVariant& value) {
    // Invalid or null values become Null. All integer kinds are widened through toLongLong, Float
    // goes through singleValue, and Double is taken as it is. Any other type, dates included, is
    // passed as its text.
    if (!value.isValid() || value.isNull()) return ExprValue::Null();
    switch (value.typeId()) {
        case QMetaType::Bool:
            return ExprValue::Boolean(value.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return ExprValue::Number(static_cast<long double>(value.toLongLong()));
        case QMetaType::Float:
            return singleValue(value.toFloat());
        case QMetaType::Double:
            return ExprValue::Number(static_cast<long double>(value.toDouble()));
        default:
            return ExprValue::Text(value.toString());
    }
}

// A catalog field of an article, silent: empty when the article or the field is missing. The maker's
// article #1 is the catalog's "ProdArticle"; "ProdArticle1" is read where a catalog has that column.
ExprValue catalogField(const QString& code, const QString& field) {
    // Catalogs without a ProdArticle1 column answer ProdArticle1 with ProdArticle. All other
    // fields are read as named, and missing ones give Null.
    if (field == QLatin1String("ProdArticle1") && !DM().T_Catalog.HasColumn(field))
        return variantValue(GetCatalogValue(code, QStringLiteral("ProdArticle"), true));
    return variantValue(GetCatalogValue(code, field, true));
}

// The value of a row's field as text, or nullopt when the table has no such field.
std::optional<QString> fieldText(const CatalogTable& table, int row, const QString& field) {
    // Returning nullopt rather than an empty text lets callers tell a missing column apart from an
    // empty value.
    if (!table.HasColumn(field)) return std::nullopt;
    return variantValue(table.Value(row, field)).toText();
}

// The words of a ";"-list: an empty text has none; adjacent separators enclose an empty word.
QStringList listWords(const QString& text) {
    // Examples: "a;;b" gives "a", "", "b"; "" gives no words at all; ";" gives two empty words.
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

// The evaluated argument as text; a fault while evaluating gives an empty text, but for a text
// grown past the limit.
QString argumentText(const ExprArgs& args, int i) {
    // ExprTextTooLong is passed on so the text-length limit is not hidden. Any other TqxfError
    // raised while evaluating the argument gives an empty text.
    try {
        return args.value(i).toText();
    } catch (const ExprTextTooLong&) {
        throw;
    } catch (const TqxfError&) {
        return QString();
    }
}

// An empty key returns -1 without searching. A found row also becomes the shared table's current
// row, which other readers of that table will see.
int locateRow(const CatalogTable& table, const QString& column, const QString& key) {
    if (key.isEmpty()) return -1;
    const int row = table.Locate(column, {QVariant(key)});
    if (row >= 0) table.SetCurrent(row);
    return row;
}

// The variables of the report vocabulary's module groups.
const QSet<QString>& moduleVariables() {
    // Built once on the first call. It holds only Variable entries whose group
    // IsModuleVariableGroup accepts; GetValue uses it to decide which names this module answers.
    static const QSet<QString> names = [] {
        QSet<QString> out;
        for (const TReportName& name : ReportVocabulary())
            if (name.Kind == TReportNameKind::Variable && IsModuleVariableGroup(name.Group)) out.insert(name.Name);
        return out;
    }();
    return names;
}

// A record source whose events call the module.
class ModuleSource final : public TReportDataSource {
public:
    // Each of First, Next, Prior and Eof calls the matching function stored here. The sources
    // below capture Impl's this, so they stay valid only while Impl exists.
    ModuleSource(std::function<void()> first, std::function<void()> next, std::function<void()> prior,
                 std::function<bool()> eof)
        : first_(std::move(first)), next_(std::move(next)), prior_(std::move(prior)), eof_(std::move(eof)) {}
    void First() override { first_(); }
    void Next() override { next_(); }
    void Prior() override { prior_(); }
    bool Eof() const override { return eof_(); }

private:
    std::function<void()> first_, next_, prior_;
    std::function<bool()> eof_;
};

}  // namespace

// A blank search matches every row. Otherwise the trimmed text must occur, ignoring case, in the
// row's Article or Name; "ab" matches an Article "XAB-1".
bool ArticleMatchesSearch(const CatalogTable& table, int row, const QString& search) {
    const QString wanted = search.trimmed();
    if (wanted.isEmpty()) return true;
    return table.Text(row, QStringLiteral("Article")).contains(wanted, Qt::CaseInsensitive) ||
           table.Text(row, QStringLiteral("Name")).contains(wanted, Qt::CaseInsensitive);
}

// The list keeps a pointer to the table and the numbers of the matching rows. The table must
// outlive the list and must not change its row order while the list is in use.
TReportArticleList MakeArticleList(const CatalogTable& table, const QString& search) {
    TReportArticleList list;
    list.Table = &table;
    list.Search = search.trimmed();
    for (int row = 0; row < table.RowCount(); ++row)
        if (ArticleMatchesSearch(table, row, list.Search)) list.Rows.push_back(row);
    return list;
}

// Joins the kit's Props with ";" and splits them again into words. Each word's first two
// characters are dropped to get a SysProp ID; for example "xy42" gives "42". IDs the table lacks
// are skipped. With printableOnly set, only rows whose Printable is 1 are kept.
QString KitPropertyList(const TqxfFurnComp& kit, bool printableOnly) {
    const CatalogTable& sysProp = DM().T_SysProp;
    QString result;
    for (const QString& word : listWords(kit.Props.join(QLatin1Char(';')))) {
        const QString id = word.mid(2);
        const int row = locateRow(sysProp, QStringLiteral("ID"), id);
        if (row < 0) continue;
        if (printableOnly && sysProp.Int(row, "Printable") != 1) continue;
        AppendToken(result, id, QStringLiteral(";"), true);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

struct TDM_Report::Impl {
    // Only one of order, selection, articles and impacts is set at a time; SetDocument clears the
    // others. None of them is owned by the module.
    TqxfOrder* order = nullptr;
    TqxfOrderSelection* selection = nullptr;
    const TReportArticleList* articles = nullptr;
    int articleIndex = 0;
    const TReportImpactList* impacts = nullptr;
    int impactIndex = 0;
    // -1 when no position is current. After the last position it equals the order's Count, so Eof
    // stays true.
    int positionIndex = -1;
    int selectionItemIndex = -1;
    TqxfConstruction* currentPosition = nullptr;
    // Owns the order that ItemPosition reads for a selection item. currentPosition may point into
    // it, so it is dropped only when the position is cleared.
    std::unique_ptr<TqxfOrder> positionOrder;
    TqxfOrderSelectionItem* currentSelectionItem = nullptr;
    TqxfFurnComp* currentKit = nullptr;
    int kitItemIndex = 0;
    // Owned list filled by the _INIT_ORDERMATLIST and _INIT_SELMATLIST functions. materialRowIndex
    // walks it.
    std::unique_ptr<TqxfMatList> materialList;
    int materialRowIndex = 0;
    // The report attached by AttachReport. It is not owned and is cleared by ReleaseDocument.
    TqxfReport* report = nullptr;

    // Order positions: First searches from 0 and Next from the current index plus one. Prior does
    // nothing. Eof is true when no position is current.
    ModuleSource orderPosSpec{[this] { orderPositionFrom(0); }, [this] { orderPositionFrom(positionIndex + 1); }, [] {},
                              [this] { return !order || !currentPosition; }};
    // Selection items are walked the same way as order positions, through selectionItemFrom.
    ModuleSource selPosSpec{[this] { selectionItemFrom(0); }, [this] { selectionItemFrom(selectionItemIndex + 1); },
                            [] {}, [this] { return !selection || !currentSelectionItem; }};
    // Kits of the current position come from FirstKit and NextKit. Once currentKit is null, Next
    // does nothing, so Eof stays true.
    ModuleSource frameFurnCompSpec{[this] { currentKit = currentPosition ? currentPosition->FirstKit() : nullptr; },
                                   [this] {
                                       if (currentKit)
                                           currentKit = currentPosition ? currentPosition->NextKit() : nullptr;
                                   },
                                   [] {}, [this] { return !currentKit; }};
    // Items of the current kit by index. With 0 items, ItemCount() - 1 is -1 and index 0 is
    // already past it, so Eof is true at once.
    ModuleSource furnCompItemSpec{[this] { kitItemIndex = 0; }, [this] { ++kitItemIndex; }, [this] { --kitItemIndex; },
                                  [this] { return !currentKit || kitItemIndex > currentKit->ItemCount() - 1; }};
    // The size is cast to int before subtracting, so an empty list gives -1 instead of wrapping
    // around, and Eof is true at once.
    ModuleSource orderMatList{
        [this] { materialRowIndex = 0; }, [this] { ++materialRowIndex; }, [this] { --materialRowIndex; },
        [this] { return !materialList || materialRowIndex > static_cast<int>(materialList->size()) - 1; }};
    ModuleSource articleList{[this] { articleIndex = 0; }, [this] { ++articleIndex; }, [this] { --articleIndex; },
                             [this] { return !articleRowValid(); }};
    ModuleSource impactList{[this] { impactIndex = 0; }, [this] { ++impactIndex; }, [this] { --impactIndex; },
                            [this] { return !impactRowValid(); }};

    // The current position changes: the kit of the previous one and the order read for it go.
    void setPosition(TqxfConstruction* position) {
        // The kit and its item index belong to the previous position, so they are reset before the
        // new position is set.
        currentKit = nullptr;
        kitItemIndex = 0;
        currentPosition = position;
    }

    // Drops the position, the order read for a selection item, and both indexes. The documents
    // themselves are kept.
    void clearCurrent() {
        setPosition(nullptr);
        positionOrder.reset();
        positionIndex = -1;
        selectionItemIndex = -1;
        currentSelectionItem = nullptr;
    }

    // Skips positions that are not Checked. Example with 3 positions where 0 and 2 are checked:
    // First gives 0; Next searches from 1 and gives 2; the next Next searches from 3, finds none,
    // and sets the index to 3 with no current position.
    void orderPositionFrom(int start) {
        setPosition(nullptr);
        positionIndex = -1;
        if (!order) return;
        for (int i = qMax(0, start); i < order->Count(); ++i) {
            if (order->Positions(i)->Checked) {
                positionIndex = i;
                setPosition(order->Positions(i));
                return;
            }
        }
        // The index is set past the end, so a further Next searches from Count + 1 and finds
        // nothing.
        positionIndex = order->Count();
    }

    // Like orderPositionFrom, but over checked selection items. The previous item's order is
    // released first, because ItemPosition may read a new one into positionOrder.
    void selectionItemFrom(int start) {
        setPosition(nullptr);
        positionOrder.reset();
        currentSelectionItem = nullptr;
        selectionItemIndex = -1;
        if (!selection) return;
        for (int i = qMax(0, start); i < selection->Count(); ++i) {
            TqxfOrderSelectionItem* item = selection->Items(i);
            if (!item->Checked) continue;
            selectionItemIndex = i;
            currentSelectionItem = item;
            // The position may be owned by positionOrder, which is kept until the next move or
            // clear.
            TqxfConstruction* position = selection->ItemPosition(*item, positionOrder);
            setPosition(position);
            return;
        }
        selectionItemIndex = selection->Count();
    }

    // Range check that the material variables rely on before they call materialList->at.
    bool materialRowValid() const {
        return materialList && materialRowIndex >= 0 && materialRowIndex < static_cast<int>(materialList->size());
    }
    bool articleRowValid() const {
        return articles && articles->Table && articleIndex >= 0 &&
               articleIndex < static_cast<int>(articles->Rows.size());
    }
    // Each impact row is a pointer; a null entry counts as no row.
    bool impactRowValid() const {
        return impacts && impactIndex >= 0 && impactIndex < static_cast<int>(impacts->Rows.size()) &&
               impacts->Rows[static_cast<size_t>(impactIndex)];
    }
    bool kitItemValid() const { return currentKit && kitItemIndex >= 0 && kitItemIndex < currentKit->ItemCount(); }

    bool firmVariable(const QString& name, ExprValue& value) const;
    bool orderVariable(const QString& name, ExprValue& value) const;
    bool positionVariable(const QString& name, ExprValue& value) const;
    bool selectionVariable(const QString& name, ExprValue& value) const;
    bool materialVariable(const QString& name, ExprValue& value) const;
    bool kitVariable(const QString& name, ExprValue& value) const;
    bool kitItemVariable(const QString& name, ExprValue& value) const;
    bool articleVariable(const QString& name, ExprValue& value) const;
    bool impactVariable(const QString& name, ExprValue& value) const;

    // Fills materialList from the order or the selection. mode "SORT_BY_NAME" sorts by name; any
    // other mode sorts by article code.
    void initMaterialList(bool fromSelection, const QString& mode);
    void loadLogo() const;
};

namespace {

// The variables of one kind of record: name → the getter of its value.
template <class Record>
using VariableTable = QHash<QString, ExprValue (*)(const Record&)>;

// Returns false when the name is not in the table. Otherwise it runs the name's getter on the
// record and stores the result in value.
template <class Record>
bool lookUpVariable(const VariableTable<Record>& table, const QString& name, const Record& record, ExprValue& value) {
    const auto getter = table.constFind(name);
    if (getter == table.constEnd()) return false;
    value = (*getter)(record);
    return true;
}

// The fields of the catalog row of an article, by variable name: name → catalog field.
bool lookUpCatalogField(const QHash<QString, QString>& fields, const QString& name, const QString& article,
                        ExprValue& value) {
    // Names in the map are read from the catalog row of the given article code; other names return
    // false so other lookups can try them.
    const auto field = fields.constFind(name);
    if (field == fields.constEnd()) return false;
    value = catalogField(article, field.value());
    return true;
}

// GetSize fills width and height; the flag picks which one is returned.
int32_t positionSize(const TqxfConstruction& p, bool width) {
    int32_t w = 0, h = 0;
    p.GetSize(w, h);
    return width ? w : h;
}

// A kit without a Flugel has both sizes 0.
int32_t rebateSize(const TqxfFurnComp& kit, bool width) {
    int32_t w = 0, h = 0;
    if (kit.Flugel) kit.Flugel->GetSize(w, h);
    return width ? w : h;
}

// GetKitPrintName reports through ok whether the kit is printable; printable receives that flag
// only when the caller passes a pointer.
QString kitPrintName(const TqxfFurnComp& kit, bool* printable) {
    bool ok = false;
    const QString name = GetKitPrintName(kit.ComplectID, ok);
    if (printable) *printable = ok;
    return name;
}

// A kit item with its index in the kit.
struct KitItemRecord {
    // Kept as a reference, so the record is only valid while the kit item it was built from
    // exists.
    const TqxfFurnItem& Item;
    int Index;
};

}  // namespace

// Firm data comes from Setup() and the configuration name from Paths(). These variables are
// answered whatever document is set.
bool TDM_Report::Impl::firmVariable(const QString& name, ExprValue& value) const {
    static const VariableTable<TqxfSetup> variables = {
        {"_QXF_CONFIGNAME", [](const TqxfSetup&) { return textValue(Paths().ConfigName); }},
        {"_QXF_FIRMNAME", [](const TqxfSetup& s) { return textValue(s.Name); }},
        {"_QXF_ADDRESS", [](const TqxfSetup& s) { return textValue(s.Address); }},
        {"_QXF_JUSTADDRESS", [](const TqxfSetup& s) { return textValue(s.JustAddress); }},
        {"_QXF_ZIPCODE", [](const TqxfSetup& s) { return textValue(s.ZipCode); }},
        {"_QXF_PHONE_1", [](const TqxfSetup& s) { return textValue(s.Phone1); }},
        {"_QXF_PHONE_2", [](const TqxfSetup& s) { return textValue(s.Phone2); }},
        {"_QXF_PHONE_3", [](const TqxfSetup& s) { return textValue(s.Phone3); }},
        {"_QXF_FAX", [](const TqxfSetup& s) { return textValue(s.Fax); }},
        {"_QXF_PHONES", [](const TqxfSetup& s) { return textValue(s.GetPhones()); }},
        {"_QXF_EMAIL", [](const TqxfSetup& s) { return textValue(s.EMail); }},
        {"_QXF_INTERNET", [](const TqxfSetup& s) { return textValue(s.Internet); }},
        {"_QXF_INN", [](const TqxfSetup& s) { return textValue(s.INN); }},
        {"_QXF_ACCOUNT", [](const TqxfSetup& s) { return textValue(s.Account); }},
        {"_QXF_DIRECTOR", [](const TqxfSetup& s) { return textValue(s.Director); }},
        {"_QXF_BOOKKEEPER", [](const TqxfSetup& s) { return textValue(s.BookKeeper); }},
    };
    return lookUpVariable(variables, name, Setup(), value);
}

// Dereferences order; GetValue calls it only after checking that order is set.
bool TDM_Report::Impl::orderVariable(const QString& name, ExprValue& value) const {
    static const VariableTable<TqxfOrder> variables = {
        {"_ORDER_NO", [](const TqxfOrder& o) { return textValue(o.No); }},
        {"_ORDER_ALTNO", [](const TqxfOrder& o) { return textValue(o.AltNo); }},
        {"_ORDER_CUSTOMER", [](const TqxfOrder& o) { return textValue(o.Customer); }},
        {"_ORDER_OBJ", [](const TqxfOrder& o) { return textValue(o.ObjectName); }},
        {"_ORDER_ADDRESS", [](const TqxfOrder& o) { return textValue(o.Address); }},
        {"_ORDER_PHONE", [](const TqxfOrder& o) { return textValue(o.Phone); }},
        {"_ORDER_REMARK", [](const TqxfOrder& o) { return textValue(o.Remark); }},
        {"_ORDER_DATE", [](const TqxfOrder& o) { return dateValue(o.RegDate, o.RegDateSet); }},
        {"_ORDER_FURNSYS", [](const TqxfOrder& o) { return textValue(GetSystemName(o.FurnSys)); }},
        {"_ORDER_FURNCOLOR", [](const TqxfOrder& o) { return textValue(GetColorName(o.FurnColor)); }},
        {"_ORDER_PROFSYS", [](const TqxfOrder& o) { return textValue(GetKeeperSystemName(o.ProfSys)); }},
        {"_ORDER_PRICEGROUPNO", [](const TqxfOrder& o) { return integerValue(o.PriceGroupNo); }},
        {"_ORDER_GETTOTALNDS", [](const TqxfOrder& o) { return ExprValue::Boolean(o.TotalNDS); }},
        {"_ORDER_SHOWINCLUDENDS", [](const TqxfOrder& o) { return ExprValue::Boolean(o.ShowIncludingNDS); }},
        {"_ORDER_NDSTAX", [](const TqxfOrder& o) { return singleValue(o.NDSTax); }},
        {"_ORDER_CURRENCY", [](const TqxfOrder& o) { return textValue(GetCurrencyName(o.Currency)); }},
        {"_ORDER_SUM", [](const TqxfOrder& o) { return moneyValue(o.OrderSum()); }},
        {"_ORDER_NDS", [](const TqxfOrder& o) { return moneyValue(o.OrderNDS()); }},
        {"_ORDER_TOTAL", [](const TqxfOrder& o) { return moneyValue(o.OrderTotal()); }},
    };
    return lookUpVariable(variables, name, *order, value);
}

// The position variables other than _POS_ORDERNO, of the current position.
bool TDM_Report::Impl::positionVariable(const QString& name, ExprValue& value) const {
    // Dereferences currentPosition; GetValue checks for a current position first.
    static const VariableTable<TqxfConstruction> variables = {
        {"_POS_NO", [](const TqxfConstruction& p) { return textValue(p.PosNo); }},
        {"_POS_NAME", [](const TqxfConstruction& p) { return textValue(p.PosName); }},
        {"_POS_NUMBER", [](const TqxfConstruction& p) { return integerValue(p.Quantity); }},
        {"_POS_OBJECTTYPE", [](const TqxfConstruction& p) { return integerValue(p.ObjType); }},
        {"_POS_NOTE", [](const TqxfConstruction& p) { return textValue(p.Notes.join(QStringLiteral("\r\n"))); }},
        {"_POS_PROFSYS", [](const TqxfConstruction& p) { return textValue(GetKeeperSystemName(p.ProfSys)); }},
        {"_POS_FURNSYS", [](const TqxfConstruction& p) { return textValue(GetSystemName(p.FurnSys)); }},
        {"_POS_COLOR", [](const TqxfConstruction& p) { return textValue(GetColorName(p.FurnColor)); }},
        {"_POS_WIDTH", [](const TqxfConstruction& p) { return integerValue(positionSize(p, true)); }},
        {"_POS_HEIGHT", [](const TqxfConstruction& p) { return integerValue(positionSize(p, false)); }},
        {"_POS_PRICE", [](const TqxfConstruction& p) { return moneyValue(p.Price); }},
        {"_POS_COST", [](const TqxfConstruction& p) { return moneyValue(p.TotalPrice()); }},
    };
    return lookUpVariable(variables, name, *currentPosition, value);
}

bool TDM_Report::Impl::selectionVariable(const QString& name, ExprValue& value) const {
    // _SEL_DATE has no set flag, so only a zero SelDate gives an empty date.
    static const VariableTable<TqxfOrderSelection> variables = {
        {"_SEL_NO", [](const TqxfOrderSelection& s) { return textValue(s.No); }},
        {"_SEL_DATE", [](const TqxfOrderSelection& s) { return dateValue(s.SelDate); }},
        {"_SEL_NAME", [](const TqxfOrderSelection& s) { return textValue(s.SelName); }},
        {"_SEL_NOTE", [](const TqxfOrderSelection& s) { return textValue(s.Notes.join(QStringLiteral("\r\n"))); }},
        {"_SEL_ORDERLIST", [](const TqxfOrderSelection& s) { return textValue(s.OrderNoList()); }},
        {"_SEL_PRICEGROUPNO", [](const TqxfOrderSelection& s) { return integerValue(s.PriceGroupNo); }},
        {"_SEL_NDSTAX", [](const TqxfOrderSelection& s) { return singleValue(s.NDSTax); }},
        {"_SEL_CURRENCY", [](const TqxfOrderSelection& s) { return textValue(GetCurrencyName(s.Currency)); }},
    };
    return lookUpVariable(variables, name, *selection, value);
}

// Reads the row at materialRowIndex, which GetValue has already range-checked. Catalog fields
// keyed by the line's ID are tried first, then the values stored on the line itself.
bool TDM_Report::Impl::materialVariable(const QString& name, ExprValue& value) const {
    const TqxfMatListItem& row = *materialList->at(materialRowIndex);
    static const QHash<QString, QString> catalogFields = {{"_OMS_ARTICLE", "Article"},
                                                          {"_OMS_PRODARTICLE", "ProdArticle"},
                                                          {"_OMS_PRODARTICLE1", "ProdArticle1"},
                                                          {"_OMS_PRODARTICLE2", "ProdArticle2"},
                                                          {"_OMS_PRODARTICLE3", "ProdArticle3"}};
    static const VariableTable<TqxfMatListItem> variables = {
        {"_OMS_ID", [](const TqxfMatListItem& m) { return textValue(m.ID); }},
        {"_OMS_NAME", [](const TqxfMatListItem& m) { return textValue(GetArticleName(m.ID, false)); }},
        {"_OMS_UNIT", [](const TqxfMatListItem& m) { return textValue(GetArticleUnit(m.ID)); }},
        {"_OMS_NUMBER", [](const TqxfMatListItem& m) { return singleValue(m.Number); }},
        {"_OMS_PRICE", [](const TqxfMatListItem& m) { return moneyValue(m.ListPrice); }},
        {"_OMS_COST", [](const TqxfMatListItem& m) { return moneyValue(m.Cost); }},
    };
    return lookUpCatalogField(catalogFields, name, row.ID, value) || lookUpVariable(variables, name, row, value);
}

// Dereferences currentKit; GetValue calls it only when a kit is current.
bool TDM_Report::Impl::kitVariable(const QString& name, ExprValue& value) const {
    static const VariableTable<TqxfFurnComp> variables = {
        {"_CFCS_FALZSIZE_WIDTH", [](const TqxfFurnComp& k) { return integerValue(rebateSize(k, true)); }},
        {"_CFCS_FALZSIZE_HEIGHT", [](const TqxfFurnComp& k) { return integerValue(rebateSize(k, false)); }},
        {"_CFCS_HANDLEHEIGHT",
         [](const TqxfFurnComp& k) { return integerValue(k.Flugel ? k.Flugel->HandleHeightOf() : 0); }},
        {"_CFCS_FURNSYS", [](const TqxfFurnComp& k) { return textValue(GetSystemName(k.FurnSys)); }},
        {"_CFCS_PROFSYS", [](const TqxfFurnComp& k) { return textValue(GetKeeperSystemName(k.ProfSys)); }},
        {"_CFCS_FURNCOLOR", [](const TqxfFurnComp& k) { return textValue(GetColorName(k.Color)); }},
        {"_CFCS_COMPLECTNAME", [](const TqxfFurnComp& k) { return textValue(kitPrintName(k, nullptr)); }},
        {"_CFCS_PRINTABLE",
         [](const TqxfFurnComp& k) {
             bool printable = false;
             kitPrintName(k, &printable);
             return ExprValue::Boolean(printable);
         }},
        {"_CFCS_PROPERTY", [](const TqxfFurnComp& k) { return textValue(KitPropertyList(k, true)); }},
        {"_CFCS_ALLPROPERTY", [](const TqxfFurnComp& k) { return textValue(KitPropertyList(k, false)); }},
        {"_CFCS_COMPLECTID", [](const TqxfFurnComp& k) { return textValue(k.ComplectID); }},
        {"_CFCS_SASH",
         [](const TqxfFurnComp& k) {
             // Gives 2 when the kit's Flugel is the position's Flugel2, and 1 otherwise, including
             // kits without a Flugel or whose Flugel is not linked to a construction.
             const TqxfConstruction* position = k.Flugel ? k.Flugel->Construction : nullptr;
             return integerValue(position && position->Flugel2 && k.Flugel == position->Flugel2.get() ? 2 : 1);
         }},
    };
    return lookUpVariable(variables, name, *currentKit, value);
}

bool TDM_Report::Impl::kitItemVariable(const QString& name, ExprValue& value) const {
    // Dereferences the item at kitItemIndex; GetValue checks kitItemValid first.
    const TqxfFurnItem& item = currentKit->Item(kitItemIndex);
    static const QHash<QString, QString> catalogFields = {{"_FCIS_ARTICLE", "Article"},
                                                          {"_FCIS_PRODARTICLE", "ProdArticle"},
                                                          {"_FCIS_PRODARTICLE1", "ProdArticle1"},
                                                          {"_FCIS_PRODARTICLE2", "ProdArticle2"},
                                                          {"_FCIS_PRODARTICLE3", "ProdArticle3"},
                                                          {"_FCIS_NAME", "Name"},
                                                          {"_FCIS_SHORTNAME", "ShortName"},
                                                          {"_FCIS_GOST", "GOST"},
                                                          {"_FCIS_UNIT", "Unit"},
                                                          {"_FCIS_PRINTABLE", "Printable"}};
    static const VariableTable<KitItemRecord> variables = {
        {"_FCIS_INDEX", [](const KitItemRecord& r) { return integerValue(r.Index); }},
        {"_FCIS_ID", [](const KitItemRecord& r) { return textValue(r.Item.Article); }},
        {"_FCIS_SIDENO", [](const KitItemRecord& r) { return integerValue(r.Item.SideNo); }},
        {"_FCIS_PARENTCOMPLECT", [](const KitItemRecord& r) { return textValue(r.Item.ComplectID); }},
        {"_FCIS_PARENTCOMPLECT_NAME", [](const KitItemRecord& r) { return textValue(GetKitName(r.Item.ComplectID)); }},
        {"_FCIS_LENGTH", [](const KitItemRecord& r) { return singleValue(r.Item.Length); }},
        {"_FCIS_COUNT", [](const KitItemRecord& r) { return integerValue(r.Item.Count); }},
        {"_FCIS_HISTORY", [](const KitItemRecord& r) { return textValue(r.Item.Origin); }},
        {"_FCIS_COMMENT", [](const KitItemRecord& r) { return textValue(r.Item.Note); }},
    };
    // Catalog fields of the item's article are looked up before the item's own values. _FCIS_ID
    // gives the item's stored article code, not a catalog field.
    return lookUpCatalogField(catalogFields, name, item.Article, value) ||
           lookUpVariable(variables, name, KitItemRecord{item, kitItemIndex}, value);
}

namespace {

// A row of an article list's table.
struct ArticleRecord {
    // Refers to the list's table and a row number in that table. The row is not the list index.
    const CatalogTable& Table;
    int Row;
};

// The name of a price group, empty when the catalog has none of that number.
QString priceGroupName(const QVariant& group) {
    // A null group or a closed price-group table gives an empty name without searching; a group
    // number not in the table does too.
    const CatalogTable& groups = DM().T_PriceGrp;
    if (group.isNull() || !groups.IsOpen()) return QString();
    const int row = groups.Locate(QStringLiteral("GroupID"), {group});
    return row >= 0 ? groups.Text(row, QStringLiteral("Name")) : QString();
}

}  // namespace

// _ART_SEARCH describes the whole list, so it is answered even when no row is current. Every other
// name needs a valid row.
bool TDM_Report::Impl::articleVariable(const QString& name, ExprValue& value) const {
    if (name == QLatin1String("_ART_SEARCH")) {
        value = textValue(articles->Search);
        return true;
    }
    if (!articleRowValid()) return false;
    static const QHash<QString, QString> fields = {
        {"_ART_ID", "ID"},
        {"_ART_ARTICLE", "Article"},
        {"_ART_PRODARTICLE", "ProdArticle"},
        {"_ART_PRODARTICLE2", "ProdArticle2"},
        {"_ART_PRODARTICLE3", "ProdArticle3"},
        {"_ART_NAME", "Name"},
        {"_ART_SHORTNAME", "ShortName"},
        {"_ART_GOST", "GOST"},
        {"_ART_UNIT", "Unit"},
        {"_ART_PRICE", "Price"},
        {"_ART_PRICEGROUPNO", "PriceGrp"},
        {"_ART_SYSTEM", "System"},
        {"_ART_VIRTUAL", "Virtual"},
    };
    static const VariableTable<ArticleRecord> variables = {
        {"_ART_CURRENCY",
         [](const ArticleRecord& r) { return textValue(GetCurrencyName(r.Table.Int(r.Row, "Currency"))); }},
        {"_ART_PRICEGROUP",
         [](const ArticleRecord& r) { return textValue(priceGroupName(r.Table.Value(r.Row, "PriceGrp"))); }},
    };
    // Rows maps the list index to the table row. For example, with Rows {4, 9}, index 1 reads
    // table row 9.
    const ArticleRecord record{*articles->Table, articles->Rows[articleIndex]};
    // A mapped field missing from the table still answers the name, with Null, so later lookups do
    // not try it.
    if (const auto field = fields.constFind(name); field != fields.constEnd()) {
        value = record.Table.HasColumn(field.value()) ? variantValue(record.Table.Value(record.Row, field.value()))
                                                      : ExprValue::Null();
        return true;
    }
    return lookUpVariable(variables, name, record, value);
}

bool TDM_Report::Impl::impactVariable(const QString& name, ExprValue& value) const {
    // _IMP_CATALOG and _IMP_RUNDATE describe the whole impact run and are answered without a
    // current row.
    if (name == QLatin1String("_IMP_CATALOG")) {
        value = textValue(QDir::toNativeSeparators(impacts->NewCatalog));
        return true;
    }
    if (name == QLatin1String("_IMP_RUNDATE")) {
        // An invalid run time gives an empty date text.
        value =
            ExprValue::DateText(impacts->When.isValid() ? FormatShortDate(DateTimeFromQt(impacts->When)) : QString());
        return true;
    }
    if (!impactRowValid()) return false;
    using S = TOrderImpactSummary;
    // Totals and counts only of an order that was compared; a missing or unreadable one has its note.
    static const VariableTable<S> variables = {
        {"_IMP_NO", [](const S& s) { return textValue(s.No.isEmpty() ? QFileInfo(s.File).fileName() : s.No); }},
        {"_IMP_FILE", [](const S& s) { return textValue(QDir::toNativeSeparators(s.File)); }},
        {"_IMP_DATE",
         [](const S& s) {
             // An invalid registration date gives an empty date text.
             return ExprValue::DateText(s.RegDate.isValid() ? FormatShortDate(DateFromQt(s.RegDate)) : QString());
         }},
        {"_IMP_CUSTOMER", [](const S& s) { return textValue(s.Customer); }},
        {"_IMP_COMPARED", [](const S& s) { return ExprValue::Boolean(s.State == TOrderImpactState::Compared); }},
        {"_IMP_CHANGEDORDER", [](const S& s) { return ExprValue::Boolean(s.Changed); }},
        {"_IMP_BEFORE",
         [](const S& s) {
             // Only an order in the Compared state has totals; for any other state the amount is
             // Null rather than 0.
             return s.State == TOrderImpactState::Compared ? moneyValue(s.TotalBefore) : ExprValue::Null();
         }},
        {"_IMP_AFTER",
         [](const S& s) {
             return s.State == TOrderImpactState::Compared ? moneyValue(s.TotalAfter) : ExprValue::Null();
         }},
        {"_IMP_DIFF",
         [](const S& s) {
             // Example: with TotalBefore 1000 and TotalAfter 1150 the difference is 150;
             // uncompared orders give Null.
             return s.State == TOrderImpactState::Compared ? moneyValue(s.TotalAfter - s.TotalBefore)
                                                           : ExprValue::Null();
         }},
        {"_IMP_PERCENT",
         [](const S& s) {
             return s.State == TOrderImpactState::Compared
                        ? ExprValue::Number(static_cast<long double>(TotalChangePercent(s.TotalBefore, s.TotalAfter)))
                        : ExprValue::Null();
         }},
        {"_IMP_CHANGED", [](const S& s) { return integerValue(s.ChangedPositions); }},
        {"_IMP_FAILING", [](const S& s) { return integerValue(s.FailingPositions); }},
        {"_IMP_MISSING", [](const S& s) { return integerValue(s.MissingArticles); }},
        {"_IMP_NOTE", [](const S& s) { return textValue(LineBreaksToBlanks(s.Fault)); }},
    };
    // Only reached after impactRowValid, so the row pointer is non-null.
    return lookUpVariable(variables, name, *impacts->Rows[static_cast<size_t>(impactIndex)], value);
}

void TDM_Report::Impl::initMaterialList(bool fromSelection, const QString& mode) {
    // The list object is reused. It is cleared before refilling, so lines from an earlier call
    // never remain.
    if (!materialList)
        materialList = std::make_unique<TqxfMatList>();
    else
        materialList->clear();
    // When the document asked for is not set, nothing is collected. The list stays empty and the
    // material source reports Eof at once.
    try {
        if (fromSelection && selection)
            selection->CollectSelMaterials(materialList.get());
        else if (!fromSelection && order)
            order->CollectOrderMaterials(materialList.get());
        else
            return;
        // Any mode other than "SORT_BY_NAME", the empty mode included, sorts by article code.
        if (mode == QLatin1String("SORT_BY_NAME"))
            SortMatListByName(*materialList);
        else
            SortMatListByID(*materialList);
    } catch (const std::exception& e) {
        // Errors are shown to the user and not rethrown. The report goes on with whatever the list
        // holds.
        ShowError(ExceptionText(e));
    }
}

// Does nothing unless four things hold: a report is attached, it has an object named "LogoPicture"
// of picture type, the setup names a logo, and that name resolves to an existing file under the
// catalog folder.
void TDM_Report::Impl::loadLogo() const {
    if (!report) return;
    auto* picture = dynamic_cast<TReportPicture*>(report->FindObject(QStringLiteral("LogoPicture")));
    if (!picture) return;
    const QString logo = Setup().ReportLogo;
    if (logo.isEmpty()) return;
    const QString file = ResolveExistingPath(Paths().CatalogDir + PathSeparator() + logo);
    if (QFileInfo(file).isFile()) picture->LoadFromFile(file);
}

// ---------------------------------------------------------------------------------------------

TDM_Report::TDM_Report() : d(std::make_unique<Impl>()) {}
// Defaulted here rather than in the header, because Impl is complete only in this file and the
// unique_ptr needs it to destroy.
TDM_Report::~TDM_Report() = default;

// Each SetDocument overload first clears every document and cursor, so only the newly set document
// is current. The material list is left as it is.
void TDM_Report::SetDocument(TqxfOrder* order) {
    SetDocument(nullptr);
    d->order = order;
}

void TDM_Report::SetDocument(TqxfOrderSelection* selection) {
    SetDocument(nullptr);
    d->selection = selection;
}

void TDM_Report::SetDocument(const TReportArticleList* articles) {
    SetDocument(nullptr);
    d->articles = articles;
}

void TDM_Report::SetDocument(const TReportImpactList* impacts) {
    SetDocument(nullptr);
    d->impacts = impacts;
}

// Clears the cursors as well as all four documents, and resets the article and impact indexes to
// 0.
void TDM_Report::SetDocument(std::nullptr_t) {
    d->clearCurrent();
    d->order = nullptr;
    d->selection = nullptr;
    d->articles = nullptr;
    d->articleIndex = 0;
    d->impacts = nullptr;
    d->impactIndex = 0;
}

// The handlers capture this, and the data sources are members of Impl. ReleaseDocument must run
// before the module goes away if the report lives on.
void TDM_Report::AttachReport(TqxfReport& report) {
    report.OnGetValue = [this](const QString& name, ExprValue& value) { return GetValue(name, value); };
    report.OnUserFunction = [this](const QString& name, const ExprArgs& args, ExprValue& result) {
        return UserFunction(name, args, result);
    };
    report.OnBeforePrint = [this](TReportObject& object) { BeforePrint(object); };
    // Each source is registered under the name constant the templates use; the objects are owned
    // by Impl, not by the report.
    report.SetDataSource(QString::fromLatin1(kOrderPosSpec), &d->orderPosSpec);
    report.SetDataSource(QString::fromLatin1(kSelPosSpec), &d->selPosSpec);
    report.SetDataSource(QString::fromLatin1(kFrameFurnCompSpec), &d->frameFurnCompSpec);
    report.SetDataSource(QString::fromLatin1(kFurnCompItemSpec), &d->furnCompItemSpec);
    report.SetDataSource(QString::fromLatin1(kOrderMatList), &d->orderMatList);
    report.SetDataSource(QString::fromLatin1(kArticleList), &d->articleList);
    report.SetDataSource(QString::fromLatin1(kImpactList), &d->impactList);
    d->report = &report;
}

// Unlike SetDocument, this also frees the material list and detaches the report. Afterwards the
// report holds no pointer into this module.
void TDM_Report::ReleaseDocument() {
    SetDocument(nullptr);
    d->materialList.reset();
    d->materialRowIndex = 0;
    if (TqxfReport* report = d->report) {
        // The report may outlive the module: it keeps no handler, source or position of it.
        report->OnGetValue = nullptr;
        report->OnUserFunction = nullptr;
        report->OnBeforePrint = nullptr;
        for (const char* name : {kOrderPosSpec, kSelPosSpec, kFrameFurnCompSpec, kFurnCompItemSpec, kOrderMatList,
                                 kArticleList, kImpactList})
            report->SetDataSource(QString::fromLatin1(name), nullptr);
        // Sketches are unbound so none keeps pointing at a position that may be freed with its
        // document.
        for (TReportObject* object : report->Objects())
            if (auto* sketch = dynamic_cast<TqxfFRDrawView*>(object)) {
                sketch->Bound = false;
                sketch->Object = nullptr;
            }
    }
    d->report = nullptr;
}

// Names are compared in upper case. A name outside this module's vocabulary returns false and is
// left to the report. The groups are tried in a fixed order, and the first that answers wins.
bool TDM_Report::GetValue(const QString& variableName, ExprValue& value) {
    const QString name = variableName.toUpper();
    if (!moduleVariables().contains(name)) return false;
    if (d->firmVariable(name, value)) return true;
    if (d->order && d->orderVariable(name, value)) return true;
    // For a selection item, _POS_ORDERNO comes from the item itself. The other position variables
    // come from the position read for the item.
    if (d->currentSelectionItem) {
        if (name == QLatin1String("_POS_ORDERNO")) {
            value = textValue(d->currentSelectionItem->OrderNo);
            return true;
        }
        if (d->currentPosition && d->positionVariable(name, value)) return true;
    }
    // For an order, position variables need both a current position and the order.
    if (d->currentPosition && d->order && d->positionVariable(name, value)) return true;
    if (d->selection && d->selectionVariable(name, value)) return true;
    if (d->materialRowValid() && d->materialVariable(name, value)) return true;
    if (d->currentKit && d->kitVariable(name, value)) return true;
    if (d->kitItemValid() && d->kitItemVariable(name, value)) return true;
    if (d->articles && d->articleVariable(name, value)) return true;
    if (d->impacts && d->impactVariable(name, value)) return true;
    value = ExprValue::Null();  // a name of the module that no group answers now
    return true;
}

// Names are compared in upper case, and the result starts as Null. Returns false only for names
// this module does not handle.
bool TDM_Report::UserFunction(const QString& functionName, const ExprArgs& args, ExprValue& result) {
    const QString name = functionName.toUpper();
    result = ExprValue::Null();
    // Any name containing "_INIT_" is claimed, even when it is neither of the two known functions.
    // The first argument is the sort mode.
    if (name.contains(QLatin1String("_INIT_"))) {
        if (name == QLatin1String("_INIT_ORDERMATLIST"))
            d->initMaterialList(false, argumentText(args, 0));
        else if (name == QLatin1String("_INIT_SELMATLIST"))
            d->initMaterialList(true, argumentText(args, 0));
        return true;
    }
    if (name == QLatin1String("_LOADLOGO")) {
        d->loadLogo();
        return true;
    }
    if (name == QLatin1String("_MONEYBYWORD_RUS")) {
        // A text that is no number spells zero; a number beyond the money type is refused, never
        // spelled as some other amount.
        long double value = 0;
        // A text that is not a number gives 0 and is spelled as zero; a too-long text is still
        // passed on.
        try {
            value = args.value(0).toNumber();
        } catch (const ExprTextTooLong&) {
            throw;
        } catch (const TqxfError&) {
            value = 0;
        }
        Money amount;
        // RoundMoney raises TqxfError for a value beyond the money type. It is raised again with
        // the value shown to 17 significant digits.
        try {
            amount = RoundMoney(value);
        } catch (const TqxfError&) {
            throw TqxfError(Format("Сумма прописью: %s вне допустимого диапазона денежной величины!",
                                   QString::number(static_cast<double>(value), 'g', 17)));
        }
        // Without an order there is no currency to spell in, so a selection or article report gets
        // an empty text.
        if (!d->order) {
            result = textValue(QString());
            return true;
        }
        TCurrencyWords words;
        GetCurrencyWords(d->order->Currency, words);
        // Kopecks, two places, whatever precision the document's window shows money with.
        result = textValue(AmountInWords(words, amount, kWordsDecimals));
        return true;
    }
    if (name == QLatin1String("_GETCATALOG_FIELDBYID") || name == QLatin1String("_GETFURNITEM_FIELDBYID")) {
        const QString key = argumentText(args, 0);
        const QString field = argumentText(args, 1);
        result = textValue(QStringLiteral("???"));
        if (key.isEmpty() || field.isEmpty()) return true;
        const CatalogTable& table = name == QLatin1String("_GETCATALOG_FIELDBYID") ? DM().T_Catalog : DM().T_FrnItem;
        const int row = locateRow(table, QStringLiteral("ID"), key);
        if (row >= 0 && table.HasColumn(field)) result = variantValue(table.Value(row, field));
        return true;
    }
    // Builds one piece per code, joined by the separator, which defaults to CR LF. A word that is
    // not a column is copied in as it stands. With fields "Article; ;Name", each piece is the
    // Article value, a space, then the Name value. An unknown code gives an empty piece that still
    // takes its place.
    if (name == QLatin1String("_GETCATALOG_FIELDLISTBYID")) {
        const QString codes = argumentText(args, 0);
        const QString fields = argumentText(args, 1);
        QString separator = argumentText(args, 2);
        if (separator.isEmpty()) separator = QStringLiteral("\r\n");
        result = textValue(QStringLiteral("???"));
        if (codes.isEmpty() || fields.isEmpty()) return true;
        const CatalogTable& catalog = DM().T_Catalog;
        QStringList pieces;
        for (const QString& code : listWords(codes)) {
            QString piece;
            const int row = locateRow(catalog, QStringLiteral("ID"), code);
            if (row >= 0)
                for (const QString& field : listWords(fields))
                    piece += fieldText(catalog, row, field).value_or(field);
            pieces << piece;
        }
        result = textValue(pieces.join(separator));
        return true;
    }
    // Unlike the catalog list, unknown IDs are skipped entirely. Each field value, or the word
    // itself when it is not a column, is appended with the separator between tokens.
    if (name == QLatin1String("_GETSYSPROP_FIELDLISTBYID")) {
        const QString ids = argumentText(args, 0);
        const QString fields = argumentText(args, 1);
        QString separator = argumentText(args, 2);
        if (separator.isEmpty()) separator = QStringLiteral("\r\n");
        result = textValue(QStringLiteral("???"));
        if (ids.isEmpty() || fields.isEmpty()) return true;
        const CatalogTable& sysProp = DM().T_SysProp;
        QString text;
        for (const QString& id : listWords(ids)) {
            const int row = locateRow(sysProp, QStringLiteral("ID"), id);
            if (row < 0) continue;
            for (const QString& field : listWords(fields))
                AppendToken(text, fieldText(sysProp, row, field).value_or(field), separator, true);
        }
        result = textValue(text);
        return true;
    }
    // An empty text or an empty part to replace gives an empty result.
    if (name == QLatin1String("_REPLACESTR")) {
        const QString text = argumentText(args, 0);
        const QString oldPart = argumentText(args, 1);
        const QString newPart = argumentText(args, 2);
        QString replaced;
        if (!text.isEmpty() && !oldPart.isEmpty()) {
            // Two shortcuts avoid the size check: equal parts return the text unchanged, and a
            // text equal to the old part becomes the new part.
            if (oldPart == newPart)
                replaced = text;
            else if (text == oldPart)
                replaced = newPart;
            else if (text.size() + text.count(oldPart) * (newPart.size() - oldPart.size()) > kMaxExprTextLength)
                throw ExprTextTooLong(Format("Ошибка функции [_REPLACESTR]: %s", ExprTextTooLongText()));
            else
                replaced = ReplaceText(text, oldPart, newPart);
        }
        result = textValue(replaced);
        return true;
    }
    return false;
}

// Only sketch objects are handled. Each is bound to the position current at the moment it prints,
// and left unbound when there is none.
void TDM_Report::BeforePrint(TReportObject& object) {
    auto* sketch = dynamic_cast<TqxfFRDrawView*>(&object);
    if (!sketch) return;
    try {
        sketch->DrawRoutine = DrawConstructionSketch;
        sketch->Object = d->currentPosition;
        sketch->Bound = d->currentPosition != nullptr;
    } catch (...) {
        // the hook never stops a print
    }
}

// The sources are members of Impl, so these references stay valid for as long as the module
// exists.
TReportDataSource& TDM_Report::OrderPosSpec() {
    return d->orderPosSpec;
}
TReportDataSource& TDM_Report::SelPosSpec() {
    return d->selPosSpec;
}
TReportDataSource& TDM_Report::FrameFurnCompSpec() {
    return d->frameFurnCompSpec;
}
TReportDataSource& TDM_Report::FurnCompItemSpec() {
    return d->furnCompItemSpec;
}
TReportDataSource& TDM_Report::OrderMatList() {
    return d->orderMatList;
}
TReportDataSource& TDM_Report::ArticleList() {
    return d->articleList;
}

TReportDataSource& TDM_Report::ImpactList() {
    return d->impactList;
}

// Read-only views of the current document and cursor state for code outside the module.
TqxfOrder* TDM_Report::Order() const {
    return d->order;
}
TqxfOrderSelection* TDM_Report::Selection() const {
    return d->selection;
}
const TReportArticleList* TDM_Report::Articles() const {
    return d->articles;
}
int TDM_Report::ArticleIndex() const {
    return d->articleIndex;
}
const TReportImpactList* TDM_Report::Impacts() const {
    return d->impacts;
}
TqxfReport* TDM_Report::Report() const {
    return d->report;
}
int TDM_Report::PositionIndex() const {
    return d->positionIndex;
}
int TDM_Report::SelectionItemIndex() const {
    return d->selectionItemIndex;
}
TqxfConstruction* TDM_Report::CurrentPosition() const {
    return d->currentPosition;
}
TqxfOrderSelectionItem* TDM_Report::CurrentSelectionItem() const {
    return d->currentSelectionItem;
}
TqxfFurnComp* TDM_Report::CurrentKit() const {
    return d->currentKit;
}
int TDM_Report::KitItemIndex() const {
    return d->kitItemIndex;
}
const TqxfMatList* TDM_Report::MaterialList() const {
    return d->materialList.get();
}
int TDM_Report::MaterialRowIndex() const {
    return d->materialRowIndex;
}

}  // namespace qx
