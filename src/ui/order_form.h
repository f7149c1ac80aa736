// order_form.h — TOrderForm: the child window of one order. It lists the positions with their
// sizes, quantities and prices, shows the selected position's sketch and hardware summary, and
// carries the commands that edit the order: properties, new, edit, delete, copy, paste, merge,
// recalculation, registration, sorting, saving. Every change is one step of its undo stack, whose
// clean state is the window's Saved state.
//
//   auto* window = TOrderForm::CreateForNewOrder(frame);   // or OpenOrderFile on a new window
//   frame.AddChild(window);
#pragma once
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>

#include "common/format.h"
#include "documents/save_plan.h"
#include "ui/mdi_child_form.h"

class QLabel;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QUndoStack;

namespace qx {

class TColumnFit;
class TSheetView;
class TSketchView;
class TqxfConstruction;
class TqxfDocumentLock;
class TqxfOrder;

// The window caption and file name of a new order.
inline constexpr const char* kNewOrderFileName = "NewOrder.qfo370";

// The position list: a drop of one of its rows onto another row reports the target row.
class TPositionList : public QTreeWidget {
    Q_OBJECT
public:
    explicit TPositionList(QWidget* parent = nullptr);

signals:
    void RowDropped(int targetRow);
    // A click or the space bar released: the check boxes may differ from the positions.
    void ChecksTouched();

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TOrderForm : public TMdiChildForm {
    Q_OBJECT
public:
    explicit TOrderForm(TMainForm& frame);
    ~TOrderForm() override;

    // A window with a new order (InitNewOrder), caption "NewOrder.qfo370", saved, untitled. The
    // window holds the lock of its file while it is open (taken when it opens or first saves it).
    static TOrderForm* CreateForNewOrder(TMainForm& frame);
    // Loads the order file into the window. A file another workstation has open asks whether to
    // open it for viewing (saved then only under another name). A converted file starts modified; a
    // file that could not be read completely shows what was read, modified, and its caption says
    // so. False when there is nothing to show (declined, or the load failed at its start).
    bool OpenOrderFile(const QString& fileName);
    // Saves: with a name as save-as, without one under FileName with the renaming rules. False
    // when the number check failed (the properties dialog is posted), the user cancelled or the
    // write failed.
    bool SaveOrder(const QString& fileName = QString());

    // --- TMdiChildForm ---
    QList<QMenu*> MergedMenus() const override;
    QSize OpeningSize() const override;
    void UpdateCommands() override;
    void ActivateContext() override;
    void RunCommand(TChildCommand command) override;
    // Also a window whose file could not be read completely or is open only for viewing: it is
    // saved only under a chosen name.
    bool IsUntitled() const override { return untitled_ || readIncomplete_ || readOnly_; }
    bool IsReadOnly() const { return readOnly_; }
    QString FileName() const override { return fileName_; }
    // The number with the characters a file name may not hold replaced by "_".
    QString DefaultFileName() const override;
    bool SaveDocumentFile(const QString& fileName) override;

    // --- State ---
    TqxfOrder& Order() const { return *order_; }
    bool Saved() const;
    int SelIndex() const { return selIndex_; }
    const QString& PrevNo() const { return prevNo_; }
    QUndoStack* UndoStack() const { return undo_; }

    // --- Commands ---
    void NewPosition();
    void EditPosition();
    void DeletePosition();
    void DeleteAll();
    void SelectAll();
    void OpenProperties();
    void Recalculate();
    void Register();
    void SortByPosNo();
    void SortByName();
    // "[..]": every check box the opposite of the first row's.
    void ToggleAllChecks();
    // Drag and drop: the position at `from` taken out and put in at `to`.
    void MovePosition(int from, int to);
    void CopyPositions();
    void PastePositions();
    // "&Добавить из файла...": the positions of an order file appended.
    void MergeFromFile();
    // Appends the positions of a clipboard packet; false when it holds none or they did not read.
    bool PastePacket(const QByteArray& bytes);
    void SelectRow(int row);

    // --- Parts, for the frame and tests ---
    TPositionList* List() const { return list_; }
    TSketchView* Sketch() const { return sketch_; }
    QPlainTextEdit* Info() const { return info_; }
    QLabel* StatusPanel(int i) const { return panels_.value(i); }
    // The pages "Позиции" and "Материалы" (the material list of the included positions, made
    // afresh whenever it is shown and the order changes while it is).
    QTabWidget* Pages() const { return pages_; }
    TSheetView* Materials() const { return materials_; }
    QAction* Action(const QString& objectName) const;

    // Printing an order: the print dialog over the report list (replaceable in tests).
    static std::function<void(TOrderForm& window, TqxfOrder& order)> PrintOrder;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TOrderStep;
    void buildMenus();
    QAction* addCommand(QMenu* menu, const char* objectName, const QString& text, const QKeySequence& shortcut,
                        void (TOrderForm::*command)());
    // Runs a change of the order as one undo step (none when the order came out as it went in).
    bool change(const QString& text, const std::function<bool()>& work);
    void restoreSnapshot(const QByteArray& snapshot, int selIndex);
    void rebuildList();
    void fillRow(int row);
    // The row's texts and check box from its position.
    static void fillItem(QTreeWidgetItem& item, const TqxfConstruction& position);
    void refreshRows();
    void showSelection();
    void fillStatus();
    void updateCaption();
    void checksTouched();
    void headerClicked(int column);
    void markModified();
    void proposeRecalc(const QString& warning);
    bool exportAllowed(const QString& question);
    QList<int> selectedRows() const;
    // The material list page made afresh when it is the page shown.
    void showMaterials();

    std::unique_ptr<TqxfOrder> order_;
    QString fileName_;
    bool untitled_ = true;
    bool dirty_ = false;  // modified without an undo step (a converted or damaged file)
    bool readIncomplete_ = false;
    bool readOnly_ = false;
    std::unique_ptr<TqxfDocumentLock> lock_;
    // The file as loaded or last saved: a save checks that nobody changed it meanwhile.
    std::optional<TDocumentFileStamp> loadedStamp_;
    QString prevNo_, prevCustomer_, prevObject_;
    int selIndex_ = -1;
    bool filling_ = false;
    // The display formats every row's texts were last made with; none when some row may have been
    // made with others.
    std::optional<DisplayFormats> rowFormats_;

    QUndoStack* undo_;
    QList<QLabel*> panels_;
    TPositionList* list_;
    TColumnFit* columns_;
    QSplitter* splitter_;
    QWidget* rightPanel_;
    TSketchView* sketch_;
    QPlainTextEdit* info_;
    QObject* infoViewport_;  // compared only: events may come while the children go
    QMenu *editMenu_, *orderMenu_, *serviceMenu_;
    QTabWidget* pages_;
    TSheetView* materials_;
};

}  // namespace qx
