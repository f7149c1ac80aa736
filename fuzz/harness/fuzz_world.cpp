// fuzz_world.cpp — the demo configuration every fuzz input runs in.
#include "harness/fuzz_world.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "catalog/demo_catalog.h"
#include "documents/order.h"
#include "documents/order_json.h"
#include "documents/order_selection.h"
#include "reports/demo_reports.h"
#include "reports/report_data.h"
#include "reports/template_engine.h"

namespace qx::fuzz {

namespace {

// The one world of the process: set only when a constructor has got through, and cleared by the
// destructor.
FuzzWorld* current = nullptr;

// A world that cannot be made ends the process here, under the "fuzz world" prefix, so a broken
// setup reads apart from a finding.
[[noreturn]] void worldFailed(const QString& what) {
    std::fprintf(stderr, "fuzz world: %s\n", what.toUtf8().constData());
    std::abort();
}

}  // namespace

FuzzWorld::FuzzWorld() {
    // This is checked before anything is built. root_ and paths_ already exist by then, since
    // members are made before the body runs.
    if (current) worldFailed(QStringLiteral("a second world in one process"));
    if (!root_.isValid()) worldFailed(QStringLiteral("no temporary directory"));
    const QDir root(root_.path());
    // The user's store of this process, never the developer's own.
    qputenv("QUARNIX_USER_SETTINGS", QFile::encodeName(root.filePath(QStringLiteral("user.ini"))));
    // Records the messages of the setup, so that a failed save or selection can report its reason
    // through lastText.
    InputMessages messages;
    try {
        const QString catalogDir = root.filePath(QStringLiteral("catalog"));
        const QString serverDir = root.filePath(QStringLiteral("server"));
        const QString reportDir = root.filePath(QStringLiteral("reports"));
        const std::vector<std::pair<QString, QByteArray>> orders = DemoOrderFiles();
        // The small order and the demo order both start from the first demo order, so an empty
        // list cannot go on.
        if (orders.empty()) worldFailed(QStringLiteral("the demo catalog has no orders"));
        CreateDemoCatalog(catalogDir);
        RegisterDemoReports(reportDir);
        for (const char* dir : {"server", "scratch"})
            root.mkpath(QString::fromLatin1(dir));
        SetConfigDirs(Paths(), catalogDir, serverDir, reportDir);
        Paths().ConfigName = QStringLiteral("FUZZ");

        setup_ = std::make_unique<TqxfSetup>(Paths());
        setupScope_ = std::make_unique<ScopedSetup>(*setup_);
        dm_ = std::make_unique<TDM>();
        dm_->ConnectCatalog(catalogDir);
        // A count above zero from OpenCatalogTables is taken as tables that failed to open. The
        // data module is installed as the run's only after its tables are open.
        if (dm_->OpenCatalogTables() > 0) worldFailed(QStringLiteral("the demo catalog does not open"));
        dmScope_ = std::make_unique<ScopedDM>(*dm_);

        // Every demo order's positions in one order; the first two windows of the first as the small one.
        demoOrder_ = std::make_unique<TqxfOrder>();
        smallOrder_ = std::make_unique<TqxfOrder>();
        // The first spec is parsed twice, so the two orders are separate objects built from the
        // same data.
        BuildOrderFromSpec(*demoOrder_, ParseOrderSpec(orders.front().second));
        BuildOrderFromSpec(*smallOrder_, ParseOrderSpec(orders.front().second));
        // Trims from the end, which keeps the first two positions. An order of two or fewer
        // positions stays whole.
        while (smallOrder_->Count() > 2)
            smallOrder_->DeletePosition(smallOrder_->Count() - 1);
        // Moves every position of each later order into the demo order. For example, later orders
        // of 3 and 2 positions add 5 positions.
        for (size_t i = 1; i < orders.size(); ++i) {
            TqxfOrder other;
            BuildOrderFromSpec(other, ParseOrderSpec(orders[i].second));
            while (other.Count() > 0)
                demoOrder_->AddPosition(other.TakePosition(0));
        }
        QDir().mkpath(Paths().OrdersDir);
        if (!demoOrder_->SaveToFile(DemoOrderFile()) || !smallOrder_->SaveToFile(SmallOrderFile()))
            worldFailed(messages.lastText());
        smallSelection_ = std::make_unique<TqxfOrderSelection>();
        smallSelection_->InitNewSelection();
        smallSelection_->No = QStringLiteral("DEMO-SEL");
        // The selection reads the small order's file, so the file must be saved before this step.
        if (!smallSelection_->AddOrderFile(SmallOrderFile())) worldFailed(messages.lastText());

        // One demo report laid out, so that the fonts are loaded before the first input is timed.
        TqxfReport report;
        report.ObjectDpi = 24;
        report.LoadFromFile(QDir(reportDir).filePath(DemoReports().front().File));
        TDM_Report module;
        module.SetDocument(smallOrder_.get());
        module.AttachReport(report);
        report.PrepareReport();
        // The document is released while the small order and the module still live.
        module.ReleaseDocument();
    } catch (const std::exception& e) {
        worldFailed(QString::fromUtf8(e.what()));
    }
    // Set last, so Current() aborts for a world that is only half made.
    current = this;
}

// Releases in reverse order of creation: the selection and orders, then the data module's scope
// and module, then the setup's scope and setup. After the body, paths_ and then root_ go, in
// reverse declaration order.
FuzzWorld::~FuzzWorld() {
    current = nullptr;
    smallSelection_.reset();
    smallOrder_.reset();
    demoOrder_.reset();
    dmScope_.reset();
    dm_.reset();
    setupScope_.reset();
    setup_.reset();
}

FuzzWorld& FuzzWorld::Current() {
    if (!current) worldFailed(QStringLiteral("no world: make a FuzzWorld first"));
    return *current;
}

QString FuzzWorld::ScratchDir() const {
    return QDir(root_.path()).filePath(QStringLiteral("scratch"));
}

QString FuzzWorld::DemoOrderFile() const {
    return QDir(Paths().OrdersDir).filePath(QStringLiteral("demo.qfo370"));
}

QString FuzzWorld::SmallOrderFile() const {
    return QDir(Paths().OrdersDir).filePath(QStringLiteral("small.qfo370"));
}

void Finding(const char* target, const QString& what) {
    std::fprintf(stderr, "fuzz finding in %s: %s\n", target, what.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

// For example, "ABCD" against "ABXD" stops at 2 and gives "at byte 2 of 4/4: 43 44 became 58 44".
// When one image is a prefix of the other, the shorter side's hex is empty.
QString FirstDifference(const QByteArray& expected, const QByteArray& actual) {
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return QStringLiteral("at byte %1 of %2/%3: %4 became %5")
        .arg(at)
        .arg(expected.size())
        .arg(actual.size())
        .arg(QString::fromLatin1(expected.mid(at, 24).toHex(' ')), QString::fromLatin1(actual.mid(at, 24).toHex(' ')));
}

// Truncate replaces an earlier input's file of the same name. A failed open or a short write
// aborts as a world failure, not as a finding.
QString WriteInputFile(const QString& name, const uint8_t* data, size_t size) {
    const QString path = QDir(FuzzWorld::Current().ScratchDir()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        worldFailed(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return path;
}

}  // namespace qx::fuzz
