// bench_data.cpp — synthetic catalogs, orders and registries of the benchmarks, and their main.
#include "bench_data.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

#include "catalog/catalog_admin.h"
#include "catalog/demo_catalog.h"
#include "catalog/sql_connection.h"
#include "common/error.h"
#include "common/format.h"
#include "documents/order_json.h"

namespace qx::bench {

// --- Smoke mode ---

bool SmokeMode() {
    // The environment is read once, on the first call, and the answer is kept for the whole
    // program. The mode is on only when the variable is set, is not empty and is not "0", so "1"
    // turns it on and "0" or "" leave it off.
    static const bool smoke = [] {
        const char* value = std::getenv("QX_BENCH_SMOKE");
        return value != nullptr && *value != '\0' && QByteArray(value) != "0";
    }();
    return smoke;
}

int Scaled(int full, int smallest) {
    // In smoke mode the value is a fiftieth of `full` but at least `smallest`, and never more than
    // `full`. For example, 100000 with 2000 gives 2000, 10000 with the default gives 200, and 5
    // with the default stays 5.
    return SmokeMode() ? std::min(full, std::max(smallest, full / 50)) : full;
}

// "VmHWM" or "VmRSS" of this process, kB; -1 when the system does not tell.
long StatusKb(const char* field) {
    // The file exists only on Linux, so on other systems the function returns -1.
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            // strtol skips the spaces after the colon and stops at the " kB" unit. If the field is
            // never found, `kb` stays -1.
            kb = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kb;
}

// --- Catalogs ---

namespace {

// Each padding kit holds this many set rules. Each price-list article serves this many FrnArt
// rows.
constexpr int kPadRulesPerKit = 20;
constexpr int kPadRowsPerArticle = 4;

int64_t scalar(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    // A query that fails or returns no row throws, with both the SQL and the driver's error in the
    // message.
    if (!q.exec(sql) || !q.next()) throw TqxfError(Format("%s\r\n(%s)", sql, q.lastError().text()));
    return q.value(0).toLongLong();
}

// "WITH RECURSIVE n(i) AS (…)": the numbers 0 … count-1.
QString numbers(int count) {
    // The recursion stops once `i` reaches count-1. For example, numbers(3) gives 0, 1 and 2. The
    // anchor row 0 always exists, so a count below 1 still gives one row.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
        .arg(count - 1);
}

// The padding of a catalog that already holds `artRows` article and `setRows` set-rule rows.
QString paddingSql(const TCatalogSize& size, int artRows, int setRows, int64_t artKey, int64_t setKey) {
    // Padding only tops up a catalog, so a catalog already over a target gets 0 extra rows. For
    // example, a padding-only catalog of 1000 article rows and 0 set rules gives padArt 1000,
    // elements 50, articles 250 and kits 0.
    const int padArt = std::max(0, size.ArtRows - artRows);
    const int padSet = std::max(0, size.SetRows - setRows);
    // Both counts are at least 1 because the inserts below take `i % articles` and `(i * 7) %
    // elements`, and a 0 would divide by zero.
    const int elements = std::max(1, (padArt + kPadArticlesPerElement - 1) / kPadArticlesPerElement);
    const int articles = std::max(1, padArt / kPadRowsPerArticle);
    const int kits = (padSet + kPadRulesPerKit - 1) / kPadRulesPerKit;
    QStringList sql;
    // Elements are written whenever either table is padded, because both padded articles and
    // padded set rules name PADE elements.
    if (padArt > 0 || padSet > 0) {
        sql << QStringLiteral(
                   "INSERT INTO FrnItem (ID, Name, HasDornMass, HasProfSys, CheckWeight, HasColor, HasFalzLuft, "
                   "HasFalzSize, HasFalzPos, CheckThickness, CheckProfWidth, CheckStulpType, CheckDirect, "
                   "\"Virtual\", CommonGrp) %1 SELECT printf('PADE%06d', i), 'Элемент ' || i, 1, i % 3 = 0, 1, "
                   "1, 1, 0, 0, 1, 0, 0, 1, 0, 0 FROM n;")
                   .arg(numbers(elements));
    }
    if (padArt > 0) {
        // Article row i belongs to element i / 20 and to price-list article i % articles. Its key
        // continues after the largest existing key, so row 45 gets PADE000002 and key artKey + 46.
        sql << QStringLiteral(
                   "INSERT INTO FrnArt (ID, CatalogID, \"Key\", FalzLuft, FalzSize, DornMassMin, DornMassMax, "
                   "WeightMin, WeightMax, ThicknessMin, ThicknessMax, ProfSys, FFBMin, FFBMax, FFHMin, FFHMax, "
                   "Color, StulpType, Direct) %1 SELECT printf('PADE%06d', i / %2), printf('PADA%06d', i % %3), "
                   "%4 + i + 1, CASE WHEN i % 2 = 1 THEN 12 ELSE 9 END, 20, 7.5 * (i % 4), 7.5 * (i % 4) + 30, 0, "
                   "40 + 10 * (i % 8), 50, 90, 'S1', 30 + i % %2, 160, 40, 240, "
                   "CASE i % 5 WHEN 0 THEN 'RAL9016' WHEN 1 THEN 'RAL8017' WHEN 2 THEN 'RAL7016' WHEN 3 THEN 'F9' "
                   "ELSE 'SILVER' END, 0, i % 3 + 1 FROM n;")
                   .arg(numbers(padArt))
                   .arg(kPadArticlesPerElement)
                   .arg(articles)
                   .arg(artKey);
        // Writes one price-list row for each of the `articles` codes that FrnArt refers to.
        sql << QStringLiteral(
                   "INSERT INTO Catalog (ID, \"Group\", System, Article, ProdArticle, UseArticle, Name, ShortName, "
                   "Unit, Price, PriceGrp, Currency, \"Use\") %1 SELECT printf('PADA%06d', i), 200 + i % 20, '190', "
                   "printf('П-%06d', i), printf('PD %06d', i), 1, 'Артикул заполнения ' || i, 'Артикул ' || i, "
                   "'шт', 1 + (i % 500) / 10.0, 1 + i % 3, 1 + i % 3, 1 FROM n;")
                   .arg(numbers(articles));
    }
    // Each kit gets four side rows, where row i gives kit i / 4 and side 1 + i % 4. The kit's set
    // rules then refer to those sides.
    if (kits > 0) {
        sql << QStringLiteral(
                   "INSERT INTO FrnComp (ID, \"Group\", SubGroup, Name, SymmetricID, Image, TFlugelAvailable, "
                   "\"Use\", CommonGrp, Direct, Printable, PrintName, PropKey, Material) %1 SELECT "
                   "printf('PADK%05d', i), 10, 0, 'Комплект заполнения ' || i, '', 1 + i % 2, 0, 1, 190, 1 + i % 2, "
                   "1, 'Комплект ' || i, 0, 1 FROM n;")
                   .arg(numbers(kits));
        sql << QStringLiteral(
                   "INSERT INTO FrnSide (ID, Side, MinSize, MaxSize, MinAngle, MaxAngle, OpenMode, RotSide, Handled, "
                   "Banded, Drived, HandleDirect) %1 SELECT printf('PADK%05d', i / 4), 1 + i % 4, 300, 2400, 89, "
                   "91, 0, 0, i % 4 = 2, i % 4 = 0, 1, 0 FROM n;")
                   .arg(numbers(kits * 4));
        // Rule i belongs to kit i / 20 and points at element (i * 7) % elements, so the rules of a
        // kit spread over many elements. Its key continues after setKey.
        sql << QStringLiteral(
                   "INSERT INTO FrnSet (ID, Item, \"Key\", PropKey, Number, Side1No, Condition, FFBMin, FFBMax, "
                   "FFHMin, FFHMax, ScaleCondition, ScaleStart, ScaleStep, ScaleNum, Required, ItemSideNo) %1 SELECT "
                   "printf('PADK%05d', i / %2), printf('PADE%06d', (i * 7) % %3), %4 + i + 1, 0, 1 + i % 2, "
                   "1 + i % 4, i % 3, 30, 160, 40, 240, CASE WHEN i % 5 = 0 THEN 2 ELSE 0 END, 80, 40, 1, 0, "
                   "1 + i % 4 FROM n;")
                   .arg(numbers(padSet))
                   .arg(kPadRulesPerKit)
                   .arg(elements)
                   .arg(setKey);
    }
    // With no padding the list is empty and the result is an empty string, which WriteCatalog
    // checks before running it.
    return sql.join(QLatin1Char('\n'));
}

}  // namespace

TCatalogSize PaddedCatalogSize() {
    // In smoke mode this gives 2000 article rows and 400 set rules.
    return TCatalogSize{true, Scaled(100000, 2000), Scaled(20000, 400)};
}

QString PadElementCode(int e) {
    // For example, 7 gives "PADE000007", the same text as the SQL's printf('PADE%06d', 7).
    return QStringLiteral("PADE%1").arg(e, 6, 10, QLatin1Char('0'));
}

void WriteCatalog(const QString& directory, const TCatalogSize& size) {
    const QString file = CreateDatabase(DatabaseKind::Catalog, directory);
    const SqlConnection connection(QStringLiteral("qx_bench"), file);
    connection.RequireOpen();
    const QSqlDatabase db = connection.Database();
    if (size.Demo) ExecSqlScript(db, DemoCatalogSql());
    // The rows are counted after the demo script runs, so padding fills up to the totals rather
    // than adding them on top.
    const int artRows = int(scalar(db, QStringLiteral("SELECT COUNT(*) FROM FrnArt")));
    const int setRows = int(scalar(db, QStringLiteral("SELECT COUNT(*) FROM FrnSet")));
    // Keys given outright: the numbering trigger would look for the largest key row by row.
    const int64_t artKey = scalar(db, QStringLiteral("SELECT COALESCE(MAX(\"Key\"), 0) FROM FrnArt"));
    // COALESCE turns the MAX of an empty table into 0, so padding keys then start at 1.
    const int64_t setKey = scalar(db, QStringLiteral("SELECT COALESCE(MAX(\"Key\"), 0) FROM FrnSet"));
    const QString padding = paddingSql(size, artRows, setRows, artKey, setKey);
    if (!padding.isEmpty()) ExecSqlScript(db, padding);
}

BenchCatalog::BenchCatalog(const TCatalogSize& size) : size_(size), dm_(std::make_unique<TDM>()) {
    // The temporary directory must exist before the catalog is written into it. The catalog is
    // then only usable when no table fails to open, because OpenCatalogTables returns the number
    // of failures.
    if (!dir_.isValid()) throw TqxfError(QStringLiteral("no temporary directory"));
    WriteCatalog(dir_.path(), size);
    dm_->ConnectCatalog(dir_.path());
    if (dm_->OpenCatalogTables() > 0) throw TqxfError(Format("Каталог [%s] открыт не полностью!", dir_.path()));
}

namespace {

// The one guard through which the benchmarks install a catalog: installing replaces it, so guards
// never outlive each other out of turn.
std::optional<ScopedDM>& installedCatalog() {
    // Holds at most one guard, made on the first call and kept for the whole program.
    static std::optional<ScopedDM> installed;
    return installed;
}

}  // namespace

BenchCatalog::~BenchCatalog() {
    // The catalog uninstalls only when the installed DM is its own, so destroying a catalog that
    // is not installed leaves the other one in place. The guard goes before `dm_`, which it refers
    // to.
    if (HasDM() && &DM() == dm_.get()) Uninstall();
    dm_.reset();
}

void BenchCatalog::Install() {
    // The old guard ends before the new one is built, so the two never overlap.
    Uninstall();
    installedCatalog().emplace(*dm_);
}

void BenchCatalog::Uninstall() {
    installedCatalog().reset();
}

namespace {

using CatalogKey = std::tuple<bool, int, int>;

std::map<CatalogKey, std::unique_ptr<BenchCatalog>>& sharedCatalogs() {
    static std::map<CatalogKey, std::unique_ptr<BenchCatalog>> catalogs;
    return catalogs;
}

std::map<int, std::unique_ptr<TqxfOrder>>& sharedOrders() {
    static std::map<int, std::unique_ptr<TqxfOrder>> orders;
    return orders;
}

}  // namespace

BenchCatalog& BenchCatalog::Shared(const TCatalogSize& size) {
    // operator[] makes an empty slot for an unseen size, and a catalog is built only on that first
    // request. The three fields of the size together form the key.
    auto& slot = sharedCatalogs()[CatalogKey{size.Demo, size.ArtRows, size.SetRows}];
    if (!slot) slot = std::make_unique<BenchCatalog>(size);
    return *slot;
}

void BenchCatalog::ReleaseShared() {
    // The orders are cleared first, so none outlives the catalogs that were installed when it was
    // made.
    sharedOrders().clear();
    sharedCatalogs().clear();
}

// --- Orders ---

std::vector<std::unique_ptr<TqxfOrder>> BuildDemoOrders() {
    std::vector<std::unique_ptr<TqxfOrder>> orders;
    for (const auto& [name, json] : DemoOrderFiles()) {
        auto order = std::make_unique<TqxfOrder>();
        BuildOrderFromSpec(*order, ParseOrderSpec(json));
        orders.push_back(std::move(order));
    }
    return orders;
}

int DemoPositionCount() {
    static const int count = [] {
        int n = 0;
        for (const auto& [name, json] : DemoOrderFiles())
            n += int(ParseOrderSpec(json).value(QStringLiteral("positions")).toArray().size());
        return n;
    }();
    return count;
}

std::unique_ptr<TqxfOrder> MakeOrder(int positions) {
    // Every position of every demo order is moved into one pool, which empties the demo orders.
    std::vector<std::unique_ptr<TqxfOrder>> demo = BuildDemoOrders();
    std::vector<std::unique_ptr<TqxfConstruction>> pool;
    for (auto& order : demo)
        while (order->Count() > 0)
            pool.push_back(order->TakePosition(0));
    // The emptied first demo order is reused, keeping its header but holding no positions.
    std::unique_ptr<TqxfOrder> order = std::move(demo.front());
    order->No = QStringLiteral("BENCH-%1").arg(positions);
    for (int i = 0; i < positions; ++i) {
        std::unique_ptr<TqxfConstruction> position = order->NewPosition();
        // Positions are copied round-robin from the pool. With 3 pooled and 5 asked for, the
        // copies are of 0, 1, 2, 0 and 1.
        position->Assign(*pool[size_t(i) % pool.size()]);
        position->PosNo = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        order->AddPosition(std::move(position));
    }
    // The repricing runs inside the order's own pricing context, and an order that fails to
    // reprice throws.
    PricingContextScope context(*order);
    if (!order->Recalculate()) throw TqxfError(QStringLiteral("the synthetic order does not reprice"));
    return order;
}

TqxfOrder& SharedOrder(int positions) {
    // Orders are keyed by position count, and each is built on its first request in whatever
    // catalog is installed then.
    auto& slot = sharedOrders()[positions];
    if (!slot) slot = MakeOrder(positions);
    return *slot;
}

// --- Registry ---

QString RegistryNo(int i) {
    // For example, 42 gives "З-000042".
    return QStringLiteral("З-%1").arg(i, 6, 10, QLatin1Char('0'));
}

void FillRegistry(TqxfOrderRegistry& registry, int rows, int first) {
    static const char* const kSurnames[] = {"Иванов",  "Петров",   "Сидоров", "Кузнецов", "Смирнов",
                                            "Попов",   "Васильев", "Соколов", "Михайлов", "Новиков",
                                            "Фёдоров", "Морозов",  "Волков",  "Алексеев", "Лебедев"};
    static const char* const kObjects[] = {"Квартира", "Коттедж", "Офис", "Склад", "Магазин", "Школа", "Дача"};
    const QDate start(2014, 1, 9);
    std::vector<TRegRow> batch;
    // A negative `rows` reserves nothing and the loop never runs.
    batch.reserve(size_t(std::max(rows, 0)));
    for (int i = first; i < first + rows; ++i) {
        TRegRow row;
        row.No = RegistryNo(i);
        // The customer is spread by multiplying by 7919 modulo 20011. For example, i = 1 gives
        // 7919, which takes surname 7919 % 15 = 14, "Лебедев", and the number 07919.
        const int customer = int((i * 7919LL) % 20011);
        // Dates cover about 3650 days across the rows, so with 1000 rows row 500 falls 1825 days
        // after the start. The max guards the division when rows is 0, and the long long keeps the
        // product from overflowing.
        row.RegDate = start.addDays(i * 3650LL / std::max(rows, 1));
        row.Customer = QString::fromUtf8("%1 %2")
                           .arg(QString::fromUtf8(kSurnames[customer % 15]))
                           .arg(customer, 5, 10, QLatin1Char('0'));
        row.Object = QString::fromUtf8("%1 № %2").arg(QString::fromUtf8(kObjects[i % 7])).arg(i % 977);
        row.Address = QString::fromUtf8("г. Заречный, ул. Садовая, д. %1").arg(i % 211);
        row.Phone = QStringLiteral("+7 900 %1").arg(i % 9999999, 7, 10, QLatin1Char('0'));
        // A row's cost is 1000 + (i·37 mod 250000) + 0.25 before rounding, so row 1 costs 1037.25.
        row.Cost = RoundMoney(static_cast<long double>(1000 + (i * 37) % 250000) + 0.25L);
        row.Currency = 1 + i % 3;
        row.OrderFile = QStringLiteral("%/") + row.No + QStringLiteral(".qfo370");
        batch.push_back(std::move(row));
    }
    // All the rows are inserted in a single InsertRows call.
    registry.InsertRows(batch);
}

// --- Running ---

bool BenchMessages::FailOnMessage(benchmark::State& state) {
    // Only the first record becomes the error text, but every record is dropped. The text is
    // copied into a std::string before SkipWithError receives its pointer.
    if (Records.empty()) return false;
    const std::string text = Records.front().Text.toStdString();
    Records.clear();
    state.SkipWithError(text.c_str());
    return true;
}

BenchMessages& Messages() {
    static BenchMessages messages;
    return messages;
}

namespace {

std::vector<std::function<void()>>& releases() {
    static std::vector<std::function<void()>> work;
    return work;
}

}  // namespace

void AtRelease(std::function<void()> release) {
    releases().push_back(std::move(release));
}

int RunBenchmarks(int argc, char** argv) {
    // A program that needs a GUI application (the desktop program's) makes it before.
    std::unique_ptr<QCoreApplication> app;
    // An application object is made only when none exists. This one lives until the function
    // returns, which is after the release work.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    ScopedMessageHandler handler(Messages());
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows, so any argument still left is unrecognized and the
    // program exits with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Connections close while the application object still exists.
    while (!releases().empty()) {
        // Each task is moved out and popped before it runs, so the tasks run last-added first.
        // Work that a task adds itself is run in the same loop.
        const std::function<void()> release = std::move(releases().back());
        releases().pop_back();
        release();
    }
    // The installed guard refers to a catalog's data module, so it is removed before the shared
    // catalogs are freed.
    BenchCatalog::Uninstall();
    BenchCatalog::ReleaseShared();
    return 0;
}

}  // namespace qx::bench
