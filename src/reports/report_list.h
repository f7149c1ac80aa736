// report_list.h — the report list: the templates registered for orders, for selections, for the
// article list or for the catalog impact list in the report table, their paths, and preview, print and print group
// through the report data module.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QSqlDatabase;

namespace qx {

class TqxfOrder;
class TqxfOrderSelection;
class TqxfReport;
class TDM_Report;
struct TReportArticleList;
struct TReportImpactList;

// Report table groups.
inline constexpr int kOrderReportGroup = 11;
inline constexpr int kSelectionReportGroup = 12;
inline constexpr int kArticleReportGroup = 13;
inline constexpr int kImpactReportGroup = 14;

// One row of the report table.
struct TReportListRow {
    QString Name;
    QString FileName;  // "%" in front: relative to the report directory
    int Default = 0;   // 1: the template belongs to the print group
    int Copies = 1;
    int Group = 0;
    int Use = 0;  // the "USE" column
    // The version of the stored registration the row was read with (0: none, or one registered
    // before registrations had versions).
    int64_t Version = 0;
};

// Where a prepared report goes.
class TReportOutput {
public:
    virtual ~TReportOutput() = default;
    // Shows the report, from where the user may print it.
    virtual void Preview(TqxfReport& report) = 0;
    // Prints the report without a further dialog; an empty printer name is the default printer.
    virtual void Print(TqxfReport& report, const QString& printerName, int copies) = 0;
    // Around the prints of one print group: what the whole group needs to know once (the folder of
    // its files, say) is asked at the start; false there prints nothing.
    virtual bool BeginGroup(const QString& /*printerName*/) { return true; }
    virtual void EndGroup() {}
};

// The system's printers: prints through QPrinter; the preview is a PDF file in the temporary
// folder handed to the system's viewer (the desktop program shows its own preview window).
class TSystemReportOutput : public TReportOutput {
public:
    void Preview(TqxfReport& report) override;
    void Print(TqxfReport& report, const QString& printerName, int copies) override;
};

// The names of the system's printers and the default one (empty when there is none).
QStringList ReportPrinterNames();
QString DefaultReportPrinterName();
// Prints a prepared report with copies on the named printer (empty: the default printer). A
// printer that does not exist, or none at all, raises TqxfError.
void PrintReportOnPrinter(TqxfReport& report, const QString& printerName, int copies);

// Writes a template's row into the report table of db, replacing the rows of the same FileName
// (compared as written). Raises TqxfError "Ошибка записи в базу отчетов [%s]!\r\n(%s)".
void StoreReportRow(QSqlDatabase& db, const TReportListRow& row);
// The stored registration of a template file (compared as written) with its version; none when the
// file is not registered. Raises "Ошибка чтения базы отчетов [%s]!\r\n(%s)".
std::optional<TReportListRow> FindReportRow(const QSqlDatabase& db, const QString& fileName);
// Registers a template in the run's report table, in one short transaction: the stored registration
// of its file is replaced (deleted, and the row written at the end of the table) only while it still
// holds the row's Version (a file not registered gets a new row); the new row carries the next
// version with who registered it and when. A registration
// another workstation changed since the row was read is not overwritten: TqxfError naming who
// changed it and when (FindReportRow then gives the current one). Other failures raise
// "Ошибка записи в базу отчетов [%s]!\r\n(%s)".
void RegisterReport(const TReportListRow& row);

// The report list of one document, as the print dialog holds it.
class TReportList {
public:
    TReportList(TDM_Report& data, TReportOutput& output);

    // The templates of the document's group (orders 11, selections 12, the article list 13, the
    // catalog impact list 14) become the list. A list is borrowed until the list closes.
    void Execute(TqxfOrder& order);
    void Execute(TqxfOrderSelection& selection);
    void Execute(const TReportArticleList& articles);
    void Execute(const TReportImpactList& impacts);
    int Group() const { return group_; }

    // "Показать все": the templates not in use are listed too. Changing it reopens the list.
    bool ShowAll() const { return showAll_; }
    void SetShowAll(bool showAll);
    // The list query as it is run, one text per line.
    QStringList QueryLines() const;
    // Reads the list from the report table; the changes made to the list are dropped.
    void OpenList();
    // Drops the list and its changes (the dialog closes).
    void CloseList();

    // The list in table order; Default and Copies may be changed for this opening only.
    std::vector<TReportListRow>& Rows() { return rows_; }
    const std::vector<TReportListRow>& Rows() const { return rows_; }
    int CurrentRow = 0;
    // The printer chosen for printing; empty: the default printer.
    QString PrinterName;

    // The template file of a row: "%" + name is taken in the report directory.
    static QString TemplatePath(const TReportListRow& row);

    // The actions on the current row (Preview, Print) and on the rows marked Default (PrintGroup),
    // with their messages and questions.
    void Preview();
    void Print();
    void PrintGroup();

private:
    enum class Action { Preview, Print };
    // The template at `path` prepared with the document; false after the preparation error box.
    bool prepare(TqxfReport& report, const QString& path);
    void setDocument();
    void runOne(Action action);

    TDM_Report& data_;
    TReportOutput& output_;
    TqxfOrder* order_ = nullptr;
    TqxfOrderSelection* selection_ = nullptr;
    const TReportArticleList* articles_ = nullptr;
    const TReportImpactList* impacts_ = nullptr;
    int group_ = kOrderReportGroup;
    bool showAll_ = false;
    std::vector<TReportListRow> rows_;
};

}  // namespace qx
