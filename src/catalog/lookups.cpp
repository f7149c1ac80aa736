// lookups.cpp — single questions to the catalog tables; each leaves its table on the row it found.
#include "catalog/lookups.h"

#include <QHash>
#include <QStringBuilder>

#include "catalog/data_module.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "shell/paths.h"
#include "shell/setup.h"

namespace qx {

namespace {

// Locates a row and makes it the table's current row; -1 (cursor unchanged) when there is none.
int locate(const CatalogTable& table, const QString& columns, const QVariantList& values) {
    // The cursor moves only on a hit, so a failed look-up leaves the table on whatever row an
    // earlier call chose.
    const int row = table.Locate(columns, values);
    if (row >= 0) table.SetCurrent(row);
    return row;
}

int findArticleRow(const QString& code) {
    return locate(DM().T_Catalog, QStringLiteral("ID"), {code});
}
int findKitRow(const QString& kit) {
    return locate(DM().T_FrnComp, QStringLiteral("ID"), {kit});
}
int findSystemRow(const QString& system) {
    return locate(DM().T_SysList, QStringLiteral("ID"), {system});
}

// Because this is [[noreturn]], callers need no return value after calling it.
[[noreturn]] void articleMissing(const QString& code, const char* field) {
    throw TqxfError(Format("В каталоге отсутствуют данные для [%s]!\r\n(Поиск [%s] через [Код])", code, field));
}

// This is the field name that the missing-article message gives for GetMakerArticle and
// GetArticleInfo.
const char* const kMakerArticle = "Артикул производителя";

}  // namespace

// --- Articles ---

bool FindArticle(const QString& code) {
    return findArticleRow(code) >= 0;
}

QString GetMakerArticle(const QString& code, int mode, bool silent) {
    const int row = findArticleRow(code);
    if (row < 0) {
        // A silent call gives an empty text; otherwise articleMissing raises and the switch is
        // never reached.
        if (silent) return {};
        articleMissing(code, kMakerArticle);
    }
    const CatalogTable& t = DM().T_Catalog;
    switch (mode) {
        case 0:
            // Mode 0 reads ProdArticle2 when UseArticle is 2 and ProdArticle for any other value.
            // Modes 1 and 2 read one column directly, and other modes give an empty text.
            return t.Int(row, QStringLiteral("UseArticle")) == 2 ? t.Text(row, QStringLiteral("ProdArticle2"))
                                                                 : t.Text(row, QStringLiteral("ProdArticle"));
        case 1:
            return t.Text(row, QStringLiteral("ProdArticle"));
        case 2:
            return t.Text(row, QStringLiteral("ProdArticle2"));
        default:
            return {};
    }
}

TArticleInfo GetArticleInfo(const QString& code, bool silent) {
    TArticleInfo info;
    const int row = findArticleRow(code);
    if (row < 0) {
        // A silent miss returns the info with all members at their defaults.
        if (silent) return info;
        articleMissing(code, kMakerArticle);
    }
    const CatalogTable& t = DM().T_Catalog;
    info.ProdArticle = t.Text(row, QStringLiteral("ProdArticle"));
    info.ProdArticle2 = t.Text(row, QStringLiteral("ProdArticle2"));
    info.Name = t.Text(row, QStringLiteral("Name"));
    info.Unit = t.Text(row, QStringLiteral("Unit"));
    return info;
}

QString GetArticleUnit(const QString& code) {
    const int row = findArticleRow(code);
    // There is no silent form here, so a missing article always raises.
    if (row < 0) articleMissing(code, "Ед.изм");
    return DM().T_Catalog.Text(row, QStringLiteral("Unit"));
}

QString GetArticleName(const QString& code, bool silent) {
    const int row = findArticleRow(code);
    if (row < 0) {
        if (silent) return {};
        articleMissing(code, "Наименование");
    }
    return DM().T_Catalog.Text(row, QStringLiteral("Name"));
}

QVariant GetCatalogValue(const QString& code, const QString& column, bool silent) {
    // An empty code or column gives an empty text without any look-up, so the cursor stays where
    // it was.
    if (code.isEmpty() || column.isEmpty()) return QVariant(QString());
    const int row = findArticleRow(code);
    if (row < 0) {
        if (silent) return QVariant(QString());
        // This message differs from articleMissing's and names only the code.
        throw TqxfError(Format("В каталоге не найден материал с кодом [%s]!", code));
    }
    const CatalogTable& t = DM().T_Catalog;
    // An unknown column gives an empty text instead of raising, even though the cursor has already
    // moved to the article.
    if (!t.HasColumn(column)) return QVariant(QString());
    return t.Value(row, column);
}

namespace {

// The answers of IsVirtualArticle, kept with the catalog table until it changes: the selection asks
// for every article it adds.
struct VirtualArticles {
    // The row is kept so that a cached answer can move the cursor just as findArticleRow would.
    struct Answer {
        int Row;  // -1: the catalog lacks the article
        bool Virtual;
    };
    QHash<QString, Answer> Answers;
};

}  // namespace

bool IsVirtualArticle(const QString& code) {
    if (code.isEmpty()) return false;
    const CatalogTable& t = DM().T_Catalog;
    // The answers are held in the VirtualArticles object that Prepared gives for the catalog
    // table, so repeated codes skip the search.
    const std::shared_ptr<VirtualArticles> kept = t.Prepared<VirtualArticles>();
    const auto found = kept->Answers.constFind(code);
    if (found != kept->Answers.constEnd()) {
        // A cached miss (-1) leaves the cursor unchanged, like a failed locate.
        if (found->Row >= 0) t.SetCurrent(found->Row);  // as the look-up would
        return found->Virtual;
    }
    const int row = findArticleRow(code);
    // Only a Virtual value of exactly 1 counts. A missing article is also cached, as not virtual,
    // so repeated questions about an unknown code are answered from the hash too.
    const bool isVirtual = row >= 0 && t.Int(row, QStringLiteral("Virtual")) == 1;
    kept->Answers.insert(code, {row, isVirtual});
    return isVirtual;
}

// --- Kits ---

bool KitExists(const QString& kit) {
    return findKitRow(kit) >= 0;
}

QString GetKitName(const QString& kit) {
    const int row = findKitRow(kit);
    // Unlike TryGetKitName, this function raises when the kit is missing.
    if (row < 0) throw TqxfError(Format("В БД комплектов фурнитур отсутствуют\r\nданные для комплекта [%s]", kit));
    return DM().T_FrnComp.Text(row, QStringLiteral("Name"));
}

bool TryGetKitName(const QString& kit, QString& name) {
    const int row = findKitRow(kit);
    // The name is cleared on a miss, so the caller never keeps an earlier value.
    name = row >= 0 ? DM().T_FrnComp.Text(row, QStringLiteral("Name")) : QString();
    return row >= 0;
}

QString GetKitPrintName(const QString& kit, bool& printable) {
    const int row = findKitRow(kit);
    if (row < 0) {
        // printable is set on both paths, and only a Printable value of 1 makes it true.
        printable = false;
        return {};
    }
    printable = DM().T_FrnComp.Int(row, QStringLiteral("Printable")) == 1;
    return DM().T_FrnComp.Text(row, QStringLiteral("PrintName"));
}

int GetKitGroup(const QString& kit) {
    const int row = findKitRow(kit);
    return row >= 0 ? int(DM().T_FrnComp.Int(row, QStringLiteral("Group"))) : 0;
}

int32_t GetKitColor(const QString& kit) {
    const int row = findKitRow(kit);
    // A missing kit gives a fixed colour value rather than 0.
    return row >= 0 ? int32_t(DM().T_FrnComp.Int(row, QStringLiteral("ScrColor"))) : 16777215;
}

int32_t GetKitMaterial(const QString& kit) {
    const int row = findKitRow(kit);
    return row >= 0 ? int32_t(DM().T_FrnComp.Int(row, QStringLiteral("Material"))) : 0;
}

int GetKitImage(const QString& kit) {
    const int row = findKitRow(kit);
    return row >= 0 ? int(DM().T_FrnComp.Int(row, QStringLiteral("Image"))) : 0;
}

int GetSideHandleDirect(const QString& kit, int side) {
    // The key spans two columns: the column names are joined by ";", with one value per column.
    const int row = locate(DM().T_FrnSide, QStringLiteral("ID;Side"), {kit, side});
    return row >= 0 ? int(DM().T_FrnSide.Int(row, QStringLiteral("HandleDirect"))) : 0;
}

// --- Systems, colours, keeper systems ---

bool SystemExists(const QString& system) {
    return findSystemRow(system) >= 0;
}

int32_t GetSystemGroup(const QString& system, bool silent) {
    const int row = findSystemRow(system);
    if (row < 0) {
        if (silent) return 0;
        // A silent miss gives group 0, the same value the kit lists accept as their common group.
        throw TqxfError(Format("В БД отсутствуют данные для системы [%s]!", system));
    }
    return int32_t(DM().T_SysList.Int(row, QStringLiteral("CommonGrp")));
}

QString GetSystemName(const QString& system) {
    const int row = findSystemRow(system);
    return row >= 0 ? DM().T_SysList.Text(row, QStringLiteral("Name")) : QString();
}

QString GetSystemBaseColor(const QString& system) {
    const int row = findSystemRow(system);
    return row >= 0 ? DM().T_SysList.Text(row, QStringLiteral("BaseColor")) : QString();
}

QString GetKeeperSystemName(const QString& keeperSystem) {
    // Keeper systems are searched by SchlSysID rather than by ID.
    const int row = locate(DM().T_SysProf, QStringLiteral("SchlSysID"), {keeperSystem});
    return row >= 0 ? DM().T_SysProf.Text(row, QStringLiteral("Name")) : QString();
}

QString GetColorName(const QString& colour) {
    // An empty colour returns before any look-up, leaving the cursor untouched.
    if (colour.isEmpty()) return {};
    const int row = locate(DM().T_Color, QStringLiteral("Color"), {colour});
    return row >= 0 ? DM().T_Color.Text(row, QStringLiteral("Name")) : QString();
}

// --- Parameter lists ---

namespace {

int findParam(const CatalogTable& list, int code, bool silent, const char* message) {
    const int row = locate(list, QStringLiteral("ID"), {code});
    // message is UTF-8 text with one %d for the code. Silent callers get -1 and fall back to their
    // own defaults.
    if (row < 0 && !silent) throw TqxfError(Format(QString::fromUtf8(message), code));
    return row;
}

// This never raises: a missing code gives an empty name.
QString paramName(const CatalogTable& list, int code) {
    const int row = locate(list, QStringLiteral("ID"), {code});
    return row >= 0 ? list.Text(row, QStringLiteral("Name")) : QString();
}

}  // namespace

TFalzParams GetFalzParams(int code, bool silent) {
    TFalzParams p;
    const CatalogTable& t = DM().T_FalzList;
    const int row = findParam(t, code, silent, "В БД параметров фальца отсутствуют данные для кода [%d]!");
    // A missing code leaves every member of p at its default.
    if (row >= 0) {
        p.FalzLuft = int32_t(t.Int(row, QStringLiteral("FalzLuft")));
        p.FalzSize = int32_t(t.Int(row, QStringLiteral("FalzSize")));
        p.FalzPos = int32_t(t.Int(row, QStringLiteral("FalzPos")));
    }
    return p;
}

float GetDornMass(int code, bool silent) {
    const CatalogTable& t = DM().T_DornList;
    const int row = findParam(t, code, silent, "В БД параметров дорнмасса отсутствуют данные для кода [%d]!");
    return row >= 0 ? float(t.Real(row, QStringLiteral("DornMass"))) : 0.0f;
}

uint8_t GetStulpType(int code, bool silent) {
    const CatalogTable& t = DM().T_StulpList;
    const int row = findParam(t, code, silent, "В БД типов штульпа отсутствуют данные для кода [%d]!");
    return row >= 0 ? uint8_t(t.Int(row, QStringLiteral("StulpType"))) : 0;
}

uint8_t GetOpenType(int code, bool silent) {
    const CatalogTable& t = DM().T_OpenList;
    const int row = findParam(t, code, silent, "В БД типов открываний створок отсутствуют данные для кода [%d]!");
    return row >= 0 ? uint8_t(t.Int(row, QStringLiteral("OpenType"))) : 0;
}

QString GetFalzName(int code) {
    return paramName(DM().T_FalzList, code);
}
QString GetDornName(int code) {
    return paramName(DM().T_DornList, code);
}
QString GetStulpName(int code) {
    return paramName(DM().T_StulpList, code);
}
QString GetOpenName(int code) {
    return paramName(DM().T_OpenList, code);
}

// --- Currencies and price groups ---

QString GetCurrencyName(int id) {
    const int row = locate(DM().T_Currency, QStringLiteral("ID"), {id});
    return row >= 0 ? DM().T_Currency.Text(row, QStringLiteral("Name")) : QString();
}

void CheckSettingsCurrency() {
    // A currency table that did not open has been reported with its catalog.
    if (!HasSetup() || !DM().T_Currency.IsOpen()) return;
    TqxfSetup& setup = Setup();
    // A currency of 0 is accepted without consulting the table; any other value must be an ID in
    // the currency table.
    if (setup.CurCurrency == 0 || locate(DM().T_Currency, QStringLiteral("ID"), {setup.CurCurrency}) >= 0) return;
    ShowWarning(
        Format("Недопустимое значение [Money] CurCurrency=%d в файле настроек %s (валюты нет в справочнике "
               "валют)!\r\nИспользуется значение по умолчанию: 0",
               setup.CurCurrency, Paths().IniFileName));
    // The reset comes after the warning, so the message shows the rejected value.
    setup.CurCurrency = 0;
}

int GetCurrencyDecimals(int id) {
    const int row = locate(DM().T_Currency, QStringLiteral("ID"), {id});
    // A missing currency gives 2 decimals.
    return row >= 0 ? int(DM().T_Currency.Int(row, QStringLiteral("Dec"))) : 2;
}

bool GetCurrencyWords(int id, TCurrencyWords& words) {
    const CatalogTable& t = DM().T_Currency;
    const int row = locate(t, QStringLiteral("ID"), {id});
    // On a miss, words is left untouched.
    if (row < 0) return false;
    words.Nominative = t.Text(row, QStringLiteral("Nominative"));
    words.Genitive = t.Text(row, QStringLiteral("Genitive"));
    words.GenitivePlural = t.Text(row, QStringLiteral("GenitivePlural"));
    words.Gender = uint8_t(t.Int(row, QStringLiteral("Gender")));
    words.Dec = int(t.Int(row, QStringLiteral("Dec")));
    return true;
}

int FindRateIndex(const TqxfCurrencyList* list, int id) {
    // A null list and an ID absent from the list both give -1; otherwise the first matching index
    // is returned.
    if (!list) return -1;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].ID == id) return int(i);
    return -1;
}

double GetPriceGroupReduce(int group, int column) {
    const CatalogTable& t = DM().T_PriceGrp;
    const int row = locate(t, QStringLiteral("GroupID"), {group});
    if (row < 0) throw TqxfError(Format("В каталоге ценовых групп отсутствуют данные для группы [%d]!", group));
    // Column numbers start at 0 here: column 0 reads "Reduce_1" and column 2 reads "Reduce_3".
    return t.Real(row, QStringLiteral("Reduce_") + QString::number(column + 1));
}

// --- Properties ---

bool MatchProperties(int32_t propKey, const QStringList& propertyList, int slot) {
    const CatalogTable& t = DM().T_FrnProp;
    // A property set with no FrnProp row restricts nothing, so the kit matches.
    if (locate(t, QStringLiteral("PropKey"), {propKey}) < 0) return true;
    // A property line is "<slot digit>=<value>"; only slots 0 to 9 have lines.
    if (slot < 0 || slot > 9) return true;
    // The slot number becomes its digit character: slot 3 gives '3'.
    const QChar digit(u'0' + slot);
    for (const QString& entry : propertyList) {
        if (entry.isEmpty() || entry.front() != digit) continue;
        bool ok = false;
        // Skips the digit and the separator. An entry of two characters or fewer yields an empty
        // view, which fails to convert and raises.
        const int value = (entry.size() > 2 ? QStringView(entry).sliced(2) : QStringView()).toInt(&ok);
        if (!ok)
            throw TqxfError(
                Format("Неверное значение свойства [%s] в списке свойств комплекта: ожидается число!", entry));
        // A value that the set contains passes, and the next entry is checked.
        if (locate(t, QStringLiteral("PropKey;ID"), {propKey, value}) >= 0) continue;
        // For example, 1234 gives 1230 and -3 gives -10.
        const int base = (value >= 0 ? value / 10 : -((-value + 9) / 10)) * 10;  // rounded down to tens
        const QString filter = QLatin1String("PropKey = ") % QString::number(propKey) % QLatin1String(" and ID >= ") %
                               QString::number(base) % QLatin1String(" and ID < ") % QString::number(base + 10);
        // The value is rejected only when the set offers other values in the same group of ten. If
        // the set holds 1231 and 1232, the entry "3=1235" has base 1230, the count is 2, and the
        // result is false. A value whose group the set lacks entirely is ignored.
        if (t.FilterCount(filter) > 0) return false;
    }
    // Every entry for the slot either was found in the set or belonged to a group of ten that the
    // set does not offer.
    return true;
}

}  // namespace qx
