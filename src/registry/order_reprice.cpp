// order_reprice.cpp — orders reselected, repriced and saved under the installed catalog.
#include "registry/order_reprice.h"

#include <QDir>
#include <QFileInfo>

#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/text_utils.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_impact.h"
#include "documents/save_plan.h"
#include "registry/order_registry.h"
#include "shell/paths.h"

namespace qx {

namespace {

// The last message shown since `from`, on one line; `otherwise` when none was.
QString lastShown(const TQuietMessages& messages, qsizetype from, const QString& otherwise) {
    // Counts only messages captured after the snapshot `from`; with from = 3 and five shown, the
    // fifth is returned, and with from = 3 and three shown, `otherwise` is.
    if (messages.Shown.size() > from) return LineBreaksToBlanks(messages.Shown.last());
    return otherwise;
}

}  // namespace

// State stays Failed unless CarryOutSave succeeds; each early return leaves the file untouched and
// puts its cause in Reason.
TRepriceResult RepriceOrderFile(const QString& fileName, TqxfOrderRegistry* registry) {
    TRepriceResult result;
    result.File = fileName;
    TQuietMessages messages;
    // For this scope, messages that would be shown are collected in `messages` instead, so
    // lastShown can turn the latest one into a Reason.
    const ScopedThreadMessageHandler quiet(messages);
    const QString existing = ResolveExistingPath(fileName);
    const QString shownName = QDir::toNativeSeparators(fileName);
    try {
        // Orders live in the shared data folder: while it is missing nothing is written there.
        RequireSharedFolder(Paths());
        if (!QFileInfo(existing).isFile()) {
            result.Reason = Format("Файл заказа не найден: %s", shownName);
            return result;
        }
        // A lock held elsewhere raises from AcquireForWrite; the file is then loaded only to
        // report its number, and is never written.
        TqxfDocumentLock lock(existing, TDocumentKind::Order);
        try {
            lock.AcquireForWrite(false);
        } catch (const TqxfError& e) {
            result.State = TRepriceState::Locked;
            result.Reason = LineBreaksToBlanks(e.Message);
            // Its number, for the report, from the file as it is; it is not touched.
            TqxfOrder order;
            bool converted = false;
            if (order.LoadFromFile(existing, &converted)) result.No = order.No;
            return result;
        }
        // Stamped after locking and before loading, then passed as request.Loaded, so the plan can
        // check that the file is still the one read.
        const TDocumentFileStamp read = TDocumentFileStamp::Of(existing);
        TqxfOrder order;
        bool converted = false;
        if (!order.LoadFromFile(existing, &converted)) {
            result.Reason = lastShown(messages, 0, Format("Ошибка загрузки заказа! (%s)", shownName));
            return result;
        }
        result.No = order.No;
        result.TotalBefore = order.OrderTotal();
        // Snapshot taken so that a failed reselection reports its own message rather than one left
        // over from loading.
        const qsizetype shown = messages.Shown.size();
        if (!order.ReselectHardware()) {
            result.Reason = lastShown(messages, shown, QStringLiteral("Ошибка подбора фурнитуры"));
            return result;
        }

        TSaveRequest request;
        request.Kind = TDocumentKind::Order;
        request.No = order.No;
        request.PrevNo = order.No;
        request.CurrentFile = existing;
        request.Untitled = false;
        request.Lock = &lock;
        request.Loaded = read;
        // Registered numbers reach the plan only when a registry is given.
        if (registry) {
            request.Registered = RegisteredNumbers(*registry);
            request.Registers = true;
        }
        const TSavePlan plan = PlanSave(request);
        if (plan.Stop != TSaveStop::None) {
            // Only the first line of the stop text is kept, on one line.
            result.Reason = LineBreaksToBlanks(plan.StopText.section(QStringLiteral("\r\n"), 0, 0));
            return result;
        }
        // The order stays in its own file: a plan that would move or replace anything is not this one.
        if (plan.Target != existing || !plan.Replaces.isEmpty() || !plan.RenamedFrom.isEmpty()) {
            result.Reason = Format("Заказ не сохранен: %s", shownName);
            return result;
        }
        const qsizetype beforeSave = messages.Shown.size();
        if (!CarryOutSave(
                plan, lock, [&order](const QString& target) { return order.SaveToFile(target); },
                TDocumentKind::Order)) {
            result.Reason = lastShown(messages, beforeSave, Format("Заказ не сохранен: %s", shownName));
            return result;
        }
        result.State = TRepriceState::Saved;
        result.TotalAfter = order.OrderTotal();
        // Registration comes after the save, as a silent update of a saved order (prevNo equal to
        // its number). A registry error keeps State Saved and only sets Reason.
        if (registry) {
            try {
                RegisterOrder(*registry, order, existing, order.No, false, true);
            } catch (const TqxfError& e) {
                result.Reason = LineBreaksToBlanks(e.Message);
            }
        }
    } catch (const TqxfError& e) {
        // An error raised after a successful save keeps Saved; before it, the result becomes
        // Failed.
        if (result.State != TRepriceState::Saved) result.State = TRepriceState::Failed;
        result.Reason = LineBreaksToBlanks(e.Message);
    }
    return result;
}

std::vector<TRepriceResult> RepriceOrderFiles(const QStringList& files, TqxfOrderRegistry* registry,
                                              const TRepriceProgress& progress) {
    std::vector<TRepriceResult> results;
    const int total = static_cast<int>(files.size());
    for (const QString& file : files) {
        // Progress is asked before each file; with three files and false on the second call, one
        // result is kept and the final call reports (1, 3).
        if (progress && !progress(static_cast<int>(results.size()), total)) break;
        results.push_back(RepriceOrderFile(file, registry));
    }
    if (progress) progress(static_cast<int>(results.size()), total);
    return results;
}

QStringList RepriceFaultLines(const std::vector<TRepriceResult>& results) {
    QStringList lines;
    for (const TRepriceResult& r : results) {
        // Orders with no Reason are left out; each is named by its number when known, else by its
        // file path.
        if (r.Reason.isEmpty()) continue;
        const QString name = r.No.isEmpty() ? QDir::toNativeSeparators(r.File) : QStringLiteral("№ ") + r.No;
        lines << name + QStringLiteral(": ") + r.Reason;
    }
    return lines;
}

}  // namespace qx
