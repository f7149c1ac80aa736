// demo_reports_test.cpp — the demo templates: their registration, and each one filled with the demo
// order or selection into a PDF whose text and pictures hold what a customer must see.
#include "reports/demo_reports.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>

#include "catalog/catalog_admin.h"
#include "catalog/demo_catalog.h"
#include "catalog/lookups.h"
#include "common/amount_in_words.h"
#include "common/format.h"
#include "documents/order_file.h"
#include "documents/order_impact.h"
#include "documents/order_json.h"
#include "pdf_tools.h"
#include "report_fixture.h"
#include "reports/report_data.h"
#include "reports/report_export.h"
#include "reports/report_list.h"
#include "reports/template_engine.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "support/spreadsheet_reader.h"

namespace qx {
namespace {

QStringList registeredRows(const QString& dir) {
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "demo_reports_test");
        db.setDatabaseName(QDir(dir).filePath("reports.sqlite"));
        EXPECT_TRUE(db.open());
        QSqlQuery q("SELECT Name, FileName, \"Default\", Copies, \"Group\", USE FROM Report ORDER BY rowid", db);
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}
                        .join(" | ");
    }
    QSqlDatabase::removeDatabase("demo_reports_test");
    return rows;
}

TEST(DemoReports, AreWrittenAndRegisteredOnceInAReportDirectory) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("Отчеты");
    RegisterDemoReports(dir);
    RegisterDemoReports(dir);  // again: replaced, not doubled
    const QStringList expected = {"Коммерческое предложение | %\\offer.html | 1 | 2 | 11 | 1",
                                  "Спецификация фурнитуры | %\\hardware_spec.html | 1 | 1 | 11 | 1",
                                  "Ведомость материалов | %\\materials.html | 0 | 1 | 11 | 1",
                                  "Ведомость материалов по выборке | %\\selection_materials.html | 1 | 1 | 12 | 1",
                                  "Справочник комплектующих | %\\articles.html | 1 | 1 | 13 | 1",
                                  "Обновление каталога | %\\impact.html | 1 | 1 | 14 | 1"};
    EXPECT_EQ(registeredRows(dir), expected);
    for (const QString file : {"offer.html", "hardware_spec.html", "materials.html", "selection_materials.html",
                               "articles.html", "impact.html", "logo.png"}) {
        QFile written(QDir(dir).filePath(file));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
        QFile source(QString(QX_SOURCE_DIR) + "/data/demo/reports/" + file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), source.readAll()) << file.toStdString();
        EXPECT_TRUE(written.permissions() & QFileDevice::WriteOwner);
    }
}

// Fills a registered demo template with a document and writes the PDF; returns its text.
class DemoReportPdf : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDemoReports(fixture.ReportDir());
        order = fixture.DemoOrder();
    }

    // Also the workbook of the report's tables when xlsx names a file.
    template <class Document>
    QString Render(const QString& name, Document* document, const QString& pdf, const QString& xlsx = {}) {
        QString file;
        for (const TDemoReport& report : DemoReports())
            if (report.Name == name) file = QDir(fixture.ReportDir()).filePath(report.File);
        TqxfReport report;
        TDM_Report data;
        data.SetDocument(document);
        report.LoadFromFile(file);
        data.AttachReport(report);
        report.PrepareReport();
        report.ExportToPdf(pdf);
        if (!xlsx.isEmpty()) ExportReport(report, TReportFileFormat::Xlsx, xlsx);
        data.ReleaseDocument();
        Pages = report.PageCount();
        return PdfFlowText(pdf);
    }

    QString Pdf(const QString& name) const { return QDir(fixture.Root()).filePath(name); }

    ReportFixture fixture;
    std::unique_ptr<TqxfOrder> order;
    int Pages = 0;
};

TEST_F(DemoReportPdf, CommercialOfferHoldsTheFirmTheOrderEveryIncludedPositionWithItsSketchAndTheTotals) {
    const QString text = Render("Коммерческое предложение", order.get(), Pdf("offer.pdf"));
    EXPECT_EQ(Pages, 1);
    for (const char* expected : {"ООО «Светлый проём»",
                                 "КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ № З-2024/017",
                                 "от 05.03.2024",
                                 "ООО «Луговой квартал»",
                                 "Коттедж, окна гостиной",
                                 "Поз. 001. Окно поворотно-откидное",
                                 "Поз. 002. Окно двустворчатое без",
                                 "Поз. 004. Дверь балконная",
                                 "1000 × 1400",
                                 "1400 × 1400",
                                 "800 × 2100",
                                 "4 958,10",
                                 "9 916,20",
                                 "5 096,00",
                                 "3 350,00",
                                 "Итого:",
                                 "18 362,20",
                                 "НДС 20%:",
                                 "3 672,44",
                                 "Всего к оплате:",
                                 "22 034,64",
                                 "Всего изделий 3, на сумму 22 034,64 руб.",
                                 "Двадцать две тысячи тридцать четыре рубля /64",
                                 "Страница 1 из 1",
                                 "Кузнецов А. П."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("не в заказе"));
    EXPECT_FALSE(text.contains("1 250,00"));           // the excluded position's price
    EXPECT_EQ(PdfImages(Pdf("offer.pdf")).size(), 4);  // the logo and three sketches
}

TEST_F(DemoReportPdf, HardwareSpecificationListsEveryKitAndItemPerPositionAndSash) {
    const QString text = Render("Спецификация фурнитуры", order.get(), Pdf("spec.pdf"));
    EXPECT_EQ(Pages, 3);  // a page per position
    for (const char* expected : {"СПЕЦИФИКАЦИЯ ФУРНИТУРЫ",
                                 "к заказу № З-2024/017 от 05.03.2024",
                                 "Позиция 001. Окно поворотно-откидное",
                                 "Позиция 002. Окно двустворчатое без импоста",
                                 "Позиция 004. Дверь балконная",
                                 "Створка 1: Фурнитура поворотно-откидная, левая",
                                 "высота ручки 700 мм",
                                 "с микропроветриванием, с детской защитой",
                                 "Створка 1: Фурнитура штульповая, активная левая",
                                 "Створка 2: W-ST-PR",
                                 "Механизм штульповый",
                                 "Шина удлинительная",
                                 "420",
                                 "отрезать по месту",
                                 "Запор основной 1201-1400",
                                 "Лист 2 из 3",
                                 "18 362,20",
                                 "3 672,44",
                                 "22 034,64",
                                 "Двадцать две тысячи тридцать четыре рубля /64"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Позиция 003"));
    EXPECT_EQ(PdfImages(Pdf("spec.pdf")).size(), 3);
}

TEST_F(DemoReportPdf, MaterialListIsSortedByNameWithTotalsAndWords) {
    const QString text = Render("Ведомость материалов", order.get(), Pdf("materials.pdf"));
    for (const char* expected :
         {"ВЕДОМОСТЬ МАТЕРИАЛОВ", "по заказу № З-2024/017", "Окно поворотно-откидное", "Окно двустворчатое без импоста",
          "Дверь балконная", "DUV-160", "0,84", "378,00", "18 362,20", "3 672,44", "22 034,64",
          "Всего наименований 11, на сумму 22 034,64 руб.", "Двадцать две тысячи тридцать четыре рубля /64"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("не в заказе"));
    // Rows by article name: "Блокиратор" first, "Шина" last.
    const qsizetype first = text.indexOf("Блокиратор открывания");
    const qsizetype middle = text.indexOf("Петля верхняя");
    const qsizetype last = text.indexOf("Шина удлинительная");
    EXPECT_TRUE(first >= 0 && first < middle && middle < last) << text.toStdString();
}

// The material list's workbook: its two tables as sheets, every material line with the values the
// report prints, money and quantities as numbers.
TEST_F(DemoReportPdf, MaterialListWorkbookHoldsTheReportsTablesWithNumbersAsNumbers) {
    const QString file = Pdf("materials.xlsx");
    Render("Ведомость материалов", order.get(), Pdf("materials.pdf"), file);

    const QList<ReadSheet> sheets = ReadXlsxBack(file);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].Name, "Изделия");
    EXPECT_EQ(sheets[0].RowTexts(0), (QStringList{"№", "Поз.", "Наименование", "Размер, мм", "Кол-во, шт."}));
    EXPECT_EQ(sheets[0].RowTexts(1), (QStringList{"1", "001", "Окно поворотно-откидное", "1000 × 1400", "2"}));
    const ReadSheet& materials = sheets[1];
    EXPECT_EQ(materials.Name, "Фурнитура");
    EXPECT_EQ(materials.Frozen, "A2");
    EXPECT_EQ(materials.RowTexts(0),
              (QStringList{"№", "Код", "Артикул", "Наименование", "Ед.", "Кол-во", "Цена", "Сумма"}));

    TqxfMatList lines;
    order->CollectOrderMaterials(&lines);
    ASSERT_EQ(materials.Rows.size(), qsizetype(lines.size()) + 1);
    for (int r = 1; r < materials.Rows.size(); ++r) {
        const QList<ReadCell>& row = materials.Rows[r];
        SCOPED_TRACE(row.value(1).Text.toStdString());
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l->ID == row[1].Text; });
        ASSERT_NE(line, lines.end());
        EXPECT_EQ(row[0].Number, r);
        EXPECT_EQ(row[3].Text, GetArticleName((*line)->ID, true));
        for (int c : {0, 5, 6, 7})
            EXPECT_EQ(row[c].Type, "n") << c;
        EXPECT_NEAR(row[5].Number, (*line)->Number, 0.005);
        EXPECT_DOUBLE_EQ(row[6].Number,
                         FormatNumber((*line)->ListPrice.Units(), 2).remove(' ').replace(',', '.').toDouble());
        EXPECT_DOUBLE_EQ(row[7].Number,
                         FormatNumber((*line)->Cost.Units(), 2).remove(' ').replace(',', '.').toDouble());
        EXPECT_EQ(row[6].Format, "#,##0.00");
        EXPECT_EQ(row[7].Format, "#,##0.00");
    }
    // The line the report shows as "DUV-160 … 0,84 … 378,00" (metres with two decimals).
    const auto cut = std::find_if(materials.Rows.begin(), materials.Rows.end(),
                                  [](const QList<ReadCell>& row) { return row.value(1).Text == "DUV-160"; });
    ASSERT_NE(cut, materials.Rows.end());
    EXPECT_DOUBLE_EQ((*cut)[5].Number, 0.84);
    EXPECT_EQ((*cut)[5].Format, "#,##0.00");
}

TEST_F(DemoReportPdf, SelectionMaterialListShowsTheLinesAndTheMaterialsOfTheFilesFound) {
    auto selection = fixture.SelectionOf(fixture.SaveOrder(*order, "z17.qfo370"));
    const QString text = Render("Ведомость материалов по выборке", selection.get(), Pdf("selection.pdf"));
    for (const char* expected : {"ВЕДОМОСТЬ МАТЕРИАЛОВ ПО ВЫБОРКЕ", "№ В-05 от 01.04.2024", "Окна для дома на Новой",
                                 "Отгрузка одной партией", "З-2024/017", "З-404", "Файл заказа не найден",
                                 "Окно поворотно-откидное", "Дверь балконная", "18 362,20", "3 672,44", "22 034,64"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(PdfImages(Pdf("selection.pdf")).size(), 3);  // no sketch for the line without its file
}

TEST_F(DemoReportPdf, ArticleReferenceListsTheGivenArticlesInTheirOrderAndOnlyTheSearchedOnes) {
    fixture.Exec(
        "INSERT INTO PriceGrp (GroupID, Name) VALUES (4, 'Петли и ножницы');"
        "UPDATE Catalog SET PriceGrp = 4 WHERE ID IN ('DUV-141', 'DUV-142', 'DUV-150');");
    const CatalogTable& catalog = DM().T_Catalog;
    auto ids = [&](const TReportArticleList& list) {
        QStringList out;
        for (int row : list.Rows)
            out << catalog.Text(row, "ID");
        return out.join(' ');
    };
    // Article or name, ignoring case and the outer blanks.
    EXPECT_EQ(ids(MakeArticleList(catalog, "  ПЕТЛ ")), "DUV-141 DUV-142");
    EXPECT_EQ(ids(MakeArticleList(catalog, "14")), "DUV-110-14 DUV-141 DUV-142");
    EXPECT_EQ(MakeArticleList(catalog, "").Rows.size(), 11u);
    EXPECT_TRUE(MakeArticleList(catalog, "нет такого").Rows.empty());

    TReportArticleList all = MakeArticleList(catalog, "");
    std::reverse(all.Rows.begin(), all.Rows.end());  // the caller's order is the printed order
    QString text = Render("Справочник комплектующих", &all, Pdf("articles.pdf"));
    EXPECT_EQ(Pages, 1);
    // Every column of the reference, the maker's second and third articles too; a price on one line.
    for (const char* expected :
         {"СПРАВОЧНИК КОМПЛЕКТУЮЩИХ", "Артикул производителя #1", "Артикул производителя #2",
          "Артикул производителя #3", "Цена Валюта Ценовая группа Наименование Ед. изм. Фиктивный",
          "1 Z1 P-Z1 560,00 руб. Защелка балконная шт", "5,00 EUR Блокиратор открывания шт",
          "385,00 руб. Петли и ножницы Петля нижняя шт",
          "11 110.14 P-110-14 Z14 1 250,00 руб. Запор основной 1201-1400 шт", "Всего артикулов: 11"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(PdfText(Pdf("articles.pdf")).contains("1 250,00")) << PdfText(Pdf("articles.pdf")).toStdString();
    Render("Справочник комплектующих", &all, Pdf("articles.pdf"), Pdf("articles.xlsx"));
    const QList<ReadSheet> book = ReadXlsxBack(Pdf("articles.xlsx"));
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book[0].Name, "Артикулы");
    EXPECT_EQ(book[0].RowTexts(0), (QStringList{"№", "Артикул", "Артикул производителя #1", "Артикул производителя #2",
                                                "Артикул производителя #3", "Цена", "Валюта", "Ценовая группа",
                                                "Наименование", "Ед. изм.", "Фиктивный"}));
    EXPECT_EQ(book[0].RowTexts(11), (QStringList{"11", "110.14", "P-110-14", "Z14", "", "1250", "руб.", "",
                                                 "Запор основной 1201-1400", "шт", ""}));
    EXPECT_EQ(book[0].Rows[11][5].Type, "n");
    EXPECT_EQ(book[0].Rows[11][5].Format, "#,##0.00");
    EXPECT_FALSE(text.contains("отбор")) << text.toStdString();

    const TReportArticleList hinges = MakeArticleList(catalog, "петл");
    text = Render("Справочник комплектующих", &hinges, Pdf("hinges.pdf"));
    for (const char* expected : {"отбор: «петл»", "1 141 P-141 420,00 руб. Петли и ножницы Петля верхняя",
                                 "2 142 P-142 385,00 руб. Петли и ножницы Петля нижняя", "Всего артикулов: 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    for (const char* other : {"Запор", "Ножницы", "Защелка"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(other))) << other;
}

// The catalog update list: a row per order in the order given, money of the compared orders, counts,
// the note of an order that was not compared, and the heading. Orders are in currencies of their own:
// no total adds them up.
TEST_F(DemoReportPdf, CatalogImpactListPrintsEveryOrderWithItsTotalsAndNoSumAcrossCurrencies) {
    auto compared = [](const char* no, const char* customer, double before, double after, int changed, int failing,
                       int missing) {
        TOrderImpactSummary s;
        s.File = QString("/orders/%1.qfo370").arg(no);
        s.No = QString::fromUtf8(no);
        s.Customer = QString::fromUtf8(customer);
        s.RegDate = QDate(2024, 3, 5);
        s.TotalBefore = RoundMoney(before);
        s.TotalAfter = RoundMoney(after);
        s.ChangedPositions = changed;
        s.FailingPositions = failing;
        s.MissingArticles = missing;
        s.Changed = before != after || changed > 0;
        return s;
    };
    const TOrderImpactSummary a = compared("З-17", "ООО «Луговой квартал»", 22034.64, 24238.10, 3, 1, 2);
    const TOrderImpactSummary b = compared("З-18", "Иванов", 1000, 1000, 0, 0, 0);
    TOrderImpactSummary gone;
    gone.File = "/orders/З-19.qfo370";
    gone.No = QString::fromUtf8("З-19");
    gone.State = TOrderImpactState::Missing;
    gone.Fault = "Файл заказа не найден:\r\n/orders/З-19.qfo370";
    gone.Changed = true;
    TReportImpactList impacts;
    impacts.NewCatalog = "/data/Каталог 2025";
    impacts.When = QDateTime(QDate(2025, 2, 1), QTime(10, 30));
    impacts.Rows = {&a, &gone, &b};

    const QString text = Render("Обновление каталога", &impacts, Pdf("impact.pdf"), Pdf("impact.xlsx"));
    EXPECT_EQ(Pages, 1);
    for (const char* expected :
         {"ОБНОВЛЕНИЕ КАТАЛОГА", "Новый каталог: /data/Каталог 2025 · сравнение от 01.02.2025",
          "1 З-17 05.03.2024 ООО «Луговой квартал» 22 034,64 24 238,10 2 203,46 10,00 3 1 2",
          "2 З-19 Файл заказа не найден:", "З-19.qfo370", "3 З-18 05.03.2024 Иванов 1 000,00 1 000,00 0,00 0,00 0 0 0",
          "Заказов: 3 · изменится: 2 · суммы — в валютах заказов"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    EXPECT_FALSE(text.contains(QString::fromUtf8("23 034,64"))) << text.toStdString();

    const QList<ReadSheet> book = ReadXlsxBack(Pdf("impact.xlsx"));
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book[0].Name, "Заказы");
    ASSERT_EQ(book[0].Rows.size(), 4);
    EXPECT_EQ(book[0].RowTexts(1), (QStringList{"1", "З-17", "05.03.2024", "ООО «Луговой квартал»", "22034.64",
                                                "24238.1", "2203.46", "10", "3", "1", "2", ""}));
    EXPECT_EQ(book[0].Rows[1][4].Type, "n");
    EXPECT_EQ(book[0].RowTexts(2)[1], "З-19");
    EXPECT_EQ(book[0].RowTexts(2)[4], "");
}

// The demo templates on the shipped demo catalog, its settings and all five demo orders.
TEST(DemoReportsOnTheDemoCatalog, FillEveryDemoOrderAndASelectionOfThem) {
    CatalogFixture catalog(DemoCatalogSql());
    QFile ini(QDir(catalog.CatalogDir()).filePath("QXFurniture.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(DemoSettingsFile());
    ini.close();
    TqxfPaths paths;
    SetConfigDirs(paths, catalog.CatalogDir(), catalog.Root(), catalog.ReportDir());
    TqxfSetup settings(paths);
    const ScopedSetup installed(settings);
    const ScopedPaths runPaths(paths);
    RegisterDemoReports(catalog.ReportDir());
    auto render = [&](const QString& file, auto* document, const QString& pdf, int* pages) {
        TqxfReport report;
        TDM_Report data;
        data.SetDocument(document);
        report.LoadFromFile(QDir(catalog.ReportDir()).filePath(file));
        data.AttachReport(report);
        report.PrepareReport();
        report.ExportToPdf(pdf);
        data.ReleaseDocument();
        *pages = report.PageCount();
        return PdfFlowText(pdf);
    };

    auto selection = std::make_unique<TqxfOrderSelection>();
    selection->No = "В-1";
    selection->Currency = 1;
    selection->Currencies = {{1, 1.0f}, {2, 98.5f}, {3, 91.2f}};
    for (const auto& [name, json] : DemoOrderFiles()) {
        SCOPED_TRACE(name.toStdString());
        TqxfOrder order;
        BuildOrderFromSpec(order, ParseOrderSpec(json));
        TCurrencyWords words;
        GetCurrencyWords(order.Currency, words);
        const QString total = FormatNumber(order.OrderTotal().Units(), 2);
        const QString inWords = AmountInWords(words, order.OrderTotal(), 2);
        int included = 0;
        for (const QString file : {"offer.html", "hardware_spec.html", "materials.html"}) {
            int pages = 0;
            const QString pdf = QDir(catalog.Root()).filePath(name + "-" + file + ".pdf");
            const QString text = render(file, &order, pdf, &pages);
            EXPECT_GE(pages, 1);
            EXPECT_TRUE(text.contains(order.No)) << file.toStdString() << "\n" << text.toStdString();
            EXPECT_TRUE(text.contains("ООО «Светлый проём»")) << file.toStdString();
            EXPECT_TRUE(text.contains(total)) << file.toStdString() << " " << total.toStdString();
            EXPECT_TRUE(text.contains(inWords)) << file.toStdString() << " " << inWords.toStdString();
            included = 0;
            for (int i = 0; i < order.Count(); ++i) {
                const TqxfConstruction& p = *order.Positions(i);
                if (!p.Checked) continue;
                ++included;
                EXPECT_TRUE(text.contains(p.PosName)) << file.toStdString() << " " << p.PosName.toStdString();
            }
            if (file != QLatin1String("materials.html")) {  // a sketch per position, and the offer's logo
                EXPECT_EQ(PdfImages(pdf).size(), included + (file == QLatin1String("offer.html") ? 1 : 0))
                    << file.toStdString();
            }
        }
        const QString orderFile = QDir(catalog.Root()).filePath(name + ".qfo370");
        ASSERT_TRUE(SaveOrderToFile(order, orderFile));
        ASSERT_TRUE(selection->AddOrderFile(orderFile));
    }
    int pages = 0;
    const QString text =
        render("selection_materials.html", selection.get(), QDir(catalog.Root()).filePath("sel.pdf"), &pages);
    EXPECT_TRUE(text.contains("ВЕДОМОСТЬ МАТЕРИАЛОВ ПО ВЫБОРКЕ № В-1")) << text.toStdString();
    for (const QString no : {"DEMO-001", "DEMO-002", "DEMO-003", "DEMO-004", "DEMO-005"})
        EXPECT_TRUE(text.contains(no)) << no.toStdString();
    EXPECT_EQ(PdfImages(QDir(catalog.Root()).filePath("sel.pdf")).size(), selection->IncludedCount());

    const TReportArticleList articles = MakeArticleList(DM().T_Catalog, QString());
    const QString reference = render("articles.html", &articles, QDir(catalog.Root()).filePath("articles.pdf"), &pages);
    EXPECT_TRUE(reference.contains(Format("Всего артикулов: %d", static_cast<int>(articles.Rows.size()))))
        << reference.toStdString();
    EXPECT_FALSE(reference.contains("???"));
    EXPECT_TRUE(catalog.Messages.texts(MessageKind::Error).isEmpty()) << catalog.Messages.lastText().toStdString();
}

}  // namespace
}  // namespace qx
