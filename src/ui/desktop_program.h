// desktop_program.h — the desktop program's run from start to end: banner thread, configuration
// choice, splash window, data modules, main window, event loop and shutdown.
#pragma once
#include <QStringList>
#include <functional>

#include "shell/paths.h"

class QTranslator;

namespace qx {

class TMainForm;

struct TDesktopOptions {
    // The configuration choice; empty: the choice dialog TConfigListDlg.
    ConfigChooser Chooser;
    // The set-up of the workstation when the user settings hold no configuration (argument empty)
    // or the chosen one lost a folder (its name): returns the configuration made, empty to end the
    // run. Empty: the dialog TFirstRunDlg.
    std::function<QString(const QString& configName)> FirstRun;
    // Called once when the event loop has started, with the main window (benchmarks, tests).
    std::function<void(TMainForm& frame)> OnEventLoop;
    // The banner thread's tick (1000 ms); tests shorten it.
    int BannerTickMs = 1000;
};

// The program's arguments with the switches also accepted in the form "--developer" and
// "--nopresentation" written as the system knows them ("/developer", "/nopresentation").
QStringList DesktopArguments(const QStringList& args);

// Makes the toolkit's own texts (standard buttons of message boxes and button rows, the file,
// print and input dialogs, context menus) Russian for the rest of the run, from the toolkit's
// translation installed on this computer. Call it right after the QApplication is made, before any
// window. Calling it again keeps the translator already installed. Returns that translator (owned
// by the application); null, leaving the texts as they were, when the translation is not installed.
QTranslator* InstallToolkitTranslation();

// Runs the program inside an existing QApplication, after InitializePaths and with the message
// handler installed; the caller runs ShutdownPaths after it. Returns the process's exit status:
// 0 also when the user cancelled the choice or the settings file was missing (their messages have
// been shown).
//
// Start-up: the banner thread starts (idle); the previous run's temporary directory goes; the
// configuration is chosen (the end on failure, with no window): with none in the user settings the
// workstation is set up first (FirstRun, the run goes on with the configuration made), and a
// configuration whose catalog or shared data folder is gone is named with that folder and may be
// set up again (never made again silently); then splash, the report and
// catalog data modules, the banners, the main window and its start-up step. An error there is
// shown and the event loop runs with what exists (returning at once without a main window).
// Shutdown: the main window's shutdown step (settings written), the frame and the data modules
// freed, the banner thread ended and joined.
int RunDesktopProgram(const TDesktopOptions& options = {});

}  // namespace qx
