// catalog_fixture.cpp — temporary catalog databases for tests.
#include "support/catalog_fixture.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "catalog/catalog_admin.h"
#include "common/error.h"

namespace qx {

// Returns one row per parameter list as an SQL script, meant to be joined with a test's own
// catalog SQL.
QString ParameterListRows() {
    return QString::fromUtf8(R"(
INSERT INTO ParamList (ID, Name, FalzLuft, FalzSize, FalzPos) VALUES (100, '12/20-9', 12, 20, 9);
INSERT INTO ParamList (ID, Name, DornMass) VALUES (200, '15', 15);
INSERT INTO ParamList (ID, Name, StulpType) VALUES (300, 'Штульп', 1);
INSERT INTO ParamList (ID, Name, OpenType) VALUES (400, 'Обычная', 0);
)");
}

// All three databases are created before connecting. The test's SQL runs before the tables open,
// so its rows are loaded on the first open.
CatalogFixture::CatalogFixture(const QString& catalogSql, bool open) {
    if (!dir_.isValid()) throw std::runtime_error("CatalogFixture: no temporary directory");
    CreateDatabase(DatabaseKind::Catalog, CatalogDir());
    CreateDatabase(DatabaseKind::Registry, RegistryDir());
    CreateDatabase(DatabaseKind::Reports, ReportDir());
    dm_ = std::make_unique<TDM>();
    dm_->Connect(CatalogDir(), RegistryDir(), ReportDir());
    if (!catalogSql.isEmpty()) ExecSqlScript(dm_->CatalogDb(), catalogSql);
    if (open) Open();
}

// The installed module is removed before the module it refers to is destroyed.
CatalogFixture::~CatalogFixture() {
    installed_.reset();
    dm_.reset();
}

QString CatalogFixture::CatalogDir() const {
    return QDir(dir_.path()).filePath(QStringLiteral("catalog"));
}
QString CatalogFixture::RegistryDir() const {
    return QDir(dir_.path()).filePath(QStringLiteral("server"));
}
QString CatalogFixture::ReportDir() const {
    return QDir(dir_.path()).filePath(QStringLiteral("reports"));
}

// Re-reads each catalog table and the order list, so rows written straight into the database show
// up through the module.
void CatalogFixture::refreshOpenTables() {
    for (CatalogTable* t : dm_->CatalogTables())
        t->Refresh();
    dm_->T_OrderList.Refresh();
}

void CatalogFixture::Exec(const QString& sql) {
    ExecSqlScript(dm_->CatalogDb(), sql);
    refreshOpenTables();
}

void CatalogFixture::ExecRegistry(const QString& sql) {
    ExecSqlScript(dm_->RegistryDb(), sql);
    // After registry changes only the order list is re-read, not the catalog tables.
    dm_->T_OrderList.Refresh();
}

void CatalogFixture::ExecReports(const QString& sql) {
    ExecSqlScript(dm_->ReportDb(), sql);
}

// Column names are quoted and values are bound by position. Both loops walk the same map in key
// order, so each name lines up with its value.
void CatalogFixture::Insert(const QString& table, const QVariantMap& values) {
    QStringList names, marks;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        names << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    {
        QSqlQuery q(dm_->CatalogDb());
        q.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (const QVariant& v : values)
            q.addBindValue(v);
        // A failed insert throws with the driver's error text. The query lives in its own block,
        // so it is gone before the tables are re-read.
        if (!q.exec()) throw TqxfError(QStringLiteral("CatalogFixture::Insert: ") + q.lastError().text());
    }
    refreshOpenTables();
}

int CatalogFixture::Open() {
    const int failed = dm_->OpenCatalogTables();
    // The module is installed only once, so a second Open re-opens the tables without installing
    // again.
    if (!installed_) installed_.emplace(*dm_);
    return failed;
}

// Uninstalls first, then closes each catalog table. The order list is left open.
void CatalogFixture::Close() {
    installed_.reset();
    for (CatalogTable* t : dm_->CatalogTables())
        t->Close();
}

}  // namespace qx
