// cli_registry_migrate.cpp — quarnix-cli command that moves the configuration's order registry
// between registry.sqlite and a PostgreSQL server.
#include "cli/cli_command.h"
#include "cli/cli_secret.h"
#include "common/error.h"
#include "common/format.h"
#include "registry/order_registry.h"
#include "registry/registry_migration.h"
#include "registry/registry_url.h"
#include "shell/paths.h"

namespace qx::cli {
namespace {

// Two URLs name the same database when the hosts match ignoring case and the port and DatabaseName
// match exactly. No other part of the parsed URL is compared.
bool sameServerDatabase(const QString& a, const QString& b) {
    const TRegistryURL x = TRegistryURL::Parse(a);
    const TRegistryURL y = TRegistryURL::Parse(b);
    return x.Host.compare(y.Host, Qt::CaseInsensitive) == 0 && x.Port == y.Port && x.DatabaseName == y.DatabaseName;
}

QX_CLI_COMMAND(MigrateRegistry, "registry migrate",
               "--to URL|sqlite [--password-file FILE | --password-env NAME | --ask-password] [--append]",
               "копирует реестр конфигурации на сервер PostgreSQL (--to URL, пароль — как в config add) или в "
               "registry.sqlite папки Registry (--to sqlite); непустой реестр назначения — только с --append, "
               "повторяющиеся номера пропускаются") {
    // --to and the password options take values, while --append and the password flags do not.
    const CliArgs args(ctx.Args, QStringList{"--to"} + kPasswordValueOptions, QStringList{"--append"} + kPasswordFlags);
    args.ExpectPositional(0);
    QString to = args.Required("--to").trimmed();
    const TqxfPaths paths = ctx.ResolvePaths();
    // "sqlite" in any letter case selects the file target. Anything else is treated as a server
    // URL.
    const bool toFile = to.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0;
    // The password is merged into the URL before the sameness check. The check compares only host,
    // port and database, so the password has no effect on it.
    if (!toFile) to = RegistryURLWithPassword(args, to);
    // For sqlite, the move is refused when the configuration already has no URL. For a server, it
    // is refused when the configured URL names the same database. A move to another database on
    // the same server goes ahead.
    if (toFile ? paths.RegistryURL.isEmpty()
               : !paths.RegistryURL.isEmpty() && sameServerDatabase(paths.RegistryURL, to))
        throw TqxfError(QStringLiteral("Реестр заказов конфигурации уже находится там, куда его нужно перенести!"));

    const TqxfOrderRegistry source(paths.RegistryDir, paths.RegistryURL);
    // The file is created only for the file target, so an absent registry.sqlite exists before the
    // target opens it.
    if (toFile) TqxfOrderRegistry::CreateIfMissing(paths.RegistryDir);
    // For the file target the URL is left empty, so it shares RegistryDir with the source.
    TqxfOrderRegistry target(paths.RegistryDir, toFile ? QString() : to);
    // The exit status is kExitDone once CopyRegistry returns. Its Copied and Skipped counts are
    // what the message reports.
    const TRegistryCopyResult result = CopyRegistry(source, target, args.Has("--append"));
    ctx.Print(Format("Реестр заказов %s скопирован в %s: скопировано заказов: %d, пропущено повторяющихся номеров: %d",
                     source.Description(), target.Description(), result.Copied, result.Skipped));
    return kExitDone;
}

}  // namespace
}  // namespace qx::cli
