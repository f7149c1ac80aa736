// report_cli_test.cpp — the report commands of the real tool: the report list of an order or a
// selection, templates filled into PDF, the demo templates and the faults on the way.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <memory>

#include "cli_runner.h"
#include "support/catalog_fixture.h"
#include "support/spreadsheet_reader.h"
#include "support/test_text.h"

namespace qx {
namespace {

// Kit K1 fits two hinges A-1 and a lock L-1; roubles with their word forms.
const char* const kCatalog = R"(
INSERT INTO FrnComp (ID, Name, Direct, TFlugelAvailable, Printable, PrintName) VALUES
  ('K1', 'Основной комплект', 1, 1, 1, 'Комплект поворотный');
INSERT INTO FrnSet (ID, Item, Number) VALUES ('K1', 'E1', 2), ('K1', 'E2', 1);
INSERT INTO FrnItem (ID, Name) VALUES ('E1', 'Петля'), ('E2', 'Запор');
INSERT INTO FrnArt (ID, CatalogID) VALUES ('E1', 'A-1'), ('E2', 'L-1');
INSERT INTO Catalog (ID, Name, Unit, Price, Currency, PriceGrp) VALUES
  ('A-1', 'Петля верхняя', 'шт', 150, 1, 0), ('L-1', 'Запор основной', 'шт', 700, 1, 0);
INSERT INTO Currency (ID, Name, Nominative, Genitive, GenitivePlural, Gender, Dec, Value) VALUES
  (1, 'RUB', 'рубль', 'рубля', 'рублей', 0, 2, 1);
INSERT INTO SysList (ID, Name, BaseColor) VALUES ('F', 'Фурнитура F', 'W');
)";

// Position 1 has quantity 2 and position 2 has none, and the totals below count it once. So three
// sashes carry kit K1: 3 × 2 = 6 hinges, 3 × 1 = 3 locks, and goods worth 3 × (2 × 150 + 700) =
// 3000.
const char* const kSpec = R"({
  "header": {"No": "Т-7", "Customer": "Иванов И. И.", "RegDate": "05.03.2024", "Currency": 1, "NDSTax": 20,
             "TotalNDS": true, "FurnSys": "F", "FalzType": 100, "DornType": 200, "StulpType": 300,
             "OpenType": 400},
  "positions": [
    {"PosNo": "1", "PosName": "Окно на кухню", "Quantity": 2, "W": 800, "H": 1400, "Sashes": [{"ComplectID": "K1"}]},
    {"PosNo": "2", "PosName": "Окно в спальню", "W": 900, "H": 1400, "Sashes": [{"ComplectID": "K1"}]}
  ]
})";

// Every test starts from the built order T-7 and the demo templates in the fixture's report
// folder.
class ReportCliTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        catalog_ = std::make_unique<CatalogFixture>(ParameterListRows() + S(kCatalog));
        // The firm name and director in the catalog folder's ini file are what the offer prints at
        // its head and its signature.
        writeFile(QDir(catalog_->CatalogDir()).filePath("QXFurniture.ini"),
                  S("[Firm]\nName=ООО «Окна на заказ»\nDirector=Сидоров П. П.\n").toUtf8());
        writeFile(dir("spec.json"), kSpec);
        // The tool builds the order itself from the JSON spec; a failed ASSERT here stops the test
        // before its body runs.
        const CliResult built = tool({"order", "build", dir("spec.json"), "-o", dir("T-7.qfo370")});
        ASSERT_EQ(built.ExitCode, 0) << built.Err.toStdString();
        // The demo command supplies the templates that the tests list and render by name.
        const CliResult demo = tool({"report", "demo"});
        ASSERT_EQ(demo.ExitCode, 0) << demo.Err.toStdString();
    }
    // The tool with the fixture's catalog and report directories.
    CliResult tool(const QStringList& args) const {
        // The global options go before the command.
        return run(QStringList{"--catalog-dir", catalog_->CatalogDir(), "--report-dir", catalog_->ReportDir()} + args);
    }
    // Gets a PDF's text through pdftotext. Lines broken after a hyphen are joined and whitespace
    // is collapsed, so the checks ignore layout. If pdftotext cannot run, the text is empty and
    // the checks fail.
    static QString pdfText(const QString& file) {
        QProcess process;
        process.start("pdftotext", {"-raw", file, "-"});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput()).replace("-\n", "-").simplified();
    }
    std::unique_ptr<CatalogFixture> catalog_;
};

TEST_F(ReportCliTest, ListsTheTemplatesOfAnOrderOrASelection) {
    // Adds a group 11 template with USE 0 whose file is not in the report folder.
    catalog_->ExecReports(R"(INSERT INTO Report (Name, FileName, "Default", Copies, "Group", USE)
                             VALUES ('Архивный бланк', '%\old.html', 0, 1, 11, 0);)");
    // The default listing gives a group header with its count, then per template the default mark,
    // copies, name and file name with % for the report folder. The USE 0 template is left out.
    CliResult r = tool({"report", "list", "--order", dir("T-7.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, S("Группа 11: 3 шаблон(ов)\n"
                       "[x] | 2 коп. | Коммерческое предложение | %\\offer.html | \n"
                       "[x] | 1 коп. | Спецификация фурнитуры | %\\hardware_spec.html | \n"
                       "[ ] | 1 коп. | Ведомость материалов | %\\materials.html | \n"));

    // With --all the hidden template comes last. Exists says whether its file is found, and Path
    // is the % name resolved into the report folder.
    r = tool({"--json", "report", "list", "--order", dir("T-7.qfo370"), "--all"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QJsonArray rows = r.Json()["Reports"].toArray();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3]["Name"].toString(), S("Архивный бланк"));
    EXPECT_EQ(rows[3]["USE"].toInt(), 0);
    EXPECT_FALSE(rows[3]["Exists"].toBool());
    EXPECT_TRUE(rows[0]["Exists"].toBool());
    EXPECT_EQ(rows[0]["Path"].toString(), QDir(catalog_->ReportDir()).filePath("offer.html"));

    // A selection numbered В-1 holds T-7; selections list the templates of group 12.
    ASSERT_EQ(tool({"selection", "new", dir("S.qfs370"), "--no", "В-1"}).ExitCode, 0);
    ASSERT_EQ(tool({"selection", "add", dir("S.qfs370"), dir("T-7.qfo370")}).ExitCode, 0);
    r = tool({"report", "list", "--selection", dir("S.qfs370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith(S("Группа 12: 1 шаблон(ов)\n"))) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Ведомость материалов по выборке")));

    r = tool(
        {"report", "render", "Ведомость материалов по выборке", "--selection", dir("S.qfs370"), "--pdf", dir("s.pdf")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QString text = pdfText(dir("s.pdf"));
    EXPECT_TRUE(text.contains(S("ВЕДОМОСТЬ МАТЕРИАЛОВ ПО ВЫБОРКЕ № В-1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("Окно на кухню"))) << text.toStdString();
}

TEST_F(ReportCliTest, RendersATemplateByNameOrByFileIntoPdf) {
    // The name is matched ignoring case. The summary gives the page count and the native output
    // path.
    CliResult r =
        tool({"report", "render", "коммерческое предложение", "--order", dir("T-7.qfo370"), "--pdf", dir("offer.pdf")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, S("Коммерческое предложение: 1 стр. -> ") + QDir::toNativeSeparators(dir("offer.pdf")) + "\n");
    const QString text = pdfText(dir("offer.pdf"));
    for (const char* expected :
         {"ООО «Окна на заказ»", "КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ № Т-7", "Иванов И. И.", "Поз. 1. Окно на кухню",
          "Поз. 2. Окно в спальню", "800 × 1400", "Итого:", "Всего к оплате:", "Сидоров П. П."})
        EXPECT_TRUE(text.contains(S(expected))) << expected << "\n" << text.toStdString();
    // 2 × 1 000 + 1 000 = 3 000, with VAT 3 600
    EXPECT_TRUE(text.contains(S("3 000,00"))) << text.toStdString();
    // The total of 3600 with VAT, spelled out in the word forms of the Currency row.
    EXPECT_TRUE(text.contains(S("Три тысячи шестьсот рублей / 0"))) << text.toStdString();

    // The template is given as a file path, not a name. Its two placeholders are filled from the
    // order, and the whole text is checked.
    writeFile(dir("own.html"), S("<p>Заказ [_ORDER_NO]: [_MONEYBYWORD_RUS(_ORDER_TOTAL)]</p>").toUtf8());
    r = tool({"--json", "report", "render", dir("own.html"), "--order", dir("T-7.qfo370"), "--pdf", dir("own.pdf")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Json()["Pages"].toInt(), 1);
    EXPECT_EQ(pdfText(dir("own.pdf")), S("Заказ Т-7: Три тысячи шестьсот рублей / 0"));
}

TEST_F(ReportCliTest, RendersTheArticleReferenceOfTheCatalogNarrowedBySearch) {
    // The article reference is group 13 and needs no order.
    CliResult r = tool({"report", "list", "--articles"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith(S("Группа 13: 1 шаблон(ов)\n"))) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Справочник комплектующих"))) << r.Out.toStdString();

    r = tool({"report", "render", "Справочник комплектующих", "--articles", "--pdf", dir("all.pdf")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QString text = pdfText(dir("all.pdf"));
    for (const char* expected : {"СПРАВОЧНИК КОМПЛЕКТУЮЩИХ", "Петля верхняя", "Запор основной", "Всего артикулов: 2"})
        EXPECT_TRUE(text.contains(S(expected))) << expected << "\n" << text.toStdString();

    // --search narrows the articles ignoring case: ЗАПОР keeps only the lock, and the page shows
    // the search text.
    r = tool(
        {"report", "render", "Справочник комплектующих", "--articles", "--search", "ЗАПОР", "--pdf", dir("locks.pdf")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    text = pdfText(dir("locks.pdf"));
    EXPECT_TRUE(text.contains(S("отбор: «ЗАПОР»"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("Всего артикулов: 1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(S("Петля"))) << text.toStdString();

    // --articles with --order is argument error 2.
    r = tool({"report", "render", "Справочник комплектующих", "--articles", "--order", dir("T-7.qfo370"), "--pdf",
              dir("x.pdf")});
    EXPECT_EQ(r.ExitCode, 2) << r.Err.toStdString();
}

TEST_F(ReportCliTest, RendersTheTablesOfATemplateIntoAWorkbookAndCsv) {
    // Only table outputs are asked for. The JSON result gives the workbook path and one CSV per
    // table, and has no Pdf key.
    CliResult r = tool({"--json", "report", "render", "Ведомость материалов", "--order", dir("T-7.qfo370"), "--xlsx",
                        dir("m.xlsx"), "--csv", dir("m.csv")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Json()["Xlsx"].toString(), QDir::toNativeSeparators(dir("m.xlsx")));
    EXPECT_EQ(r.Json()["Csv"].toArray().size(), 2);
    EXPECT_FALSE(r.Json().contains("Pdf"));

    // The workbook has one sheet per table of the template, named after it.
    const QList<ReadSheet> sheets = ReadXlsxBack(dir("m.xlsx"));
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].Name, S("Изделия"));
    EXPECT_EQ(sheets[0].RowTexts(1), (QStringList{"1", "1", S("Окно на кухню"), S("800 × 1400"), "2"}));
    EXPECT_EQ(sheets[1].Name, S("Фурнитура"));
    // The header row is frozen, so the first scrolling cell is A2.
    EXPECT_EQ(sheets[1].Frozen, "A2");
    // By name: "Запор основной" 3 × 700, "Петля верхняя" 6 × 150.
    EXPECT_EQ(sheets[1].RowTexts(1), (QStringList{"1", "L-1", "", S("Запор основной"), S("шт"), "3", "700", "2100"}));
    EXPECT_EQ(sheets[1].RowTexts(2), (QStringList{"2", "A-1", "", S("Петля верхняя"), S("шт"), "6", "150", "900"}));
    // The amount cell of the second data row is stored as a number with a two-decimal format,
    // though its text reads 900.
    EXPECT_EQ(sheets[1].Rows[2][7].Type, "n");
    EXPECT_EQ(sheets[1].Rows[2][7].Format, "#,##0.00");

    // Each CSV is named by the --csv base plus an underscore and the sheet name. Amounts use a
    // comma and two decimals, and its 3 rows are the header plus two articles.
    const ReadCsv csv = ReadCsvBack(dir(S("m_Фурнитура.csv")));
    ASSERT_EQ(csv.Rows.size(), 3);
    EXPECT_EQ(csv.Rows[1], (QStringList{"1", "L-1", "", S("Запор основной"), S("шт"), "3", "700,00", "2100,00"}));
    EXPECT_EQ(ReadCsvBack(dir(S("m_Изделия.csv"))).Rows.size(), 3);

    // A report without a table of data rows is refused, and nothing is written.
    writeFile(dir("letter.html"), S("<p>Заказ [_ORDER_NO]</p>").toUtf8());
    // A template with no data table cannot go to a workbook: exit 1 and no file.
    r = tool({"report", "render", dir("letter.html"), "--order", dir("T-7.qfo370"), "--xlsx", dir("letter.xlsx")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("нет таблиц со строками данных"))) << r.Err.toStdString();
    EXPECT_FALSE(QFile::exists(dir("letter.xlsx")));
}

TEST_F(ReportCliTest, TheOrderMaterialListGoesToAWorkbookAndCsvAsTheOrderWindowShowsIt) {
    // Without --xlsx or --csv the material list prints as a text table; amounts have comma
    // decimals and a space between thousands.
    CliResult r = tool({"order", "materials", dir("T-7.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(
        r.Out.contains(S("Код Артикул Артикул производителя Наименование   Ед. изм. Кол-во Цена, RUB Сумма, RUB")))
        << r.Out.toStdString();
    EXPECT_TRUE(
        r.Out.contains(S("  A-1                               Петля верхняя  шт            6    150,00     900,00\n"
                         "  L-1                               Запор основной шт            3    700,00   2 100,00\n")))
        << r.Out.toStdString();

    // Here the rows are in code order, A-1 first, unlike the template's sheet, which orders by
    // name.
    r = tool({"order", "materials", dir("T-7.qfo370"), "--xlsx", dir("materials.xlsx"), "--csv", dir("materials.csv")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QList<ReadSheet> sheets = ReadXlsxBack(dir("materials.xlsx"));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].Name, S("Материалы"));
    EXPECT_EQ(sheets[0].RowTexts(0), (QStringList{S("Код"), S("Артикул"), S("Артикул производителя"), S("Наименование"),
                                                  S("Ед. изм."), S("Кол-во"), S("Цена, RUB"), S("Сумма, RUB")}));
    EXPECT_EQ(sheets[0].RowTexts(1), (QStringList{"A-1", "", "", S("Петля верхняя"), S("шт"), "6", "150", "900"}));
    EXPECT_EQ(sheets[0].RowTexts(2), (QStringList{"L-1", "", "", S("Запор основной"), S("шт"), "3", "700", "2100"}));
    // value(1) gives an empty list, not a crash, if the CSV has fewer rows.
    EXPECT_EQ(ReadCsvBack(dir("materials.csv")).Rows.value(1),
              (QStringList{"A-1", "", "", S("Петля верхняя"), S("шт"), "6", "150,00", "900,00"}));
}

TEST_F(ReportCliTest, FaultsEndWithTheirMessage) {
    // A name that is neither a file nor in the list fails, and the message names group 11.
    CliResult r = tool({"report", "render", "Нет такого", "--order", dir("T-7.qfo370"), "--pdf", dir("x.pdf")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Отчет [Нет такого] не найден ни как файл, ни в списке отчетов группы 11!")))
        << r.Err.toStdString();

    // The faulty placeholder sits on the template's second line, which the message must cite. No
    // PDF may be left behind.
    writeFile(dir("bad.html"), S("<p>\n[_ORDER_NO + ]</p>").toUtf8());
    r = tool({"report", "render", dir("bad.html"), "--order", dir("T-7.qfo370"), "--pdf", dir("x.pdf")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Шаблон отчета [") + QDir::toNativeSeparators(dir("bad.html")) + S("], строка 2:")))
        << r.Err.toStdString();
    EXPECT_FALSE(QFile::exists(dir("x.pdf")));

    // A missing --order, or at 698 a missing output, is argument error 2.
    r = tool({"report", "render", "Коммерческое предложение", "--pdf", dir("x.pdf")});
    EXPECT_EQ(r.ExitCode, 2);
    r = tool({"report", "render", "Коммерческое предложение", "--order", dir("T-7.qfo370")});
    EXPECT_EQ(r.ExitCode, 2);
    // A missing order file is a failure of the command, 1.
    r = tool({"report", "list", "--order", dir("нет.qfo370")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Ошибка загрузки заказа!"))) << r.Err.toStdString();

    // Printing to an unknown printer fails with exit 1 and names the printer.
    r = tool({"report", "print", "Коммерческое предложение", "--order", dir("T-7.qfo370"), "--printer", "Нет такого"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Принтер [Нет такого] не найден!"))) << r.Err.toStdString();
}

// A PDF that cannot be written whole (the disk fills up) fails with the write fault and leaves the
// previous PDF as it was; "-" writes the PDF to the standard output and the note to stderr.
TEST_F(ReportCliTest, APdfIsWrittenWholeOrNotAtAll) {
    // The shared arguments; each call appends its own target.
    const QStringList render{"report", "render", "Коммерческое предложение", "--order", dir("T-7.qfo370"), "--pdf"};
    CliResult r = tool(render + QStringList{dir("offer.pdf")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The bytes of the good PDF, to compare with after the failed write.
    const QByteArray previous = readFile(dir("offer.pdf"));

    // With 4096 as run's second argument the tool cannot write the whole PDF.
    r = run(QStringList{"--catalog-dir", catalog_->CatalogDir(), "--report-dir", catalog_->ReportDir()} + render +
                QStringList{dir("offer.pdf")},
            4096);
    EXPECT_EQ(r.ExitCode, 1);
    // The message quotes the path as given, without native separators.
    EXPECT_TRUE(r.Err.contains(S("Ошибка записи в файл \"") + dir("offer.pdf") + "\"")) << r.Err.toStdString();
    EXPECT_EQ(readFile(dir("offer.pdf")), previous);
    // No partial or temporary file is left: only offer.pdf matches offer.pdf* in the temporary
    // folder.
    EXPECT_EQ(QDir(tmp_.path()).entryList({"offer.pdf*"}, QDir::Files), QStringList{"offer.pdf"});

    // With "-" as target the PDF bytes go to stdout, so the summary goes to stderr.
    r = tool(render + QStringList{"-"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.RawOut.startsWith("%PDF-")) << r.RawOut.left(20).toStdString();
    EXPECT_TRUE(r.Err.contains(S("Коммерческое предложение: 1 стр. -> -"))) << r.Err.toStdString();
}

}  // namespace
}  // namespace qx
