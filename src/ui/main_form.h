// main_form.h — TMainForm: the program's multiple-document frame with its menu, tool bars, status
// bar and banner; its start-up step binds the databases, creates the settings and posts the
// deferred start-up commands; it routes the frame commands to the active child window.
#pragma once
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "catalog/data_module.h"
#include "catalog/server_announcements.h"
#include "shell/setup.h"
#include "ui/mdi_child_form.h"

class QAction;
class QFileDialog;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace qx {

class TBannerView;
class TDBNavigator;
class TDM_Report;
class TqxfThread;

// The frame's design caption.
inline constexpr const char* kMainCaption = "Quarnix ФУРНИТУРА";

// The window state of the settings store for a window, and back.
TWindowState WindowStateOf(const QWidget& window);
void ApplyWindowState(QWidget& window, TWindowState state);

// Runs a command of the program: an error it raises (TqxfError or any other) is shown in the error
// box and goes no further.
void RunGuarded(const std::function<void()>& command);

// The program's objects the frame works with (not owned; either may be missing in tests).
struct TMainFormContext {
    TDM_Report* Reports = nullptr;
    TqxfThread* Banners = nullptr;
};

// What a command's open dialog starts with.
struct TOpenDialogSetup {
    QString Title;
    QStringList Filters;
    int Filter = 0;  // the one of Filters chosen
    QString DefaultSuffix;
    QString Folder;  // where it opens
    // The command (its action's object name) whose dialog opens where its last confirmed file lay,
    // remembered in the user settings; Folder until there is one. Empty: always Folder.
    QString RememberedBy;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Builds the frame: caption "%s: [%s]" with ConfigName, 640 × 480 at the top left corner of
    // the screen, the display formats of the run, menus, tool bars, status bar, banner area.
    explicit TMainForm(TMainFormContext context = {});
    ~TMainForm() override;

    // The start-up step: binds the three databases to the configured directories (an empty
    // registry database is created in a new data folder), opens the catalog tables, creates the
    // settings store — without its INI file warns and requests the end of the run —, shows the
    // frame at MainWinRect in MainWinState (a first start: maximized, filling the work area), posts
    // the deferred commands and enables the banner thread. Errors raise TqxfError, with the commands
    // that need the catalog disabled; a catalog whose tables do not all open leaves them disabled too
    // (and posts no start-up command that needs it).
    void Startup();
    bool TerminateRequested() const { return terminateRequested_; }
    // The catalog was found and every catalog table opened at start-up. Without it the commands
    // that need the catalog (new and open documents, the registry, the settings and catalog
    // dialogs, the report designer) stay disabled.
    bool CatalogOpen() const { return catalogOpen_; }
    // Follows a catalog replaced while the program runs (installed or restored on another
    // workstation, changed there, or a file put in its place): when the data module's catalog is
    // no longer the one in the folder, tries the new one on a module of its own, then opens it in
    // the run's module, says so once and returns true. A new catalog that does not open is said once
    // and the program stays on the one it has. Called at the start of the commands that read the
    // catalog and never while a dialog is open: a dialog finishes with the catalog it started with.
    // Order and selection windows keep their documents as they are (their positions hold their
    // articles and prices, not the catalog's rows) until the user recalculates them.
    bool FollowCatalogChange();
    // The end of the run, before the frame is freed: stops following the child windows, closes the
    // databases, stores MainWinState and MainWinRect (the normal place and size) and writes the settings with
    // ShutdownSettings (the one place they are saved).
    void Shutdown();

    // --- The catalog changed elsewhere ---
    // Reads the catalog again from where the configuration keeps it (connection and tables), checks
    // the settings' currency against it, sets the commands that need it and the active window's
    // context: the one way the run goes over to another catalog (an install here, one noticed from
    // elsewhere, an announcement of a server).
    void ReopenCatalog();
    // Another workstation announced a change of the catalog: it is read again at the next moment
    // no dialog or progress window of the program is open (a dialog finishes with the catalog it
    // started with), and the status bar says so.
    void CatalogChangedElsewhere();

    void UpdateMenuItems();
    void ShowOrderToolBar();
    void ShowRegistryToolBar();
    void HideDocToolBars();

    // --- Child windows ---
    // Puts a child window into the frame (it gets OrderWinState when it is the only one) and shows
    // it; a window in its normal state opens at its OpeningSize, wholly inside the frame's area.
    QMdiSubWindow* AddChild(TMdiChildForm* child);
    // Sizes the child window again for its contents (OpeningSize) while the user has not sized it.
    void RefitChild(TMdiChildForm& child);
    // The active (current) child window; nullptr when there is none.
    TMdiChildForm* ActiveChild() const;
    // The child windows in the order they were created.
    QList<TMdiChildForm*> Children() const;
    TMdiChildForm* FindChild(TChildKind kind) const;
    void ActivateChild(TMdiChildForm* child);

    // --- Documents ---
    // Saves a document window under its own name, with the hourglass; the window's result.
    bool SaveDocument(TMdiChildForm& window);
    // Asks for a name in the shared save dialog and saves under it; false when cancelled.
    bool SaveDocumentAs(TMdiChildForm& window);
    // Asks for a document file name in the shared save dialog, set up for the kind from scratch
    // (title, folder, filters, default suffix, proposed name); empty when cancelled.
    QString AskSaveFileName(TChildKind kind, const QString& proposedName);
    // The open dialog; filter 1 orders, 2 orders of the earlier format, 3 selections; 0: by the
    // active window. Each chosen file opens in a window of its own, of the kind its own header says.
    void OpenFiles(int presetFilter = 0);

    // The shared file dialogs and how they are run: a runner returns the chosen files (empty:
    // cancelled); the default one shows the dialog modally. Tests set their own.
    using FileDialogRunner = std::function<QStringList(QFileDialog& dialog)>;
    void SetFileDialogRunner(FileDialogRunner runner);
    QStringList RunFileDialog(QFileDialog& dialog);
    // Prepares the shared open dialog for a command from scratch — title, filters, default suffix,
    // folder, and no file name left from an earlier use — and runs it; the chosen files.
    QStringList ChooseFilesToOpen(const TOpenDialogSetup& setup);
    // Made on their first use.
    QFileDialog& OpenOrderDlg();
    QFileDialog& SaveOrderDlg();

    // --- Display ---
    // Status bar panels 0 to 3; panel 0 also shows the hints.
    void SetStatusText(int panel, const QString& text);
    QString StatusText(int panel) const;
    // The active document's currency name for every money text ("%m"), with four decimals.
    void SetDocumentCurrency(const QString& currencyName);
    // The banner thread's handover: the picture and the link of a click.
    void ShowBanner(const QString& file, const QString& link);

    // --- Parts, for the child windows and tests ---
    QAction* Action(const QString& objectName) const;
    QMenu* WindowMenu() const { return windowMenu_; }
    QToolBar* MainToolBar() const { return mainBar_; }
    QToolBar* OrderToolBar() const { return orderBar_; }
    QToolBar* RegistryToolBar() const { return registryBar_; }
    TDBNavigator* Navigator() const { return navigator_; }
    TBannerView* Banner() const { return banner_; }
    QMdiArea* MdiArea() const { return mdi_; }
    TDM_Report* ReportData() const { return context_.Reports; }
    TqxfThread* BannerThread() const { return context_.Banners; }

public slots:
    // The deferred commands (posted to the frame at start-up and by commands).
    void OpenRegistryWindow();
    void ShowPresentation();
    void AskCurrencyRates();
    void ShowDayMessage();

    // The frame's commands.
    void RegistryCommand();
    void NewCommand();
    void NewOrder();
    void NewSelection();
    void SaveCommand();
    void SaveAsCommand();
    void SaveAllCommand();
    void CloseCommand();
    void CloseAllCommand();
    // Runs the registered dialog of a command (its action's object name); false when there is
    // none or it was cancelled.
    bool RunDialogCommand(const QString& actionName);

signals:
    // The frame has closed (every child window agreed): the run ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // Follows the program's dialogs and progress windows: when one goes, the keyboard returns
    // to the control of the frame that had it (returnFocus).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* makeAction(const QString& objectName, const QString& text, const QString& hint,
                        const QString& icon = QString());
    void buildMenus();
    void buildToolBars();
    void buildStatusBar();
    void childActivated();
    void mergeMenus(TMdiChildForm* child);
    void routeCommand(TChildCommand command);
    // A new document window of the kind (with its source registry window), its properties posted.
    void newDocument(TChildKind kind, TMdiChildForm* source);
    void placeChild(QMdiSubWindow& sub, const TMdiChildForm& child);
    void fillWindowMenu();
    // After a dialog or progress window has gone: the open modal window keeps the keyboard, else
    // the frame becomes active again with the focus where the user left it — unless another
    // window of the program is active.
    void returnFocus();
    // The frame's keys wherever the keyboard is: Ctrl+Tab turns a dialog's pages, Ctrl+F4 closes
    // the active child window. True when the key was taken.
    bool handleKey(QWidget& target, const QKeyEvent& key);
    void arrangeIcons();
    // Closes every child window from the last to the first; false when one refused.
    bool closeChildren();
    // Posts a deferred command: it runs after the current event, and after the commands posted
    // before it have ended (a modal dialog of one does not start the next).
    void post(void (TMainForm::*command)());
    void runDeferred();
    void rereadCatalogWhenIdle();

    TMainFormContext context_;
    std::unique_ptr<TqxfSetup> settings_;
    std::optional<ScopedSetup> settingsGuard_;  // settings_ as the run's settings while the frame lives
    std::deque<void (TMainForm::*)()> deferred_;
    bool deferredPosted_ = false;
    bool deferredRunning_ = false;
    bool terminateRequested_ = false;
    bool catalogOpen_ = false;
    std::optional<TCatalogVersion> refusedCatalog_;  // a changed catalog that did not open, said once
    bool shutDown_ = false;
    QMdiArea* mdi_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowMenuFixed_;
    QList<QAction*> mergedMenus_;
    QToolBar* mainBar_ = nullptr;
    QToolBar* orderBar_ = nullptr;
    QToolBar* registryBar_ = nullptr;
    TDBNavigator* navigator_ = nullptr;
    TBannerView* banner_ = nullptr;
    std::array<QLabel*, 4> panels_{};
    QFileDialog* openOrderDlg_ = nullptr;
    QFileDialog* saveOrderDlg_ = nullptr;
    FileDialogRunner fileDialogRunner_;
    QPointer<QWidget> lastFocus_;  // the frame's control that had the keyboard last
    bool focusReturnPosted_ = false;
    std::unique_ptr<TServerListener> catalogListener_;  // a catalog on a server: its announcements
    QTimer* catalogRereadTimer_ = nullptr;
};

}  // namespace qx
