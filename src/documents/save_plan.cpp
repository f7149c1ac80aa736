// save_plan.cpp — where a save goes and what it may touch, decided from the request alone; the
// file system is only looked at (existence, the loaded file's stamp) until CarryOutSave writes.
#include "documents/save_plan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include "common/codec.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order_file.h"
#include "documents/order_selection.h"

namespace qx {

namespace {

const char* const kNoOrderNumberText = "Не указан номер заказа!";
const char* const kNoSelectionNumberText = "Не указан номер выборки!";
const char* const kNumberTakenText = "Заказ с номером %s был зарегистрирован %s!\r\nУкажите другой номер заказа.";
const char* const kOrderLockLostText =
    "Блокировка файла заказа %s снята не этой программой: заказ мог быть открыт и изменен на другом рабочем "
    "месте.\r\nЗаказ не сохранен. Сохранить его под другим именем?";
const char* const kSelectionLockLostText =
    "Блокировка файла выборки %s снята не этой программой: выборка могла быть открыта и изменена на другом "
    "рабочем месте.\r\nВыборка не сохранена. Сохранить ее под другим именем?";
const char* const kOrderFileChangedText =
    "Файл заказа %s изменен или удален после того, как заказ был открыт.\r\nЗаказ не сохранен. Сохранить его под "
    "другим именем?";
const char* const kSelectionFileChangedText =
    "Файл выборки %s изменен или удален после того, как выборка была открыта.\r\nВыборка не сохранена. Сохранить "
    "ее под другим именем?";
const char* const kOrdersFolderText = "Заказы хранятся в папке заказов %s.\r\nЗаказ будет сохранен в файл %s.";
const char* const kReplaceText = "Файл %s уже существует! Переписать поверх?";

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// One file under two spellings (letter case ignored, as the registry and the windows compare them).
bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
               .compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

bool sameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
               .compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

bool differentNumbers(const QString& a, const QString& b) {
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) != 0;
}

// The target of a name the user chose: with its kind's extension, and in the documents folder when
// orders live there.
QString placed(const TSaveRequest& request, const QString& chosen, bool* moved) {
    const QString name = WithDocumentExtension(chosen, request.Kind);
    *moved = false;
    if (request.Kind != TDocumentKind::Order || request.DocumentsDir.isEmpty()) return name;
    *moved = !sameFolder(QFileInfo(name).absolutePath(), request.DocumentsDir);
    return QDir(request.DocumentsDir).filePath(QFileInfo(name).fileName());
}

QString numberStop(const TSaveRequest& request, const QString& target) {
    if (!request.Registered) return QString();
    const auto taken = [&](const TRegisteredNumber& row) {
        return Format(QString::fromUtf8(kNumberTakenText), request.No, row.RegDate);
    };
    const std::optional<TRegisteredNumber> row = request.Registered(request.No);
    if (request.Untitled) return row ? taken(*row) : QString();
    if (!request.Registers || !row) return QString();
    // A renumbered order takes its old row along; the new number may not belong to another row.
    if (differentNumbers(request.PrevNo, request.No) && request.Registered(request.PrevNo)) return taken(*row);
    // A row of a file that is gone is this order's to take; one of another existing file is not.
    if (!row->File.isEmpty() && QFileInfo::exists(row->File) && !sameFile(row->File, target)) return taken(*row);
    return QString();
}

}  // namespace

// --- Stamps and kinds ---

TDocumentFileStamp TDocumentFileStamp::Of(const QString& fileName) {
    TDocumentFileStamp stamp;
    const QFileInfo info(fileName);
    if (!info.isFile()) return stamp;
    stamp.Exists = true;
    stamp.Size = info.size();
    stamp.Modified = info.lastModified();
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        // The checksum only tells whether the bytes changed since this process took the stamp (no
        // file stores it, nobody forges it): a fast 64-bit hash, chained piece by piece, does that
        // at a small part of a cryptographic hash's cost for a large file.
        constexpr qint64 kPiece = 1024 * 1024;
        QByteArray piece(kPiece, Qt::Uninitialized);
        size_t hash = 0;
        qint64 got = 0;
        while ((got = file.read(piece.data(), kPiece)) > 0)
            hash = qHashBits(piece.constData(), size_t(got), hash);
        stamp.Checksum = QByteArray(reinterpret_cast<const char*>(&hash), sizeof hash);
    }
    return stamp;
}

bool TDocumentFileStamp::operator==(const TDocumentFileStamp& other) const {
    return Exists == other.Exists && Size == other.Size && Modified == other.Modified && Checksum == other.Checksum;
}

std::optional<TDocumentKind> DocumentKindOfFile(const QString& fileName) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray header = ToCp1251(kSelectionFileHeader);
    const QByteArray head = file.read(4 + header.size());
    if (head.size() == 4 + header.size() && qFromLittleEndian<qint32>(head.constData()) == header.size() &&
        head.mid(4) == header)
        return TDocumentKind::Selection;
    return TDocumentKind::Order;
}

QString WithDocumentExtension(const QString& fileName, TDocumentKind kind) {
    const QString own = kind == TDocumentKind::Order ? kOrderFileExtension : kSelectionFileExtension;
    if (fileName.endsWith(own, Qt::CaseInsensitive)) return fileName;
    for (const QString& other : {kOrderFileExtension, kSelectionFileExtension, QStringLiteral(".qfo")})
        if (fileName.endsWith(other, Qt::CaseInsensitive)) return fileName.chopped(other.size()) + own;
    return fileName + own;
}

// --- The plan ---

TSavePlan PlanSave(const TSaveRequest& request) {
    TSavePlan plan;
    const bool order = request.Kind == TDocumentKind::Order;
    const QString own = request.Untitled ? QString() : request.CurrentFile;
    if (!request.RequestedFile.isEmpty()) {
        plan.Target = placed(request, request.RequestedFile, &plan.MovedToDocumentsDir);
    } else if (!request.RenameTo.isEmpty()) {
        plan.Target = placed(request, request.RenameTo, &plan.MovedToDocumentsDir);
        if (!sameFile(plan.Target, own)) plan.RenamedFrom = own;
    } else {
        // A plain save keeps the file; an order opened from elsewhere goes to the orders folder.
        plan.Target = own;
        if (order && !request.DocumentsDir.isEmpty() && !own.isEmpty()) {
            const QString inFolder = QDir(request.DocumentsDir).filePath(QFileInfo(own).fileName());
            if (!sameFile(inFolder, own)) {
                plan.Target = inFolder;
                plan.RenamedFrom = own;
            }
        }
    }
    if (QFileInfo::exists(plan.Target) && !sameFile(plan.Target, own)) plan.Replaces = plan.Target;

    if (request.No.isEmpty()) {
        plan.Stop = TSaveStop::NoNumber;
        plan.StopText = QString::fromUtf8(order ? kNoOrderNumberText : kNoSelectionNumberText);
        return plan;
    }
    if (order) {
        const QString taken = numberStop(request, plan.Target);
        if (!taken.isEmpty()) {
            plan.Stop = TSaveStop::NumberTaken;
            plan.StopText = taken;
            return plan;
        }
    }
    // Writing over or moving the own file: the lock must still be ours and the file the one loaded.
    const bool touchesOwn = !own.isEmpty() && (sameFile(plan.Target, own) || sameFile(plan.RenamedFrom, own));
    if (touchesOwn && request.Lock && request.Lock->IsLocked() && !request.Lock->IsOwn()) {
        plan.Stop = TSaveStop::LockLost;
        plan.StopText = Format(QString::fromUtf8(order ? kOrderLockLostText : kSelectionLockLostText), native(own));
        return plan;
    }
    if (touchesOwn && request.Loaded && TDocumentFileStamp::Of(own) != *request.Loaded) {
        plan.Stop = TSaveStop::FileChanged;
        plan.StopText =
            Format(QString::fromUtf8(order ? kOrderFileChangedText : kSelectionFileChangedText), native(own));
        return plan;
    }
    return plan;
}

TSavePlan KeepingOwnFile(const TSavePlan& plan) {
    TSavePlan kept = plan;
    if (!plan.RenamedFrom.isEmpty()) kept.Target = plan.RenamedFrom;
    kept.RenamedFrom.clear();
    kept.Replaces.clear();
    kept.MovedToDocumentsDir = false;
    return kept;
}

QString SavePlanQuestion(const TSavePlan& plan, TDocumentKind kind) {
    QStringList lines;
    if (plan.MovedToDocumentsDir && kind == TDocumentKind::Order)
        lines << Format(QString::fromUtf8(kOrdersFolderText), native(QFileInfo(plan.Target).absolutePath()),
                        QFileInfo(plan.Target).fileName());
    // The save dialog asked about the file it returned; a file the program chose itself is asked here.
    if (!plan.Replaces.isEmpty() && (plan.MovedToDocumentsDir || !plan.RenamedFrom.isEmpty()))
        lines << Format(QString::fromUtf8(kReplaceText), native(plan.Replaces));
    return lines.join(QStringLiteral("\r\n"));
}

bool CarryOutSave(const TSavePlan& plan, TqxfDocumentLock& lock, const std::function<bool(const QString&)>& write,
                  TDocumentKind kind) {
    ForceDirectories(QFileInfo(plan.Target).absolutePath());
    if (!lock.PrepareSave(plan.Target) || !write(plan.Target)) return false;
    if (!plan.RenamedFrom.isEmpty() && QFileInfo::exists(plan.RenamedFrom) && !QFile::remove(plan.RenamedFrom))
        ShowError(kind == TDocumentKind::Order ? QStringLiteral("Ошибка переноса файла заказа согласно статуса!")
                                               : QStringLiteral("Ошибка переноса файла!"));
    return true;
}

}  // namespace qx
