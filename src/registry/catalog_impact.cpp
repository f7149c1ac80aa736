// catalog_impact.cpp — the impact run: orders shared out to workers, each with both catalogs open.
#include "registry/catalog_impact.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "catalog/data_module.h"
#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "registry/order_registry.h"
#include "shell/paths.h"
#include "shell/setup.h"

namespace qx {

namespace {

// True when `file` lies inside `dir` (letter case ignored, as the orders-folder prefix is matched).
bool isInside(const QString& file, const QString& dir) {
    // An empty folder setting excludes nothing. The trailing slash keeps a sibling from matching:
    // with dir "/data/Arch", the file "/data/Archive/a.qfo" is not inside.
    if (dir.isEmpty()) return false;
    const QString prefix = QDir::cleanPath(QDir(dir).absolutePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath()).startsWith(prefix, Qt::CaseInsensitive);
}

// Opens one catalog for the calling thread; what is wrong with it raises.
std::unique_ptr<TDM> openCatalog(const QString& dir, const TServerDatabase& server = {}) {
    auto dm = std::make_unique<TDM>();
    // Messages that opening shows are collected here instead of shown, so they can become the
    // exception's text.
    TQuietMessages messages;
    const ScopedThreadMessageHandler quiet(messages);
    dm->ConnectCatalog(dir, server);
    // A result above zero means some tables did not open; the collected messages explain why, and
    // the generic text stands only when none was shown.
    if (dm->OpenCatalogTables() > 0) {
        const QString fault = messages.Shown.isEmpty()
                                  ? Format("Справочник в каталоге \"%s\" открыт не полностью!", dir)
                                  : messages.Shown.join(QStringLiteral("\r\n"));
        throw TqxfError(fault);
    }
    return dm;
}

}  // namespace

// The two catalogs and the default settings of one thread: a worker's, or the one Details runs on.
struct TCatalogImpactRun::Catalogs {
    TqxfSetup Setup;  // installed while comparing: a pricing context of the thread's own
    std::unique_ptr<TDM> Current;
    std::unique_ptr<TDM> Next;
};

std::vector<TImpactOrder> RegisteredImpactOrders(const TqxfOrderRegistry& registry, const QDate& from) {
    std::vector<TImpactOrder> orders;
    const TqxfPaths& paths = Paths();
    for (const TRegRow& row : registry.List(TRegSortOrder::ByNo)) {
        if (from.isValid() && (!row.RegDate.isValid() || row.RegDate < from)) continue;
        const QString file = row.OrderFile.isEmpty() ? QString() : RegFileToPath(row.OrderFile);
        if (isInside(file, paths.ArchiveDir) || isInside(file, paths.RecycledDir)) continue;
        orders.push_back(TImpactOrder{file, row.No, row.Customer, row.RegDate});
    }
    return orders;
}

std::vector<TImpactOrder> ImpactOrdersOfFiles(const QStringList& files) {
    std::vector<TImpactOrder> orders;
    for (const QString& file : files)
        orders.push_back(TImpactOrder{QFileInfo(file).absoluteFilePath(), QString(), QString(), QDate()});
    return orders;
}

// summaries_ has one slot per order from the start, so each worker later writes only its own index
// and needs no lock; details_ stays empty unless details are kept.
TCatalogImpactRun::TCatalogImpactRun(QString currentCatalogDir, QString newCatalogDir, std::vector<TImpactOrder> orders,
                                     int jobs, bool keepDetails)
    : currentDir_(std::move(currentCatalogDir)),
      newDir_(std::move(newCatalogDir)),
      orders_(std::move(orders)),
      keepDetails_(keepDetails),
      summaries_(orders_.size()),
      details_(keepDetails ? orders_.size() : 0) {
    // hardware_concurrency may report 0, so at least one worker is used.
    jobs_ = jobs > 0 ? jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

TCatalogImpactRun::~TCatalogImpactRun() = default;

std::unique_ptr<TCatalogImpactRun::Catalogs> TCatalogImpactRun::openCatalogs() const {
    auto catalogs = std::make_unique<Catalogs>();
    catalogs->Current = openCatalog(currentDir_, currentServer_);
    catalogs->Next = openCatalog(newDir_);
    return catalogs;
}

void TCatalogImpactRun::fillRegistryData(TOrderImpact& impact, int index) const {
    // What the registry says stands where the file cannot say it.
    const TImpactOrder& order = orders_[index];
    if (impact.No.isEmpty()) impact.No = order.No;
    if (impact.Customer.isEmpty()) impact.Customer = order.Customer;
    if (!impact.RegDate.isValid()) impact.RegDate = order.RegDate;
}

void TCatalogImpactRun::Cancel() {
    cancelled_ = true;
}

bool TCatalogImpactRun::Run(const TImpactProgress& progress) {
    // Both catalogs are opened here first, so that one that is broken is said once, not per worker.
    openCatalogs();
    const int total = Count();
    // Workers never outnumber orders: jobs 8 with 3 orders starts 3 threads, and 0 orders still
    // starts one, which finds no work and ends.
    const int workers = std::max(1, std::min(jobs_, total));
    // Each fetch-and-increment hands one order index to exactly one worker.
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable wake;
    int done = 0;
    int running = workers;
    std::exception_ptr failure;

    auto work = [&] {
        try {
            const std::unique_ptr<Catalogs> catalogs = openCatalogs();
            const ScopedSetup settings(catalogs->Setup);
            // Cancellation is checked before an index is taken, so an order already begun is
            // finished and keeps its result.
            for (int i; !cancelled_ && (i = next++) < total;) {
                TOrderImpact impact = CompareOrderUnderCatalogs(orders_[i].File, *catalogs->Current, *catalogs->Next);
                fillRegistryData(impact, i);
                summaries_[i] = SummarizeOrderImpact(impact);
                if (keepDetails_) details_[i] = std::move(impact);
                // Only the counter and the wake-up are under the mutex; the result slots were
                // written without it.
                const std::lock_guard<std::mutex> lock(mutex);
                ++done;
                wake.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!failure) failure = std::current_exception();
            cancelled_ = true;
        }
        // Reached on success and on failure alike, so the waiting loop below always sees running
        // reach zero.
        const std::lock_guard<std::mutex> lock(mutex);
        --running;
        wake.notify_all();
    };

    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (int w = 0; w < workers; ++w)
        threads.emplace_back(work);
    {
        // The calling thread reports progress and waits. It first reports 0 of total, then reports
        // each new value of done. The mutex is released during the callback, so workers that
        // finish meanwhile are not blocked.
        std::unique_lock<std::mutex> lock(mutex);
        int reported = -1;
        while (true) {
            if (done != reported) {
                reported = done;
                if (progress) {
                    lock.unlock();
                    const bool goOn = progress(reported, total);
                    lock.lock();
                    if (!goOn) cancelled_ = true;
                }
            }
            if (running == 0) break;
            wake.wait(lock, [&] { return running == 0 || done != reported; });
        }
    }
    // All threads are joined before a failure is rethrown, so no worker still touches this
    // object's vectors.
    for (std::thread& t : threads)
        t.join();
    if (failure) std::rethrow_exception(failure);
    return !cancelled_;
}

// Orders without a summary are left out. Each part keeps the given order: changed 2, unchanged 0
// and 1 give [2, 0, 1].
std::vector<int> TCatalogImpactRun::ChangedFirst() const {
    std::vector<int> changed, unchanged;
    for (int i = 0; i < Count(); ++i) {
        if (!summaries_[i]) continue;
        (summaries_[i]->Changed ? changed : unchanged).push_back(i);
    }
    changed.insert(changed.end(), unchanged.begin(), unchanged.end());
    return changed;
}

TOrderImpact TCatalogImpactRun::Details(int index) {
    // A kept result is returned as a copy. Otherwise both catalogs are opened on the first such
    // call and reused for later ones, and the comparison runs under their own settings.
    if (keepDetails_ && details_.at(index)) return *details_[index];
    if (!detailCatalogs_) detailCatalogs_ = openCatalogs();
    const ScopedSetup settings(detailCatalogs_->Setup);
    TOrderImpact impact =
        CompareOrderUnderCatalogs(orders_.at(index).File, *detailCatalogs_->Current, *detailCatalogs_->Next);
    fillRegistryData(impact, index);
    return impact;
}

}  // namespace qx
