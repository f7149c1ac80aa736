// catalog_edit_rules.cpp — the checks of a reference table's row before it is written.
#include "catalog/catalog_edit_rules.h"

#include "catalog/catalog_table.h"
#include "catalog/data_module.h"
#include "common/error.h"
#include "common/format.h"

namespace qx {

namespace {

// One entry of the width table; TextColumnWidth matches both Table and Column against the names it
// is given without regard to case.
struct TextWidth {
    const char* Table;
    const char* Column;
    int Width;
};

// The text columns of the reference tables with their widths in characters.
constexpr TextWidth kTextWidths[] = {
    {"Catalog", "ID", 30},
    {"Catalog", "System", 10},
    {"Catalog", "FrontColor", 10},
    {"Catalog", "Article", 20},
    {"Catalog", "ProdArticle", 20},
    {"Catalog", "ProdArticle2", 20},
    {"Catalog", "ProdArticle3", 20},
    {"Catalog", "GOST", 40},
    {"Catalog", "Name", 100},
    {"Catalog", "ShortName", 50},
    {"Catalog", "Unit", 10},
    {"Catalog", "AltUnit_1", 10},
    {"Catalog", "AltUnit_2", 10},
    {"Catalog", "Reserve1", 30},
    {"Catalog", "Reserve2", 30},
    {"Catalog", "Mark", 10},
    {"Catalog", "PrintGroup", 20},
    {"Catalog", "Export", 255},
    {"Currency", "Name", 5},
    {"Currency", "Nominative", 35},
    {"Currency", "Genitive", 35},
    {"Currency", "GenitivePlural", 35},
    {"Currency", "DecNominative", 35},
    {"Currency", "DecGenitive", 35},
    {"Currency", "DecGenitivePlural", 35},
    {"PriceGrp", "Name", 20},
};

// A key counts as empty when it is invalid, null, or text that is blank after trimming. So " " is
// empty, but a number 0 is not, because it reads as the text "0".
bool isEmptyKey(const QVariant& value) {
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

// Where the installed data module's tables refer to a key of a reference table: the first
// "table.column" naming the value, empty when none does (or when the table is not the module's).
QString referenceTo(const CatalogTable& table, const QVariant& key) {
    // Nothing is reported when no data module is installed or the key is null.
    if (!HasDM() || key.isNull()) return {};
    TDM& dm = DM();
    struct Reference {
        const CatalogTable* Table;
        const char* Column;
    };
    std::vector<Reference> references;
    // The referring tables are chosen by object identity with the module's own members. A
    // CatalogTable that only shares a name with T_Catalog, T_Currency or T_PriceGrp gets an empty
    // list and so no reference.
    if (&table == &dm.T_Catalog)
        references = {{&dm.T_FrnArt, "CatalogID"},   {&dm.T_FrnSchl, "CatalogID"}, {&dm.T_FrnAbd, "CatalogID"},
                      {&dm.T_FrnAbd, "AccessoryID"}, {&dm.T_FrnDop, "CatalogID"},  {&dm.T_FrnDop, "AccessoryID"}};
    else if (&table == &dm.T_Currency)
        references = {{&dm.T_Catalog, "Currency"}};
    else if (&table == &dm.T_PriceGrp)
        references = {{&dm.T_Catalog, "PriceGrp"}};
    // References are tried in list order. A referring table that is closed or lacks the column is
    // skipped. The key is converted to the referring column's type: the key text "12" becomes the
    // integer 12 for a number column. The first match returns text such as "FrnArt.CatalogID".
    for (const Reference& r : references) {
        const QString column = QString::fromLatin1(r.Column);
        if (!r.Table->IsOpen() || !r.Table->HasColumn(column)) continue;
        const bool text = r.Table->TypeOfColumn(r.Table->ColumnIndex(column)) == ColumnType::Text;
        const QVariant value = text ? QVariant(key.toString()) : QVariant(key.toLongLong());
        if (r.Table->Locate(column, {value}) >= 0) return r.Table->Name() + QLatin1Char('.') + column;
    }
    return {};
}

}  // namespace

// A linear, case-insensitive scan of kTextWidths. For example, ("catalog", "name") gives 100, and
// a column with no entry gives 0, so CheckPendingRow skips it.
int TextColumnWidth(const QString& table, const QString& column) {
    for (const TextWidth& w : kTextWidths)
        if (table.compare(QLatin1String(w.Table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(w.Column), Qt::CaseInsensitive) == 0)
            return w.Width;
    return 0;
}

// The names are compared without regard to case; any other table has no key, and both check
// functions then skip their key checks.
QString UniqueKeyOf(const QString& table) {
    if (table.compare(QLatin1String("Catalog"), Qt::CaseInsensitive) == 0 ||
        table.compare(QLatin1String("Currency"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ID");
    if (table.compare(QLatin1String("PriceGrp"), Qt::CaseInsensitive) == 0) return QStringLiteral("GroupID");
    return {};
}

// Browse state has no pending values, so nothing is checked. The width check measures
// value.toString() in QString characters: a Currency Name of six characters against width 5 is
// refused.
void CheckPendingRow(const CatalogTable& table) {
    const DataSetState state = table.State();
    if (state == DataSetState::Browse) return;
    for (int c = 0; c < table.ColumnCount(); ++c) {
        const QString column = table.ColumnName(c);
        const int width = TextColumnWidth(table.Name(), column);
        if (width <= 0) continue;
        const QVariant value = table.FieldValue(column);
        if (value.isValid() && !value.isNull() && value.toString().size() > width)
            throw TqxfError(Format("Текст поля [%s] длиннее %d символов!", column, width));
    }
    const QString key = UniqueKeyOf(table.Name());
    if (key.isEmpty() || !table.HasColumn(key)) return;
    const QVariant value = table.FieldValue(key);
    // An empty key blocks a new row but is let through for an edited row. The return also skips
    // the duplicate scan, so several edited rows may hold an empty key.
    if (isEmptyKey(value)) {
        if (state == DataSetState::Insert) throw TqxfError(Format("Не заполнено поле [%s]!", key));
        return;
    }
    // In Edit state the current row is the one being changed. It is compared with its old stored
    // key and left out of the duplicate scan, so saving a row unchanged does not collide with
    // itself.
    const int editedRow = state == DataSetState::Edit ? table.Current() : -1;
    const int keyColumn = table.ColumnIndex(key);
    if (editedRow >= 0) {
        const QVariant old = table.Value(editedRow, keyColumn);
        // Old and new keys are compared as text. Only a real change looks up references, and the
        // lookup uses the old value. section(…, 0, 0) keeps the table part of "table.column" for
        // the message.
        if (old.toString() != value.toString()) {
            const QString user = referenceTo(table, old);
            if (!user.isEmpty())
                throw TqxfError(Format("Значение [%s] поля [%s] используется в таблице [%s] и не может быть изменено!",
                                       old.toString(), key, user.section(QLatin1Char('.'), 0, 0)));
        }
    }
    // A linear scan over the rows the table holds in memory. Text keys must match exactly,
    // including case; number keys are compared as integers. Inserting GroupID 3 while row 5 holds
    // 3 raises the duplicate error.
    for (int row = 0; row < table.RowCount(); ++row) {
        if (row == editedRow) continue;
        const bool same = table.TypeOfColumn(keyColumn) == ColumnType::Text
                              ? table.Text(row, keyColumn) == value.toString()
                              : table.Value(row, keyColumn).toLongLong() == value.toLongLong();
        if (same)
            throw TqxfError(
                Format("Запись с ключом [%s] = %s уже есть в таблице [%s]!", key, value.toString(), table.Name()));
    }
}

// A table without a unique key, or a row index outside 0…RowCount()−1, passes silently with no
// error.
void CheckDeleteRow(const CatalogTable& table, int row) {
    const QString key = UniqueKeyOf(table.Name());
    if (key.isEmpty() || !table.HasColumn(key) || row < 0 || row >= table.RowCount()) return;
    const QVariant value = table.Value(row, key);
    const QString user = referenceTo(table, value);
    if (!user.isEmpty())
        throw TqxfError(Format("Запись [%s] используется в таблице [%s] и не может быть удалена!", value.toString(),
                               user.section(QLatin1Char('.'), 0, 0)));
}

}  // namespace qx
