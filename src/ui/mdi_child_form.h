// mdi_child_form.h — TMdiChildForm: the base of the frame's child windows (order, selection and
// registry windows): what the frame asks of its active child and the commands it routes to it.
#pragma once
#include <QList>
#include <QString>
#include <QWidget>

class QMenu;
class QMdiSubWindow;

namespace qx {

class TMainForm;
class TNavigatorTarget;

enum class TChildKind { Order, Selection, Registry };

// The frame's tool-bar commands that act on the active child window.
enum class TChildCommand {
    Properties,  // "Реквизиты": the document's properties dialog
    Add,         // "Добавить": new position / new selection line
    Edit,        // "Изменить": edit the current position
    Delete,      // "Удалить" (order bar): delete the current position / selection line
    Print,       // "Печать"
    RegImport,   // registry bar: "Регистрация"
    RegOpen,     // "Открыть"
    RegDelete,   // "Удалить"
    RegArchive,  // "В архив"
};

// A child window lives in a QMdiSubWindow of the frame (TMainForm::AddChild). To refuse closing
// (the user cancelled the save question) a window ignores its close event; the frame then stays
// open. A document window saves through the frame's SaveDocument / SaveDocumentAs, which show the
// shared file dialogs and the hourglass and call SaveDocumentFile.
class TMdiChildForm : public QWidget {
    Q_OBJECT
public:
    TMdiChildForm(TMainForm& frame, TChildKind kind, QWidget* parent = nullptr);

    TChildKind Kind() const { return kind_; }
    TMainForm& Frame() const { return frame_; }
    // The sub-window that holds this window; nullptr before TMainForm::AddChild.
    QMdiSubWindow* SubWindow() const;
    // Gives the sub-window this window's caption with the place of the modified mark, which the
    // sub-window's (and, while it is maximized, the frame's) caption shows while it is modified.
    void ShowCaption();

    // The size the window opens at (the frame keeps it inside its area): enough to show all its
    // columns whole; its present size by default.
    virtual QSize OpeningSize() const { return size(); }

    // The menus merged into the frame's menu bar, before "&Окно", while this window is active.
    virtual QList<QMenu*> MergedMenus() const { return {}; }
    // Sets the frame's command states and tool bars for this window (the frame has disabled the
    // document commands before): called when it becomes active and by UpdateMenuItems.
    virtual void UpdateCommands() = 0;
    // Makes this window's document the pricing context and sets the frame's currency text; called
    // each time the window becomes active.
    virtual void ActivateContext() {}
    // Runs a command of the frame's tool bars.
    virtual void RunCommand(TChildCommand /*command*/) {}

    // --- Documents (order and selection windows) ---
    virtual bool IsUntitled() const { return true; }
    virtual QString FileName() const { return {}; }
    // The name offered by the save dialog of an untitled document.
    virtual QString DefaultFileName() const { return {}; }
    // Writes the document under the name; false after the window's own error box.
    virtual bool SaveDocumentFile(const QString& /*fileName*/) { return false; }

    // --- The registry window ---
    // Rows selected in its grid (a new selection is built from them).
    virtual int SelectedRowCount() const { return 0; }
    // What the frame's navigator works on while this window is active.
    virtual TNavigatorTarget* NavigatorTarget() { return nullptr; }

protected:
    // The sub-window's caption follows this window's with the place of the modified mark ("[*]").
    void changeEvent(QEvent* event) override;

private:
    TMainForm& frame_;
    TChildKind kind_;
};

}  // namespace qx
