// order_reprice.h — orders rewritten under the installed catalog after a catalog update: each one
// reopened under its lock, its hardware selected again and repriced, saved as the order window saves
// it and its registry row brought up to date; an order that cannot be is left as it was, with why.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "common/money.h"

namespace qx {

class TqxfOrderRegistry;

enum class TRepriceState {
    Saved,   // reselected, repriced and saved
    Locked,  // open on another workstation: not touched
    Failed,  // missing, unreadable, a selection that fails, a save that is refused: not touched
};

struct TRepriceResult {
    QString File;
    QString No;
    TRepriceState State = TRepriceState::Failed;
    // Why the order was not saved; for a saved order, a registry row that could not be written.
    QString Reason;
    Money TotalBefore;  // OrderTotal as read
    Money TotalAfter;   // OrderTotal as saved
};

// Reselects and reprices the order file under the run's current catalog and settings, as the order
// window's hardware reselection does, and saves it as the window saves it: under the order's lock
// (a lock held elsewhere is left alone), only while the file is still the one read, written whole,
// in its own place. The registry row of the order is updated when a registry is given. Nobody is
// asked and no box is shown: the messages of the way end up in Reason. The file is written only
// when every position went through.
TRepriceResult RepriceOrderFile(const QString& fileName, TqxfOrderRegistry* registry);

// Called after each order: how many are done, of how many. Returning false stops before the next.
using TRepriceProgress = std::function<bool(int done, int total)>;

// RepriceOrderFile for each file in turn; the files a stop did not reach have no result.
std::vector<TRepriceResult> RepriceOrderFiles(const QStringList& files, TqxfOrderRegistry* registry,
                                              const TRepriceProgress& progress = {});

// One line per order that was not saved (or saved but not registered): "№ A1: reason".
QStringList RepriceFaultLines(const std::vector<TRepriceResult>& results);

}  // namespace qx
