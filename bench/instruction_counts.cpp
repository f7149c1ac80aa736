// instruction_counts.cpp — the engine rows of the instruction guard on small data: the demo catalog
// opened, its sashes selected, its orders built, an order of 100 positions saved, loaded and
// repriced, a registry of 1 000 rows listed in each display order. Each row runs once unmeasured
// (caches, indexes, first reads), then a fixed number of times between callgrind's collection
// toggles, and its counts are dumped under the row's name; tools/bench --instructions reads the
// dumps and divides by the operations the program prints.
//
// Without valgrind the program runs the same work and counts nothing: it checks that every row
// still does what it measures (a row whose work fails would measure the failure).
//
// Output, one line per row: "<row name>\t<operations>". Exit 1 when a row's work failed or a
// message was shown to the user.
#include <valgrind/callgrind.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench_data.h"
#include "catalog/data_module.h"
#include "catalog/demo_catalog.h"
#include "common/error.h"
#include "construction/construction.h"
#include "construction/furn_comp.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/order_json.h"
#include "registry/order_registry.h"
#include "selection/hardware_selection.h"
#include "shell/paths.h"

using namespace qx;

namespace {

// Positions of the order that is saved, loaded and repriced; rows of the registry.
constexpr int kOrderPositions = 100;
constexpr int kRegistryRows = 1000;

struct Failure {
    QString Text;
};

void require(bool ok, const char* what) {
    if (!ok) throw Failure{QString::fromUtf8(what)};
}

// One row: `body` runs once unmeasured, then `iterations` times measured; one run of `body` is
// `perRun` operations.
void measure(const char* name, int iterations, int perRun, const std::function<void()>& body) {
    body();
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < iterations; ++i)
        body();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name);
    CALLGRIND_STOP_INSTRUMENTATION;
    if (!bench::Messages().Records.empty())
        throw Failure{QStringLiteral("%1: %2").arg(QString::fromUtf8(name), bench::Messages().Records.front().Text)};
    std::printf("%s\t%lld\n", name, static_cast<long long>(iterations) * perRun);
    std::fflush(stdout);
}

void run() {
    bench::BenchCatalog catalog(bench::TCatalogSize{true, 0, 0});
    catalog.Install();

    measure("catalog open (demo)", 5, 1, [&] {
        auto dm = std::make_unique<TDM>();
        dm->ConnectCatalog(catalog.Dir());
        require(dm->OpenCatalogTables() == 0, "a catalog table did not open");
        require(dm->T_FrnArt.RowCount() > 0, "the catalog holds no article");
    });

    // Selection: every kit of the demo orders selected again; it must give what they were built with.
    const std::vector<std::unique_ptr<TqxfOrder>> demo = bench::BuildDemoOrders();
    std::vector<TqxfFurnComp*> kits;
    size_t items = 0;
    for (const auto& order : demo)
        for (int i = 0; i < order->Count(); ++i)
            for (TqxfFurnComp* kit = order->Positions(i)->FirstKit(); kit; kit = order->Positions(i)->NextKit()) {
                kits.push_back(kit);
                items += kit->Items.size();
            }
    require(!kits.empty(), "the demo orders hold no kit");
    measure("selection per sash (demo)", 5, int(kits.size()), [&] {
        size_t again = 0;
        for (TqxfFurnComp* kit : kits) {
            kit->Calculate(SelectHardware);
            again += kit->Items.size();
        }
        require(again == items, "a repeated selection gave other items");
    });

    std::vector<QJsonObject> specs;
    for (const auto& [name, json] : DemoOrderFiles())
        specs.push_back(ParseOrderSpec(json));
    measure("order build per position (demo)", 5, bench::DemoPositionCount(), [&] {
        int positions = 0;
        for (const QJsonObject& spec : specs) {
            TqxfOrder order;
            BuildOrderFromSpec(order, spec);
            positions += order.Count();
        }
        require(positions == bench::DemoPositionCount(), "the demo orders were built with other positions");
    });

    QTemporaryDir scratch;
    require(scratch.isValid(), "no temporary folder");
    const std::unique_ptr<TqxfOrder> order = bench::MakeOrder(kOrderPositions);
    const QString file = QDir(scratch.path()).filePath(QStringLiteral("order.qfo370"));
    measure("order save (100 positions)", 10, 1,
            [&] { require(SaveOrderToFile(*order, file), "the order was not saved"); });

    measure("order load (100 positions)", 10, 1, [&] {
        TqxfOrder loaded;
        bool converted = false;
        require(LoadOrderFromFile(loaded, file, converted), "the order was not loaded");
        require(loaded.Count() == kOrderPositions, "the loaded order has other positions");
    });

    {
        PricingContextScope context(*order);
        const Money total = order->OrderTotal();
        measure("reprice (100 positions)", 10, 1, [&] {
            require(order->Recalculate(), "the order was not repriced");
            require(order->OrderTotal() == total, "repricing changed the order's total");
        });
    }

    const QString serverDir = QDir(scratch.path()).filePath(QStringLiteral("Server"));
    Paths().ServerDir = serverDir;
    Paths().OrdersDir = serverDir + QStringLiteral("/Orders");
    Paths().RegistryDir = serverDir + QStringLiteral("/Registry");
    QDir().mkpath(Paths().OrdersDir);
    TqxfOrderRegistry::CreateIfMissing(Paths().RegistryDir);
    TqxfOrderRegistry registry(Paths().RegistryDir, QString());
    bench::FillRegistry(registry, kRegistryRows);
    const std::pair<const char*, TRegSortOrder> sorts[] = {
        {"registry list by number (1000 rows, SQLite)", TRegSortOrder::ByNo},
        {"registry list by date (1000 rows, SQLite)", TRegSortOrder::ByDate},
        {"registry list by customer (1000 rows, SQLite)", TRegSortOrder::ByCustName},
        {"registry list by object (1000 rows, SQLite)", TRegSortOrder::ByObjName},
    };
    for (const auto& [name, sort] : sorts)
        measure(name, 5, 1, [&registry, sort = sort] {
            require(registry.List(sort).size() == size_t(kRegistryRows), "the registry listed other rows");
        });
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ScopedMessageHandler handler(bench::Messages());
    int status = 0;
    try {
        run();
    } catch (const Failure& failure) {
        std::fprintf(stderr, "instruction_counts: %s\n", failure.Text.toLocal8Bit().constData());
        status = 1;
    } catch (const TqxfError& error) {
        std::fprintf(stderr, "instruction_counts: %s\n", error.Message.toLocal8Bit().constData());
        status = 1;
    }
    bench::BenchCatalog::Uninstall();
    return status;
}
