// ui_bench.cpp — the desktop program, offscreen: its start-up from the process's first step (banner
// thread, configuration, splash, data modules, main window and its start-up step) to the main
// window's event loop, on the demo catalog and on the padded catalog; the commercial offer of a large
// order in the preview window; the sash hardware dialog on a demo position in the padded catalog:
// opening it, dropping down the kit list, a change of kit (options, preview, sketch) and entering the
// article list tab; the registry window on 100 000 orders (first screen, another sort, find) and a
// selection of 50 order files in its window; the order window with an order of 1000 demo positions:
// opening the file into it, selecting a row, recalculating with its progress.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUndoStack>
#include <memory>
#include <optional>

#include "bench_data.h"
#include "catalog/catalog_admin.h"
#include "catalog/data_module.h"
#include "catalog/demo_catalog.h"
#include "common/error.h"
#include "construction/flugel.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/order_json.h"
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
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/order_form.h"
#include "ui/order_list_form.h"
#include "ui/order_selection_form.h"
#include "ui/report_preview_form.h"
#include "ui/set_furn_dlg.h"
#include "ui/widgets/lookup_combo.h"
#include "ui/widgets/registry_model.h"
#include "ui/widgets/report_page_view.h"
#include "ui/widgets/sketch_view.h"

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
        // An installation that was set up: its shared folder is there (a missing one is never made).
        if (!QDir().mkpath(dir_.filePath("server"))) throw TqxfError(QStringLiteral("cannot make the shared folder"));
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
    // The start is timed to the event loop: the start-up question for the day's rates is answered
    // with Cancel at once instead of waiting for a user.
    ScopedDialogCommand rates(QStringLiteral("CurrencyItem"), [](TMainForm&, const QString&) { return false; });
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

// Range 0: 0 for words, 1 for one run without a space; range 1: characters. A report of one
// paragraph of that text from the template's load to its PDF file: the time of a long text is to
// grow with its length, not with its square.
void BM_RenderLongText(benchmark::State& state) {
    const int characters = bench::Scaled(int(state.range(1)), 1000);
    const QString text =
        state.range(0) == 0 ? QStringLiteral("слово ").repeated(characters / 6) : QString(characters, QChar(0x0436));
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TqxfReport report;
        report.OnGetValue = [&](const QString& name, ExprValue& value) {
            if (name.compare(QLatin1String("LONG"), Qt::CaseInsensitive) != 0) return false;
            value = ExprValue::Text(text);
            return true;
        };
        report.LoadFromText(QStringLiteral("<p>[LONG]</p>"), QStringLiteral("long.html"), dir.path());
        report.PrepareReport();
        report.ExportToPdf(dir.filePath(QStringLiteral("long.pdf")));
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        pages = report.PageCount();
    }
    state.counters["pages"] = pages;
    state.counters["MB"] = text.toUtf8().size() / 1e6;
}
BENCHMARK(BM_RenderLongText)
    ->ArgNames({"unbroken", "chars"})
    ->ArgsProduct({{0, 1}, {250000, 1000000}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A demo position built in the installed catalog, with its order (the order's material as its
// description gives it).
struct DemoPosition {
    std::unique_ptr<TqxfOrder> Order = std::make_unique<TqxfOrder>();
    TqxfConstruction* Position = nullptr;
};

DemoPosition demoPosition(const char* orderFile, int index) {
    DemoPosition demo;
    for (const auto& [name, json] : DemoOrderFiles())
        if (name == QLatin1String(orderFile)) BuildOrderFromSpec(*demo.Order, ParseOrderSpec(json));
    demo.Order->Material = 1;
    if (index < demo.Order->Count()) demo.Position = demo.Order->Positions(index);
    return demo;
}

// The two-sash door of the demo orders (left sash main) in the padded catalog.
DemoPosition paddedDoor(benchmark::State& state) {
    bench::BenchCatalog::Shared(bench::PaddedCatalogSize()).Install();
    DemoPosition door = demoPosition("05-doors.json", 2);
    if (!door.Position || door.Position->FlugelMode == kOneSash) state.SkipWithError("no two-sash door");
    return door;
}

double seconds(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1e9;
}

// The dialog filled for a demo position and shown.
std::unique_ptr<TSetFurnDlg> shownDialog(DemoPosition& demo) {
    auto dialog = std::make_unique<TSetFurnDlg>();
    dialog->Fill(demo.Position, *demo.Order);
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

// Opening: the dialog made, filled from the position and shown with its first paint.
void BM_OpenHardwareDialog(benchmark::State& state) {
    DemoPosition door = paddedDoor(state);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TSetFurnDlg dialog;
        dialog.Fill(door.Position, *door.Order);
        dialog.show();
        QCoreApplication::processEvents();
        dialog.repaint();
        state.SetIterationTime(seconds(clock));
        dialog.hide();
        if (bench::Messages().FailOnMessage(state)) break;
    }
}
BENCHMARK(BM_OpenHardwareDialog)->UseManualTime()->Unit(benchmark::kMillisecond);

// The kit list of the main sash dropped down: filtered, each kit tried on the sash, painted.
// Range 0: the dialog's own list of the demo door; 1: a list that tries every window kit of the
// catalog (the padding's thousand among them) on the sash, a supplier's large system.
void BM_DropDownKitList(benchmark::State& state) {
    DemoPosition door = paddedDoor(state);
    const auto dialog = shownDialog(door);
    LookupCombo* kits = dialog->ComponentCombo(kcKit);
    TCatalogGridModel allKits(DM().T_FrnComp);
    LookupCombo wide;
    if (state.range(0) == 1) {
        const TqxfFlugel& sash = *door.Position->Flugel1;
        wide.SetSource(&allKits, QStringLiteral("ID"), QStringLiteral("Name"));
        wide.SetDropDownFilter([] { return QStringLiteral("(Group=10 or Group=11) and Use=1"); },
                               [&](int row) { return sash.KitFits(allKits.Table().Text(row, "ID")); });
        wide.show();
        kits = &wide;
    }
    int offered = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        kits->showPopup();
        kits->view()->repaint();
        state.SetIterationTime(seconds(clock));
        offered = kits->Source()->rowCount();
        if (offered == 0) state.SkipWithError("the kit list is empty");
        kits->hidePopup();
        if (bench::Messages().FailOnMessage(state)) break;
    }
    state.counters["offered"] = offered;
    state.counters["tried"] = state.range(0) == 1 ? DM().T_FrnComp.FilterCount("(Group=10 or Group=11) and Use=1") : 0;
}
BENCHMARK(BM_DropDownKitList)->ArgName("all")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A change of kit on a window sash (left hand to right hand and back): the options rebuilt, the
// choices applied to the preview and the sketch repainted, as the kit list's close-up does.
void BM_ChangeKit(benchmark::State& state) {
    bench::BenchCatalog::Shared(bench::PaddedCatalogSize()).Install();
    DemoPosition window = demoPosition("01-windows.json", 0);
    const auto dialog = shownDialog(window);
    LookupCombo& kits = *dialog->ComponentCombo(kcKit);
    auto* sketch = dialog->findChild<TSketchView*>(QStringLiteral("PaintBox"));
    bool right = false;
    for (auto _ : state) {
        right = !right;
        QElapsedTimer clock;
        clock.start();
        kits.SetKey(right ? QStringLiteral("W-TT-R") : QStringLiteral("W-TT-L"));
        emit kits.KeyChanged(kits.Key());
        emit kits.ClosedUp();
        sketch->repaint();
        state.SetIterationTime(seconds(clock));
        if (bench::Messages().FailOnMessage(state)) break;
    }
    if (!dialog->Preview()->Flugel1->FurnComp) state.SkipWithError("the preview has no kit");
}
BENCHMARK(BM_ChangeKit)->UseManualTime()->Unit(benchmark::kMillisecond);

// Entering "Спецификация" of the two-sash door: the choices applied (both sashes selected and
// priced) and the list of items filled and painted.
void BM_EnterSpecification(benchmark::State& state) {
    DemoPosition door = paddedDoor(state);
    const auto dialog = shownDialog(door);
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("PC"));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        tabs->setCurrentIndex(2);
        tabs->currentWidget()->repaint();
        state.SetIterationTime(seconds(clock));
        if (tabs->currentIndex() != 2) state.SkipWithError("the choices were not applied");
        tabs->setCurrentIndex(0);
        if (bench::Messages().FailOnMessage(state)) break;
    }
}
BENCHMARK(BM_EnterSpecification)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// The order file of 1000 demo positions in the demo catalog, written once.
QString orderFile1000() {
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench-1000.qfo370"));
    if (!QFile::exists(file)) bench::SharedOrder(bench::Scaled(1000)).SaveToFile(file);
    return file;
}

// One frame for the order window's benchmarks, on the demo catalog: a frame that goes closes the
// data module's tables.
TMainForm& orderFrame() {
    static TMainForm* frame = nullptr;
    if (!frame) {
        bench::BenchCatalog::Shared(bench::TCatalogSize{true, 0, 0}).Install();
        frame = new TMainForm;
        frame->show();
        bench::AtRelease([] {
            delete frame;
            frame = nullptr;
        });
    }
    return *frame;
}

// An order window of the frame with the file, shown and painted.
TOrderForm* openOrderWindow(TMainForm& frame, const QString& file) {
    auto* window = new TOrderForm(frame);
    window->OpenOrderFile(file);
    frame.AddChild(window);
    window->SubWindow()->resize(900, 500);
    QCoreApplication::processEvents();
    window->repaint();
    return window;
}

void closeOrderWindow(TOrderForm* window) {
    window->SubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opening an order of 1000 positions: the file read, the list built, the window's first paint.
void BM_OpenOrderWindow(benchmark::State& state) {
    TMainForm& frame = orderFrame();
    const QString file = orderFile1000();
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TOrderForm* window = openOrderWindow(frame, file);
        state.SetIterationTime(seconds(clock));
        rows = window->List()->topLevelItemCount();
        closeOrderWindow(window);
        if (bench::Messages().FailOnMessage(state)) break;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenOrderWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// Selecting another row: the sketch and the information text of its position repainted.
void BM_SelectOrderRow(benchmark::State& state) {
    TOrderForm* window = openOrderWindow(orderFrame(), orderFile1000());
    const int rows = window->List()->topLevelItemCount();
    int row = 0;
    for (auto _ : state) {
        row = (row + 7) % rows;
        QElapsedTimer clock;
        clock.start();
        window->SelectRow(row);
        window->Sketch()->repaint();
        window->Info()->viewport()->repaint();
        state.SetIterationTime(seconds(clock));
        if (window->Sketch()->Construction() != window->Order().Positions(row)) state.SkipWithError("no sketch shown");
        if (bench::Messages().FailOnMessage(state)) break;
    }
    closeOrderWindow(window);
}
BENCHMARK(BM_SelectOrderRow)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Пересчитать" on 1000 positions: the question answered, the progress window shown and kept
// painting, every row refreshed.
void BM_RecalculateOrderWindow(benchmark::State& state) {
    TOrderForm* window = openOrderWindow(orderFrame(), orderFile1000());
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window->Recalculate();
        state.SetIterationTime(seconds(clock));
        // The question is the one message expected.
        if (bench::Messages().Records.size() != 1 || bench::Messages().texts(MessageKind::Confirm).size() != 1)
            state.SkipWithError(("not the one question: " + bench::Messages().lastText()).toStdString().c_str());
        bench::Messages().Records.clear();
        window->UndoStack()->clear();
    }
    closeOrderWindow(window);
}
BENCHMARK(BM_RecalculateOrderWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return bench::RunBenchmarks(argc, argv);
}
