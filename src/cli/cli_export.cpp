// cli_export.cpp — quarnix-cli command that writes a supplier request (TBM, Vorne, XML) of an order or a selection.
#include <QJsonObject>
#include <memory>

#include "catalog/data_module.h"
#include "cli/cli_command.h"
#include "cli/cli_session.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order.h"
#include "documents/order_selection.h"
#include "exports/export_formats.h"
#include "exports/export_params.h"
#include "shell/setup.h"

namespace qx::cli {
namespace {

// The word is resolved through FindExportFormat, and the returned reference is that table's entry;
// an unknown word is wrong usage, so the tool ends with status 2.
const TExportFormatInfo& parseFormat(const QString& text) {
    if (const TExportFormatInfo* format = FindExportFormat(text)) return *format;
    // The message lists the three accepted format words.
    throw CliUsageError(QString::fromUtf8("Неизвестный формат %1 (tbm, vorne или xml)").arg(text));
}

// Rejects the first listed option that is present; `format` names the chosen format in the
// message.
void refuseOptions(const CliArgs& args, const QStringList& options, const char* format) {
    for (const QString& option : options)
        if (args.Has(option))
            throw CliUsageError(QString::fromUtf8("Параметр %1 не относится к формату %2").arg(option, format));
}

// The dialog's fields as the options give them; unset options keep the proposals. The file name
// follows a new customer code or request number unless --out names the file.
void applyOptions(const CliArgs& args, TExportFormat format, TqxfExportParams& params) {
    // Each field is overwritten only when its option is present, so omitted options keep what
    // ProposeExportParams suggested.
    if (args.Has("--firm-id")) params.FirmID = args.Value("--firm-id");
    if (args.Has("--firm-name")) params.FirmName = args.Value("--firm-name");
    // The request number is trimmed before conversion: " 42 " gives 42, while "42a" or an empty
    // value is wrong usage.
    if (args.Has("--request-no")) {
        bool ok = false;
        params.OrderNo = args.Value("--request-no").trimmed().toInt(&ok);
        if (!ok) throw CliUsageError(QString::fromUtf8("Неверный номер заявки %1").arg(args.Value("--request-no")));
    }
    if (args.Has("--request-name")) params.OrderName = args.Value("--request-name");
    if (args.Has("--order-list")) params.OrderList = args.Value("--order-list");
    if (args.Has("--comment")) params.Comment = args.Value("--comment");
    // The date must parse as dd.mm.yyyy straight into params.Date; otherwise it is wrong usage.
    if (args.Has("--date") && !ParseShortDate(args.Value("--date"), params.Date))
        throw CliUsageError(QString::fromUtf8("Неверная дата %1 (дд.мм.гггг)").arg(args.Value("--date")));
    // The file name is rebuilt after both fields may have changed; with only --request-no 7, the
    // proposed firm ID is combined with 7.
    if (args.Has("--firm-id") || args.Has("--request-no"))
        params.FileName = ExportFileName(format, params.FirmID, params.OrderNo);
    // --out is applied last, so it overrides both the proposed and the rebuilt name.
    if (args.Has("--out")) params.FileName = args.Required("--out");
    // --upload can only switch uploading on; without it the proposed value, taken from the
    // ftpUpload setting, stays.
    if (args.Has("--upload")) params.Upload = true;
}

QX_CLI_COMMAND(
    ExportRequest, "export",
    "tbm|vorne|xml (--order FILE | --selection FILE) [--firm-id X] [--firm-name Y] [--request-no N] [--request-name S] "
    "[--order-list S] [--comment S] [--date дд.мм.гггг] [--out FILE] [--upload] [--skip-missing] [--yes]",
    "файл заявки поставщику (\"ТБМ Навигатор\", \"Ворне Бела\", XML) по материалам заказа или выборки; "
    "не заданные параметры берутся, как их предлагает диалог, и запоминаются, как после OK; "
    "--upload: отправить XML на FTP (по умолчанию настройка ftpUpload); --skip-missing: без позиций выборки, "
    "файлы заказов которых не найдены; --yes: переписать файл") {
    // --yes is declared here as a flag so the option parser accepts it after the command word too.
    const CliArgs args(ctx.Args,
                       {"--order", "--selection", "--firm-id", "--firm-name", "--request-no", "--request-name",
                        "--order-list", "--comment", "--date", "--out"},
                       {"--upload", "--skip-missing", "--yes"});
    // The single positional argument is the format word.
    args.ExpectPositional(1, QString::fromUtf8("формат (tbm, vorne или xml)"));
    const TExportFormatInfo& format = parseFormat(args.Positional().front());
    // XML formats reject --request-name, and the other formats reject the XML-only --order-list,
    // --comment and --upload.
    if (format.XmlHead)
        refuseOptions(args, {"--request-name"}, format.Word);
    else
        refuseOptions(args, {"--order-list", "--comment", "--upload"}, format.Word);
    // Equal results mean both options or neither were given, and either case is wrong usage.
    if (args.Has("--order") == args.Has("--selection"))
        throw CliUsageError(QString::fromUtf8("Укажите один из параметров --order или --selection"));
    const bool isSelection = args.Has("--selection");
    // Required also rejects an empty file name.
    const QString documentFile = args.Required(isSelection ? "--selection" : "--order");
    // --yes also after the command: the overwrite question is answered OK.
    if (args.Has("--yes"))
        if (auto* console = dynamic_cast<ConsoleMessageHandler*>(&CurrentMessageHandler())) console->setAnswerYes(true);

    // The session, with its required catalog, opens only after every argument check, so wrong
    // usage never needs a working configuration.
    CommandSession environment(ctx, CommandSession::Catalog::Required);
    // The shared data folder of the resolved paths must exist before a document is loaded.
    RequireSharedFolder(Paths());
    TqxfOrder order;
    TqxfOrderSelection selection;
    bool converted = false;
    // Only the chosen document kind is loaded, and a failed load ends with status 1.
    if (isSelection ? !selection.LoadFromFile(documentFile, &converted) : !order.LoadFromFile(documentFile, &converted))
        return kExitFailed;
    // Selection lines whose order files are missing are accepted or dropped according to
    // --skip-missing; a refusal ends with status 1.
    if (isSelection && !AcceptMissingSelectionLines(selection, args.Has("--skip-missing"))) return kExitFailed;
    // The proposal is seeded with the loaded document's number.
    TqxfExportParams params = ProposeExportParams(format.Format, isSelection ? selection.No : order.No);
    // Options are applied over the proposal, so ctx.OutputFile below sees the final file name.
    applyOptions(args, format.Format, params);
    // Noting the file first means a request written to the standard output sends the tool's own
    // lines to stderr instead of mixing them into the request.
    ctx.OutputFile(params.FileName);
    // The material list comes from the selection or the order, matching the loaded kind.
    if (!RunExport(format.Format, params, isSelection ? SelectionMaterials(selection) : OrderMaterials(order)))
        return kExitFailed;
    // Uploaded reports params.Upload as it stands after RunExport.
    if (ctx.Options.Json)
        ctx.PrintJson(QJsonObject{{"Format", format.Word},
                                  {"FileName", params.FileName},
                                  {"OrderNo", params.OrderNo},
                                  {"Uploaded", params.Upload}});
    else
        ctx.Print(params.FileName);
    // The plain output is just the written file name.
    return kExitDone;
}

}  // namespace
}  // namespace qx::cli
