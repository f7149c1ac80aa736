// cli_report.cpp — quarnix-cli commands of reports: the report list of a document, a template
// filled with an order or a selection into PDF, its tables into a workbook or CSV, or onto a
// printer, the demo templates.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "catalog/data_module.h"
#include "cli/cli_command.h"
#include "cli/cli_session.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order.h"
#include "documents/order_selection.h"
#include "reports/demo_reports.h"
#include "reports/report_data.h"
#include "reports/report_export.h"
#include "reports/report_list.h"
#include "reports/template_engine.h"
#include "shell/paths.h"
#include "shell/setup.h"

namespace qx::cli {
namespace {

// The document of a report command: --order FILE, --selection FILE, or --articles, the catalog's
// articles narrowed by --search TEXT as the article reference narrows them.
struct ReportDocument {
    // After a successful Load, at most one of Order and Selection is set. Both null means articles
    // mode, which Open and Set take as their fallback.
    std::unique_ptr<TqxfOrder> Order;
    std::unique_ptr<TqxfOrderSelection> Selection;
    QString Search;
    TReportArticleList Articles;  // read from the catalog when the template is filled

    // False after the loader's own message.
    bool Load(const CliArgs& args) {
        const bool order = args.Has(QStringLiteral("--order"));
        const bool selection = args.Has(QStringLiteral("--selection"));
        const bool articles = args.Has(QStringLiteral("--articles"));
        // Counting the three flags as ints rejects both none and more than one. For example,
        // --order a --articles sums to 2 and is a usage error.
        if (int(order) + int(selection) + int(articles) != 1)
            throw CliUsageError(QStringLiteral("укажите --order ФАЙЛ, --selection ФАЙЛ или --articles"));
        if (articles) {
            // Search is read only here, so a --search given with --order or --selection is
            // accepted and ignored.
            Search = args.Value(QStringLiteral("--search"));
            return true;
        }
        if (order) {
            Order = std::make_unique<TqxfOrder>();
            // Returns the loader's result, so false ends the command without another message.
            return Order->LoadFromFile(args.Required(QStringLiteral("--order")));
        }
        Selection = std::make_unique<TqxfOrderSelection>();
        return Selection->LoadFromFile(args.Required(QStringLiteral("--selection")));
    }
    // In articles mode, Articles is still empty here because only Set fills it, and the list is
    // given that empty list.
    void Open(TReportList& list) const {
        if (Order)
            list.Execute(*Order);
        else if (Selection)
            list.Execute(*Selection);
        else
            list.Execute(Articles);
    }
    // Passes raw pointers to members, so this object must outlive the data module's use of them.
    // Only this method reads DM().T_Catalog, which is why render and print open the catalog and
    // report list does not.
    void Set(TDM_Report& data) {
        if (Order) {
            data.SetDocument(Order.get());
        } else if (Selection) {
            data.SetDocument(Selection.get());
        } else {
            Articles = MakeArticleList(DM().T_Catalog, Search);
            data.SetDocument(&Articles);
        }
    }
};

// Reports go nowhere while a list is only read.
class NoOutput : public TReportOutput {
public:
    // Both methods do nothing, so building a TReportList only to read its rows never previews or
    // prints.
    void Preview(TqxfReport&) override {}
    void Print(TqxfReport&, const QString&, int) override {}
};

QString absoluteFile(const QString& file) {
    // "-" passes through unchanged, both for export results and for template arguments.
    if (file == QLatin1String("-")) return file;  // the standard output
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
}

// The template of a file name, or of a name in the document's report list (letter case ignored).
QString templateFile(CommandSession& session, const ReportDocument& document, const QString& nameOrFile) {
    // An existing file wins over a report name, so a file in the working directory that is named
    // like a report is taken as the file.
    if (QFileInfo(nameOrFile).isFile()) return absoluteFile(nameOrFile);
    // The report database is connected only when a name has to be looked up.
    session.ConnectReports();
    TDM_Report data;
    NoOutput output;
    TReportList list(data, output);
    document.Open(list);
    // Set after Open so that templates marked as not in use can also be named.
    list.SetShowAll(true);
    for (const TReportListRow& row : list.Rows()) {
        // The first case-insensitive match wins; for example, "invoice" matches "INVOICE".
        if (row.Name.compare(nameOrFile, Qt::CaseInsensitive) != 0) continue;
        const QString path = TReportList::TemplatePath(row);
        // A matched row whose template file is missing is an error at once; later rows are not
        // tried.
        if (!QFileInfo(path).isFile()) throw TqxfError(Format("Невозможно найти файл отчета!\r\nФайл: %s.", path));
        return path;
    }
    throw TqxfError(
        Format("Отчет [%s] не найден ни как файл, ни в списке отчетов группы %d!", nameOrFile, list.Group()));
}

// Fills the template with the document; the data module lets go of it in every case.
void prepareReport(TqxfReport& report, ReportDocument& document, const QString& file) {
    TDM_Report data;
    struct Release {
        TDM_Report& data;
        ~Release() { data.ReleaseDocument(); }
    } release{data};
    document.Set(data);
    report.LoadFromFile(file);
    // Attached after LoadFromFile and before PrepareReport, so the template being filled is the
    // loaded one.
    data.AttachReport(report);
    report.PrepareReport();
}

// Opens the document of --order or --selection and fills the template the first argument names with
// it; false after the document's own error message, or when lines of a selection whose order files
// are gone would be left out without --skip-missing. *file gets the template's path.
bool prepareDocumentReport(CommandSession& session, const CliArgs& args, TqxfReport& report, QString* file) {
    ReportDocument document;
    // Load throws for usage errors and returns false only when the file fails to load.
    if (!document.Load(args)) return false;
    // A report of a selection leaves out no line silently.
    if (document.Selection &&
        !AcceptMissingSelectionLines(*document.Selection, args.Has(QStringLiteral("--skip-missing"))))
        return false;
    *file = templateFile(session, document, args.Positional().front());
    prepareReport(report, document, *file);
    return true;
}

QX_CLI_COMMAND(ListReports, "report list", "(--order FILE | --selection FILE | --articles) [--all] [--json]",
               "шаблоны отчетов для заказа (группа 11), выборки (12) или справочника комплектующих (13); --all: и не "
               "используемые") {
    const CliArgs args(ctx.Args, {"--order", "--selection", "--search"}, {"--all", "--articles"});
    args.ExpectPositional(0);
    // Catalog::None is enough because this command never calls Set.
    CommandSession session(ctx, CommandSession::Catalog::None);
    ReportDocument document;
    if (!document.Load(args)) return kExitFailed;
    session.ConnectReports();
    TDM_Report data;
    NoOutput output;
    TReportList list(data, output);
    document.Open(list);
    // Without --all, the list keeps its own default choice of rows.
    if (args.Has(QStringLiteral("--all"))) list.SetShowAll(true);
    if (ctx.Options.Json) {
        QJsonArray rows;
        for (const TReportListRow& row : list.Rows()) {
            // Exists reports whether each row's resolved template path is a file on disk.
            const QString path = TReportList::TemplatePath(row);
            rows.append(QJsonObject{{"Name", row.Name},
                                    {"FileName", row.FileName},
                                    {"Default", row.Default},
                                    {"Copies", row.Copies},
                                    {"Group", row.Group},
                                    {"USE", row.Use},
                                    {"Path", path},
                                    {"Exists", QFileInfo(path).isFile()}});
        }
        ctx.PrintJson(QJsonObject{{"Group", list.Group()}, {"Reports", rows}});
        return kExitDone;
    }
    ctx.Print(Format("Группа %d: %d шаблон(ов)", list.Group(), static_cast<int>(list.Rows().size())));
    for (const TReportListRow& row : list.Rows()) {
        const QString path = TReportList::TemplatePath(row);
        ctx.Print(QStringList{
            row.Default == 1 ? QStringLiteral("[x]") : QStringLiteral("[ ]"), Format("%d коп.", row.Copies), row.Name,
            row.FileName + (QFileInfo(path).isFile() ? QString() : QStringLiteral(" (файл не найден)")),
            row.Use == 1 ? QString() : QStringLiteral("не используется")}
                      .join(QStringLiteral(" | ")));
    }
    return kExitDone;
}

QX_CLI_COMMAND(RenderReport, "report render",
               "TEMPLATE_NAME_OR_FILE (--order FILE | --selection FILE [--skip-missing] | --articles [--search TEXT]) "
               "[--pdf OUT.pdf] [--xlsx OUT.xlsx] [--csv OUT.csv]",
               "заполняет шаблон отчета данными документа (артикулами каталога) и сохраняет в PDF, его таблицы — "
               "в книгу Excel (лист на таблицу) или CSV (файл на таблицу: OUT_ЛИСТ.csv, когда их несколько)") {
    const CliArgs args(ctx.Args, {"--order", "--selection", "--search", "--pdf", "--xlsx", "--csv"},
                       {"--articles", "--skip-missing"});
    args.ExpectPositional(1, QStringLiteral("шаблон отчета"));
    // Each file named, in the order the formats are listed.
    const struct {
        const char* Option;
        const char* Key;
        TReportFileFormat Format;
    } outputs[] = {{"--pdf", "Pdf", TReportFileFormat::Pdf},
                   {"--xlsx", "Xlsx", TReportFileFormat::Xlsx},
                   {"--csv", "Csv", TReportFileFormat::Csv}};
    QList<std::pair<int, QString>> targets;
    // The bound 3 matches the number of entries in outputs.
    for (int i = 0; i < 3; ++i)
        if (args.Has(QString::fromLatin1(outputs[i].Option)))
            targets.append({i, ctx.OutputFile(args.Required(QString::fromLatin1(outputs[i].Option)))});
    if (targets.isEmpty()) throw CliUsageError(QStringLiteral("укажите --pdf ФАЙЛ, --xlsx ФАЙЛ или --csv ФАЙЛ"));
    // The catalog is required because articles mode reads DM().T_Catalog in Set.
    CommandSession session(ctx, CommandSession::Catalog::Required);
    TqxfReport report;
    QString file;
    // The report is prepared once and exported to every target.
    if (!prepareDocumentReport(session, args, report, &file)) return kExitFailed;
    QJsonObject json{{"Template", file}, {"Pages", report.PageCount()}};
    for (const auto& [index, target] : targets) {
        QStringList written = ExportReport(report, outputs[index].Format, target);
        for (QString& one : written)
            one = absoluteFile(one);
        // One file gives a string and several give an array. For example, a CSV export of a report
        // with two tables yields a two-element array.
        json.insert(QString::fromLatin1(outputs[index].Key), written.size() == 1
                                                                 ? QJsonValue(written.front())
                                                                 : QJsonValue(QJsonArray::fromStringList(written)));
        // Text mode prints one line per format as it goes, while JSON mode collects everything
        // into one object printed after all exports.
        if (!ctx.Options.Json)
            ctx.Print(outputs[index].Format == TReportFileFormat::Pdf
                          ? Format("%s: %d стр. -> %s", report.Title(), report.PageCount(), written.join(", "))
                          : Format("%s: %d табл. -> %s", report.Title(), static_cast<int>(report.Sheets().size()),
                                   written.join(", ")));
    }
    if (ctx.Options.Json) ctx.PrintJson(json);
    return kExitDone;
}

QX_CLI_COMMAND(PrintReport, "report print",
               "TEMPLATE_NAME_OR_FILE (--order FILE | --selection FILE [--skip-missing] | --articles [--search TEXT]) "
               "[--printer NAME] [--copies N]",
               "печатает отчет документа на принтере (по умолчанию — на принтере системы по умолчанию)") {
    const CliArgs args(ctx.Args, {"--order", "--selection", "--search", "--printer", "--copies"},
                       {"--articles", "--skip-missing"});
    args.ExpectPositional(1, QStringLiteral("шаблон отчета"));
    int copies = 1;
    if (args.Has(QStringLiteral("--copies"))) {
        bool ok = false;
        copies = args.Value(QStringLiteral("--copies")).toInt(&ok);
        // The copy count defaults to 1. Values such as "2x", "0" or "1000" are usage errors,
        // caught before the session opens.
        if (!ok || copies < 1 || copies > 999) throw CliUsageError(QStringLiteral("--copies: число от 1 до 999"));
    }
    CommandSession session(ctx, CommandSession::Catalog::Required);
    TqxfReport report;
    QString file;
    if (!prepareDocumentReport(session, args, report, &file)) return kExitFailed;
    PrintReportOnPrinter(report, args.Value(QStringLiteral("--printer")), copies);
    ctx.Print(Format(
        "%s: %d стр. x %d -> %s", report.Title(), report.PageCount(), copies,
        args.Has(QStringLiteral("--printer")) ? args.Value(QStringLiteral("--printer")) : DefaultReportPrinterName()));
    return kExitDone;
}

QX_CLI_COMMAND(ListPrinters, "report printers", "", "принтеры системы (* — принтер по умолчанию)") {
    CliArgs(ctx.Args, {}).ExpectPositional(0);
    const QString defaultPrinter = DefaultReportPrinterName();
    for (const QString& name : ReportPrinterNames())
        ctx.Print((name == defaultPrinter ? QStringLiteral("* ") : QStringLiteral("  ")) + name);
    return kExitDone;
}

QX_CLI_COMMAND(InstallDemoReports, "report demo", "[DIR]",
               "записывает демонстрационные шаблоны в папку отчетов (или DIR) и регистрирует их в reports.sqlite") {
    const CliArgs args(ctx.Args, {});
    if (args.Positional().size() > 1) throw CliUsageError(QStringLiteral("лишние аргументы"));
    QString dir = args.Positional().isEmpty() ? QString() : args.Positional().front();
    // A missing or empty DIR falls back to ReportDir, and both being empty is a usage error.
    if (dir.isEmpty()) dir = ctx.ResolvePaths().ReportDir;
    if (dir.isEmpty()) throw CliUsageError(QStringLiteral("не задана папка отчетов"));
    RegisterDemoReports(dir);
    for (const TDemoReport& report : DemoReports())
        ctx.Print(Format("%d | %s | ", report.Group, report.Name) + QStringLiteral("%\\") + report.File);
    return kExitDone;
}

}  // namespace
}  // namespace qx::cli
