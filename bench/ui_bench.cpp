// ui_bench.cpp — the desktop program: its start-up from the process's first step (banner thread,
// configuration, splash, data modules, main window and its start-up step) to the main window's
// event loop, on the demo catalog and on the padded catalog, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "bench_data.h"
#include "catalog/catalog_admin.h"
#include "catalog/demo_catalog.h"
#include "common/error.h"
#include "shell/paths.h"
#include "shell/startup.h"
#include "shell/user_settings.h"
#include "ui/desktop_program.h"
#include "ui/main_form.h"

using namespace qx;

namespace {

// A configuration "DUV" on a benchmark catalog, in a user store of its own.
class BenchConfiguration {
public:
    explicit BenchConfiguration(bench::BenchCatalog& catalog) {
        if (!dir_.isValid()) throw TqxfError(QStringLiteral("no temporary directory"));
        previousStore_ = qgetenv(kUserSettingsEnv);
        qputenv(kUserSettingsEnv, QFile::encodeName(dir_.filePath("user-settings.ini")));
        const QString ini = QDir(catalog.Dir()).filePath(QString::fromLatin1(kSettingsFileName));
        if (!QFile::exists(ini)) {
            QFile file(ini);
            if (!file.open(QIODevice::WriteOnly) || file.write(DemoSettingsFile()) < 0)
                throw TqxfError(QStringLiteral("cannot write ") + ini);
        }
        const QString reports = dir_.filePath("reports");
        CreateDatabase(DatabaseKind::Reports, reports);
        WriteDBConfig({QStringLiteral("DUV"), catalog.Dir(), dir_.filePath("server"), reports, dir_.filePath("temp")},
                      true);
    }
    ~BenchConfiguration() { qputenv(kUserSettingsEnv, previousStore_); }

private:
    QTemporaryDir dir_;
    QByteArray previousStore_;
};

// range 0: demo catalog; 1: padded to 100 000 article rows and 20 000 set rules.
void BM_StartDesktop(benchmark::State& state) {
    const bench::TCatalogSize size = state.range(0) ? bench::PaddedCatalogSize() : bench::TCatalogSize{true, 0, 0};
    bench::BenchCatalog& catalog = bench::BenchCatalog::Shared(size);
    BenchConfiguration configuration(catalog);
    TDesktopOptions options;
    options.Chooser = [](const QStringList& names, int selected) { return ConfigChoice{true, names[selected]}; };
    for (auto _ : state) {
        QElapsedTimer clock;
        double seconds = 0;
        options.OnEventLoop = [&](TMainForm& frame) {
            seconds = clock.nsecsElapsed() / 1e9;
            frame.close();
        };
        clock.start();
        InitializePaths({QStringLiteral("quarnix"), QStringLiteral("/nopresentation")});
        RunDesktopProgram(options);
        ShutdownPaths();
        if (seconds == 0) state.SkipWithError("the event loop was not reached");
        state.SetIterationTime(seconds);
        if (bench::Messages().FailOnMessage(state)) break;
    }
}
BENCHMARK(BM_StartDesktop)->ArgName("padded")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return bench::RunBenchmarks(argc, argv);
}
