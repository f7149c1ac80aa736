// order_list_form.h — TOrderListForm, the registry window "Реестр заказов": the grid of registered
// orders over the engine's registry with its selection, the current row's details with the
// editable file and note, and the registry commands (import, open, delete, archive, refresh,
// clear, find, the four sorts) with the frame's registry tool bar and navigator.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "registry/order_registry.h"
#include "registry/registry_watcher.h"
#include "ui/mdi_child_form.h"
#include "ui/widgets/db_navigator.h"

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTimer;

namespace qx {

class TColumnFit;
class TRegistryModel;

// The frame's open dialog as "Открыть заказ..." in the orders folder (files of both order formats,
// several at once); the files chosen, empty when cancelled.
QStringList ChooseOrderFiles(TMainForm& frame);

// Opens an order file in an order window of the frame, as the frame's open command does; false
// when the program has no order window or the window did not open the file.
bool OpenOrderInFrame(TMainForm& frame, const QString& fileName);

class TOrderListForm : public TMdiChildForm, public TNavigatorTarget {
    Q_OBJECT
public:
    // Opens the registry of the run's configuration (RegistryDir, RegistryURL); a registry that
    // cannot be opened raises TqxfError.
    explicit TOrderListForm(TMainForm& frame);
    ~TOrderListForm() override;

    // --- TMdiChildForm ---
    QList<QMenu*> MergedMenus() const override;
    QSize OpeningSize() const override;
    void UpdateCommands() override;
    void ActivateContext() override;
    void RunCommand(TChildCommand command) override;
    int SelectedRowCount() const override;
    TNavigatorTarget* NavigatorTarget() override { return this; }

    // --- TNavigatorTarget ---
    void NavigatorClick(TNavigateBtn button) override;
    bool NavigatorEnabled(TNavigateBtn button) const override;

    // --- The registry commands ---
    void ImportOrders();
    // Posted: runs after the event that asked for it.
    void OpenRegOrder();
    void DeleteRegOrders(bool confirm);
    void ArchiveRegOrders(bool confirm);
    void RefreshRegOrder();
    void ClearRegistry();
    void FindRegOrder();
    void SetSortOrder(TRegSortOrder order);
    void UpdateRegCommands();
    // Reads the table again when another workstation or window changed it, keeping the current
    // row, the selection, the sort and the scroll position; `force` reads it in any case.
    void RefreshView(bool force = false);
    // What the window does every few seconds while active: asks on a thread of its own whether
    // the registry changed, and reads it again when the answer says so. The window never waits
    // for the server: one that is slow to answer or cannot be asked is said once in the status
    // bar, until it answers again.
    void LookForChanges();
    // The status bar's note on the registry's server; empty while it answers.
    const QString& ServerNote() const { return serverNote_; }

    // --- For the selection built from the registry and for tests ---
    TqxfOrderRegistry& Registry() { return *registry_; }
    TRegistryModel& Model() const { return *model_; }
    QTableView& Grid() const { return *grid_; }
    // The current row's registry row; nullopt when the table is empty.
    std::optional<TRegRow> CurrentRow() const;
    int CurrentIndex() const;
    void SetCurrentIndex(int row);
    // The selected rows in the order of selection, and clearing them.
    std::vector<TRegRow> SelectedRows() const;
    void ClearSelection();
    // The file and note of the "Реквизиты" page were edited and are not written yet.
    bool IsEditing() const { return editing_; }
    // The function that asks the find command's text (caption, prompt) → text or nothing; by
    // default a modal input dialog. Tests set their own.
    using AskText = std::function<std::optional<QString>(const QString& caption, const QString& prompt)>;
    void SetAskText(AskText ask) { askText_ = std::move(ask); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildPages();
    void removeRegOrders(bool archive, bool confirm);
    QStringList chosenNumbers() const;
    void currentRowChanged();
    void showDetails();
    void titleClicked(int column);
    void postEdits();
    void cancelEdits();
    void autoRefresh();
    void changeAnswered(const TRegistryWatcher::TAnswer& answer);
    void setServerNote(const QString& note);

    std::unique_ptr<TqxfOrderRegistry> registry_;
    TRegistryModel* model_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QTableView* grid_ = nullptr;
    TColumnFit* columns_ = nullptr;
    QLineEdit* noEdit_ = nullptr;
    QLineEdit* customerEdit_ = nullptr;
    QLineEdit* objectEdit_ = nullptr;
    QLineEdit* addressEdit_ = nullptr;
    QLineEdit* phoneEdit_ = nullptr;
    QLineEdit* orderFileEdit_ = nullptr;
    QPlainTextEdit* noteMemo_ = nullptr;
    QMenu* menu_ = nullptr;
    QActionGroup* sortGroup_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    QString changeStamp_;
    std::unique_ptr<TRegistryWatcher> watcher_;
    // On a server: announcements of rows written elsewhere, instead of asking every few seconds.
    std::unique_ptr<TServerListener> listener_;
    QString watchStamp_;  // the watcher's last answer
    QString serverNote_;
    AskText askText_;
    int64_t detailsId_ = -1;  // the row the details page shows
    int anchorRow_ = -1;      // where a shift-selection starts
    bool editing_ = false;
    bool fileEdited_ = false;  // the file field was edited since the row was shown or posted
    bool noteEdited_ = false;  // the note was edited since the row was shown or posted
    bool filling_ = false;
    bool placed_ = false;
};

}  // namespace qx
