// cli_session.cpp — the settings, catalog and report table of one command of the tool.
#include "cli/cli_session.h"

#include "catalog/lookups.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order_selection.h"
#include "registry/registry_url.h"

namespace qx::cli {

// paths_ is declared first, so the resolved paths are installed before the settings are read from
// them. The members are destroyed in reverse order, so each scope is undone before the object it
// installed is freed.
CommandSession::CommandSession(const CliContext& ctx, Catalog catalog) : paths_(ctx.ResolvePaths()) {
    // The tool never writes the settings: nothing calls ShutdownSettings.
    setup_ = std::make_unique<TqxfSetup>(Paths());
    setupScope_.emplace(*setup_);
    if (catalog == Catalog::None) return;
    const QString catalogDir = Paths().CatalogDir;
    const TServerDatabase server = CatalogServerOf(Paths().CatalogURL);
    // When neither a catalog directory nor a catalog server is configured, the message is the same
    // as for a missing catalog.sqlite.
    if (catalogDir.isEmpty() && !server.IsSet())
        throw TqxfError(Format("Ошибка открытия базы данных [%s]\r\n(%s)", "catalog.sqlite", "файл не найден"));
    dm_ = std::make_unique<TDM>();
    dm_->ConnectCatalog(catalogDir, server);
    // Any failed table (a count above zero) aborts the session. The message names the server
    // source when a server is set, and the directory otherwise.
    if (dm_->OpenCatalogTables() > 0)
        throw TqxfError(Format("Справочник в каталоге \"%s\" открыт не полностью!",
                               server.IsSet() ? dm_->CatalogSource() : catalogDir));
    // The data module is installed before CheckSettingsCurrency runs.
    install();
    CheckSettingsCurrency();
}

CommandSession::~CommandSession() = default;

void CommandSession::ConnectReports() {
    const TServerDatabase server = ReportServerOf(Paths().ReportURL);
    if (Paths().ReportDir.isEmpty() && !server.IsSet())
        throw TqxfError(Format("Ошибка открытия базы данных [%s]\r\n(%s)", "reports.sqlite", "файл не найден"));
    // After Catalog::None a data module is created just for the reports; otherwise the catalog's
    // module gains the report connection.
    if (!dm_) dm_ = std::make_unique<TDM>();
    dm_->ConnectReport(Paths().ReportDir, server);
    install();
}

bool AcceptMissingSelectionLines(const TqxfOrderSelection& selection, bool skipMissing) {
    const QStringList faults = selection.FaultyLines();
    // With no faulty lines the command goes on without a message.
    if (faults.isEmpty()) return true;
    const QString lines = faults.join(QStringLiteral("\r\n"));
    if (skipMissing) {
        ShowWarning(Format("Позиции, файлы заказов которых не найдены, не вошли в документ:\r\n%s", lines));
        return true;
    }
    ShowError(
        Format("Позиции, файлы заказов которых не найдены:\r\n%s\r\n"
               "Документ не создан (--skip-missing: без этих позиций).",
               lines));
    return false;
}

void CommandSession::install() {
    // Installed at most once, so calling ConnectReports after a catalog open keeps the existing
    // scope.
    if (!dmScope_) dmScope_.emplace(*dm_);
}

}  // namespace qx::cli
