// csv_file_test.cpp — CSV text of sheets: the exact bytes, what Python's csv module reads back,
// and one file per sheet.
#include "reports/csv_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/spreadsheet_reader.h"
#include "support/test_text.h"

namespace qx {
namespace {

// A header and rows with every kind of cell and every character that needs quotes.
TSheet sampleSheet() {
    TSheet sheet;
    sheet.Name = S("Материалы");
    sheet.AddHeader({S("Код"), S("Наименование"), S("Кол-во"), S("Цена"), S("Дата")});
    sheet.Rows.push_back({TSheetCell::FromText("DUV-160"), TSheetCell::FromText(S("Петля; верхняя \"Люкс\"")),
                          TSheetCell::FromNumber(0.6000000238L, 2, false), TSheetCell::FromNumber(1234.5L, 2),
                          TSheetCell::FromDate(QDate(2024, 3, 5))});
    sheet.Rows.push_back({TSheetCell::FromText("0012"), TSheetCell::FromText(S("Две\nстроки")),
                          TSheetCell::FromNumber(3, 0, false), *TSheetCell::ShownNumber(S("12,00 EUR")), TSheetCell()});
    sheet.Rows.push_back({TSheetCell::FromText(S(" с пробелом ")), TSheetCell::FromText(S("Итого"))});
    return sheet;
}

TEST(CsvFile, WritesUtf8WithItsMarkSemicolonsAndQuotesAsRfc4180Says) {
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Код;Наименование;Кол-во;Цена;Дата\r\n"
        "DUV-160;\"Петля; верхняя \"\"Люкс\"\"\";0,60;1234,50;05.03.2024\r\n"
        "0012;\"Две\nстроки\";3;12,00;\r\n"
        "\" с пробелом \";Итого\r\n";
    EXPECT_EQ(CsvText(sampleSheet()), expected);
}

TEST(CsvFile, ReadsBackWithPythonsCsvModule) {
    QTemporaryDir dir;
    const QString file = dir.filePath(S("материалы.csv"));
    EXPECT_EQ(WriteCsvFiles({sampleSheet()}, file), QStringList{file});
    const ReadCsv csv = ReadCsvBack(file);
    EXPECT_TRUE(csv.Bom);
    ASSERT_EQ(csv.Rows.size(), 4);
    EXPECT_EQ(csv.Rows[0], (QStringList{S("Код"), S("Наименование"), S("Кол-во"), S("Цена"), S("Дата")}));
    EXPECT_EQ(csv.Rows[1], (QStringList{"DUV-160", S("Петля; верхняя \"Люкс\""), "0,60", "1234,50", "05.03.2024"}));
    EXPECT_EQ(csv.Rows[2], (QStringList{"0012", S("Две\nстроки"), "3", "12,00", ""}));
    EXPECT_EQ(csv.Rows[3], (QStringList{S(" с пробелом "), S("Итого")}));
}

TEST(CsvFile, SeveralSheetsGoToAFileEachNamedAfterTheSheet) {
    QTemporaryDir dir;
    std::vector<TSheet> sheets(2, sampleSheet());
    sheets[0].Name = S("Изделия");
    sheets[1].Name = S("Фурнитура: всё");
    const QStringList written = WriteCsvFiles(sheets, dir.filePath(S("отчет.csv")));
    EXPECT_EQ(written,
              (QStringList{dir.filePath(S("отчет_Изделия.csv")), dir.filePath(S("отчет_Фурнитура_ всё.csv"))}));
    for (const QString& file : written)
        EXPECT_EQ(ReadCsvBack(file).Rows.size(), 4) << file.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(S("отчет.csv"))));
}

}  // namespace
}  // namespace qx
