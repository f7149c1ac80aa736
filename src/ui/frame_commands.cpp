// frame_commands.cpp — the registries of dialog commands and child window factories.
#include "ui/frame_commands.h"

#include <map>

namespace qx {

namespace {

// Orders action names ignoring case, so "firmnameitem" finds the command registered as
// "FirmNameItem", and a second registration that differs only in case replaces the first.
struct CaseInsensitiveLess {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

// The function-local static is built on first use, so the registration macros that run during
// other units' static initialization find the map ready, whatever order those units are
// initialised in.
std::map<QString, DialogCommand, CaseInsensitiveLess>& dialogCommands() {
    static std::map<QString, DialogCommand, CaseInsensitiveLess> commands;
    return commands;
}

std::map<TChildKind, TChildWindowFactory>& childWindows() {
    static std::map<TChildKind, TChildWindowFactory> factories;
    return factories;
}

}  // namespace

void RegisterDialogCommand(const QString& actionName, DialogCommand command) {
    // An empty command removes the entry; this is how ScopedDialogCommand restores a name that had
    // no command before.
    if (command)
        dialogCommands()[actionName] = std::move(command);
    else
        dialogCommands().erase(actionName);
}

void UnregisterDialogCommand(const QString& actionName) {
    dialogCommands().erase(actionName);
}

const DialogCommand* FindDialogCommand(const QString& actionName) {
    auto it = dialogCommands().find(actionName);
    // The returned pointer stays valid until the entry is erased.
    return it == dialogCommands().end() ? nullptr : &it->second;
}

void RegisterChildWindow(TChildKind kind, TChildWindowFactory factory) {
    childWindows()[kind] = std::move(factory);
}

void UnregisterChildWindow(TChildKind kind) {
    childWindows().erase(kind);
}

const TChildWindowFactory* FindChildWindow(TChildKind kind) {
    auto it = childWindows().find(kind);
    return it == childWindows().end() ? nullptr : &it->second;
}

ScopedDialogCommand::ScopedDialogCommand(const QString& actionName, DialogCommand command) : name_(actionName) {
    if (const DialogCommand* previous = FindDialogCommand(actionName)) previous_ = *previous;
    RegisterDialogCommand(actionName, std::move(command));
}

ScopedDialogCommand::~ScopedDialogCommand() {
    // Puts back the earlier command; when there was none, previous_ is empty and the name is
    // erased.
    RegisterDialogCommand(name_, previous_);
}

ScopedChildWindow::ScopedChildWindow(TChildKind kind, TChildWindowFactory factory)
    : kind_(kind), hadPrevious_(FindChildWindow(kind) != nullptr) {
    if (hadPrevious_) previous_ = *FindChildWindow(kind);
    RegisterChildWindow(kind, std::move(factory));
}

ScopedChildWindow::~ScopedChildWindow() {
    if (hadPrevious_)
        RegisterChildWindow(kind_, previous_);
    else
        UnregisterChildWindow(kind_);
}

}  // namespace qx
