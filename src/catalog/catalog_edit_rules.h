// catalog_edit_rules.h — what a row of the catalog's reference tables must satisfy before it is
// written by a table editor: texts no longer than their columns, a unique filled key.
//
//   table.Edit();
//   table.SetFieldValue("Name", text);
//   CheckPendingRow(table);   // raises TqxfError with the message for the user
//   table.Post();
#pragma once
#include <QString>

namespace qx {

class CatalogTable;

// The declared width of a text column of the reference tables (articles, currencies, price
// groups) in characters; 0 when the column is not a text column with a width of its own.
int TextColumnWidth(const QString& table, const QString& column);

// The key column that identifies a row of a reference table ("ID" of Catalog and Currency,
// "GroupID" of PriceGrp); empty for other tables.
QString UniqueKeyOf(const QString& table);

// Checks the pending row of a table in edit or insert state: a text longer than its column
// ("Текст поля [Name] длиннее 20 символов!"), an empty key of a new row ("Не заполнено поле [ID]!"),
// a key that another row holds ("Запись с ключом [GroupID] = 3 уже есть в таблице [PriceGrp]!")
// and a changed key that the catalog still refers to (see CheckDeleteRow) raise TqxfError. The
// table's rows, state and pending values stay as they are.
void CheckPendingRow(const CatalogTable& table);

// Refuses (TqxfError) to delete a row of a reference table of the installed data module that the
// catalog refers to: an article named by the hardware rules (FrnArt, FrnSchl, FrnAbd, FrnDop), a
// currency or a price group that articles carry. Rows of other tables pass.
void CheckDeleteRow(const CatalogTable& table, int row);

}  // namespace qx
