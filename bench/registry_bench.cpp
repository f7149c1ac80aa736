// registry_bench.cpp — the order registry of years of work (100 000 rows), in registry.sqlite and on
// a PostgreSQL server on the same machine: registering an order, finding one by its number, and
// listing the table in each of its display orders. The server rows need the throwaway server that
// tools/bench starts (QX_TEST_POSTGRES_URL); the registry gets a database of its own there.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>

#include "bench_data.h"
#include "documents/order.h"
#include "registry/order_registry.h"
#include "shell/paths.h"
#include "support/test_database.h"

using namespace qx;

namespace {

// The registry of the run on one backend (range "server": 0 registry.sqlite, 1 PostgreSQL): a data
// directory made the run's, its table filled once.
class Registry {
public:
    explicit Registry(bool server) {
        const QString serverDir = dir_.filePath(QStringLiteral("Server"));
        Paths().ServerDir = serverDir;
        Paths().OrdersDir = serverDir + QStringLiteral("/Orders");
        Paths().RegistryDir = serverDir + QStringLiteral("/Registry");
        QDir().mkpath(Paths().OrdersDir);
        QString url;
        if (server) {
            if (TestDatabase::ServerURL().isEmpty()) return;
            database_ = std::make_unique<TestDatabase>();
            url = database_->URL();
        } else {
            TqxfOrderRegistry::CreateIfMissing(Paths().RegistryDir);
        }
        registry_ = std::make_unique<TqxfOrderRegistry>(Paths().RegistryDir, url);
        rows_ = bench::Scaled(100000, 1000);
        bench::FillRegistry(*registry_, rows_);
    }
    ~Registry() {
        registry_.reset();
        database_.reset();
    }
    TqxfOrderRegistry& registry() { return *registry_; }
    int rows() const { return rows_; }

    // The registry of the backend, made at its first use; nullptr (after skipping the benchmark
    // with the reason) when the server rows have no server.
    static Registry* Shared(benchmark::State& state, bool server) {
        static std::map<bool, std::unique_ptr<Registry>> registries;
        std::unique_ptr<Registry>& registry = registries[server];
        if (!registry) {
            registry = std::make_unique<Registry>(server);
            bench::AtRelease([server] { registries.erase(server); });
        }
        if (!registry->registry_) {
            state.SkipWithError(TestDatabase::SkipReason());
            return nullptr;
        }
        return registry.get();
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<TqxfOrderRegistry> registry_;
    int rows_ = 0;
};

// An order header as the order window registers it.
void fillHeader(TqxfOrder& order, const QString& no) {
    order.No = no;
    order.Customer = QString::fromUtf8("Петров Сергей Иванович");
    order.ObjectName = QString::fromUtf8("Квартира, 3 окна и лоджия");
    order.Address = QString::fromUtf8("г. Заречный, ул. Садовая, д. 14, кв. 27");
    order.Phone = QStringLiteral("+7 900 123-45-67");
    order.Currency = 1;
}

// A never-saved order with a new number: the number is checked, then the row inserted. The row
// is taken out again outside the timing, so the table keeps its size. Range 0: the backend.
void BM_RegisterNewOrder(benchmark::State& state) {
    Registry* reg = Registry::Shared(state, state.range(0));
    if (!reg) return;
    TqxfOrder order;
    int next = reg->rows() + 1;
    for (auto _ : state) {
        fillHeader(order, bench::RegistryNo(next));
        const QString file = QDir(Paths().OrdersDir).filePath(order.No + QStringLiteral(".qfo370"));
        if (!RegisterOrder(reg->registry(), order, file, QString(), true, true)) {
            state.SkipWithError("not registered");
            break;
        }
        state.PauseTiming();
        reg->registry().DeleteRow(reg->registry().RowIdOf(order.No));
        ++next;
        state.ResumeTiming();
    }
    state.counters["rows"] = reg->registry().Count();
    bench::Messages().FailOnMessage(state);
}

// A saved order saved again: its row is updated. Range 0: the backend.
void BM_RegisterSavedOrder(benchmark::State& state) {
    Registry* reg = Registry::Shared(state, state.range(0));
    if (!reg) return;
    TqxfOrder order;
    int i = 0;
    for (auto _ : state) {
        fillHeader(order, bench::RegistryNo(1 + int((i++ * 7919LL) % reg->rows())));
        const QString file = QDir(Paths().OrdersDir).filePath(order.No + QStringLiteral(".qfo370"));
        if (!RegisterOrder(reg->registry(), order, file, order.No, false, true)) {
            state.SkipWithError("not registered");
            break;
        }
    }
    state.counters["rows"] = reg->registry().Count();
    bench::Messages().FailOnMessage(state);
}

// Range 0: 0 the number as registered, 1 in other letter case; range 1: the backend.
void BM_FindOrder(benchmark::State& state) {
    Registry* reg = Registry::Shared(state, state.range(1));
    if (!reg) return;
    int i = 0;
    for (auto _ : state) {
        QString no = bench::RegistryNo(1 + int((i++ * 7919LL) % reg->rows()));
        if (state.range(0)) no = no.toLower();
        const std::optional<TRegRow> row = reg->registry().Find(no);
        if (!row) state.SkipWithError("registered order not found");
        benchmark::DoNotOptimize(row);
    }
    state.counters["rows"] = reg->registry().Count();
}

// Range 0: the display order (number, date, customer, object); range 1: the backend.
void BM_ListSorted(benchmark::State& state) {
    Registry* reg = Registry::Shared(state, state.range(1));
    if (!reg) return;
    const auto order = static_cast<TRegSortOrder>(state.range(0));
    size_t rows = 0;
    for (auto _ : state)
        rows = reg->registry().List(order).size();
    state.counters["rows"] = double(rows);
}

}  // namespace

BENCHMARK(BM_RegisterNewOrder)->ArgName("server")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterSavedOrder)->ArgName("server")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindOrder)
    ->ArgNames({"othercase", "server"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSorted)
    ->ArgNames({"order", "server"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 3, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return qx::bench::RunBenchmarks(argc, argv);
}
