// material_sheet.cpp — material lines as sheet rows.
#include "reports/material_sheet.h"

#include <cmath>

#include "catalog/lookups.h"
#include "common/error.h"
#include "construction/mat_list.h"
#include "documents/order.h"
#include "documents/order_selection.h"

namespace qx {

namespace {

// Gives the currency's name, or an empty text when GetCurrencyName raises TqxfError.
QString currencyName(int32_t currency) {
    try {
        return GetCurrencyName(currency);
    } catch (const TqxfError&) {
        return QString();  // no currency table: the captions go without it
    }
}

TSheet materialSheet(TqxfMatList& lines, int32_t currency) {
    // Sorts the caller's list in place by article code, so the caller's list is left reordered.
    SortMatListByID(lines);
    const QString money = currencyName(currency);
    // A currency name such as "руб." becomes ", руб." on the price and sum captions; an empty name
    // adds nothing.
    const QString unitOfMoney = money.isEmpty() ? QString() : QStringLiteral(", ") + money;
    TSheet sheet;
    sheet.Name = QStringLiteral("Материалы");
    sheet.AddHeader({QStringLiteral("Код"), QStringLiteral("Артикул"), QStringLiteral("Артикул производителя"),
                     QStringLiteral("Наименование"), QStringLiteral("Ед. изм."), QStringLiteral("Кол-во"),
                     QStringLiteral("Цена") + unitOfMoney, QStringLiteral("Сумма") + unitOfMoney});
    for (const auto& line : lines) {
        TArticleInfo info;
        QString article;
        try {
            // Both lookups share one try block, so if the second lookup fails, the first lookup's
            // values are kept.
            info = GetArticleInfo(line->ID, true);
            article = GetCatalogValue(line->ID, QStringLiteral("Article"), true).toString();
        } catch (const TqxfError&) {
            // a catalog that cannot answer leaves the names empty; the code and the numbers stay
        }
        // Quantities in metres always get two decimals, even when they are whole.
        const bool metres = info.Unit.trimmed() == QStringLiteral("м");
        // A quantity within 0.0005 of an integer counts as whole. For example, 3.0002 is shown
        // with 0 decimals, while 2.5 is shown with 2.
        const bool whole = std::fabs(line->Number - std::round(line->Number)) < 0.0005f;
        sheet.Rows.push_back(
            {TSheetCell::FromText(line->ID), TSheetCell::FromText(article), TSheetCell::FromText(info.ProdArticle),
             TSheetCell::FromText(info.Name), TSheetCell::FromText(info.Unit),
             TSheetCell::FromNumber(line->Number, metres || !whole ? 2 : 0, false),
             TSheetCell::FromNumber(line->ListPrice.Units(), 2), TSheetCell::FromNumber(line->Cost.Units(), 2)});
    }
    return sheet;
}

}  // namespace

// Collects the order's merged material lines into a local list and turns them into the sheet in
// the order's currency.
TSheet OrderMaterialSheet(const TqxfOrder& order) {
    TqxfMatList lines;
    order.CollectOrderMaterials(&lines);
    return materialSheet(lines, order.Currency);
}

// Same as OrderMaterialSheet, but with the selection's materials and the selection's currency.
TSheet SelectionMaterialSheet(const TqxfOrderSelection& selection) {
    TqxfMatList lines;
    selection.CollectSelMaterials(&lines);
    return materialSheet(lines, selection.Currency);
}

}  // namespace qx
