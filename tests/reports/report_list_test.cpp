// report_list_test.cpp — the report list of a document: groups, templates in use, paths, preview,
// print with copies and print group with their messages and questions.
#include "reports/report_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include "catalog/data_module.h"
#include "common/error.h"
#include "common/user_identity.h"
#include "pdf_tools.h"
#include "report_fixture.h"
#include "reports/template_engine.h"
#include "shell/paths.h"

namespace qx {
namespace {

// Records what reaches the output; a title in FailOn makes Print fail.
class RecordingOutput : public TReportOutput {
public:
    // Logs "preview " followed by the report's plain text, so a test can compare the whole
    // sequence of outputs with one list of strings.
    void Preview(TqxfReport& report) override { Calls << "preview " + text(report); }
    // Throws before logging when the report's title is in FailOn, so a failed print leaves no
    // entry in Calls; otherwise it logs text, copies and printer, and an empty printer name shows
    // as "[]".
    void Print(TqxfReport& report, const QString& printerName, int copies) override {
        if (FailOn.contains(report.Title())) throw TqxfError("Принтер занят");
        Calls << QString("print %1 x%2 на [%3]").arg(text(report)).arg(copies).arg(printerName);
    }
    QStringList Calls;
    QStringList FailOn;

private:
    // Renders the prepared HTML through QTextDocument and trims it; the <title> is not part of the
    // plain text, so s.html yields only "Выборка В-05".
    static QString text(const TqxfReport& report) {
        QTextDocument doc;
        doc.setHtml(report.PreparedHtml());
        return doc.toPlainText().trimmed();
    }
};

// Each test starts from six templates in the report directory and six rows of the Report table;
// old.html and missing.html are never written, so rows naming them reach the missing-file paths.
class ReportListTest : public ::testing::Test {
protected:
    void SetUp() override {
        order = fixture.DemoOrder();
        // Title "A" is what FailOn matches later; [_ORDER_NO] fills with the order number.
        writeTemplate("a.html", "<title>A</title><p>Предложение [_ORDER_NO]</p>");
        // COUNT over the positions band yields 3 for the demo order, since one of its four
        // positions is excluded.
        writeTemplate("b.html", "<title>B</title><p>Спецификация [COUNT(frdOrderPosSpec)]</p>");
        writeTemplate("c.html", "<title>C</title><p>Ведомость [_ORDER_CUSTOMER]</p>");
        writeTemplate("s.html", "<title>S</title><p>Выборка [_SEL_NO]</p>");
        // bad.html leaves a field bracket open and fails.html names an unknown variable; the error
        // tests point a row at them.
        writeTemplate("bad.html", "<title>BAD</title><p>[_ORDER_NO</p>");
        writeTemplate("fails.html", "<title>F</title><p>[_NOSUCH]</p>");
        // Columns are name, file (a % prefix means the report directory), Default for group
        // printing, Copies, document group (11 for orders, 12 for selections, as the tests show)
        // and USE; USE = 0 hides a row unless all are asked, and Default = 0 keeps a row out of
        // PrintGroup. Two rows share c.html.
        fixture.ExecReports(R"(
INSERT INTO Report (Name, FileName, "Default", Copies, "Group", USE) VALUES
  ('Предложение', '%\a.html', 1, 2, 11, 1),
  ('Старый бланк', '%\old.html', 1, 1, 11, 0),
  ('Выборка', '%\s.html', 1, 1, 12, 1),
  ('Спецификация', '%\missing.html', 1, 1, 11, 1),
  ('Ведомость', '%\c.html', 1, 3, 11, 1),
  ('Черновик', '%\c.html', 0, 1, 11, 1);)");
        // Cleared so each test sees only the messages of its own actions.
        fixture.Messages.clear();
    }

    // An ASSERT inside this void helper ends only the helper on failure, and gtest still marks the
    // test failed.
    void writeTemplate(const QString& name, const QString& html) {
        QFile file(QDir(fixture.ReportDir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html.toUtf8());
    }

    QStringList names() const {
        QStringList out;
        for (const TReportListRow& row : list.Rows())
            out << row.Name;
        return out;
    }

    // The absolute path that TemplatePath gives for a %-name and that the error messages show.
    QString path(const QString& file) const { return QDir(fixture.ReportDir()).filePath(file); }

    ReportFixture fixture;
    std::unique_ptr<TqxfOrder> order;
    TDM_Report data;
    RecordingOutput output;
    // Declared after data and output, so it is built after them and destroyed before them, since
    // it is built over both.
    TReportList list{data, output};
};

TEST_F(ReportListTest, ListsTheTemplatesOfTheDocumentsGroupInUseUnlessAllAreAsked) {
    // An order document opens group 11; the query's WHERE lines hold the group and the USE filter.
    list.Execute(*order);
    EXPECT_EQ(list.Group(), 11);
    EXPECT_EQ(list.QueryLines(),
              QStringList({"SELECT *", "FROM \"Report\" T", "WHERE", "T.\"Group\" = 11", "AND", "USE = 1"}));
    EXPECT_EQ(names(), QStringList({"Предложение", "Спецификация", "Ведомость", "Черновик"}));
    EXPECT_EQ(list.Rows()[0].Copies, 2);
    EXPECT_EQ(list.Rows()[0].FileName, "%\\a.html");
    // Showing all drops the "AND" and "USE = 1" lines, leaving four, and brings back the hidden
    // row in its table place.
    list.SetShowAll(true);
    EXPECT_EQ(list.QueryLines().size(), 4);
    EXPECT_EQ(names(), QStringList({"Предложение", "Старый бланк", "Спецификация", "Ведомость", "Черновик"}));

    // The selection is made of the saved demo order file and belongs to group 12, where only
    // "Выборка" is in use.
    auto selection = fixture.SelectionOf(fixture.SaveOrder(*order, "z.qfo370"));
    list.SetShowAll(false);
    list.Execute(*selection);
    EXPECT_EQ(list.Group(), 12);
    EXPECT_EQ(names(), QStringList{"Выборка"});
    // With CurrentRow untouched, row 0 is previewed, filled with the selection number.
    list.Preview();
    EXPECT_EQ(output.Calls, QStringList{"preview Выборка В-05"});
}

TEST_F(ReportListTest, TemplatePathsWithPercentLieInTheReportDirectory) {
    // A % followed by either slash is taken relative to the report directory; a name in another
    // letter case gives the path of the file present, and a full path comes back as given.
    EXPECT_EQ(TReportList::TemplatePath({"", "%\\a.html"}), path("a.html"));
    EXPECT_EQ(TReportList::TemplatePath({"", "%/a.html"}), path("a.html"));
    EXPECT_EQ(TReportList::TemplatePath({"", "%\\A.HTML"}), path("a.html"));  // as stored on Windows
    EXPECT_EQ(TReportList::TemplatePath({"", path("c.html")}), path("c.html"));
}

TEST_F(ReportListTest, PreviewAndPrintTheCurrentRowWithItsCopiesOnTheChosenPrinter) {
    // CurrentRow starts at row 0, "Предложение" with 2 copies; row 2 is "Ведомость" with 3, and
    // PrinterName goes to every Print call.
    list.Execute(*order);
    list.PrinterName = "Бухгалтерия";
    list.Preview();
    list.Print();
    list.CurrentRow = 2;
    list.Print();
    EXPECT_EQ(output.Calls,
              QStringList({"preview Предложение З-2024/017", "print Предложение З-2024/017 x2 на [Бухгалтерия]",
                           "print Ведомость ООО «Луговой квартал» x3 на [Бухгалтерия]"}));
    // A clean run leaves no messages, and the data module lets go of the order and the report
    // after each preview or print.
    EXPECT_TRUE(fixture.Messages.Records.empty());
    EXPECT_EQ(data.Order(), nullptr);  // released after every action
    EXPECT_EQ(data.Report(), nullptr);
}

TEST_F(ReportListTest, AMissingOrFaultyTemplateIsReportedAndNothingPrints) {
    list.Execute(*order);
    // Row 1 names missing.html; preview and print each raise the same error message and output
    // nothing.
    list.CurrentRow = 1;  // missing.html
    list.Preview();
    list.Print();
    const QString missing = "Невозможно найти файл отчета!\r\nФайл: " + path("missing.html") + ".";
    EXPECT_EQ(fixture.Messages.texts(MessageKind::Error), QStringList({missing, missing}));

    fixture.Messages.clear();
    // Rows() gives writable rows, so a test can point a row at another template for this opening.
    list.Rows()[1].FileName = "%\\bad.html";
    list.Print();
    list.Rows()[1].FileName = "%\\fails.html";
    list.Print();
    // The open bracket comes wrapped in "Ошибка подготовки отчета [...]!", the unknown variable as
    // the template's message alone.
    EXPECT_EQ(
        fixture.Messages.texts(MessageKind::Error),
        QStringList({"Ошибка подготовки отчета [Шаблон отчета [" + path("bad.html") +
                         "], строка 1:\r\nне закрыта скобка [ выражения [_ORDER_NO]!",
                     "Шаблон отчета [" + path("fails.html") + "], строка 1:\r\nНеизвестная переменная [_NOSUCH]"}));
    EXPECT_TRUE(output.Calls.isEmpty());
    EXPECT_EQ(data.Order(), nullptr);

    // After CloseList the list has no rows, so Print and PrintGroup return without output.
    list.CloseList();
    list.Print();  // an empty list does nothing
    list.PrintGroup();
    EXPECT_TRUE(output.Calls.isEmpty());
}

TEST_F(ReportListTest, PrintGroupAsksAtAMissingTemplateAndGoesOnOrStops) {
    list.Execute(*order);
    // PrintGroup prints the rows whose Default is 1 in list order, here rows 0, 1 and 2, each with
    // its copies and the empty default printer name; "Черновик" has Default 0.
    list.CurrentRow = 3;
    // ButtonAnswers answers the question shown at the missing template; answer 1 goes on with the
    // next row, and CurrentRow is unchanged afterwards.
    fixture.Messages.ButtonAnswers = {1};  // "Продолжить"
    list.PrintGroup();
    EXPECT_EQ(output.Calls,
              QStringList({"print Предложение З-2024/017 x2 на []", "print Ведомость ООО «Луговой квартал» x3 на []"}));
    EXPECT_EQ(fixture.Messages.texts(MessageKind::Buttons),
              QStringList{"Невозможно найти файл отчета!\r\n" + path("missing.html")});
    EXPECT_EQ(list.CurrentRow, 3);

    output.Calls.clear();
    fixture.Messages.clear();
    // Answer 2 stops the group at the missing row, so only row 0 prints and the question is the
    // only message.
    fixture.Messages.ButtonAnswers = {2};  // "Остановить"
    list.PrintGroup();
    EXPECT_EQ(output.Calls, QStringList{"print Предложение З-2024/017 x2 на []"});
    EXPECT_EQ(fixture.Messages.Records.size(), 1u);
}

TEST_F(ReportListTest, PrintGroupAsksAfterAFailedPrintAndStopsSilently) {
    list.Execute(*order);
    // Row 1 gets a working template so that only the print failure of row 0 (title "A") interrupts
    // the group.
    list.Rows()[1].FileName = "%\\b.html";
    output.FailOn = {"A"};
    // After a failed print the question carries the printer's error text; answer 1 goes on with
    // rows 1 and 2.
    fixture.Messages.ButtonAnswers = {1};
    list.PrintGroup();
    EXPECT_EQ(fixture.Messages.texts(MessageKind::Buttons),
              QStringList{"Ошибка печати группы отчетов!\r\nПринтер занят"});
    EXPECT_EQ(output.Calls,
              QStringList({"print Спецификация 3 x1 на []", "print Ведомость ООО «Луговой квартал» x3 на []"}));

    output.Calls.clear();
    fixture.Messages.clear();
    // Answer 0 stops too, and no further error message follows the question.
    fixture.Messages.ButtonAnswers = {0};  // the question closed: stop
    list.PrintGroup();
    EXPECT_TRUE(output.Calls.isEmpty());
    EXPECT_EQ(fixture.Messages.Records.size(), 1u);
}

TEST_F(ReportListTest, DefaultAndCopiesChangeForThisOpeningOnly) {
    list.Execute(*order);
    // These edits turn off rows 0 and 1, cut row 2 to one copy and turn on row 3, which also uses
    // c.html, so c.html prints twice with one copy each.
    list.Rows()[0].Default = 0;
    list.Rows()[1].Default = 0;
    list.Rows()[2].Copies = 1;
    list.Rows()[3].Default = 1;
    list.PrintGroup();
    EXPECT_EQ(output.Calls, QStringList({"print Ведомость ООО «Луговой квартал» x1 на []",
                                         "print Ведомость ООО «Луговой квартал» x1 на []"}));
    // Execute reads the table again, so the edits were never written back.
    list.Execute(*order);  // opened again: the table's values
    EXPECT_EQ(list.Rows()[0].Default, 1);
    EXPECT_EQ(list.Rows()[2].Copies, 3);
    EXPECT_EQ(list.Rows()[3].Default, 0);
}

TEST_F(ReportListTest, ARegisteredTemplateReplacesTheRowOfItsFile) {
    // A registration whose file matches an existing row's file replaces that row; the new row then
    // comes last in the list, with its own name and copies.
    RegisterReport({"Новое предложение", "%\\a.html", 0, 4, 11, 1});
    // Registered with USE 0 for group 12, so only the show-all selection list shows it.
    RegisterReport({"Бланк выборки", "%\\new.html", 1, 1, 12, 0});
    list.Execute(*order);
    EXPECT_EQ(names(), QStringList({"Спецификация", "Ведомость", "Черновик", "Новое предложение"}));
    EXPECT_EQ(list.Rows()[3].Copies, 4);
    list.SetShowAll(true);
    list.Execute(*fixture.SelectionOf(fixture.SaveOrder(*order, "z.qfo370")));
    EXPECT_EQ(names(), QStringList({"Выборка", "Бланк выборки"}));
}

// Two workstations register the same template: a registration changed since it was read is not
// overwritten; the refusal names who changed it, and the current registration can be read again.
TEST_F(ReportListTest, ARegistrationChangedOnAnotherWorkstationIsNotOverwritten) {
    // Rows inserted by SQL carry version 0.
    TReportListRow mine = FindReportRow(DM().ReportDb(), "%\\a.html").value();
    EXPECT_EQ(mine.Name, "Предложение");
    EXPECT_EQ(mine.Version, 0) << "registered before registrations had versions";
    TReportListRow theirs = mine;
    theirs.Name = "Их предложение";
    {
        // A second data module connected to the same report directory stands for another
        // workstation; ScopedDM installs it as DM() only within this block.
        TDM other;  // another workstation's connection to the same report list
        other.Connect(QString(), QString(), DM().ReportDir());
        const ScopedDM installed(other);
        // Writing through the other connection raises the stored version from 0 to 1.
        RegisterReport(theirs);
    }
    mine.Name = "Моё предложение";
    QString refusal;
    try {
        // mine still carries version 0, which no longer matches, so RegisterReport throws; both
        // connections run in this process, so the refusal names the current user and host.
        RegisterReport(mine);
    } catch (const TqxfError& e) {
        refusal = e.Message;
    }
    EXPECT_TRUE(
        refusal.startsWith("Запись таблицы [Report] изменена другим пользователем: " + CurrentUserAndHost() + ", "))
        << refusal.toStdString();
    // The refused write left the other workstation's name and version 1 in place.
    TReportListRow stored = FindReportRow(DM().ReportDb(), "%\\a.html").value();
    EXPECT_EQ(stored.Name, "Их предложение");
    EXPECT_EQ(stored.Version, 1);

    // Registered again from the current registration, it is written.
    mine.Version = stored.Version;
    // With the version read back, the write goes through and raises the version to 2.
    RegisterReport(mine);
    stored = FindReportRow(DM().ReportDb(), "%\\a.html").value();
    EXPECT_EQ(stored.Name, "Моё предложение");
    EXPECT_EQ(stored.Version, 2);

    // A file nobody registered gets its first version; registering it as new a second time means
    // someone registered it meanwhile.
    const TReportListRow fresh{"Бланк", "%\\new.html", 0, 1, 11, 1};
    // A file not in the table gives an empty optional; registering it creates version 1.
    EXPECT_FALSE(FindReportRow(DM().ReportDb(), fresh.FileName).has_value());
    RegisterReport(fresh);
    EXPECT_EQ(FindReportRow(DM().ReportDb(), fresh.FileName).value().Version, 1);
    // fresh still has the version it was built with, so a second registration counts as new for a
    // file already registered and is refused, leaving version 1.
    EXPECT_THROW(RegisterReport(fresh), TqxfError);
    EXPECT_EQ(FindReportRow(DM().ReportDb(), fresh.FileName).value().Version, 1);
}

TEST(ReportPrinter, AnUnknownPrinterIsNamed) {
    TqxfReport report;
    // A one-paragraph report loaded from text and prepared so that it can be printed.
    report.LoadFromText("<p>x</p>", "x.html");
    report.PrepareReport();
    try {
        // An unknown printer name raises an error naming it; FAIL() ends the test if the call
        // returns.
        PrintReportOnPrinter(report, "Нет такого принтера", 1);
        FAIL() << "printed";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message, "Принтер [Нет такого принтера] не найден!");
    }
}

}  // namespace
}  // namespace qx
