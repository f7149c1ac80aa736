// ui_bench.cpp — the desktop program: its start-up from the process's first step (banner thread,
// configuration, splash, data modules, main window and its start-up step) to the main window's
// event loop, on the demo catalog and on the padded catalog, the commercial offer of a large
// order in the preview window, the registry window on 100 000 orders (first screen, another sort,
// find) and a selection of 50 order files in its window; offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>
#include <optional>

#include "bench_data.h"
#include "catalog/catalog_admin.h"
#include "catalog/demo_catalog.h"
#include "common/error.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/order_selection.h"
#include "registry/order_registry.h"
#include "reports/demo_reports.h"
#include "reports/report_data.h"
#include "reports/template_engine.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "shell/startup.h"
#include "shell/user_settings.h"
#include "ui/desktop_program.h"
#include "ui/main_form.h"
#include "ui/order_list_form.h"
#include "ui/order_selection_form.h"
#include "ui/report_preview_form.h"
#include "ui/widgets/registry_model.h"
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

// A data folder with a registry of 100 000 orders, the settings and a frame for the windows, for
// the whole program.
class RegistryWorkplace {
public:
    RegistryWorkplace() {
        paths_.emplace(TqxfPaths{});
        const QString server = dir_.filePath(QStringLiteral("server"));
        Paths().ServerDir = server;
        Paths().OrdersDir = server + QStringLiteral("/Orders");
        Paths().SelectionDir = server + QStringLiteral("/Selection");
        Paths().RegistryDir = server + QStringLiteral("/Registry");
        QDir().mkpath(Paths().OrdersDir);
        TqxfOrderRegistry::CreateIfMissing(Paths().RegistryDir);
        TqxfOrderRegistry registry(Paths().RegistryDir);
        rows_ = bench::Scaled(100000, 1000);
        bench::FillRegistry(registry, rows_);
        settings_.emplace(setup_);
        frame_ = std::make_unique<TMainForm>();
        frame_->resize(1100, 760);
        frame_->show();
    }
    ~RegistryWorkplace() {
        frame_.reset();
        settings_.reset();
        paths_.reset();
    }
    static RegistryWorkplace& Shared() {
        static std::unique_ptr<RegistryWorkplace> workplace;
        if (!workplace) {
            workplace = std::make_unique<RegistryWorkplace>();
            bench::AtRelease([] { workplace.reset(); });
        }
        return *workplace;
    }
    TMainForm& frame() { return *frame_; }
    int rows() const { return rows_; }

private:
    QTemporaryDir dir_;
    std::optional<ScopedPaths> paths_;
    TqxfSetup setup_;
    std::optional<ScopedSetup> settings_;
    std::unique_ptr<TMainForm> frame_;
    int rows_ = 0;
};

// The grid's visible rows painted: what the user sees of the window.
void paintGrid(TOrderListForm& form) {
    form.Grid().viewport()->repaint();
}

// Range 0: 0 the window's first screen (the registry opened, the order of its rows read, the rows
// on screen read and painted); 1 the rows sorted by customer and the screen painted again; 2 a find
// by customer prefix in another letter case, the found row made current and painted.
void BM_RegistryWindow(benchmark::State& state) {
    RegistryWorkplace& place = RegistryWorkplace::Shared();
    const int what = int(state.range(0));
    std::unique_ptr<TOrderListForm> form;
    if (what > 0) {
        form = std::make_unique<TOrderListForm>(place.frame());
        form->resize(900, 600);
        form->show();
        form->SetAskText(
            [](const QString&, const QString&) { return std::optional<QString>(QStringLiteral("ПЕТРОВ")); });
        form->Grid().setCurrentIndex(form->Model().index(0, TRegistryModel::ColCustomer));
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (what == 0) {
            TOrderListForm window(place.frame());
            window.resize(900, 600);
            window.show();
            paintGrid(window);
            state.SetIterationTime(clock.nsecsElapsed() / 1e9);
            continue;
        }
        if (what == 1) {
            form->SetSortOrder(TRegSortOrder::ByCustName);
            paintGrid(*form);
            state.SetIterationTime(clock.nsecsElapsed() / 1e9);
            form->SetSortOrder(TRegSortOrder::ByNo);
            continue;
        }
        form->SetCurrentIndex(form->Model().rowCount() - 1);
        clock.restart();
        form->FindRegOrder();
        paintGrid(*form);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    state.counters["rows"] = place.rows();
    bench::Messages().FailOnMessage(state);
}
BENCHMARK(BM_RegistryWindow)->ArgName("step")->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// A selection over 50 order files of 20 positions each, from the window's creation to its rows
// shown: the file read, each line's row filled (its order file looked for) and the list painted.
void BM_OpenSelection(benchmark::State& state) {
    bench::BenchCatalog::Shared({true, 0, 0}).Install();
    RegistryWorkplace& place = RegistryWorkplace::Shared();
    const int files = bench::Scaled(50, 2);
    TqxfOrder& order = bench::SharedOrder(20);
    TqxfOrderSelection selection;
    for (int i = 0; i < files; ++i) {
        order.No = QStringLiteral("В-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        const QString file = QDir(Paths().OrdersDir).filePath(order.No + QStringLiteral(".qfo370"));
        if (!SaveOrderToFile(order, file) || !selection.AddOrderFile(file)) {
            state.SkipWithError("order files not written");
            return;
        }
    }
    selection.No = QStringLiteral("50");
    const QString selectionFile = QDir(Paths().OrdersDir).filePath(QStringLiteral("50.qfs370"));
    if (!selection.SaveToFile(selectionFile)) {
        state.SkipWithError("selection not written");
        return;
    }
    int lines = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TOrderSelectionForm form(place.frame(), nullptr);
        form.resize(900, 600);
        form.OpenSelectionFile(selectionFile);
        form.show();
        form.Lines().viewport()->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        lines = form.Lines().topLevelItemCount();
    }
    state.counters["lines"] = lines;
    bench::Messages().FailOnMessage(state);
}
BENCHMARK(BM_OpenSelection)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return bench::RunBenchmarks(argc, argv);
}
