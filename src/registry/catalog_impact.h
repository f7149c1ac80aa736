// catalog_impact.h — the impact run of a new catalog: the firm's open orders reselected and repriced
// in memory under the installed and the new catalog, in parallel, each compared; nothing written.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalog/sql_connection.h"
#include "documents/order_impact.h"

namespace qx {

class TqxfOrderRegistry;
class TDM;

// An order to compare: its file (absolute path) and what the registry says of it.
struct TImpactOrder {
    QString File;
    QString No;
    QString Customer;
    QDate RegDate;
};

// The registered orders (archived and deleted ones have left the registry), in the registry's
// number order; with a valid `from` only those dated from that day on. Files in the configuration's
// archive or recycle folder are left out as well. Paths resolve against the configuration's orders
// folder.
std::vector<TImpactOrder> RegisteredImpactOrders(const TqxfOrderRegistry& registry, const QDate& from = QDate());
// Chosen order files (made absolute), registry data unknown.
std::vector<TImpactOrder> ImpactOrdersOfFiles(const QStringList& files);

// Called on the thread that runs the comparison after each order: how many are done, of how many.
// Returning false cancels the run.
using TImpactProgress = std::function<bool(int done, int total)>;

// Compares orders under two catalogs. Typical use by a window: construct, call Run (on a worker
// thread, or on the window's thread with a progress callback that keeps the window painted), show
// Summaries(), read Details(i) of the order the user selects.
class TCatalogImpactRun {
public:
    // `currentCatalogDir` and `newCatalogDir` each hold a catalog.sqlite; `jobs` below 1 means one
    // worker per core. With `keepDetails` every order's details are kept (for a full report);
    // otherwise only summaries are kept and Details compares the order again.
    TCatalogImpactRun(QString currentCatalogDir, QString newCatalogDir, std::vector<TImpactOrder> orders, int jobs = 0,
                      bool keepDetails = false);
    ~TCatalogImpactRun();
    TCatalogImpactRun(const TCatalogImpactRun&) = delete;
    TCatalogImpactRun& operator=(const TCatalogImpactRun&) = delete;

    // The current catalog lives on a server (the configuration's CatalogURL): it is read there, not
    // from the folder's file. Set before Run.
    void SetCurrentServer(const TServerDatabase& server) { currentServer_ = server; }

    // Compares every order, each worker with its own connections to both catalogs. A catalog that
    // does not open raises TqxfError with what is wrong with it, before any order is read. False
    // when the run was cancelled (the orders compared so far keep their results).
    bool Run(const TImpactProgress& progress = {});
    // Stops a run from any thread: no further order is begun.
    void Cancel();
    bool Cancelled() const { return cancelled_; }

    int Jobs() const { return jobs_; }
    int Count() const { return static_cast<int>(orders_.size()); }
    const std::vector<TImpactOrder>& Orders() const { return orders_; }
    // One per order, in the order given; an order a cancelled run did not reach has no summary.
    const std::vector<std::optional<TOrderImpactSummary>>& Summaries() const { return summaries_; }
    // The indexes of the orders compared, the changed ones first, each part in the order given.
    std::vector<int> ChangedFirst() const;
    // The full comparison of order `index`: the kept one, otherwise compared again now on the
    // calling thread (the catalogs are opened once for these calls; call them from one thread).
    TOrderImpact Details(int index);

private:
    struct Catalogs;
    std::unique_ptr<Catalogs> openCatalogs() const;
    void fillRegistryData(TOrderImpact& impact, int index) const;

    QString currentDir_;
    QString newDir_;
    TServerDatabase currentServer_;
    std::vector<TImpactOrder> orders_;
    int jobs_ = 1;
    bool keepDetails_ = false;
    std::atomic<bool> cancelled_{false};
    std::vector<std::optional<TOrderImpactSummary>> summaries_;
    std::vector<std::optional<TOrderImpact>> details_;
    std::unique_ptr<Catalogs> detailCatalogs_;
};

}  // namespace qx
