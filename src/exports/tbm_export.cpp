// tbm_export.cpp — writing the fixed-width request files.
#include "exports/tbm_export.h"

#include "catalog/lookups.h"
#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/messages.h"
#include "common/text_utils.h"
#include "documents/order.h"
#include "exports/export_formats.h"

namespace qx {

namespace {

// Each head line starts with these 20 blanks.
const QString kHeadIndent(20, QLatin1Char(' '));

}  // namespace

QStringList TextExportHead(const TqxfExportParams& params) {
    return {kHeadIndent + Format("Шифр фирмы %s", params.FirmID), kHeadIndent + Format("Фирма %s", params.FirmName),
            kHeadIndent + Format("Заявка № %d", params.OrderNo), kHeadIndent + Format("Название %s", params.OrderName),
            kHeadIndent + Format("Дата заявки %s", FormatShortDate(params.Date))};
}

bool WriteTextExportFile(const TTextExportLayout& layout, const TqxfExportParams& params,
                         const TMatListBuilder& buildList) {
    if (!PrepareExportFile(params.FileName)) return false;
    // Each rule is layout.Width dashes, 80 for TBM.
    const QString rule(layout.Width, QLatin1Char('-'));
    try {
        TqxfMatList list;
        // An empty builder leaves the list empty, which gives a file with only the head, the rules
        // and the signature.
        if (buildList) buildList(list);
        // Sorting comes after building, so the builder's order is kept unless the layout asks for
        // article order.
        if (layout.SortByID) SortMatListByID(list);
        QStringList lines = TextExportHead(params);
        lines << rule << layout.ColumnHead << rule;
        // Each line goes through layout.Line; for TBM that is TbmLine, which throws for an article
        // without name or unit and so ends the whole write.
        for (const auto& line : list)
            lines << layout.Line(*line);
        lines << rule << QString(layout.Width, QLatin1Char(' '));
        // The signature is padded to the full width, like the rules and the blank line.
        lines << PadRight(QString(layout.SignatureIndent, QLatin1Char(' ')) + QString::fromUtf8("Заявку составил") +
                              QString(24, QLatin1Char('_')),
                          layout.Width);
        // A line break inside a name or a head text would split a record: it becomes a blank.
        QByteArray bytes;
        // All lines are converted to Windows-1251 and joined in memory, then written in one
        // WriteWholeFile call, so an error before that call writes nothing.
        for (const QString& line : lines)
            bytes += ToCp1251(LineBreaksToBlanks(line)) + "\r\n";
        WriteWholeFile(params.FileName, bytes);
        return true;
    } catch (const std::exception& e) {
        // layout.WriteErrorText takes the path first, then the error text.
        ShowError(Format(layout.WriteErrorText, params.FileName, ExceptionText(e)));
        return false;
    }
}

QString TextExportColumns(const TqxfMatListItem& line, int makerArticle) {
    const QString article = GetMakerArticle(line.ID, makerArticle, true);
    const QString name = GetArticleName(line.ID, false);
    const QString unit = GetArticleUnit(line.ID);
    // The widths 16, 45, 7 and 9 give 77 characters; the quantity is printed without decimals, so
    // 12.6 becomes "13", right-aligned in 7.
    return PadRight(article, 16, true) + PadRight(name, 45, true) + PadLeft(Format("%.0f", line.Number), 7, true) +
           PadLeft(unit, 9, true);
}

QString TbmLine(const TqxfMatListItem& line) {
    // The 2 selects the second maker article.
    return TextExportColumns(line, 2);
}

TTextExportLayout TbmLayout() {
    return {.Width = 80,
            .ColumnHead = QString::fromUtf8(kTextExportColumnHead) + QStringLiteral("   "),
            .SignatureIndent = 20,
            .WriteErrorText = QString::fromUtf8(kTbmWriteErrorText),
            .SortByID = false,
            .Line = TbmLine};
}

bool WriteTbmFile(const TqxfExportParams& params, const TMatListBuilder& buildList) {
    return WriteTextExportFile(TbmLayout(), params, buildList);
}

bool RunTbmExport(const TqxfExportParams& params, const TMatListBuilder& buildList) {
    return RunExport(TExportFormat::TBM, params, buildList);
}

}  // namespace qx
