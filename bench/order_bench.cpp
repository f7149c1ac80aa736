// order_bench.cpp — orders: building positions from their description (geometry, selection and
// pricing), saving and loading order files of 10 to 10 000 positions, repricing, and the memory a
// fresh process needs to load the largest of them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_data.h"
#include "catalog/demo_catalog.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/order_json.h"

using namespace qx;

namespace {

// The child's command-line prefix. main compares argv[1] against it, and BM_LoadPeakMemory appends
// the order file's path to it when it starts the child.
const char* const kPeakLoadOption = "--qx_peak_load=";

// The padded catalog, installed: orders are built and priced in a supplier-sized catalog.
void installPaddedCatalog() {
    bench::BenchCatalog::Shared(bench::PaddedCatalogSize()).Install();
}

// Holds one temporary directory for the whole run, made on the first call. Its reset is handed to
// bench::AtRelease, so the directory and the order files saved in it are removed when that release
// runs.
QTemporaryDir& scratch() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        bench::AtRelease([] { dir.reset(); });
    }
    return *dir;
}

QString orderFile(int positions) {
    // Each size gets one file name, e.g. 1000 positions give "bench-1000.qfo370" in the scratch
    // directory.
    return QDir(scratch().path()).filePath(QStringLiteral("bench-%1.qfo370").arg(positions));
}

// The synthetic order of `range(0)` positions (smaller in smoke mode) saved to its file.
TqxfOrder& savedOrder(benchmark::State& state, QString& file) {
    installPaddedCatalog();
    TqxfOrder& order = bench::SharedOrder(bench::Scaled(int(state.range(0))));
    file = orderFile(order.Count());
    // The file is written only when it is missing, so save, load and peak-memory runs of one size
    // share it. A failed save skips the benchmark, but the order is still returned.
    if (!QFileInfo::exists(file) && !SaveOrderToFile(order, file)) state.SkipWithError("the order was not saved");
    return order;
}

// Range 0: 0 the demo catalog, 1 the padded one. One iteration builds all demo orders from their
// descriptions (already parsed); items are positions.
void BM_BuildOrder(benchmark::State& state) {
    // A nonzero range installs the padded catalog; zero installs the demo catalog with size {true,
    // 0, 0}.
    bench::BenchCatalog::Shared(state.range(0) ? bench::PaddedCatalogSize() : bench::TCatalogSize{true, 0, 0})
        .Install();
    // The descriptions are parsed once, before the loop, so only the building is timed.
    std::vector<QJsonObject> specs;
    for (const auto& [name, json] : DemoOrderFiles())
        specs.push_back(ParseOrderSpec(json));
    int positions = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<TqxfOrder>> orders;
        for (const QJsonObject& spec : specs) {
            orders.push_back(std::make_unique<TqxfOrder>());
            BuildOrderFromSpec(*orders.back(), spec);
        }
        // Counting positions and destroying the orders run with the timer paused, so teardown is
        // not timed. positions keeps the count of the last iteration.
        state.PauseTiming();
        positions = 0;
        for (const auto& order : orders)
            positions += order->Count();
        orders.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * positions);
    state.counters["positions"] = positions;
    bench::Messages().FailOnMessage(state);
}

void BM_SaveOrder(benchmark::State& state) {
    QString file;
    TqxfOrder& order = savedOrder(state, file);
    // Repeated saves go to a separate "save-N" file, so the shared "bench-N" file that the load
    // benchmarks read is never rewritten.
    const QString target = QDir(scratch().path()).filePath(QStringLiteral("save-%1.qfo370").arg(order.Count()));
    for (auto _ : state)
        if (!SaveOrderToFile(order, target)) {
            state.SkipWithError("the order was not saved");
            break;
        }
    // The byte count comes from the last written file, so the throughput assumes every save writes
    // that size.
    const qint64 bytes = QFileInfo(target).size();
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["positions"] = order.Count();
    state.counters["file_MB"] = double(bytes) / 1e6;
    bench::Messages().FailOnMessage(state);
}

void BM_LoadOrder(benchmark::State& state) {
    QString file;
    const TqxfOrder& saved = savedOrder(state, file);
    int loaded = 0;
    for (auto _ : state) {
        auto order = std::make_unique<TqxfOrder>();
        bool converted = false;
        if (!LoadOrderFromFile(*order, file, converted)) {
            state.SkipWithError("the order was not loaded");
            break;
        }
        // Only the load is timed; reading the count and freeing the order are excluded.
        state.PauseTiming();
        loaded = order->Count();
        order.reset();
        state.ResumeTiming();
    }
    // Compares the last loaded order's count with the saved order's count. If no iteration
    // completed, loaded stays 0.
    if (loaded != saved.Count()) state.SkipWithError("the loaded order has other positions");
    const qint64 bytes = QFileInfo(file).size();
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["positions"] = loaded;
    state.counters["file_MB"] = double(bytes) / 1e6;
    bench::Messages().FailOnMessage(state);
}

// TqxfOrder::Recalculate of every position (all included) in the order's own pricing context.
void BM_RepriceOrder(benchmark::State& state) {
    installPaddedCatalog();
    TqxfOrder& order = bench::SharedOrder(bench::Scaled(int(state.range(0))));
    // The scope object lives until the function returns, so every Recalculate and the final
    // OrderTotal run inside it.
    PricingContextScope context(order);
    // Taken before repricing: repricing an unchanged order must keep the total, or the benchmark
    // is skipped.
    const Money total = order.OrderTotal();
    for (auto _ : state)
        if (!order.Recalculate()) {
            state.SkipWithError("the order was not repriced");
            break;
        }
    if (order.OrderTotal() != total) state.SkipWithError("repricing changed the order's total");
    state.SetItemsProcessed(int64_t(state.iterations()) * order.Count());
    state.counters["positions"] = order.Count();
    bench::Messages().FailOnMessage(state);
}

// The child: a fresh process that loads one order file and prints
// "<high-water mark before, kB> <high-water mark after, kB> <positions> <load ns>".
int peakLoadChild(int argc, char** argv, const QString& file) {
    // The child makes its own QCoreApplication because main sends it here instead of to
    // RunBenchmarks.
    QCoreApplication app(argc, argv);
    bench::BenchMessages messages;
    ScopedMessageHandler handler(messages);
    // VmHWM, read from the Linux process status, is the peak resident memory so far. Reading it
    // before and right after the load lets the parent take the difference as the load's share.
    const long before = bench::StatusKb("VmHWM");
    long after = 0;
    int positions = 0;
    qint64 ns = 0;
    {
        TqxfOrder order;
        bool converted = false;
        QElapsedTimer timer;
        timer.start();
        const bool ok = LoadOrderFromFile(order, file, converted);
        ns = timer.nsecsElapsed();
        after = bench::StatusKb("VmHWM");
        // On failure or any recorded message, the child exits with 1 and prints nothing, and the
        // parent treats that as a failed process.
        if (!ok || !messages.Records.empty()) return 1;
        positions = order.Count();
    }
    // For example, "40960 122880 10000 350000000" becomes before_MB 40, peak_MB 120, load_MB 80
    // and 0.35 s of iteration time in the parent.
    std::printf("%ld %ld %d %lld\n", before, after, positions, static_cast<long long>(ns));
    return 0;
}

// The high-water mark of resident memory of a fresh process that loads the order file of
// `range(0)` positions; its time is the load's in that process.
void BM_LoadPeakMemory(benchmark::State& state) {
    QString file;
    const TqxfOrder& saved = savedOrder(state, file);
    for (auto _ : state) {
        QProcess child;
        // Starts this same executable with the child option, so the new process holds none of this
        // process's catalog or orders.
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kPeakLoadOption) + file});
        // Waits at most 300 000 ms. A timeout, a crash or a nonzero exit code each skip the
        // benchmark.
        if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("the loading process failed");
            break;
        }
        // simplified() drops the trailing newline and collapses the spaces, so a correct line
        // splits into exactly four fields.
        const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
        if (fields.size() != 4 || fields[2].toInt() != saved.Count()) {
            state.SkipWithError("the loading process gave no measurement");
            break;
        }
        // The child reports kB; dividing by 1024 gives MB.
        const double before = fields[0].toDouble() / 1024, after = fields[1].toDouble() / 1024;
        // The iteration's time is the child's load alone, not the process start-up.
        state.SetIterationTime(fields[3].toDouble() / 1e9);
        state.counters["peak_MB"] = after;
        state.counters["before_MB"] = before;
        state.counters["load_MB"] = after - before;
    }
    state.counters["positions"] = saved.Count();
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
    bench::Messages().FailOnMessage(state);
}

}  // namespace

BENCHMARK(BM_BuildOrder)->ArgName("padded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOrder)->ArgName("positions")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOrder)->ArgName("positions")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepriceOrder)->ArgName("positions")->Arg(1000)->Unit(benchmark::kMillisecond);
// One iteration, because each one starts a process; manual time pairs with SetIterationTime in the
// loop.
BENCHMARK(BM_LoadPeakMemory)
    ->ArgName("positions")
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // When the first argument begins with the child option, everything after the prefix is taken
    // as the order file's path.
    if (argc > 1 && std::strncmp(argv[1], kPeakLoadOption, std::strlen(kPeakLoadOption)) == 0)
        return peakLoadChild(argc, argv, QString::fromLocal8Bit(argv[1] + std::strlen(kPeakLoadOption)));
    return qx::bench::RunBenchmarks(argc, argv);
}
