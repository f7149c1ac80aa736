// frame_commands.h — what the frame's commands open: the child windows and the modal dialogs that
// their own units register here. A command whose window or dialog is not registered stays in the
// menu, disabled.
//
//   // in currency_dlg.cpp:
//   QX_DIALOG_COMMAND(CurrencyItem, [](TMainForm& frame, const QString& caption) {
//       TCurrencyDlg dialog(&frame);
//       return dialog.Execute(caption);
//   });
//   // in order_form.cpp:
//   QX_CHILD_WINDOW(Order, createOrderForm, openOrderForm);
#pragma once
#include <QString>
#include <functional>

#include "ui/mdi_child_form.h"

namespace qx {

class TMainForm;

// A modal dialog run by a frame command (the action's object name: "CurrencyItem", "FirmNameItem",
// "OptionsItem", "FTPItem", "CatalogItem", "PriceGrpItem", "AboutItem", "PrinterSetup",
// "ReportDesignItem"); `caption` is the command's text. True when the dialog was closed with OK.
using DialogCommand = std::function<bool(TMainForm& frame, const QString& caption)>;

// How the frame makes a child window of a kind. The frame adds the window (AddChild).
struct TChildWindowFactory {
    // A new document (or the registry window); `source` is the registry window a new selection is
    // built from, else nullptr.
    std::function<TMdiChildForm*(TMainForm& frame, TMdiChildForm* source)> CreateNew;
    // A document read from its file; nullptr when nothing is to be shown (the window reported).
    std::function<TMdiChildForm*(TMainForm& frame, const QString& fileName)> Open;
};

void RegisterDialogCommand(const QString& actionName, DialogCommand command);
void UnregisterDialogCommand(const QString& actionName);
const DialogCommand* FindDialogCommand(const QString& actionName);

void RegisterChildWindow(TChildKind kind, TChildWindowFactory factory);
void UnregisterChildWindow(TChildKind kind);
const TChildWindowFactory* FindChildWindow(TChildKind kind);

// Registrations for a scope (tests): the previous one comes back at the end.
class ScopedDialogCommand {
public:
    ScopedDialogCommand(const QString& actionName, DialogCommand command);
    ~ScopedDialogCommand();
    ScopedDialogCommand(const ScopedDialogCommand&) = delete;
    ScopedDialogCommand& operator=(const ScopedDialogCommand&) = delete;

private:
    QString name_;
    DialogCommand previous_;
};

class ScopedChildWindow {
public:
    ScopedChildWindow(TChildKind kind, TChildWindowFactory factory);
    ~ScopedChildWindow();
    ScopedChildWindow(const ScopedChildWindow&) = delete;
    ScopedChildWindow& operator=(const ScopedChildWindow&) = delete;

private:
    TChildKind kind_;
    TChildWindowFactory previous_;
    bool hadPrevious_;
};

}  // namespace qx

// Registers a dialog command at program start from the unit that holds the dialog.
#define QX_DIALOG_COMMAND(ACTION, ...)                                                                  \
    namespace {                                                                                         \
    [[maybe_unused]] const bool qx_dialog_command_##ACTION =                                            \
        (::qx::RegisterDialogCommand(QStringLiteral(#ACTION), ::qx::DialogCommand(__VA_ARGS__)), true); \
    }

// Registers the factory of a child window kind at program start: CreateNew, then Open.
#define QX_CHILD_WINDOW(KIND, ...)                                                                         \
    namespace {                                                                                            \
    [[maybe_unused]] const bool qx_child_window_##KIND =                                                   \
        (::qx::RegisterChildWindow(::qx::TChildKind::KIND, ::qx::TChildWindowFactory{__VA_ARGS__}), true); \
    }
