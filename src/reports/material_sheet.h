// material_sheet.h — the material list of an order or a selection as a table: what the order
// window's "Материалы" page shows, and what its spreadsheet export and `order materials` write.
#pragma once
#include "reports/spreadsheet.h"

namespace qx {

class TqxfOrder;
class TqxfOrderSelection;

// The merged material lines of the included positions, by article code, one row each under the
// header "Код", "Артикул", "Артикул производителя", "Наименование", "Ед. изм.", "Кол-во", "Цена,
// CUR", "Сумма, CUR" (CUR the document's currency name, left out when the catalog lacks it):
// quantities with two decimals for metres and fractions, whole otherwise; prices and sums with two
// decimals. An article the catalog lacks keeps its code with empty names. The sheet is named
// "Материалы". Pricing errors of a selection raise TqxfError.
TSheet OrderMaterialSheet(const TqxfOrder& order);
TSheet SelectionMaterialSheet(const TqxfOrderSelection& selection);

// The column of the sums in those sheets.
inline constexpr int kMaterialSumColumn = 7;

}  // namespace qx
