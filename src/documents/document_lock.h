// document_lock.h — the lock beside an order or selection file while a window or a command has it
// open ("A1.qfo370.lock"): it tells another workstation who has the file open since when, so that
// the later save can no longer silently overwrite the earlier one.
#pragma once
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace qx {

// The documents that are locked; their texts differ ("Заказ открыт…", "Выборка открыта…").
enum class TDocumentKind { Order, Selection };

// Who holds a document's lock, as the lock file says.
struct TDocumentLockOwner {
    QString User;     // empty when the lock file does not say
    QString Host;     // the workstation
    qint64 Pid = 0;   // the process on it
    QString Program;  // the process's program
    QDateTime Since;  // when it took the lock; invalid when unknown
    bool ThisHost = false;
    // A lock of another workstation whose holder stopped refreshing it (the workstation stopped or
    // lost the shared folder); the holder's own workstation decides for a lock of this one.
    bool Silent = false;
};

// How a window got its document.
enum class TDocumentAccess {
    Edit,      // the lock is ours
    ReadOnly,  // another workstation has it: the window may look, and save only under another name
    None       // the user declined: nothing is opened
};

// One document file's lock. A lock held is refreshed in the background while it lives, and
// released when it goes.
class TqxfDocumentLock {
public:
    // A lock of another workstation not refreshed for this long counts as left behind.
    static constexpr int kSilentAfterSeconds = 600;
    // How often a held lock is refreshed.
    static constexpr int kRefreshSeconds = 60;
    // An empty or unreadable lock file this old is left over (a power loss), not being written.
    static constexpr int kUnreadableAfterSeconds = 5;

    TqxfDocumentLock(const QString& documentFile, TDocumentKind kind);
    ~TqxfDocumentLock();
    TqxfDocumentLock(const TqxfDocumentLock&) = delete;
    TqxfDocumentLock& operator=(const TqxfDocumentLock&) = delete;

    // The lock file of a document: its name + ".lock", beside it.
    static QString LockFileName(const QString& documentFile);
    // The holder of a document's lock; nullopt when the document is not locked. A stale lock (its
    // process gone on this workstation, or an empty or unreadable file) is removed here and is none.
    static std::optional<TDocumentLockOwner> Owner(const QString& documentFile);

    // What a window does when it opens the document. A free lock, or one left by a process of this
    // workstation that no longer runs, is taken: Edit. A lock held elsewhere asks "Заказ открыт на
    // другом рабочем месте: %s (%s).\r\nОткрыть только для просмотра?": OK ReadOnly, Cancel None.
    // A silent lock of another workstation is first offered to be taken over (OK: Edit). A folder
    // where no lock can be made gives ReadOnly without a question.
    TDocumentAccess Open();

    // What a command that rewrites the document does: takes the lock, or raises TqxfError with
    // "Заказ открыт на другом рабочем месте: %s (%s)." (also for a silent lock: only a person may
    // take one over). With `force` a lock held elsewhere is left alone and the command goes on
    // without one; so does a command in a folder where no lock can be made (its write reports why).
    void AcquireForWrite(bool force);

    // Before the document is saved under `fileName`. Its own file: allowed unless it was opened
    // read-only ("…только для просмотра…", save under another name). Another file (save as, the
    // file renamed after a new number): that file's lock is taken first, and refused like
    // AcquireForWrite when it is held elsewhere; then the old one is released and this lock guards
    // the new file (a folder where no lock can be made is left to the save). False after the error box.
    bool PrepareSave(const QString& fileName);

    void Release();

    const QString& DocumentFile() const { return documentFile_; }
    bool IsLocked() const;
    // The lock is held and its file is still the one this holder wrote: nobody removed it and took
    // the name meanwhile. A holder whose lock is not its own any more never removes that file.
    bool IsOwn() const;
    bool IsReadOnly() const { return readOnly_; }

    // "ivanova, компьютер WS-3" and "с 12.03.2025 14:05": the two parts of the messages.
    static QString OwnerText(const TDocumentLockOwner& owner);
    static QString SinceText(const TDocumentLockOwner& owner);

private:
    struct Held;
    enum class TryResult { Taken, HeldElsewhere, NotLockable };
    TryResult tryTake(const QString& documentFile, std::unique_ptr<Held>& held) const;
    QString heldText(const TDocumentLockOwner& owner) const;

    QString documentFile_;
    TDocumentKind kind_;
    std::unique_ptr<Held> held_;
    bool readOnly_ = false;
};

}  // namespace qx
