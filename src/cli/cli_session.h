// cli_session.h — what a command runs in: the configuration's paths and settings made the run's
// (never saved by the tool) and, when the command needs them, its catalog and report table; all of
// it put back as it was when the command ends.
#pragma once
#include <memory>
#include <optional>

#include "catalog/data_module.h"
#include "cli/cli_command.h"
#include "shell/paths.h"
#include "shell/setup.h"

namespace qx::cli {

class CommandSession {
public:
    enum class Catalog { None, Required };

    // With Catalog::Required the catalog is opened as the run's data module; a missing catalog
    // database or a table that fails to open raises (each table's failure has been reported).
    CommandSession(const CliContext& ctx, Catalog catalog);
    ~CommandSession();
    CommandSession(const CommandSession&) = delete;
    CommandSession& operator=(const CommandSession&) = delete;

    // Connects the report table of the configuration's report directory; a missing one raises.
    void ConnectReports();
    TqxfSetup& Setup() { return *setup_; }

private:
    void install();

    ScopedPaths paths_;
    std::unique_ptr<TqxfSetup> setup_;
    std::optional<ScopedSetup> setupScope_;
    std::unique_ptr<TDM> dm_;
    std::optional<ScopedDM> dmScope_;
};

}  // namespace qx::cli
