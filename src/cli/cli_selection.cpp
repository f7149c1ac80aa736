// cli_selection.cpp — quarnix-cli commands of selections: new, add order files, refresh, show with
// the merged priced material list.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "catalog/data_module.h"
#include "cli/cli_command.h"
#include "cli/cli_session.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/document_lock.h"
#include "documents/order_json.h"
#include "documents/order_selection.h"
#include "shell/paths.h"
#include "shell/setup.h"

namespace qx::cli {
namespace {

// Relative paths are resolved against the current directory and `..` segments are removed; for
// example "orders/../s.sel" run from /home/u gives /home/u/s.sel, with native separators on
// Windows. The lock, load and save of one command then all use this one path.
QString absoluteFile(const QString& file) {
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
}

// The float's JSON text with its decimal point turned into a comma, so 1200.5 is printed as
// "1200,5" in the text listing.
QString singleText(float value) {
    return SingleToJson(value).toVariant().toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

// Builds one object holding the selection header, its currency rates, every line (checked or not)
// and the merged materials. Floats go through SingleToJson, and the total is written as
// MoneyToText text.
QJsonObject selectionToJson(const TqxfOrderSelection& selection, const TqxfMatList& materials, Money total) {
    QJsonArray rates;
    for (const TqxfCurrencyItem& item : selection.Currencies)
        rates.append(QJsonObject{{"ID", item.ID}, {"Rate", SingleToJson(item.Rate)}});
    QJsonArray lines;
    for (int i = 0; i < selection.Count(); ++i) {
        const TqxfOrderSelectionItem& line = *selection.Items(i);
        lines.append(QJsonObject{{"Checked", line.Checked},
                                 {"OrderNo", line.OrderNo},
                                 {"PosNo", line.PosNo},
                                 {"Width", SingleToJson(line.Width)},
                                 {"Height", SingleToJson(line.Height)},
                                 {"Quantity", line.Quantity},
                                 {"PosName", line.PosName},
                                 {"OrderFile", line.OrderFile}});
    }
    return QJsonObject{{"FileHeader", selection.FileHeader},
                       {"Version", selection.Version},
                       {"No", selection.No},
                       {"SelDate", FormatShortDate(selection.SelDate)},
                       {"SelName", selection.SelName},
                       {"Currency", selection.Currency},
                       {"PriceGroupNo", selection.PriceGroupNo},
                       {"NDSTax", SingleToJson(selection.NDSTax)},
                       {"RoundMode", selection.RoundMode},
                       {"Currencies", rates},
                       {"Notes", QJsonArray::fromStringList(selection.Notes)},
                       {"Lines", lines},
                       {"OrderNoList", selection.OrderNoList()},
                       {"MatList", MatListToJson(materials)},
                       {"MatListTotal", MoneyToText(total)}};
}

// The text form of the same data: the header, the order numbers, one " | "-joined row per line,
// one row per material (ID, number, list price, cost) and the total.
void printSelection(const CliContext& ctx, const TqxfOrderSelection& selection, const TqxfMatList& materials,
                    Money total) {
    ctx.Print(Format("Выборка № %s от %s  %s", selection.No, FormatShortDate(selection.SelDate), selection.SelName));
    ctx.Print(Format("Заказы: %s", selection.OrderNoList()));
    ctx.Print(QStringLiteral("Позиции:"));
    for (int i = 0; i < selection.Count(); ++i) {
        const TqxfOrderSelectionItem& line = *selection.Items(i);
        // Every line is listed, checked or not; the box only shows whether it is checked.
        ctx.Print(QStringList{line.Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"), line.OrderNo, line.PosNo,
                              singleText(line.Width) + QStringLiteral(" x ") + singleText(line.Height),
                              Format("%d", line.Quantity), line.PosName, line.OrderFile}
                      .join(QStringLiteral(" | ")));
    }
    ctx.Print(QStringLiteral("Материалы:"));
    for (const auto& item : materials)
        ctx.Print(
            QStringList{item->ID, singleText(item->Number), MoneyToDisplay(item->ListPrice), MoneyToDisplay(item->Cost)}
                .join(QStringLiteral(" | ")));
    ctx.Print(Format("Итого: %s", MoneyToDisplay(total)));
}

QX_CLI_COMMAND(NewSelection, "selection new", "FILE --no N [--name TEXT]",
               "создает выборку в валюте и по курсам каталога") {
    // --no and --name take values, and the command takes no flags.
    const CliArgs args(ctx.Args, {"--no", "--name"});
    args.ExpectPositional(1, QStringLiteral("файл выборки"));
    const QString file = absoluteFile(args.Positional().front());
    const QString no = args.Value("--no").trimmed();
    // A missing or blank --no stops the command before any file or session is touched.
    if (no.isEmpty()) {
        ShowError(QStringLiteral("Не указан номер выборки!"));
        return kExitFailed;
    }
    // An existing file is never overwritten. This is checked before the catalog is opened.
    if (QFileInfo::exists(file)) throw TqxfError(Format("Файл \"%s\" уже существует!", file));
    // The catalog session is built before InitNewSelection, so the run's settings and catalog are
    // installed while the new selection is set up.
    CommandSession session(ctx, CommandSession::Catalog::Required);
    RequireSharedFolder(Paths());
    TqxfOrderSelection selection;
    selection.InitNewSelection();
    selection.No = no;
    selection.SelName = args.Value("--name").trimmed();
    // A failed save gives kExitFailed, and nothing is printed here.
    if (!selection.SaveToFile(file)) return kExitFailed;
    ctx.Print(Format("Выборка № %s: %s", selection.No, file));
    return kExitDone;
}

QX_CLI_COMMAND(AddToSelection, "selection add", "SELFILE ORDERFILE... [--force]",
               "добавляет позиции файлов заказов в выборку (уже взятые позиции обновляются) — все или ни одной: "
               "если какой-то файл не читается, выборка не меняется; выборка, открытая на другом рабочем месте, "
               "переписывается только с --force") {
    const CliArgs args(ctx.Args, {}, {"--force"});
    // The command needs the selection file and at least one order file; more order files are
    // allowed.
    if (args.Positional().size() < 2) throw CliUsageError(QStringLiteral("Нужны файл выборки и файлы заказов"));
    // No catalog is opened, because adding lines only reads order files.
    CommandSession session(ctx, CommandSession::Catalog::None);
    const QString file = absoluteFile(args.Positional().front());
    TqxfDocumentLock lock(file, TDocumentKind::Selection);
    // The lock is taken before the load and held until the command returns, so the load and the
    // save below both happen under it. --force lets it take over a selection that is open on
    // another workstation.
    lock.AcquireForWrite(args.Has("--force"));
    TqxfOrderSelection selection;
    if (!selection.LoadFromFile(file)) return kExitFailed;
    // Indices of the added and updated lines; only their counts are printed.
    std::vector<int> added, updated;
    bool allLoaded = true;
    // The loop keeps going after a failed file, so the outcome is decided only after every file
    // has been tried.
    for (const QString& orderFile : args.Positional().mid(1))
        if (!selection.AddOrderFile(absoluteFile(orderFile), &added, &updated)) allLoaded = false;
    // All or nothing: a file that does not read leaves the selection as it was.
    if (!allLoaded) {
        ShowError(QStringLiteral("Выборка не изменена: не все файлы заказов удалось прочитать."));
        return kExitFailed;
    }
    // Reached only when every order file was added. The in-memory changes reach the file only
    // through this save.
    if (!selection.SaveToFile(file)) return kExitFailed;
    ctx.Print(Format("Добавлено позиций: %d, обновлено: %d", static_cast<int>(added.size()),
                     static_cast<int>(updated.size())));
    return kExitDone;
}

QX_CLI_COMMAND(RefreshSelection, "selection refresh", "SELFILE [--force]",
               "перечитывает строки выборки из файлов заказов (с их отметками); выборка, открытая на другом "
               "рабочем месте, переписывается только с --force") {
    const CliArgs args(ctx.Args, {}, {"--force"});
    args.ExpectPositional(1, QStringLiteral("файл выборки"));
    // No catalog is needed, because the lines are reread from the order files only.
    CommandSession session(ctx, CommandSession::Catalog::None);
    const QString file = absoluteFile(args.Positional().front());
    TqxfDocumentLock lock(file, TDocumentKind::Selection);
    lock.AcquireForWrite(args.Has("--force"));
    TqxfOrderSelection selection;
    if (!selection.LoadFromFile(file)) return kExitFailed;
    // The lines are reread in memory; the file changes only if the save succeeds.
    selection.RefreshItems(true);
    return selection.SaveToFile(file) ? kExitDone : kExitFailed;
}

QX_CLI_COMMAND(ShowSelection, "selection show", "SELFILE [--skip-missing] [--json]",
               "строки выборки и ее сводный список материалов в валюте и по курсам выборки; позиции, файлы заказов "
               "которых не найдены, называются, и команда не выполняется, если не задан --skip-missing") {
    const CliArgs args(ctx.Args, {}, {"--skip-missing"});
    args.ExpectPositional(1, QStringLiteral("файл выборки"));
    // The catalog is required because the material list is priced.
    CommandSession session(ctx, CommandSession::Catalog::Required);
    TqxfOrderSelection selection;
    // No document lock is taken, because this command only reads the selection.
    if (!selection.LoadFromFile(absoluteFile(args.Positional().front()))) return kExitFailed;
    // Lines whose order files are missing stop the command here unless --skip-missing was given.
    if (!AcceptMissingSelectionLines(selection, args.Has("--skip-missing"))) return kExitFailed;
    TqxfMatList materials;
    selection.CollectSelMaterials(&materials);
    // The total is the sum of the material costs, starting from a default Money.
    Money total;
    for (const auto& item : materials)
        total += item->Cost;
    // --json prints the object form; otherwise the text listing is printed.
    if (ctx.Options.Json)
        ctx.PrintJson(selectionToJson(selection, materials, total));
    else
        printSelection(ctx, selection, materials, total);
    return kExitDone;
}

}  // namespace
}  // namespace qx::cli
