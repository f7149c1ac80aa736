// catalog_impact_bench.cpp — the impact run of a new catalog over a firm's orders: 10 000 orders of
// 10 positions reselected and repriced under the installed and a dearer catalog, a worker per core,
// and the memory the run takes.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "bench_data.h"
#include "catalog/sql_connection.h"
#include "documents/order.h"
#include "registry/catalog_impact.h"

namespace qx {
namespace {

// The demo catalog, a copy of it with every price raised by a tenth, and `orders` files of one
// order of 10 positions (made of the demo orders) in a folder of their own.
struct ImpactData {
    QTemporaryDir Dir;
    QString CurrentDir, NewDir;
    QStringList Files;

    explicit ImpactData(int orders) {
        const bench::TCatalogSize demo;
        CurrentDir = Dir.filePath(QStringLiteral("current"));
        NewDir = Dir.filePath(QStringLiteral("new"));
        bench::WriteCatalog(CurrentDir, demo);
        bench::WriteCatalog(NewDir, demo);
        {
            SqlConnection connection(QStringLiteral("qx_impact_bench"), NewDir + QStringLiteral("/catalog.sqlite"));
            QSqlQuery(connection.Database()).exec(QStringLiteral("UPDATE Catalog SET Price = Price * 1.1"));
        }
        bench::BenchCatalog& catalog = bench::BenchCatalog::Shared(demo);
        catalog.Install();
        std::unique_ptr<TqxfOrder> order = bench::MakeOrder(10);
        const QString first = Dir.filePath(QStringLiteral("orders/00000.qfo370"));
        QDir().mkpath(Dir.filePath(QStringLiteral("orders")));
        order->SaveToFile(first);
        Files << first;
        for (int i = 1; i < orders; ++i) {
            const QString file = Dir.filePath(QStringLiteral("orders/%1.qfo370").arg(i, 5, 10, QLatin1Char('0')));
            QFile::copy(first, file);
            Files << file;
        }
    }
};

void BM_CatalogImpact(benchmark::State& state) {
    const int orders = bench::Scaled(static_cast<int>(state.range(0)), 20);
    ImpactData data(orders);
    const long before = bench::StatusKb("VmHWM");
    int changed = 0;
    int jobs = 0;
    for (auto _ : state) {
        TCatalogImpactRun run(data.CurrentDir, data.NewDir, ImpactOrdersOfFiles(data.Files));
        run.Run();
        jobs = run.Jobs();
        changed = 0;
        for (const auto& s : run.Summaries())
            if (s && s->Changed && s->State == TOrderImpactState::Compared) ++changed;
    }
    if (changed != orders) state.SkipWithError("not every order changed under the dearer catalog");
    const long after = bench::StatusKb("VmHWM");
    state.counters["orders"] = orders;
    state.counters["jobs"] = jobs;
    state.counters["peak_MB"] = after / 1024.0;
    state.counters["run_MB"] = (after - before) / 1024.0;
    bench::Messages().FailOnMessage(state);
}

}  // namespace

BENCHMARK(BM_CatalogImpact)->ArgName("orders")->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace qx

int main(int argc, char** argv) {
    return qx::bench::RunBenchmarks(argc, argv);
}
