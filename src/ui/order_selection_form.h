// order_selection_form.h — TOrderSelectionForm, the selection window: the lines of one selection
// (positions of order files) with their check boxes, the commands that add order files, delete,
// refresh and sort lines, the build from the registry window's selected rows, saving and opening
// the selection file, printing and the supplier exports.
#pragma once
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "documents/document_lock.h"
#include "documents/order_selection.h"
#include "documents/save_plan.h"
#include "ui/mdi_child_form.h"

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

class TColumnFit;
class TOrderListForm;

class TOrderSelectionForm : public TMdiChildForm {
    Q_OBJECT
public:
    // A new selection ("NewSel.qfs370", untitled) in the settings' currency with the current rates;
    // `source` is the registry window whose selected rows the selection is built from after its
    // first properties dialog, else nullptr.
    TOrderSelectionForm(TMainForm& frame, TOrderListForm* source);
    ~TOrderSelectionForm() override;

    // Reads a selection file into the window, holding its lock: a file another window or
    // workstation has open is offered read-only; false when the user declined it or after the
    // loader's message.
    bool OpenSelectionFile(const QString& fileName);
    // Saves under the name, or under its own name (then, after a change of number, asking whether
    // to rename the file). False after the message.
    bool SaveSelection(const QString& fileName = QString());

    // --- TMdiChildForm ---
    QList<QMenu*> MergedMenus() const override;
    QSize OpeningSize() const override;
    void UpdateCommands() override;
    void ActivateContext() override;
    void RunCommand(TChildCommand command) override;
    bool IsUntitled() const override { return untitled_; }
    QString FileName() const override { return fileName_; }
    QString DefaultFileName() const override;
    bool SaveDocumentFile(const QString& fileName) override;

    // --- Commands ---
    void OpenPropertiesCmd();
    void BuildFromRegistryCmd();
    void AddOrderFiles();
    // Adds the files' positions (the command after its dialog).
    void AddOrderFileList(const QStringList& files);
    void DeleteLine();
    void RefreshLines();
    void SortLines(void (TqxfOrderSelection::*sort)());
    void ExportCmd(int format);
    void PrintCmd();

    TqxfOrderSelection& Selection() { return *selection_; }
    QTreeWidget& Lines() const { return *lines_; }
    bool IsSaved() const { return saved_; }
    bool IsReadOnly() const { return lock_ && lock_->IsReadOnly(); }
    // The line's row: its texts and check box, and a mark with the reason when its order file is
    // missing.
    void RebuildRows();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void fillRow(QTreeWidgetItem* item, const TqxfOrderSelectionItem& line, bool update);
    void itemChanged(QTreeWidgetItem* item, int column);
    void titleClicked(int column);
    void setCaption();
    void fillStatus();
    void setModified();
    void selectRow(int row);

    std::unique_ptr<TqxfOrderSelection> selection_;
    // The lock of the window's file while it has one (taken when opened or first saved).
    std::unique_ptr<TqxfDocumentLock> lock_;
    // The file as loaded or last saved: a save checks that nobody changed it meanwhile.
    std::optional<TDocumentFileStamp> loadedStamp_;
    QPointer<TOrderListForm> source_;
    QString fileName_;
    QString prevNo_;
    bool untitled_ = true;
    bool saved_ = true;
    bool filling_ = false;
    QTreeWidget* lines_ = nullptr;
    TColumnFit* columns_ = nullptr;
    QLabel* noPanel_ = nullptr;
    QLabel* namePanel_ = nullptr;
    QMenu* menu_ = nullptr;
    QMenu* serviceMenu_ = nullptr;
    QAction* deleteItem_ = nullptr;
};

}  // namespace qx
