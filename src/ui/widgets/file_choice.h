// file_choice.h — the file choices of the dialogs (save and open) and the system's opening of files,
// folders and links, each replaceable for tests.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QUrl;
class QWidget;

namespace qx {

struct TFileChoice {
    QString Caption;
    QString Path;         // the proposed file (save), or the file or folder to start in (open)
    QStringList Filters;  // "Документ PDF (*.pdf)", …; the first is chosen
    bool Save = true;     // a save choice asks before it replaces a file
    bool Folder = false;  // a folder is chosen (Path: the folder to start in; Filters unused)
};

// Shows the choice; the chosen file, or empty when cancelled.
using TFileChooser = std::function<QString(QWidget* owner, const TFileChoice& choice)>;
QString ChooseFile(QWidget* owner, const TFileChoice& choice);

// Opens a file, folder or link with the system's program for it.
using TUrlOpener = std::function<void(const QUrl& url)>;
void OpenWithSystem(const QUrl& url);

// A chooser or opener for a scope (tests): the previous one comes back at the end.
class ScopedFileChooser {
public:
    explicit ScopedFileChooser(TFileChooser chooser);
    ~ScopedFileChooser();
    ScopedFileChooser(const ScopedFileChooser&) = delete;
    ScopedFileChooser& operator=(const ScopedFileChooser&) = delete;

private:
    TFileChooser previous_;
};

class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(TUrlOpener opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    TUrlOpener previous_;
};

}  // namespace qx
