// file_io.cpp — writing files whole or not at all, reading them within a bound.
#include "common/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

#include "common/error.h"
#include "common/format.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qx {

namespace {

const char* const kCreateFault = "Не удается создать файл";
const char* const kWriteFault = "Ошибка записи в файл";

enum class TargetKind { Replaceable, Direct, Refused };

struct Target {
    TargetKind Kind = TargetKind::Replaceable;
    bool Exists = false;
    QString Reason;  // why a path is refused
#ifdef Q_OS_UNIX
    struct stat Stat {};
#endif
};

// What the path names, links followed.
Target inspect(const QString& fileName) {
    Target t;
    if (fileName == QLatin1String("-")) {
        t.Kind = TargetKind::Direct;
        return t;
    }
#ifdef Q_OS_UNIX
    if (::stat(QFile::encodeName(fileName).constData(), &t.Stat) != 0) return t;  // nothing there yet
    t.Exists = true;
    if (S_ISREG(t.Stat.st_mode)) return t;
    if (S_ISCHR(t.Stat.st_mode) || S_ISFIFO(t.Stat.st_mode)) {
        t.Kind = TargetKind::Direct;
        return t;
    }
    t.Kind = TargetKind::Refused;
    t.Reason = S_ISDIR(t.Stat.st_mode) ? QStringLiteral("по этому пути находится папка")
                                       : QStringLiteral("по этому пути находится не файл");
#else
    const QFileInfo info(fileName);
    if (!info.exists()) return t;
    t.Exists = true;
    if (info.isFile()) return t;
    t.Kind = TargetKind::Refused;
    t.Reason = info.isDir() ? QStringLiteral("по этому пути находится папка")
                            : QStringLiteral("по этому пути находится не файл");
#endif
    return t;
}

}  // namespace

QString SpecialFileKindText(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return QString();
    if (S_ISDIR(st.st_mode)) return QStringLiteral("папка");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("устройство");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("канал (FIFO)");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("сокет");
    return QStringLiteral("не файл");
#else
    const QFileInfo info(path);
    if (!info.exists() || info.isFile()) return QString();
    return info.isDir() ? QStringLiteral("папка") : QStringLiteral("не файл");
#endif
}

QString FileErrorText(const QString& what, const QString& fileName, const QString& reason) {
    return Format("%s \"%s\": %s", what, QDir::toNativeSeparators(fileName), reason);
}

QByteArray ReadFileAtMost(QFile& file, int64_t maxBytes, QByteArray head) {
    const auto tooLarge = [&] {
        return TqxfError(Format("Файл \"%s\" слишком велик: более %d байт", QDir::toNativeSeparators(file.fileName()),
                                static_cast<long long>(maxBytes)));
    };
    const auto readFault = [&] {
        return TqxfError(FileErrorText(QStringLiteral("Ошибка чтения файла"), file.fileName(), file.errorString()));
    };
    if (head.size() > maxBytes || (!file.isSequential() && file.size() > maxBytes)) throw tooLarge();
    // A device or a pipe tells no size: it is read in pieces and stopped at the first byte too many.
    QByteArray content = std::move(head);
    constexpr qint64 kPiece = 64 * 1024;
    // A file that tells its size is read into one array made large enough at once (with a piece
    // to spare for the read that finds the end and for what a caller appends): growing it piece by
    // piece would copy a large file several times and hold two copies at the moment of each copy.
    if (!file.isSequential()) content.reserve(content.size() + std::max<qint64>(file.size() - file.pos(), 0) + kPiece);
    for (;;) {
        const qint64 room = std::min<qint64>(kPiece, maxBytes + 1 - content.size());
        const qsizetype before = content.size();
        content.resize(before + room);
        const qint64 got = file.read(content.data() + before, room);
        if (got < 0) throw readFault();
        content.resize(before + got);
        if (content.size() > maxBytes) throw tooLarge();
        if (got == 0) break;  // the end of the file (a pipe's read waits for its writer)
    }
    return content;
}

// Forwards the writes of a writer that takes a device to the file, remembering the first fault.
class GuardedDevice : public QIODevice {
public:
    explicit GuardedDevice(OutputFile& file) : file_(file) {}
    QString Fault;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (!Fault.isEmpty()) return -1;
        try {
            file_.Write(QByteArray::fromRawData(data, static_cast<qsizetype>(length)));
        } catch (const TqxfError& e) {
            Fault = e.Message;
            return -1;
        }
        return length;
    }

private:
    OutputFile& file_;
};

struct OutputFile::Impl {
    QString FileName;
    Target Where;
    std::unique_ptr<QFileDevice> File;
    std::unique_ptr<GuardedDevice> Device;
    bool Failed = false;
    bool Committed = false;
    bool OwnerOnly = false;

    [[noreturn]] void fail(const char* what, const QString& reason) {
        Failed = true;
        throw TqxfError(FileErrorText(QString::fromUtf8(what), FileName, reason));
    }

    // The previous file's mode and owner on the file renamed into its place.
    void keepModeAndOwner() const {
#ifdef Q_OS_UNIX
        if (!Where.Exists) return;
        const QByteArray path = QFile::encodeName(FileName);
        struct stat now {};
        if (::stat(path.constData(), &now) != 0) return;
        if (now.st_uid != Where.Stat.st_uid || now.st_gid != Where.Stat.st_gid) {
            if (::chown(path.constData(), Where.Stat.st_uid, Where.Stat.st_gid) != 0) {
                // only the owner's privileges can give a file away; it stays the writer's
            }
        }
        const mode_t mode = OwnerOnly ? (Where.Stat.st_mode & 07700) : (Where.Stat.st_mode & 07777);
        if ((now.st_mode & 07777) != mode) ::chmod(path.constData(), mode);
#endif
    }
};

OutputFile::OutputFile(const QString& fileName) : d(std::make_unique<Impl>()) {
    d->FileName = fileName;
    d->Where = inspect(fileName);
    switch (d->Where.Kind) {
        case TargetKind::Refused:
            d->fail(kCreateFault, d->Where.Reason);
        case TargetKind::Direct: {
            auto file = std::make_unique<QFile>(fileName);
            const bool opened = fileName == QLatin1String("-")
                                    ? file->open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered,
                                                 QFileDevice::DontCloseHandle)
                                    : file->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            if (!opened) d->fail(kCreateFault, file->errorString());
            d->File = std::move(file);
            break;
        }
        case TargetKind::Replaceable: {
            // Unbuffered: a write that the file system cuts short shows in its count at once.
            auto file = std::make_unique<QSaveFile>(fileName);
            if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) d->fail(kCreateFault, file->errorString());
            d->File = std::move(file);
            break;
        }
    }
}

OutputFile::~OutputFile() {
    if (d->Committed) return;
    if (auto save = dynamic_cast<QSaveFile*>(d->File.get())) save->cancelWriting();
}

void OutputFile::Write(const QByteArray& bytes) {
    if (d->Failed) d->fail(kWriteFault, QStringLiteral("запись уже прервана ошибкой"));
    if (bytes.isEmpty()) return;
    if (d->FileName == QLatin1String("-")) std::fflush(stdout);  // what was printed before stays in front
    const qint64 written = d->File->write(bytes);
    if (written == bytes.size()) return;
    d->fail(kWriteFault, written < 0 ? d->File->errorString()
                                     : Format("записано %d байт из %d", static_cast<long long>(written),
                                              static_cast<long long>(bytes.size())));
}

QIODevice& OutputFile::Device() {
    if (!d->Device) {
        d->Device = std::make_unique<GuardedDevice>(*this);
        d->Device->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    return *d->Device;
}

void OutputFile::Commit() {
    if (d->Device && !d->Device->Fault.isEmpty()) {
        d->Failed = true;
        throw TqxfError(d->Device->Fault);
    }
    if (d->Failed) d->fail(kWriteFault, QStringLiteral("запись прервана ошибкой"));
    if (auto save = dynamic_cast<QSaveFile*>(d->File.get())) {
        if (!save->commit()) d->fail(kWriteFault, save->errorString());
        d->Committed = true;
        d->keepModeAndOwner();
        return;
    }
    d->File->close();
    d->Committed = true;
    if (d->File->error() != QFileDevice::NoError) d->fail(kWriteFault, d->File->errorString());
}

bool OutputFile::IsDirect() const {
    return d->Where.Kind == TargetKind::Direct;
}

void OutputFile::RestrictToOwner() {
    d->OwnerOnly = true;
    if (auto save = dynamic_cast<QSaveFile*>(d->File.get()))
        if (!save->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            d->fail(kCreateFault, save->errorString());
}

void WriteWholeFile(const QString& fileName, const QByteArray& bytes, bool ownerOnly) {
    OutputFile file(fileName);
    if (ownerOnly) file.RestrictToOwner();
    file.Write(bytes);
    file.Commit();
}

bool IsReplaceableFile(const QString& fileName) {
    const Target t = inspect(fileName);
    return t.Exists && t.Kind == TargetKind::Replaceable;
}

}  // namespace qx
