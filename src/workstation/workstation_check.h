// workstation_check.h — joining a firm's installation from a new workstation: the folders and the
// registry server checked before the configuration is stored.
#pragma once
#include <QString>

#include "shell/paths.h"

namespace qx {

// The root of the temporary folders of a workstation's configuration: the user's cache folder by
// the freedesktop rules ($XDG_CACHE_HOME, else ~/.cache) + "/quarnix" (an installed program's own
// folder is not writable).
QString DefaultTempRoot();

// The first fault that keeps a workstation from working with the configuration, as the message the
// user sees; empty when there is none. In this order: the catalog folder is there and its catalog
// opens, the settings file QXFurniture.ini is in it, the shared data folder is there and writable,
// the report folder is there, and the registry server (when an address is given) answers.
QString CheckJoinedConfiguration(const TqxfDBConfig& config);

// Checks the configuration (CheckJoinedConfiguration) and stores it as the default one, its
// temporary root DefaultTempRoot() when none is set; raises TqxfError with the first fault and
// stores nothing then. The shared data folder's own folders are made inside it by the first start.
void JoinConfiguration(TqxfDBConfig config);

}  // namespace qx
