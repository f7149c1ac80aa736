// document_lock.cpp — QLockFile beside the document, with the holder's user and start, refreshed
// while it is held; the questions and refusals of a document open elsewhere.
#include "documents/document_lock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "common/user_identity.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qx {

namespace {

struct KindTexts {
    const char* HeldQuestion;      // the lock is held elsewhere
    const char* SilentQuestion;    // held by a workstation that stopped refreshing it
    const char* ReadOnlySaveText;  // saving over the file of a document opened read-only
};

const KindTexts kOrderTexts{
    "Заказ открыт на другом рабочем месте: %s (%s).\r\nОткрыть только для просмотра?",
    "Заказ открыт на другом рабочем месте: %s (%s),\r\nно это рабочее место не отвечает с %s.\r\nСнять блокировку и "
    "открыть заказ для изменения?",
    "Заказ открыт только для просмотра!\r\nСохраните его под другим именем."};
const KindTexts kSelectionTexts{
    "Выборка открыта на другом рабочем месте: %s (%s).\r\nОткрыть только для просмотра?",
    "Выборка открыта на другом рабочем месте: %s (%s),\r\nно это рабочее место не отвечает с %s.\r\nСнять "
    "блокировку и открыть выборку для изменения?",
    "Выборка открыта только для просмотра!\r\nСохраните ее под другим именем."};

const KindTexts& textsOf(TDocumentKind kind) {
    return kind == TDocumentKind::Order ? kOrderTexts : kSelectionTexts;
}

// Lines the lock file carries after QLockFile's own (process, program, workstation, machine and
// boot identities), which QLockFile does not read.
const QByteArray kUserLine = "user=";
const QByteArray kSinceLine = "since=";

// Sets the file's modification time to now; the file stays as it is.
void touch(const QString& path) {
#ifdef Q_OS_WIN
    const std::wstring name = path.toStdWString();
    // Only the attributes are written: the handle QLockFile keeps does not share writing.
    HANDLE h = CreateFileW(name.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    SetFileTime(h, nullptr, nullptr, &now);
    CloseHandle(h);
#else
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
#endif
}

bool sameFile(const QString& a, const QString& b) {
    return QFileInfo(a) == QFileInfo(b);
}

bool processRuns(qint64 pid) {
    if (pid <= 0) return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// A lock that nobody holds any more: its process is gone on this workstation, or the file is empty
// or unreadable (a power loss while it was written). A file just made by a holder that has not
// written its lines yet is young and counts as held.
bool isStaleLock(const QString& lockPath) {
    const QFileInfo info(lockPath);
    if (!info.exists()) return false;
    QFile file(lockPath);
    const bool readable = file.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = readable ? file.read(4096).split('\n') : QList<QByteArray>();
    bool pidOk = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&pidOk);
    if (!readable || !pidOk || pid <= 0) {
        const QDateTime changed = info.lastModified();
        return !changed.isValid() ||
               std::abs(changed.secsTo(QDateTime::currentDateTime())) >= TqxfDocumentLock::kUnreadableAfterSeconds;
    }
    const QString host = QString::fromUtf8(lines.value(2).trimmed());
    return host == QSysInfo::machineHostName() && !processRuns(pid);
}

// Removes a stale lock; a lock whose holder still has it (its file lock) is left alone.
bool removeStaleLock(const QString& lockPath) {
    if (!isStaleLock(lockPath)) return false;
    QLockFile(lockPath).removeStaleLockFile();
    return !QFileInfo::exists(lockPath);
}

// Locks given up while another holder's lock stood at their path (the first holder's lock file
// vanished and another program took the name): QLockFile removes its file when it is unlocked or
// destroyed, so these are kept, unlocked never, for the rest of the run; their file stays its holder's.
QList<QLockFile*>& abandonedLocks() {
    static QList<QLockFile*>* locks = new QList<QLockFile*>;
    return *locks;
}

}  // namespace

// A lock taken: the QLockFile and the thread that refreshes it, so that other workstations can tell
// a holder that works from one that has gone.
struct TqxfDocumentLock::Held {
    explicit Held(const QString& path) : Path(path), File(new QLockFile(path)) { File->setStaleLockTime(0); }
    ~Held() {
        if (refresher_.joinable()) {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                stop_ = true;
            }
            wake_.notify_all();
            refresher_.join();
        }
        // Only a lock that is still ours is removed.
        if (Started && File->isLocked() && !IsOwn()) {
            abandonedLocks().append(File.release());
            return;
        }
        File->unlock();
    }

    // The lock file still holds what this holder wrote into it.
    bool IsOwn() const {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) && file.readAll() == Content;
    }

    // Writes who holds the lock after QLockFile's lines (where the lock file takes no writes, as
    // on Windows, the holder stays without user and start) and starts refreshing it.
    void Start() {
        QFile file(Path);
        if (file.open(QIODevice::Append))
            file.write(kUserLine + CurrentUserName().toUtf8() + '\n' + kSinceLine +
                       QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + '\n');
        file.close();
        if (file.open(QIODevice::ReadOnly)) Content = file.readAll();
        Started = true;
        refresher_ = std::thread([this] {
            std::unique_lock<std::mutex> guard(mutex_);
            while (!wake_.wait_for(guard, std::chrono::seconds(kRefreshSeconds), [this] { return stop_; }))
                touch(Path);
        });
    }

    const QString Path;
    std::unique_ptr<QLockFile> File;
    QByteArray Content;  // the lock file as this holder left it
    bool Started = false;

private:
    std::thread refresher_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};

TqxfDocumentLock::TqxfDocumentLock(const QString& documentFile, TDocumentKind kind)
    : documentFile_(documentFile), kind_(kind) {}

TqxfDocumentLock::~TqxfDocumentLock() = default;

QString TqxfDocumentLock::LockFileName(const QString& documentFile) {
    return documentFile + QStringLiteral(".lock");
}

std::optional<TDocumentLockOwner> TqxfDocumentLock::Owner(const QString& documentFile) {
    const QString path = LockFileName(documentFile);
    if (removeStaleLock(path)) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    TDocumentLockOwner owner;
    owner.Pid = lines.value(0).trimmed().toLongLong();
    owner.Program = QString::fromUtf8(lines.value(1).trimmed());
    owner.Host = QString::fromUtf8(lines.value(2).trimmed());
    for (const QByteArray& line : lines) {
        if (line.startsWith(kUserLine)) owner.User = QString::fromUtf8(line.mid(kUserLine.size()).trimmed());
        if (line.startsWith(kSinceLine))
            owner.Since =
                QDateTime::fromString(QString::fromUtf8(line.mid(kSinceLine.size()).trimmed()), Qt::ISODateWithMs)
                    .toLocalTime();
    }
    owner.ThisHost = owner.Host == QSysInfo::machineHostName();
    const QDateTime refreshed = QFileInfo(path).lastModified();
    owner.Silent = !owner.ThisHost && refreshed.isValid() &&
                   std::abs(refreshed.secsTo(QDateTime::currentDateTime())) > kSilentAfterSeconds;
    return owner;
}

QString TqxfDocumentLock::OwnerText(const TDocumentLockOwner& owner) {
    const QString host = owner.Host.isEmpty() ? QStringLiteral("неизвестен") : owner.Host;
    if (owner.User.isEmpty()) return Format("компьютер %s", host);
    return Format("%s, компьютер %s", owner.User, host);
}

QString TqxfDocumentLock::SinceText(const TDocumentLockOwner& owner) {
    if (!owner.Since.isValid()) return QStringLiteral("время неизвестно");
    return QStringLiteral("с ") + owner.Since.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

QString TqxfDocumentLock::heldText(const TDocumentLockOwner& owner) const {
    // The question's first line: who has it since when.
    return Format(QString::fromUtf8(textsOf(kind_).HeldQuestion), OwnerText(owner), SinceText(owner))
        .section(QStringLiteral("\r\n"), 0, 0);
}

TqxfDocumentLock::TryResult TqxfDocumentLock::tryTake(const QString& documentFile, std::unique_ptr<Held>& held) const {
    auto candidate = std::make_unique<Held>(LockFileName(documentFile));
    // A stale lock (its process gone on this workstation, an empty or unreadable file) is taken over here.
    bool taken = candidate->File->tryLock(0);
    if (!taken && candidate->File->error() == QLockFile::LockFailedError && removeStaleLock(LockFileName(documentFile)))
        taken = candidate->File->tryLock(0);
    if (taken) {
        candidate->Start();
        held = std::move(candidate);
        return TryResult::Taken;
    }
    return candidate->File->error() == QLockFile::LockFailedError ? TryResult::HeldElsewhere : TryResult::NotLockable;
}

TDocumentAccess TqxfDocumentLock::Open() {
    Release();
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (tryTake(documentFile_, held_)) {
            case TryResult::Taken:
                return TDocumentAccess::Edit;
            case TryResult::NotLockable:
                readOnly_ = true;
                return TDocumentAccess::ReadOnly;
            case TryResult::HeldElsewhere:
                break;
        }
        const std::optional<TDocumentLockOwner> owner = Owner(documentFile_);
        if (!owner) continue;  // released meanwhile
        const KindTexts& texts = textsOf(kind_);
        if (owner->Silent) {
            const QString refreshed =
                QFileInfo(LockFileName(documentFile_)).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
            if (AskConfirm(
                    Format(QString::fromUtf8(texts.SilentQuestion), OwnerText(*owner), SinceText(*owner), refreshed))) {
                // One workstation at a time takes a silent lock over, and only the lock it was asked about.
                QLockFile removal(LockFileName(documentFile_) + QStringLiteral(".rmlock"));
                const std::optional<TDocumentLockOwner> now = Owner(documentFile_);
                if (removal.tryLock(0) && now && now->Pid == owner->Pid && now->Host == owner->Host && now->Silent) {
                    QLockFile(LockFileName(documentFile_)).removeStaleLockFile();
                    removal.unlock();
                    if (tryTake(documentFile_, held_) == TryResult::Taken) return TDocumentAccess::Edit;
                }
            }
        }
        if (AskConfirm(Format(QString::fromUtf8(texts.HeldQuestion), OwnerText(*owner), SinceText(*owner)))) {
            readOnly_ = true;
            return TDocumentAccess::ReadOnly;
        }
        return TDocumentAccess::None;
    }
    readOnly_ = true;
    return TDocumentAccess::ReadOnly;
}

void TqxfDocumentLock::AcquireForWrite(bool force) {
    Release();
    std::optional<TDocumentLockOwner> owner;
    for (int attempt = 0; attempt < 2 && !owner; ++attempt) {
        switch (tryTake(documentFile_, held_)) {
            case TryResult::Taken:
            case TryResult::NotLockable:  // the write that follows reports the folder's fault
                return;
            case TryResult::HeldElsewhere:
                if (force) return;
                owner = Owner(documentFile_);  // none: released meanwhile, try again
                break;
        }
    }
    throw TqxfError(heldText(owner.value_or(TDocumentLockOwner{})));
}

bool TqxfDocumentLock::PrepareSave(const QString& fileName) {
    if (!documentFile_.isEmpty() && sameFile(fileName, documentFile_)) {
        if (readOnly_) {
            ShowError(QString::fromUtf8(textsOf(kind_).ReadOnlySaveText));
            return false;
        }
        if (held_) return true;
    }
    std::unique_ptr<Held> other;
    switch (tryTake(fileName, other)) {
        case TryResult::Taken:
        case TryResult::NotLockable:  // the save reports the folder's fault
            break;
        case TryResult::HeldElsewhere:
            ShowError(heldText(Owner(fileName).value_or(TDocumentLockOwner{})));
            return false;
    }
    held_ = std::move(other);
    documentFile_ = fileName;
    readOnly_ = false;
    return true;
}

void TqxfDocumentLock::Release() {
    held_.reset();
    readOnly_ = false;
}

bool TqxfDocumentLock::IsLocked() const {
    return held_ != nullptr;
}

bool TqxfDocumentLock::IsOwn() const {
    return held_ && held_->IsOwn();
}

}  // namespace qx
