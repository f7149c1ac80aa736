// cli_registry.cpp — quarnix-cli commands of the order registry: list, find, register, import,
// open, delete, archive, refresh and clear.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "cli/cli_command.h"
#include "cli/cli_session.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "registry/order_registry.h"
#include "shell/paths.h"
#include "shell/setup.h"

namespace qx::cli {
namespace {

// The configuration's paths and settings made the run's, and its registry opened.
class RegistrySession {
public:
    // `create`: a data directory without registry.sqlite gets an empty one (a server's registry
    // is made on first use anyway).
    // A command that writes (`create`) is refused while the shared data folder is missing, whichever
    // database holds the registry: the order files live in that folder.
    RegistrySession(const CliContext& ctx, bool create) : session_(ctx, CommandSession::Catalog::None) {
        // Checked before CreateIfMissing, so a refused command stops before any registry file is
        // made.
        if (create) RequireSharedFolder(Paths());
        // An empty RegistryURL means the registry lives in RegistryDir, and only then is a missing
        // registry.sqlite created. A set URL or an empty RegistryDir skips creation. A read-only
        // session (create false) never creates one, so a missing file is left to the
        // TqxfOrderRegistry constructor.
        if (create && Paths().RegistryURL.isEmpty() && !Paths().RegistryDir.isEmpty())
            TqxfOrderRegistry::CreateIfMissing(Paths().RegistryDir);
        // The registry is built after session_ in the initializer list has run. Both the directory
        // and the URL are passed, and TqxfOrderRegistry picks which one it uses.
        registry_ = std::make_unique<TqxfOrderRegistry>(Paths().RegistryDir, Paths().RegistryURL);
    }

    // registry_ is always set once the constructor returns, because the constructor either throws
    // or assigns it. The reference stays valid for the life of the session.
    TqxfOrderRegistry& registry() { return *registry_; }

private:
    // Declared before registry_, so it is destroyed after the registry: members are destroyed in
    // reverse order of declaration.
    CommandSession session_;
    std::unique_ptr<TqxfOrderRegistry> registry_;
};

// Resolves a relative argument against the current directory, collapses "." and "..", and makes
// separators native. For example, "orders/../a.qxf" run in /home/u becomes /home/u/a.qxf on Unix.
QString absoluteFile(const QString& file) {
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
}

// An invalid date prints as an empty string instead of being formatted. This holds for both the
// JSON and the text output.
QString dateText(const QDate& date) {
    return date.isValid() ? FormatShortDate(DateFromQt(date)) : QString();
}

// Cost goes through MoneyToText here, while the text lines in printRows use MoneyToDisplay.
QJsonObject rowToJson(const TRegRow& row) {
    return QJsonObject{{"No", row.No},
                       {"RegDate", dateText(row.RegDate)},
                       {"Customer", row.Customer},
                       {"Object", row.Object},
                       {"Address", row.Address},
                       {"Phone", row.Phone},
                       {"Cost", MoneyToText(row.Cost)},
                       {"Currency", row.Currency},
                       {"OrderFile", row.OrderFile},
                       {"Note", row.Note}};
}

// The rows as a JSON list or as lines with the count under them.
void printRows(const CliContext& ctx, const std::vector<TRegRow>& rows) {
    // JSON mode prints a single object holding the count and the array. Text mode prints one line
    // per row with six fields joined by " | ", then the status line.
    if (ctx.Options.Json) {
        QJsonArray list;
        for (const TRegRow& row : rows)
            list.append(rowToJson(row));
        ctx.PrintJson(QJsonObject{{"Count", static_cast<int>(rows.size())}, {"Orders", list}});
        return;
    }
    for (const TRegRow& row : rows)
        ctx.Print(QStringList{row.No, dateText(row.RegDate), row.Customer, row.Object, MoneyToDisplay(row.Cost),
                              row.OrderFile}
                      .join(QStringLiteral(" | ")));
    // The status line is printed even when there are no rows, with a count of 0.
    ctx.Print(RegStatusText(static_cast<int>(rows.size())));
}

TRegSortOrder sortOrderOption(const QString& value) {
    // An absent --order gives an empty value and means ByNo, the same as "no". Matching is
    // case-sensitive, so "Date" is a usage error.
    if (value.isEmpty() || value == QLatin1String("no")) return TRegSortOrder::ByNo;
    if (value == QLatin1String("date")) return TRegSortOrder::ByDate;
    if (value == QLatin1String("customer")) return TRegSortOrder::ByCustName;
    if (value == QLatin1String("object")) return TRegSortOrder::ByObjName;
    throw CliUsageError(QStringLiteral("Неверный порядок \"%1\": no, date, customer или object").arg(value));
}

// The registered rows of the numbers given; a number that is not registered fails the command
// before anything changes.
QStringList registeredNumbers(TqxfOrderRegistry& registry, const QStringList& numbers) {
    // Every number is checked before the caller acts on any of them. The result holds row->No as
    // the registry returns it, not the argument text. A number given twice is kept twice.
    QStringList result;
    for (const QString& no : numbers) {
        const std::optional<TRegRow> row = registry.Find(no);
        if (!row) throw TqxfError(Format("Заказ № %s не зарегистрирован в реестре!", no));
        result << row->No;
    }
    return result;
}

QX_CLI_COMMAND(ListRegistry, "registry list", "[--order no|date|customer|object] [--json]",
               "реестр заказов в порядке номера, даты, заказчика или объекта") {
    const CliArgs args(ctx.Args, {"--order"});
    // ExpectPositional(0) rejects stray arguments. The sort option is parsed before the session
    // opens, so a bad --order fails without touching the registry.
    args.ExpectPositional(0);
    const TRegSortOrder order = sortOrderOption(args.Value("--order"));
    // create is false: a listing needs no shared folder and never creates registry.sqlite.
    RegistrySession session(ctx, false);
    printRows(ctx, session.registry().List(order));
    return kExitDone;
}

QX_CLI_COMMAND(FindRegistry, "registry find", "TEXT [--by no|customer|object] [--json]",
               "заказы, номер (заказчик, объект) которых начинается с текста, без учета регистра букв, как их "
               "находит окно реестра; код 1, когда не найдено ни одного") {
    const CliArgs args(ctx.Args, {"--by"});
    args.ExpectPositional(1, QStringLiteral("текст поиска"));
    const QString by = args.Value("--by");
    // The default field No covers both an absent --by and "no". Any other value throws a usage
    // error.
    TRegFindField field = TRegFindField::No;
    if (by == QLatin1String("customer"))
        field = TRegFindField::Customer;
    else if (by == QLatin1String("object"))
        field = TRegFindField::Object;
    else if (!by.isEmpty() && by != QLatin1String("no"))
        throw CliUsageError(QStringLiteral("Неверное поле поиска \"%1\": no, customer или object").arg(by));
    RegistrySession session(ctx, false);
    // The search text is the single positional argument that ExpectPositional(1) required.
    const std::vector<TRegRow> rows = FindRegOrders(session.registry(), field, args.Positional().front());
    printRows(ctx, rows);
    // An empty result gives kExitFailed even though the zero count was printed, so a script can
    // test for a match by the exit code.
    return rows.empty() ? kExitFailed : kExitDone;
}

QX_CLI_COMMAND(RegisterRegistry, "registry register", "FILE [--prev-no NO]",
               "регистрирует заказ или обновляет его строку; --prev-no: прежний номер перенумерованного заказа") {
    const CliArgs args(ctx.Args, {"--prev-no"});
    args.ExpectPositional(1, QStringLiteral("файл заказа"));
    // create is true: registering writes, so the shared folder is required and a missing file
    // registry is created.
    RegistrySession session(ctx, true);
    const QString file = absoluteFile(args.Positional().front());
    TqxfOrder order;
    bool converted = false;
    // A file that fails to load ends the command with kExitFailed before the registry is touched.
    // converted is not used afterwards.
    if (!LoadOrderFromFile(order, file, converted)) return kExitFailed;
    // A file is a saved order: its previous number is its own unless the caller names another.
    const QString prevNo = args.Has("--prev-no") ? args.Value("--prev-no") : order.No;
    if (!RegisterOrder(session.registry(), order, file, prevNo, false, true)) return kExitFailed;
    // The message shows RegFileName of the path, while the full absolute path is what was handed
    // to RegisterOrder.
    ctx.Print(Format("Заказ № %s зарегистрирован: %s", order.No, RegFileName(file)));
    return kExitDone;
}

QX_CLI_COMMAND(ImportRegistry, "registry import", "FILE...",
               "регистрирует файлы заказов, каждый отдельно; уже зарегистрированные номера не принимаются, "
               "незарегистрированные файлы перечисляются") {
    const CliArgs args(ctx.Args, {});
    // Thrown before the session opens, so an empty file list creates nothing.
    if (args.Positional().isEmpty()) throw CliUsageError(QStringLiteral("Не указаны файлы заказов"));
    RegistrySession session(ctx, true);
    QStringList files;
    // Every path is made absolute first, so ImportOrders receives the same paths whatever the
    // working directory.
    for (const QString& file : args.Positional())
        files << absoluteFile(file);
    // Each file on its own: the ones that read and hold a new number are registered, and the report
    // names the others; the exit status is 0 only when every file was registered.
    QStringList skipped;
    const int imported = ImportOrders(session.registry(), files, &skipped);
    ctx.Print(Format("Зарегистрировано заказов: %d из %d", imported, static_cast<int>(files.size())));
    for (const QString& file : skipped)
        ctx.Print(Format("Не зарегистрирован: %s", file));
    // With three files of which one lands in skipped, the status is kExitFailed even though the
    // other two were registered.
    return skipped.isEmpty() ? kExitDone : kExitFailed;
}

QX_CLI_COMMAND(OpenRegistry, "registry open", "NO", "файл зарегистрированного заказа") {
    const CliArgs args(ctx.Args, {});
    args.ExpectPositional(1, QStringLiteral("номер заказа"));
    RegistrySession session(ctx, false);
    // registeredNumbers throws for an unknown number. That makes the dereference of the second
    // Find below rely on a row the first lookup just found.
    const QString no = registeredNumbers(session.registry(), args.Positional()).front();
    const QString file = OpenRegOrder(*session.registry().Find(no));
    // An empty path from OpenRegOrder ends the command with kExitFailed, and nothing is printed
    // here.
    if (file.isEmpty()) return kExitFailed;
    ctx.Print(QDir::toNativeSeparators(file));
    return kExitDone;
}

// Orders whose files a window or another workstation has open are not moved from under it: the
// command is refused naming them, unless --force.
int removeOrders(CliContext& ctx, bool archive) {
    // --force is a flag without a value, so it sits in the third list.
    const CliArgs args(ctx.Args, {}, {"--force"});
    if (args.Positional().isEmpty()) throw CliUsageError(QStringLiteral("Не указаны номера заказов"));
    // Opened with create false: a removal neither creates registry.sqlite nor calls
    // RequireSharedFolder here.
    RegistrySession session(ctx, false);
    // An unknown number throws before the lock check, so nothing is removed.
    const QStringList numbers = registeredNumbers(session.registry(), args.Positional());
    const std::vector<TRegLockedOrder> locked = LockedRegOrders(session.registry(), numbers);
    // With --force, locked orders are removed along with the rest and no message is shown.
    if (!locked.empty() && !args.Has(QStringLiteral("--force"))) {
        ShowError(LockedRegOrdersText(locked, archive) + QStringLiteral("\r\nЗакройте их и повторите команду."));
        // The refusal goes through ShowError and returns before any order is removed.
        return kExitFailed;
    }
    const int removed = archive ? ArchiveRegOrders(session.registry(), numbers, true)
                                : DeleteRegOrders(session.registry(), numbers, true);
    ctx.Print(Format(archive ? "Перенесено в архив заказов: %d" : "Удалено заказов: %d", removed));
    // A partial removal still fails: for example, 3 numbers with 2 removed prints 2 and exits with
    // kExitFailed.
    return removed == numbers.size() ? kExitDone : kExitFailed;
}

QX_CLI_COMMAND(DeleteRegistry, "registry delete", "NO... [--force]",
               "удаляет заказы из реестра (с --yes); файлы уходят в Recycled, если MoveToRecycled; заказы, "
               "открытые на другом рабочем месте, только с --force") {
    // archive false selects DeleteRegOrders and the wording about deleted orders.
    return removeOrders(ctx, false);
}

QX_CLI_COMMAND(ArchiveRegistry, "registry archive", "NO... [--force]",
               "переносит заказы в архив (с --yes): строки удаляются, файлы уходят в Archive; заказы, "
               "открытые на другом рабочем месте, только с --force") {
    // archive true selects ArchiveRegOrders and the wording about archived orders.
    return removeOrders(ctx, true);
}

QX_CLI_COMMAND(RefreshRegistry, "registry refresh", "NO", "перечитывает данные заказа из его файла (с --yes)") {
    const CliArgs args(ctx.Args, {});
    args.ExpectPositional(1, QStringLiteral("номер заказа"));
    RegistrySession session(ctx, false);
    // An unknown number throws before RefreshRegOrder is reached. Otherwise the number is passed
    // on in the form the registry stores it.
    const QString no = registeredNumbers(session.registry(), args.Positional()).front();
    return RefreshRegOrder(session.registry(), no) ? kExitDone : kExitFailed;
}

QX_CLI_COMMAND(ClearRegistryCommand, "registry clear", "", "очищает реестр (с --yes), файлы заказов не затрагиваются") {
    CliArgs(ctx.Args, {}).ExpectPositional(0);
    RegistrySession session(ctx, false);
    // An empty registry counts as done without calling ClearRegistry.
    if (session.registry().IsEmpty()) return kExitDone;
    return ClearRegistry(session.registry()) ? kExitDone : kExitFailed;
}

}  // namespace
}  // namespace qx::cli
