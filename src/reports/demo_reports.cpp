// demo_reports.cpp — copies the built-in demo templates into a report directory and registers them.
#include "reports/demo_reports.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "catalog/catalog_admin.h"
#include "catalog/data_module.h"
#include "catalog/sql_connection.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "reports/report_list.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in this file-level function.
// Callers invoke it before reading anything from the compiled-in resource "demo_reports".
static void initDemoReportResources() {
    Q_INIT_RESOURCE(demo_reports);
}

namespace qx {

namespace {

// Resource prefix that each template and extra file name is appended to, for example
// ":/qx/demo_reports/offer.html".
const QString kResourceFolder = QStringLiteral(":/qx/demo_reports/");

// Reads the whole resource into memory and writes it into reportDir under the same name. A
// resource that cannot be opened raises TqxfError naming the file; write failures come from
// WriteWholeFile.
void copyResource(const QString& name, const QString& reportDir) {
    QFile source(kResourceFolder + name);
    if (!source.open(QIODevice::ReadOnly))
        throw TqxfError(Format("Невозможно записать файл [%s]!\r\n(%s)", name, source.errorString()));
    WriteWholeFile(QDir(reportDir).filePath(name), source.readAll());
}

// Opens a separate named connection to the report database and stores one row per demo template
// inside a single transaction. Callers must have made the database file first; RegisterDemoReports
// creates it when it is absent.
void registerRows(const QString& databaseFile) {
    // The connection name "qx_demo_reports" keeps this connection apart from the run's own report
    // connection.
    const SqlConnection connection(QStringLiteral("qx_demo_reports"), databaseFile);
    if (!connection.IsOpen())
        throw TqxfError(Format("Ошибка открытия базы отчетов [%s]!\r\n(%s)", databaseFile, connection.Error()));
    {
        QSqlDatabase db = connection.Database();
        // All rows go in one transaction, so a failing store leaves none of the demo rows behind.
        db.transaction();
        try {
            // Each row stores the file as "%\" plus the file name, with Default, Copies and Group
            // copied from the template and the last field set to 1.
            for (const TDemoReport& report : DemoReports())
                StoreReportRow(db, TReportListRow{report.Name, QStringLiteral("%\\") + report.File, report.Default,
                                                  report.Copies, report.Group, 1});
        } catch (...) {
            // Any exception from a store undoes the rows already stored and is then passed on
            // unchanged.
            db.rollback();
            throw;
        }
        // A commit that fails is reported with the driver's error text.
        if (!db.commit())
            throw TqxfError(Format("Ошибка записи в базу отчетов [%s]!\r\n(%s)", databaseFile, db.lastError().text()));
    }
}

}  // namespace

// Built on the first call and then shared. Field order is Name, File, Default, Copies, Group;
// "materials.html" is the only template with Default 0.
const std::vector<TDemoReport>& DemoReports() {
    static const std::vector<TDemoReport> reports = {
        {QStringLiteral("Коммерческое предложение"), QStringLiteral("offer.html"), 1, 2, kOrderReportGroup},
        {QStringLiteral("Спецификация фурнитуры"), QStringLiteral("hardware_spec.html"), 1, 1, kOrderReportGroup},
        {QStringLiteral("Ведомость материалов"), QStringLiteral("materials.html"), 0, 1, kOrderReportGroup},
        {QStringLiteral("Ведомость материалов по выборке"), QStringLiteral("selection_materials.html"), 1, 1,
         kSelectionReportGroup},
        {QStringLiteral("Справочник комплектующих"), QStringLiteral("articles.html"), 1, 1, kArticleReportGroup},
        {QStringLiteral("Обновление каталога"), QStringLiteral("impact.html"), 1, 1, kImpactReportGroup}};
    // Returns a reference to the static, so the vector stays valid for the whole run.
    return reports;
}

QStringList DemoReportExtraFiles() {
    return {QStringLiteral("logo.png")};
}

// Steps run in this order: make the directory, copy every template and then the extra files,
// create the database only when its file is missing, then register the rows. An existing database
// keeps its other rows.
void RegisterDemoReports(const QString& reportDir) {
    initDemoReportResources();
    if (!ForceDirectories(reportDir)) throw TqxfError(Format("Невозможно создать папку [%s]!", reportDir));
    for (const TDemoReport& report : DemoReports())
        copyResource(report.File, reportDir);
    for (const QString& file : DemoReportExtraFiles())
        copyResource(file, reportDir);
    const QString database = QDir(reportDir).filePath(DatabaseFileName(DatabaseKind::Reports));
    // An existing database file is reused as it is; only a missing one is created.
    if (!QFile::exists(database)) CreateDatabase(DatabaseKind::Reports, reportDir);
    registerRows(database);
}

// Checks for any row of the group, in use or not, by running COUNT(*) on the run's report database
// (DM().ReportDb()).
bool RegisterMissingDemoReports(int group, const QString& reportDir) {
    const QSqlDatabase db = DM().ReportDb();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM \"Report\" WHERE \"Group\" = ?"));
    query.addBindValue(group);
    // A query that fails to run or returns no row raises TqxfError naming the database file.
    if (!query.exec() || !query.next())
        throw TqxfError(
            Format("Ошибка чтения базы отчетов [%s]!\r\n(%s)", db.databaseName(), query.lastError().text()));
    // The group already has a template, so nothing is copied or registered.
    if (query.value(0).toLongLong() > 0) return false;
    initDemoReportResources();
    if (!ForceDirectories(reportDir)) throw TqxfError(Format("Невозможно создать папку [%s]!", reportDir));
    bool added = false;
    for (const TDemoReport& report : DemoReports()) {
        if (report.Group != group) continue;
        // A file already in reportDir is left as it is; only a missing one is copied from the
        // resources.
        if (!QFile::exists(QDir(reportDir).filePath(report.File))) copyResource(report.File, reportDir);
        // Unlike registerRows, each template is stored through RegisterReport, one row at a time,
        // without a shared transaction.
        RegisterReport(
            TReportListRow{report.Name, QStringLiteral("%\\") + report.File, report.Default, report.Copies, group, 1});
        added = true;
    }
    // Also false when DemoReports holds no template of this group.
    return added;
}

}  // namespace qx
