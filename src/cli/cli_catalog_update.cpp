// cli_catalog_update.cpp — quarnix-cli commands of a catalog update: what a new catalog does to the
// firm's orders, installing it with a backup, and bringing a backup back.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "catalog/catalog_admin.h"
#include "cli/cli_command.h"
#include "cli/cli_session.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order_json.h"
#include "registry/catalog_impact.h"
#include "registry/order_registry.h"
#include "registry/order_reprice.h"
#include "registry/registry_url.h"
#include "shell/paths.h"
#include "workstation/catalog_install.h"

namespace qx::cli {

namespace {

// Errors of these commands end with status 2: status 1 says that something changes.
constexpr int kExitError = 2;

// Returns the path with the platform's own separators, so paths printed or put into JSON read like
// paths the user types.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Gives the word used in the JSON "State" field; Compared leaves the switch and reaches the final
// return, so every path returns a text.
QString stateName(TOrderImpactState state) {
    switch (state) {
        case TOrderImpactState::Missing:
            return QStringLiteral("missing");
        case TOrderImpactState::Unreadable:
            return QStringLiteral("unreadable");
        case TOrderImpactState::Compared:
            break;
    }
    return QStringLiteral("compared");
}

// Copies the strings in their order; an empty list gives an empty JSON array.
QJsonArray textArray(const QStringList& list) {
    QJsonArray array;
    for (const QString& s : list)
        array.append(s);
    return array;
}

// Each line change becomes one object whose "Change" array names every kind that applies, so one
// line can carry both "quantity" and "price"; a line with none of the four flags gets an empty
// array.
QJsonArray linesJson(const std::vector<TMatLineChange>& lines) {
    QJsonArray array;
    for (const TMatLineChange& l : lines) {
        QStringList kinds;
        if (l.Added()) kinds << QStringLiteral("added");
        if (l.Removed()) kinds << QStringLiteral("removed");
        if (l.QuantityChanged()) kinds << QStringLiteral("quantity");
        if (l.PriceChanged()) kinds << QStringLiteral("price");
        array.append(QJsonObject{{"ID", l.ID},
                                 {"Change", textArray(kinds)},
                                 {"NumberBefore", SingleToJson(l.NumberBefore)},
                                 {"NumberAfter", SingleToJson(l.NumberAfter)},
                                 {"PriceBefore", MoneyToText(l.PriceBefore)},
                                 {"PriceAfter", MoneyToText(l.PriceAfter)}});
    }
    return array;
}

// Writes TotalChangePercent with exactly two decimals and a dot, e.g. 12.5 becomes "12.50"; the
// text table swaps the dot for a comma.
QString percentText(Money before, Money after) {
    return QString::number(TotalChangePercent(before, after), 'f', 2);
}

// Builds the full JSON detail of one order: order totals, difference and percent, then each
// position with its own totals, faults, missing articles and line changes. "Difference" is after
// minus before, so a price rise is positive. An invalid registration date becomes an empty string.
QJsonObject impactJson(const TOrderImpact& o) {
    QJsonArray positions;
    for (const TPositionImpact& p : o.Positions)
        positions.append(QJsonObject{{"PosNo", p.PosNo},
                                     {"PosName", p.PosName},
                                     {"Quantity", p.Quantity},
                                     {"Checked", p.Checked},
                                     {"Changed", p.Changed()},
                                     {"FaultBefore", p.FaultBefore},
                                     {"FaultAfter", p.FaultAfter},
                                     {"MissingArticles", textArray(p.MissingArticles)},
                                     {"TotalBefore", MoneyToText(p.TotalBefore)},
                                     {"TotalAfter", MoneyToText(p.TotalAfter)},
                                     {"Lines", linesJson(p.Lines)}});
    return QJsonObject{{"File", native(o.File)},
                       {"State", stateName(o.State)},
                       {"Fault", o.Fault},
                       {"No", o.No},
                       {"Customer", o.Customer},
                       {"RegDate", o.RegDate.isValid() ? o.RegDate.toString(QStringLiteral("dd.MM.yyyy")) : QString()},
                       {"Changed", o.Changed()},
                       {"TotalBefore", MoneyToText(o.TotalBefore)},
                       {"TotalAfter", MoneyToText(o.TotalAfter)},
                       {"Difference", MoneyToText(o.TotalAfter - o.TotalBefore)},
                       {"DifferencePercent", percentText(o.TotalBefore, o.TotalAfter)},
                       {"ChangedPositions", o.ChangedPositions()},
                       {"FailingPositions", o.FailingPositions()},
                       {"MissingArticles", textArray(o.MissingArticles)},
                       {"Lines", linesJson(o.Lines)},
                       {"Messages", textArray(o.Messages)},
                       {"Positions", positions}};
}

// Builds one row of the text table in the column order of the header in CatalogImpact. Money,
// percent and count cells are filled only for a Compared order. For any other state they stay
// empty and the note carries the fault. An empty order number falls back to the file name. "\r\n"
// in the note becomes a space, so one order keeps to one table line.
QStringList summaryRow(const TOrderImpactSummary& s) {
    const bool compared = s.State == TOrderImpactState::Compared;
    auto money = [&](Money m) { return compared ? MoneyToDisplay(m, 2) : QString(); };
    QString note;
    if (!compared) note = s.Fault;
    return {s.No.isEmpty() ? QFileInfo(s.File).fileName() : s.No,
            s.RegDate.isValid() ? s.RegDate.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
            s.Customer,
            money(s.TotalBefore),
            money(s.TotalAfter),
            money(s.TotalAfter - s.TotalBefore),
            compared ? percentText(s.TotalBefore, s.TotalAfter).replace(QLatin1Char('.'), QLatin1Char(',')) : QString(),
            compared ? QString::number(s.ChangedPositions) : QString(),
            compared ? QString::number(s.FailingPositions) : QString(),
            compared ? QString::number(s.MissingArticles) : QString(),
            note.replace(QStringLiteral("\r\n"), QStringLiteral(" "))};
}

// Compares each order under the configured catalog and under NEW and writes nothing back. It
// returns kExitFailed when at least one order changes, kExitDone when none does, and kExitError on
// a TqxfError. The file's comment above explains why that status is 2.
QX_CLI_COMMAND(CatalogImpact, "catalog impact", "NEW [--from дд.мм.гггг] [--order FILE ...] [--json] [--jobs N]",
               "что новый справочник NEW изменит в открытых заказах (ничего не записывает); код 0 — ничего, "
               "1 — есть изменения, 2 — ошибка") {
    // Only these three take values. "--json" never arrives here unless it follows "--", because
    // RunCli removes it from the arguments first.
    const CliArgs args(ctx.Args, {"--from", "--order", "--jobs"});
    if (args.Positional().isEmpty()) throw CliUsageError(QString::fromUtf8("Не указано: каталог нового справочника"));
    // Further positional arguments are accepted only together with --order, and are then added as
    // more order files. So "catalog impact NEW --order a b" checks both a and b.
    if (args.Positional().size() > 1 && !args.Has(QStringLiteral("--order")))
        throw CliUsageError(QString::fromUtf8("Лишний аргумент %1").arg(args.Positional()[1]));
    QDate from;
    if (args.Has(QStringLiteral("--from"))) {
        // An unparsable text is a usage error. Without --from, the date stays invalid and is
        // handed to RegisteredImpactOrders as such.
        TDateTime date = 0;
        if (!ParseShortDate(args.Value(QStringLiteral("--from")), date))
            throw CliUsageError(QString::fromUtf8("Неверная дата %1 (дд.мм.гггг)").arg(args.Value("--from")));
        from = DateToQt(date);
    }
    // Stays 0 when --jobs is absent and is passed on unchanged. A given value must be a whole
    // number of at least 1, so "--jobs 0" or "--jobs x" is a usage error.
    int jobs = 0;
    if (args.Has(QStringLiteral("--jobs"))) {
        bool ok = false;
        jobs = args.Value(QStringLiteral("--jobs")).toInt(&ok);
        if (!ok || jobs < 1)
            throw CliUsageError(QString::fromUtf8("Неверное число потоков %1").arg(args.Value("--jobs")));
    }
    // Files named by --order come first, in the order given, then the extra positional arguments.
    QStringList orderFiles = args.Values(QStringLiteral("--order"));
    orderFiles << args.Positional().mid(1);

    try {
        CommandSession session(ctx, CommandSession::Catalog::None);
        const QString currentDir = Paths().CatalogDir;
        const TServerDatabase currentServer = CatalogServerOf(Paths().CatalogURL);
        // With neither a catalog folder nor a catalog server configured there is nothing to
        // compare against. The command fails with the same text as a missing catalog.sqlite.
        if (currentDir.isEmpty() && !currentServer.IsSet())
            throw TqxfError(Format("Ошибка открытия базы данных [%s]\r\n(%s)", "catalog.sqlite", "файл не найден"));
        // Passed to NewCatalogFolder and alive to the end of the try block. QTemporaryDir deletes
        // its folder when destroyed, so anything placed there is gone once the block ends.
        QTemporaryDir scratch;
        const QString newDir = NewCatalogFolder(args.Positional().front(), scratch);
        std::vector<TImpactOrder> orders;
        // Named order files replace the registry entirely: with --order the registry is never
        // opened and --from has no effect.
        if (!orderFiles.isEmpty()) {
            orders = ImpactOrdersOfFiles(orderFiles);
        } else {
            // Without --order, the orders come from the configured registry through
            // RegisteredImpactOrders with the --from date. A configuration without a registry is
            // an error.
            const std::unique_ptr<TqxfOrderRegistry> registry = OpenConfiguredRegistry();
            if (!registry) throw TqxfError(QString::fromUtf8("В конфигурации не указан реестр заказов!"));
            orders = RegisteredImpactOrders(*registry, from);
        }
        TCatalogImpactRun run(currentDir, newDir, std::move(orders), jobs, ctx.Options.Json);
        run.SetCurrentServer(currentServer);
        run.Run();

        // Summaries may hold null entries; these are skipped and do not count as changed.
        int changed = 0;
        for (const auto& s : run.Summaries())
            if (s && s->Changed) ++changed;
        // Indices in the order ChangedFirst gives. Both the JSON list and the table follow this
        // order, while the total printed still comes from run.Count().
        const std::vector<int> rows = run.ChangedFirst();
        if (ctx.Options.Json) {
            QJsonArray list;
            for (int i : rows)
                list.append(impactJson(run.Details(i)));
            // The current catalog is named by its configured folder, but NEW is named as typed on
            // the command line, not as the folder NewCatalogFolder returned.
            ctx.PrintJson(QJsonObject{{"CatalogDir", native(currentDir)},
                                      {"NewCatalogDir", native(args.Positional().front())},
                                      {"Orders", run.Count()},
                                      {"Changed", changed},
                                      {"Results", list}});
        } else {
            QList<QStringList> table;
            for (int i : rows)
                table << summaryRow(*run.Summaries()[i]);
            // The flags right-align the money, percent and count columns and left-align the text
            // columns.
            for (const QString& line :
                 TableLines({"Заказ", "Дата", "Заказчик", "Сейчас", "После", "Разница", "%", "Изм. позиций",
                             "Не подбирается", "Нет артикулов", "Примечание"},
                            table, {false, false, false, true, true, true, true, true, true, true, false}))
                ctx.Print(line);
            ctx.Print(QString::fromUtf8("Заказов: %1, изменится: %2.").arg(run.Count()).arg(changed));
        }
        return changed > 0 ? kExitFailed : kExitDone;
    } catch (const TqxfError& e) {
        // A TqxfError ends with kExitError here, not with the kExitFailed RunCli would give, so
        // that kExitFailed keeps meaning "orders change". Usage errors thrown before the try still
        // go up to RunCli.
        ShowError(e.message());
        return kExitError;
    }
}

QX_CLI_COMMAND(CatalogInstall, "catalog install", "NEW [--reprice FILE ...|--reprice-changed] [--json]",
               "устанавливает справочник NEW вместо справочника конфигурации, если он прошел проверку; прежний "
               "остается рядом как catalog-ГГГГММДД-ЧЧММ.sqlite (на сервере — в схеме catalog_ГГГГММДД_ЧЧММ, "
               "одной транзакцией); --reprice: затем подбирает фурнитуру заново, "
               "пересчитывает и сохраняет указанные заказы, --reprice-changed: все зарегистрированные заказы, "
               "которые новый справочник меняет; код 2 — не установлен, 1 — установлен, но не все заказы "
               "пересчитаны") {
    // "--reprice" takes a value and may repeat; "--reprice-changed" is a flag and accepts no
    // "=value".
    const CliArgs args(ctx.Args, {"--reprice"}, {"--reprice-changed"});
    if (args.Positional().isEmpty()) throw CliUsageError(QString::fromUtf8("Не указано: каталог нового справочника"));
    if (args.Positional().size() > 1 && !args.Has(QStringLiteral("--reprice")))
        throw CliUsageError(QString::fromUtf8("Лишний аргумент %1").arg(args.Positional()[1]));
    const bool repriceChanged = args.Has(QStringLiteral("--reprice-changed"));
    // The two reprice modes exclude each other. Extra positional arguments count as --reprice
    // files, so they are allowed only with --reprice.
    QStringList repriceFiles = args.Values(QStringLiteral("--reprice")) + args.Positional().mid(1);
    if (repriceChanged && !repriceFiles.isEmpty())
        throw CliUsageError(QString::fromUtf8("--reprice и --reprice-changed не указываются вместе"));
    // Made absolute against the working directory as it is now, before any session is opened.
    for (QString& file : repriceFiles)
        file = QFileInfo(file).absoluteFilePath();
    // Declared outside the try block: report is printed by the catch when installation fails, and
    // done and registry are used after the block for output and repricing.
    TCatalogCheckReport report;
    TCatalogInstall done;
    std::unique_ptr<TqxfOrderRegistry> registry;
    try {
        CommandSession session(ctx, CommandSession::Catalog::None);
        const QString catalogDir = Paths().CatalogDir;
        const TServerDatabase server = CatalogServerOf(Paths().CatalogURL);
        if (catalogDir.isEmpty() && !server.IsSet())
            throw TqxfError(Format("Ошибка открытия базы данных [%s]\r\n(%s)", "catalog.sqlite", "файл не найден"));
        QTemporaryDir scratch;
        const QString newDir = NewCatalogFolder(args.Positional().front(), scratch);
        // Opened even without --reprice-changed and possibly null. A null registry reaches
        // RepriceOrderFiles through get(), so named files can still be repriced without a
        // registry.
        registry = OpenConfiguredRegistry();
        if (repriceChanged) {
            // The orders the new catalog changes, found before it replaces the current one.
            if (!registry) throw TqxfError(QString::fromUtf8("В конфигурации не указан реестр заказов!"));
            // Runs against every registered order with no --from date, while the old catalog is
            // still in place. Only orders that were Compared and changed are added; missing or
            // unreadable orders are not repriced.
            TCatalogImpactRun run(catalogDir, newDir, RegisteredImpactOrders(*registry));
            run.SetCurrentServer(server);
            run.Run();
            for (const auto& s : run.Summaries())
                if (s && s->State == TOrderImpactState::Compared && s->Changed) repriceFiles << s->File;
        }
        // A configured catalog server takes the install; otherwise it goes into catalogDir. Both
        // calls get the current time and fill report with the check lines.
        done = server.IsSet() ? InstallCatalogOnServer(newDir, server, QDateTime::currentDateTime(), &report)
                              : InstallCatalog(newDir, catalogDir, QDateTime::currentDateTime(), &report);
    } catch (const TqxfError& e) {
        // The check report is shown even on failure: in JSON its errors, warnings and lines,
        // otherwise its lines as text, and then the error. The report stays empty when the failure
        // came before the install call.
        if (ctx.Options.Json)
            ctx.PrintJson(QJsonObject{
                {"Errors", report.Errors}, {"Warnings", report.Warnings}, {"Report", textArray(report.Lines)}});
        else
            for (const QString& line : report.Lines)
                ctx.Print(line);
        ShowError(e.message());
        return kExitError;
    }

    // The catalog is in place: the orders are reselected and repriced under it.
    std::vector<TRepriceResult> repriced;
    // Holds the message of a TqxfError raised while repricing. The catalog is installed by then,
    // so this lowers the status to kExitFailed instead of aborting.
    QString repriceFault;
    if (!repriceFiles.isEmpty()) {
        try {
            // The first session ended with its try block. This one is made with Catalog::Required.
            CommandSession session(ctx, CommandSession::Catalog::Required);
            repriced = RepriceOrderFiles(repriceFiles, registry.get());
        } catch (const TqxfError& e) {
            repriceFault = e.message();
        }
    }
    // True only when repricing raised nothing and every result is Saved with an empty reason; with
    // no files to reprice it is true. One Locked order makes it false, so the command returns
    // kExitFailed although the catalog is installed.
    const bool allRepriced =
        repriceFault.isEmpty() && std::all_of(repriced.begin(), repriced.end(), [](const TRepriceResult& r) {
            return r.State == TRepriceState::Saved && r.Reason.isEmpty();
        });
    if (ctx.Options.Json) {
        QJsonArray orders;
        for (const TRepriceResult& r : repriced)
            orders.append(QJsonObject{{"File", native(r.File)},
                                      {"No", r.No},
                                      {"Saved", r.State == TRepriceState::Saved},
                                      {"Locked", r.State == TRepriceState::Locked},
                                      {"Reason", r.Reason},
                                      {"TotalBefore", MoneyToText(r.TotalBefore)},
                                      {"TotalAfter", MoneyToText(r.TotalAfter)}});
        // When the reprice call itself threw, "Repriced" is an empty array and the fault goes out
        // through ShowError below.
        ctx.PrintJson(QJsonObject{{"CatalogFile", native(done.CatalogFile)},
                                  {"BackupFile", native(done.BackupFile)},
                                  {"Stamp", done.Stamp},
                                  {"Warnings", report.Warnings},
                                  {"Repriced", orders}});
    } else {
        for (const QString& line : report.Lines)
            ctx.Print(line);
        ctx.Print(QString::fromUtf8("Справочник установлен: %1").arg(native(done.CatalogFile)));
        if (!done.BackupFile.isEmpty())
            ctx.Print(QString::fromUtf8("Прежний справочник: %1").arg(native(done.BackupFile)));
        for (const TRepriceResult& r : repriced) {
            // An order is named "№ N" by its number, or by its path when it has no number.
            const QString name = r.No.isEmpty() ? native(r.File) : QString::fromUtf8("№ ") + r.No;
            if (r.State == TRepriceState::Saved)
                ctx.Print(QString::fromUtf8("%1: пересчитан, итого %2 (было %3)")
                              .arg(name, MoneyToDisplay(r.TotalAfter, 2), MoneyToDisplay(r.TotalBefore, 2)));
            else
                ctx.Print(QString::fromUtf8("%1: не пересчитан: %2").arg(name, r.Reason));
        }
    }
    if (!repriceFault.isEmpty()) ShowError(repriceFault);
    // The per-result faults are gathered into one error message after the per-order lines.
    const QStringList faults = RepriceFaultLines(repriced);
    if (!faults.isEmpty())
        ShowError(QString::fromUtf8("Справочник установлен, но не все заказы пересчитаны:\r\n") +
                  faults.join(QStringLiteral("\r\n")));
    return allRepriced ? kExitDone : kExitFailed;
}

QX_CLI_COMMAND(CatalogRestore, "catalog restore", "[BACKUP] [--json]",
               "возвращает последнюю (или названную) резервную копию справочника конфигурации; заменяемый "
               "справочник тоже сохраняется как резервная копия") {
    // No options are accepted except the "--json" that RunCli takes, and at most one positional
    // argument, the backup to bring back.
    const CliArgs args(ctx.Args, {});
    if (args.Positional().size() > 1)
        throw CliUsageError(QString::fromUtf8("Лишний аргумент %1").arg(args.Positional()[1]));
    // Unlike the two commands above, nothing here is caught. A TqxfError goes up to RunCli, which
    // returns kExitFailed.
    CommandSession session(ctx, CommandSession::Catalog::None);
    const QString catalogDir = Paths().CatalogDir;
    const TServerDatabase server = CatalogServerOf(Paths().CatalogURL);
    if (catalogDir.isEmpty() && !server.IsSet())
        throw TqxfError(Format("Ошибка открытия базы данных [%s]\r\n(%s)", "catalog.sqlite", "файл не найден"));
    // Empty when no argument is given, since value(0) on an empty list returns a null string.
    const QString chosen = args.Positional().value(0);
    QString restored;
    // restored is only the name reported. With no argument it is the first entry of the backup
    // list, or empty if the list is empty. With an argument, only the file name is kept for a
    // folder, while the server name stays as given. The restore call itself gets chosen unchanged,
    // even when it is empty.
    if (server.IsSet())
        restored = chosen.isEmpty() ? CatalogBackupSchemas(server).value(0) : chosen;
    else
        restored = chosen.isEmpty() ? CatalogBackups(catalogDir).value(0) : QFileInfo(chosen).fileName();
    const TCatalogInstall done =
        server.IsSet() ? RestoreCatalogOnServer(server, chosen) : RestoreCatalog(catalogDir, chosen);
    if (ctx.Options.Json) {
        ctx.PrintJson(QJsonObject{{"CatalogFile", native(done.CatalogFile)},
                                  {"RestoredFrom", restored},
                                  {"BackupFile", native(done.BackupFile)},
                                  {"Stamp", done.Stamp}});
    } else {
        ctx.Print(QString::fromUtf8("Справочник восстановлен из %1: %2").arg(restored, native(done.CatalogFile)));
        if (!done.BackupFile.isEmpty())
            ctx.Print(QString::fromUtf8("Замененный справочник: %1").arg(native(done.BackupFile)));
    }
    // Always kExitDone once the restore returned without throwing.
    return kExitDone;
}

}  // namespace

}  // namespace qx::cli
