// vorne_export.cpp — the Vorne lines and layout over the shared fixed-width writer.
#include "exports/vorne_export.h"

#include "catalog/lookups.h"
#include "common/format.h"
#include "common/money.h"
#include "common/text_utils.h"
#include "exports/export_formats.h"

namespace qx {

namespace {

// Right-aligns an amount, written with four decimals, in a 17-character column; the header's money
// columns are four of these.
QString moneyColumn(Money value) {
    return PadLeft(Format("%.4f", value.Units()), 17, true);
}

}  // namespace

// After the shared columns comes one money column each for Price, Reserved2, ListPrice and Cost,
// in that order; 16 + 45 + 7 + 9 + 4 × 17 gives the 145 characters of a line.
QString VorneLine(const TqxfMatListItem& line) {
    return TextExportColumns(line, 1) + moneyColumn(line.Price) + moneyColumn(line.Reserved2) +
           moneyColumn(line.ListPrice) + moneyColumn(line.Cost);
}

// The width of 148 and the column head must stay in step with VorneLine's columns; SortByID puts
// the lines in article-code order before they are written.
TTextExportLayout VorneLayout() {
    return {.Width = 148,
            .ColumnHead = QString::fromUtf8(kTextExportColumnHead) +
                          QString::fromUtf8(" Цена без скидки      Скидка       Цена со скидкой        Сумма        "),
            .SignatureIndent = 64,
            .WriteErrorText = QString::fromUtf8(kVorneWriteErrorText),
            .SortByID = true,
            .Line = VorneLine};
}

bool WriteVorneFile(const TqxfExportParams& params, const TMatListBuilder& buildList) {
    return WriteTextExportFile(VorneLayout(), params, buildList);
}

bool RunVorneExport(const TqxfExportParams& params, const TMatListBuilder& buildList) {
    return RunExport(TExportFormat::Vorne, params, buildList);
}

}  // namespace qx
