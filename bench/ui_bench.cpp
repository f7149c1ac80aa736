// ui_bench.cpp — the desktop program, offscreen: its start-up from the process's first step (banner
// thread, configuration, splash, data modules, main window and its start-up step) to the main
// window's event loop, on the demo catalog and on the padded catalog; and the sash hardware dialog
// on a demo position in the padded catalog: opening it, dropping down the kit list, a change of kit
// (options, preview, sketch) and entering the specification tab; the order window with an order of
// 1000 demo positions: opening the file into it, selecting a row, recalculating with its progress.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <memory>

#include "bench_data.h"
#include "catalog/catalog_admin.h"
#include "catalog/data_module.h"
#include "catalog/demo_catalog.h"
#include "common/error.h"
#include "construction/flugel.h"
#include "documents/order.h"
#include "documents/order_json.h"
#include "shell/paths.h"
#include "shell/startup.h"
#include "shell/user_settings.h"
#include "ui/desktop_program.h"
#include "ui/main_form.h"
#include "ui/order_form.h"
#include "ui/set_furn_dlg.h"
#include "ui/widgets/lookup_combo.h"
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
