// file_choice.cpp — the file dialogs and the system's opener, replaceable.
#include "ui/widgets/file_choice.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace qx {

namespace {

// A folder choice takes precedence over Save and ignores the filters; the filters are joined with
// ";;" as QFileDialog expects.
QString showFileDialog(QWidget* owner, const TFileChoice& choice) {
    if (choice.Folder) return QFileDialog::getExistingDirectory(owner, choice.Caption, choice.Path);
    const QString filters = choice.Filters.join(QStringLiteral(";;"));
    return choice.Save ? QFileDialog::getSaveFileName(owner, choice.Caption, choice.Path, filters)
                       : QFileDialog::getOpenFileName(owner, choice.Caption, choice.Path, filters);
}

// A function-local static is created on first use, so a scoped replacement works even before any
// dialog has run.
TFileChooser& chooser() {
    static TFileChooser current = showFileDialog;
    return current;
}

TUrlOpener& opener() {
    // The result of openUrl is not passed on.
    static TUrlOpener current = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return current;
}

}  // namespace

QString ChooseFile(QWidget* owner, const TFileChoice& choice) {
    return chooser()(owner, choice);
}

void OpenWithSystem(const QUrl& url) {
    opener()(url);
}

// The current chooser is moved out and kept, and the destructor moves it back, so nested scopes
// restore in reverse order.
ScopedFileChooser::ScopedFileChooser(TFileChooser chooserToUse) : previous_(std::move(chooser())) {
    chooser() = std::move(chooserToUse);
}

ScopedFileChooser::~ScopedFileChooser() {
    chooser() = std::move(previous_);
}

ScopedUrlOpener::ScopedUrlOpener(TUrlOpener openerToUse) : previous_(std::move(opener())) {
    opener() = std::move(openerToUse);
}

ScopedUrlOpener::~ScopedUrlOpener() {
    opener() = std::move(previous_);
}

}  // namespace qx
