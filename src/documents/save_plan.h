// save_plan.h — one save of an order or a selection, decided and checked before a byte is written:
// the file it goes to, the file it would replace, the file it renames, whether the number is free,
// and whether the file is still the one its window loaded, under a lock that is still its own.
// The windows and the command-line tool ask the questions a plan raises and carry it out.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "documents/document_lock.h"

namespace qx {

// What a document file was when its window loaded or last saved it (size, time, checksum).
struct TDocumentFileStamp {
    bool Exists = false;
    qint64 Size = 0;
    QDateTime Modified;
    QByteArray Checksum;

    static TDocumentFileStamp Of(const QString& fileName);
    bool operator==(const TDocumentFileStamp& other) const;
    bool operator!=(const TDocumentFileStamp& other) const { return !(*this == other); }
};

// What a document file is by its own header: the selection header makes a selection, anything else
// is read as an order (an order's header is not checked); nullopt when the file cannot be read.
std::optional<TDocumentKind> DocumentKindOfFile(const QString& fileName);

// The name with the extension of its kind: ".qfo370" for an order, ".qfs370" for a selection; a
// name that carries the other kind's extension (or an order's earlier ".qfo") has it replaced.
QString WithDocumentExtension(const QString& fileName, TDocumentKind kind);

// The registry's row of a number, as far as a save needs it.
struct TRegisteredNumber {
    QString File;     // the registered order file, absolute
    QString RegDate;  // "dd.mm.yyyy", for the message
};
using TNumberLookup = std::function<std::optional<TRegisteredNumber>(const QString& no)>;

struct TSaveRequest {
    TDocumentKind Kind = TDocumentKind::Order;
    QString No;             // the document's number now
    QString PrevNo;         // its number when it was opened or last saved
    QString CurrentFile;    // the window's file
    bool Untitled = true;   // never saved: CurrentFile is only a proposal
    QString RequestedFile;  // save-as: the name the dialog returned; empty for a plain save
    QString RenameTo;       // a plain save that renames the file (a new number): the name chosen
    QString DocumentsDir;   // orders are always stored here when it is set; empty: where the user says
    // The registry's rows by number, when a registry is configured: a never-saved order may not take
    // a registered number. With Registers (the save registers the order) a number registered for
    // another existing file is refused too.
    TNumberLookup Registered;
    bool Registers = false;
    const TqxfDocumentLock* Lock = nullptr;    // the window's lock, when it has one
    std::optional<TDocumentFileStamp> Loaded;  // CurrentFile as loaded or last saved
};

enum class TSaveStop {
    None,
    NoNumber,     // "Не указан номер заказа!"
    NumberTaken,  // the number is registered for another order
    LockLost,     // the lock of the own file is not ours any more
    FileChanged   // the own file on disk is not the one loaded (changed, replaced or deleted)
};

struct TSavePlan {
    QString Target;       // the file written
    QString Replaces;     // an existing file other than the document's own that the save replaces: ask first
    QString RenamedFrom;  // the document's own file, removed once the target is written
    // The user chose another folder and the file goes to DocumentsDir instead: say so first.
    bool MovedToDocumentsDir = false;
    TSaveStop Stop = TSaveStop::None;
    QString StopText;  // the message of a stop; for LockLost and FileChanged it asks whether to save under another name
};

// Decides the save; nothing is written, nothing is asked.
TSavePlan PlanSave(const TSaveRequest& request);
// The plan that keeps the document in its own file: a rename or a move the user declined.
TSavePlan KeepingOwnFile(const TSavePlan& plan);

// The question a window asks before it carries out a plan that moves the file into the documents
// folder or replaces a file; empty when the plan needs none.
QString SavePlanQuestion(const TSavePlan& plan, TDocumentKind kind);

// Carries out a plan without a stop: moves the lock to the target (refused as PrepareSave refuses),
// writes the document through `write` (which reports its own failure), then removes a renamed-from
// file. False after a message; on a failed removal the document is saved under the target all the
// same and "Ошибка переноса файла…" says that the old file stays.
bool CarryOutSave(const TSavePlan& plan, TqxfDocumentLock& lock, const std::function<bool(const QString&)>& write,
                  TDocumentKind kind);

}  // namespace qx
