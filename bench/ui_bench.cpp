// ui_bench.cpp — the desktop program: its start-up from the process's first step (banner thread,
// configuration, splash, data modules, main window and its start-up step) to the main window's
// event loop, on the demo catalog and on the padded catalog, and the commercial offer of a large
// order in the preview window; offscreen.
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
#include "reports/demo_reports.h"
#include "reports/report_data.h"
#include "reports/template_engine.h"
#include "shell/paths.h"
#include "shell/startup.h"
#include "shell/user_settings.h"
#include "ui/desktop_program.h"
#include "ui/main_form.h"
#include "ui/report_preview_form.h"
#include "ui/widgets/report_page_view.h"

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

// The demo report templates in a folder of their own, for the whole program.
QString demoReportDir() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        RegisterDemoReports(dir->path());
        bench::AtRelease([] { dir.reset(); });
    }
    return dir->path();
}

// Range 0: positions. The demo commercial offer of an order of that many positions (each with its
// sketch) from the template's load to the preview window showing its first page: filled, laid out
// into pages and the visible page painted.
void BM_PreviewOffer(benchmark::State& state) {
    bench::BenchCatalog::Shared({true, 0, 0}).Install();
    TqxfOrder& order = bench::SharedOrder(bench::Scaled(int(state.range(0))));
    const QString file = QDir(demoReportDir()).filePath(QStringLiteral("offer.html"));
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TDM_Report data;
        TqxfReport report;
        data.SetDocument(&order);
        report.LoadFromFile(file);
        data.AttachReport(report);
        report.PrepareReport();
        data.ReleaseDocument();
        TReportPreviewForm preview;
        preview.resize(1000, 780);
        preview.Fill(report, order.No);
        preview.show();
        preview.PageView()->viewport()->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        pages = report.PageCount();
        preview.hide();
        if (bench::Messages().FailOnMessage(state)) break;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewOffer)->ArgName("positions")->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return bench::RunBenchmarks(argc, argv);
}
