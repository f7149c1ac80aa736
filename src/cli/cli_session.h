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

namespace qx {
class TqxfOrderSelection;
}

namespace qx::cli {

// A selection's included lines whose order files are gone would be left out of what a command
// makes of it: they are named on stderr, and the command goes on without them only when
// `skipMissing` (--skip-missing) says so. False when it is to stop.
bool AcceptMissingSelectionLines(const TqxfOrderSelection& selection, bool skipMissing);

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
