// startup.cpp — start-up and shutdown steps without windows.
#include "shell/startup.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "common/error.h"
#include "common/file_utils.h"
#include "common/messages.h"

namespace qx {

namespace {

bool looksLikeRunTempDir(const QString& dir) {
    // This matches a last path component of one to six digits after a slash or backslash, for
    // example "C:\Temp\4711", but not "C:\Temp\4711x" or a path ending in a separator.
    static const QRegularExpression numbered(QStringLiteral("[\\\\/]\\d{1,6}$"));
    return numbered.match(dir).hasMatch();
}

}  // namespace

void RemoveLastTempDir() {
    const QString dir = Paths().LastTempDir;
    // Symbolic links are refused so that the delete cannot follow a link into another tree.
    if (dir.isEmpty() || !QFileInfo(dir).isDir() || QFileInfo(dir).isSymLink() || !looksLikeRunTempDir(dir)) return;
    DeleteDirTree(dir);
}

bool StartupLoadConfiguration(const ConfigChooser& chooser) {
    // The old directory goes before the configuration is chosen, so it is removed even when the
    // user cancels the choice.
    RemoveLastTempDir();
    try {
        if (!LoadDBConfig(chooser)) return false;
        // Runs that were killed never removed theirs: the directories whose process is gone go too.
        RemoveEndedRunTempDirs(QFileInfo(Paths().TempDir).absolutePath());
        return true;
    } catch (const TqxfError& e) {
        ShowError(e.message());
        return false;
    }
}

bool CheckSettingsLoaded(const TqxfSetup& setup) {
    if (setup.Loaded) return true;
    ShowWarning(QString::fromUtf8(kSettingsMissingText));
    return false;
}

void ShutdownPaths() {
    FinalizePaths();
}

void ShutdownSettings(TqxfSetup& setup) {
    if (!setup.Loaded) return;
    try {
        setup.Save();
    } catch (const TqxfError& e) {
        ShowError(e.message());
    }
}

}  // namespace qx
