// demo_configuration.h — the demo configuration of a workstation: the demo catalog with its settings
// and report templates, a shared data folder with the demo orders built and registered, and the
// configuration that names them.
#pragma once
#include <QString>
#include <QStringList>

#include "shell/paths.h"

namespace qx {

// Where a demo configuration goes when no folder is given: the user's data folder by the
// freedesktop rules ($XDG_DATA_HOME, else ~/.local/share) + "/quarnix/" + name.
QString DefaultDemoDir(const QString& name);

// What CreateDemoConfiguration made.
struct TDemoConfiguration {
    TqxfDBConfig Config;
    QStringList OrderFiles;  // the demo orders, built and registered
};

// Makes the demo configuration `name` in `dir`: catalog/ (the demo catalog, QXFurniture.ini and
// the report templates in catalog/reports), server/ (the shared data folder: the demo orders built
// into server/Orders and registered in its registry) and temp/; then stores the configuration,
// made the default when the store names none (or `makeDefault`). Refused, writing nothing, when a
// configuration of that name exists (unless `replace`: a configuration whose folders are gone is
// set up again) or the folder holds a catalog or data already; a failure on the way removes what
// it made and stores no configuration. Raises TqxfError.
TDemoConfiguration CreateDemoConfiguration(const QString& name, const QString& dir, bool makeDefault = false,
                                           bool replace = false);

}  // namespace qx
