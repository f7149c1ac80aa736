// report_list.cpp — the report table's list for a document and its preview, print and print group.
#include "reports/report_list.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>

#include "catalog/catalog_admin.h"
#include "catalog/data_module.h"
#include "catalog/row_version.h"
#include "catalog/server_announcements.h"
#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order.h"
#include "documents/order_selection.h"
#include "reports/report_data.h"
#include "reports/template_engine.h"
#include "shell/paths.h"

namespace qx {

namespace {

// The table name is shared by the row-version column check, the announcement and the
// changed-elsewhere message.
const QString kReportTable = QStringLiteral("Report");

const char* const kMissingTemplateText = "Невозможно найти файл отчета!\r\nФайл: %s.";
const char* const kMissingGroupTemplateText = "Невозможно найти файл отчета!\r\n";
const char* const kGroupPrintErrorText = "Ошибка печати группы отчетов!\r\n";
const char* const kPrepareErrorText = "Ошибка подготовки отчета";

// The document is released and the report freed whatever happens in between.
class ReleaseGuard {
public:
    // runOne and PrintGroup declare the TqxfReport before this guard, so the guard is destroyed
    // first. ReleaseDocument then unbinds handlers and sources while the report still exists, on
    // every exit path.
    explicit ReleaseGuard(TDM_Report& data) : data_(data) {}
    ~ReleaseGuard() { data_.ReleaseDocument(); }
    ReleaseGuard(const ReleaseGuard&) = delete;
    ReleaseGuard& operator=(const ReleaseGuard&) = delete;

private:
    TDM_Report& data_;
};

// True only when AskButtons returns 1; any other answer stops the group loop.
bool askContinue(const QString& text) {
    return AskButtons(text, QStringLiteral("Продолжить"), QStringLiteral("Остановить"), QStringLiteral("Вопрос")) == 1;
}

}  // namespace

// Two statements run on one query without a transaction. The DELETE removes every row with this
// FileName, duplicates included, so this call leaves exactly one. No version or changed-by columns
// are written.
void StoreReportRow(QSqlDatabase& db, const TReportListRow& row) {
    QSqlQuery query(db);
    auto run = [&] {
        if (!query.exec())
            throw TqxfError(
                Format("Ошибка записи в базу отчетов [%s]!\r\n(%s)", db.databaseName(), query.lastError().text()));
    };
    query.prepare(QStringLiteral("DELETE FROM \"Report\" WHERE \"FileName\" = ?"));
    query.addBindValue(row.FileName);
    run();
    query.prepare(
        QStringLiteral("INSERT INTO \"Report\" (\"Name\", \"FileName\", \"Default\", \"Copies\", \"Group\", "
                       "\"USE\") VALUES (?, ?, ?, ?, ?, ?)"));
    // The bind order must follow the column list of the INSERT.
    for (const QVariant& value : {QVariant(row.Name), QVariant(row.FileName), QVariant(row.Default),
                                  QVariant(row.Copies), QVariant(row.Group), QVariant(row.Use)})
        query.addBindValue(value);
    run();
}

// The seventh column is COALESCE(RowVersion, 0) when the table has the column, else the constant
// 0, so the query also runs on tables without versions. With ORDER BY 7 DESC, the duplicate with
// the highest version wins, and a NULL version counts as 0.
std::optional<TReportListRow> FindReportRow(const QSqlDatabase& db, const QString& fileName) {
    const bool versioned = StoredTableHasColumn(db, kReportTable, QLatin1String(kRowVersionColumn));
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT \"Name\", \"FileName\", \"Default\", \"Copies\", \"Group\", \"USE\", %1 "
                                 "FROM \"Report\" WHERE \"FileName\" = ? ORDER BY 7 DESC")
                      .arg(versioned ? QStringLiteral("COALESCE(\"RowVersion\", 0)") : QStringLiteral("0")));
    query.addBindValue(fileName);
    if (!query.exec())
        throw TqxfError(
            Format("Ошибка чтения базы отчетов [%s]!\r\n(%s)", db.databaseName(), query.lastError().text()));
    if (!query.next()) return std::nullopt;
    TReportListRow row;
    row.Name = query.value(0).toString();
    row.FileName = query.value(1).toString();
    row.Default = query.value(2).toInt();
    row.Copies = query.value(3).toInt();
    row.Group = query.value(4).toInt();
    row.Use = query.value(5).toInt();
    row.Version = query.value(6).toLongLong();
    return row;
}

void RegisterReport(const TReportListRow& row) {
    QSqlDatabase db = DM().ReportDb();
    auto writeError = [&](const QString& text) {
        return TqxfError(Format("Ошибка записи в базу отчетов [%s]!\r\n(%s)", db.databaseName(), text));
    };
    try {
        // The version columns are added if missing before the transaction starts, and a failure is
        // reported with the write-error text.
        AddRowVersionColumns(db, kReportTable);
    } catch (const TqxfError& e) {
        throw writeError(e.message());
    }
    if (!db.transaction()) throw writeError(db.lastError().text());
    try {
        QSqlQuery query(db);
        auto run = [&] {
            if (!query.exec()) throw writeError(query.lastError().text());
        };
        // The registration read is replaced: deleted only while it holds the version read, and
        // written anew (at the end of the list, as a new registration is).
        query.prepare(
            QStringLiteral("DELETE FROM \"Report\" WHERE \"FileName\" = ? AND COALESCE(\"RowVersion\", 0) = ?"));
        query.addBindValue(row.FileName);
        query.addBindValue(QVariant::fromValue<qlonglong>(row.Version));
        // This deletes only rows still carrying the version that was read. An unregistered file
        // read as Version 0 deletes nothing and is inserted below as version 1.
        run();
        query.prepare(
            QStringLiteral("SELECT \"ChangedBy\", \"ChangedAt\" FROM \"Report\" WHERE \"FileName\" = ? "
                           "ORDER BY COALESCE(\"RowVersion\", 0) DESC"));
        query.addBindValue(row.FileName);
        run();
        // A row surviving the delete holds another version. Example: read at 3, another
        // workstation saved 4; the delete matches nothing, the version-4 row is found, and its
        // ChangedBy and ChangedAt name who changed it. The catch rolls back.
        if (query.next())
            throw TqxfError(
                RowChangedElsewhereText(kReportTable, query.value(0).toString(), query.value(1).toString()));
        query.prepare(
            QStringLiteral("INSERT INTO \"Report\" (\"Name\", \"FileName\", \"Default\", \"Copies\", "
                           "\"Group\", \"USE\", \"RowVersion\", \"ChangedBy\", \"ChangedAt\") "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariant& value :
             {QVariant(row.Name), QVariant(row.FileName), QVariant(row.Default), QVariant(row.Copies),
              QVariant(row.Group), QVariant(row.Use), QVariant::fromValue<qlonglong>(row.Version + 1),
              QVariant(ChangedByNow()), QVariant(ChangedAtNow())})
            query.addBindValue(value);
        run();
        // The finished statement is dropped before Announce and the commit use the connection.
        query = QSqlQuery();
        // This runs inside the transaction, so a failure here reaches the catch and rolls the
        // registration back.
        Announce(db, QLatin1String(kCatalogChannel), kReportTable);
    } catch (...) {
        db.rollback();
        throw;
    }
    // The commit's error text is taken before rollback, which could replace lastError.
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        throw writeError(error);
    }
}

QStringList ReportPrinterNames() {
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultReportPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}

// An empty name falls back to the default printer, and none at all is refused. The name must match
// an available printer exactly. With setFullPage, the page origin is the paper corner rather than
// the printable area.
void PrintReportOnPrinter(TqxfReport& report, const QString& printerName, int copies) {
    const QString name = printerName.isEmpty() ? DefaultReportPrinterName() : printerName;
    if (name.isEmpty()) throw TqxfError(QStringLiteral("В системе не установлен принтер!"));
    if (!ReportPrinterNames().contains(name)) throw TqxfError(Format("Принтер [%s] не найден!", name));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setFullPage(true);
    printer.setDocName(report.Title());
    report.Print(printer, copies);
}

void TSystemReportOutput::Preview(TqxfReport& report) {
    // The configured temp folder is used only when it is a directory; otherwise the system temp
    // path is used. A preview of the same title overwrites the earlier PDF, and the result of
    // openUrl is ignored.
    QString folder = Paths().TempDir;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::tempPath();
    const QString file = QDir(folder).filePath(MakeSafeFileName(report.Title()) + QStringLiteral(".pdf"));
    report.ExportToPdf(file);
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TSystemReportOutput::Print(TqxfReport& report, const QString& printerName, int copies) {
    PrintReportOnPrinter(report, printerName, copies);
}

// ---------------------------------------------------------------------------------------------

TReportList::TReportList(TDM_Report& data, TReportOutput& output) : data_(data), output_(output) {}

// Each Execute sets exactly one document pointer and its group, then rereads the list. Rows
// changed by the user are dropped.
void TReportList::Execute(TqxfOrder& order) {
    order_ = &order;
    selection_ = nullptr;
    articles_ = nullptr;
    impacts_ = nullptr;
    group_ = kOrderReportGroup;
    OpenList();
}

void TReportList::Execute(TqxfOrderSelection& selection) {
    order_ = nullptr;
    selection_ = &selection;
    articles_ = nullptr;
    impacts_ = nullptr;
    group_ = kSelectionReportGroup;
    OpenList();
}

void TReportList::Execute(const TReportArticleList& articles) {
    order_ = nullptr;
    selection_ = nullptr;
    articles_ = &articles;
    impacts_ = nullptr;
    group_ = kArticleReportGroup;
    OpenList();
}

void TReportList::Execute(const TReportImpactList& impacts) {
    order_ = nullptr;
    selection_ = nullptr;
    articles_ = nullptr;
    impacts_ = &impacts;
    group_ = kImpactReportGroup;
    OpenList();
}

// Reopening drops any Default or Copies edits made in the dialog.
void TReportList::SetShowAll(bool showAll) {
    showAll_ = showAll;
    OpenList();
}

// The group number is written into the text. Example, group 12 without showAll: "SELECT *", "FROM
// \"Report\" T", "WHERE", "T.\"Group\" = 12", "AND", "USE = 1".
QStringList TReportList::QueryLines() const {
    QStringList lines = {QStringLiteral("SELECT *"), QStringLiteral("FROM \"Report\" T"), QStringLiteral("WHERE"),
                         Format("T.\"Group\" = %d", group_)};
    if (!showAll_) lines << QStringLiteral("AND") << QStringLiteral("USE = 1");
    return lines;
}

void TReportList::OpenList() {
    rows_.clear();
    // CurrentRow goes back to the first row even when the list comes back empty, and rows_ stays
    // empty when the query fails.
    CurrentRow = 0;
    const QSqlDatabase db = DM().ReportDb();
    QStringList lines = QueryLines();
    // A server folds unquoted names to lower case: there the column is named as the table has it.
    if (DialectOf(db) == SqlDialect::PostgreSQL) lines.replaceInStrings(QStringLiteral("USE = 1"), "T.\"USE\" = 1");
    QSqlQuery query(db);
    if (!query.exec(lines.join(QLatin1Char('\n'))))
        throw TqxfError(Format("Ошибка чтения списка отчетов!\r\n(%s)", query.lastError().text()));
    while (query.next()) {
        TReportListRow row;
        // Columns are read by name, so the SELECT * column order does not matter.
        row.Name = query.value(QStringLiteral("Name")).toString();
        row.FileName = query.value(QStringLiteral("FileName")).toString();
        row.Default = query.value(QStringLiteral("Default")).toInt();
        row.Copies = query.value(QStringLiteral("Copies")).toInt();
        row.Group = query.value(QStringLiteral("Group")).toInt();
        row.Use = query.value(QStringLiteral("USE")).toInt();
        rows_.push_back(row);
    }
}

void TReportList::CloseList() {
    rows_.clear();
    CurrentRow = 0;
}

QString TReportList::TemplatePath(const TReportListRow& row) {
    return ResolveExistingPath(MakeAbsolutePath(Paths().ReportDir, row.FileName));
}

// When no Execute has run, all pointers are null and the module gets no document.
void TReportList::setDocument() {
    if (order_)
        data_.SetDocument(order_);
    else if (selection_)
        data_.SetDocument(selection_);
    else if (articles_)
        data_.SetDocument(articles_);
    else if (impacts_)
        data_.SetDocument(impacts_);
    else
        data_.SetDocument(nullptr);
}

// The document is set before the template loads. A load or attach failure shows the box and
// returns false, and the caller's ReleaseGuard still releases the document.
bool TReportList::prepare(TqxfReport& report, const QString& path) {
    setDocument();
    try {
        report.LoadFromFile(path);
        data_.AttachReport(report);
    } catch (const std::exception& e) {
        // A template that did not load would print empty pages: the action stops here.
        ShowErrorDetail(QString::fromUtf8(kPrepareErrorText), ExceptionText(e));
        return false;
    }
    return true;
}

void TReportList::runOne(Action action) {
    // CurrentRow is public, so an empty list or an out-of-range row does nothing, silently.
    if (rows_.empty()) return;
    if (CurrentRow < 0 || CurrentRow >= static_cast<int>(rows_.size())) return;
    const TReportListRow& row = rows_[CurrentRow];
    const QString path = TemplatePath(row);
    // A missing template is reported before any report object or document binding exists.
    if (!QFileInfo(path).isFile()) {
        ShowError(Format(kMissingTemplateText, path));
        return;
    }
    TqxfReport report;
    const ReleaseGuard release(data_);
    if (!prepare(report, path)) return;
    try {
        const WaitCursorGuard cursor;
        report.PrepareReport();
        if (action == Action::Preview)
            output_.Preview(report);
        else
            output_.Print(report, PrinterName, qMax(1, row.Copies));
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
}

void TReportList::Preview() {
    runOne(Action::Preview);
}

void TReportList::Print() {
    runOne(Action::Print);
}

void TReportList::PrintGroup() {
    if (rows_.empty()) return;
    // Nothing happens, not even BeginGroup, when no row is marked Default.
    if (std::none_of(rows_.begin(), rows_.end(), [](const TReportListRow& row) { return row.Default == 1; })) return;
    if (!output_.BeginGroup(PrinterName)) return;
    // EndGroup runs on every exit after a successful BeginGroup, including break and exceptions.
    struct GroupEnd {
        TReportOutput& output;
        ~GroupEnd() { output.EndGroup(); }
    } groupEnd{output_};
    const int remembered = CurrentRow;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (rows_[i].Default != 1) continue;
        // CurrentRow follows the row being printed and is restored to the remembered row after the
        // loop.
        CurrentRow = i;
        const QString path = TemplatePath(rows_[i]);
        if (!QFileInfo(path).isFile()) {
            // Stopping here ends the whole group; continuing skips only this template.
            if (!askContinue(QString::fromUtf8(kMissingGroupTemplateText) + path)) break;
            continue;
        }
        TqxfReport report;
        const ReleaseGuard release(data_);
        // A preparation failure has already shown its box, so the group goes on without asking.
        if (!prepare(report, path)) continue;
        try {
            const WaitCursorGuard cursor;
            report.PrepareReport();
            output_.Print(report, PrinterName, qMax(1, rows_[i].Copies));
        } catch (const std::exception& e) {
            if (!askContinue(QString::fromUtf8(kGroupPrintErrorText) + ExceptionText(e))) break;
        }
    }
    CurrentRow = remembered;
}

}  // namespace qx
