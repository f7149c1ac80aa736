// xlsx_file_test.cpp — workbooks read back by openpyxl: sheet names, the header kept in view,
// cell types and number formats, Cyrillic texts.
#include "reports/xlsx_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/error.h"
#include "support/spreadsheet_reader.h"
#include "support/test_text.h"

namespace qx {
namespace {

// Writes two sheets to one workbook and reads them back, so each expectation below checks what a
// spreadsheet reader sees rather than the TSheet held in memory.
TEST(XlsxFile, HoldsTextsNumbersAndDaysAsTheirOwnKindsUnderAFrozenHeader) {
    TSheet materials;
    materials.Name = S("Материалы");
    materials.AddHeader({S("Код"), S("Наименование"), S("Кол-во"), S("Цена"), S("Дата")});
    // The false third argument of FromNumber is expected to give the plain format 0.00, while the
    // default gives the grouped #,##0.00. The value 0.6000000238 is expected back as 0.6, so it is
    // stored rounded to its two decimals.
    materials.Rows.push_back({TSheetCell::FromText("0012"), TSheetCell::FromText(S("Петля верхняя «Люкс»")),
                              TSheetCell::FromNumber(0.6000000238L, 2, false), TSheetCell::FromNumber(1234.5L, 2),
                              TSheetCell::FromDate(QDate(2024, 3, 5))});
    // ShownNumber parses a displayed amount: 12,00 EUR is expected back as the number 12, with the
    // EUR suffix kept in the format. The 40000-character text is over the per-cell limit and is
    // expected to be cut to 32767.
    materials.Rows.push_back({TSheetCell::FromText("DUV-160"), TSheetCell::FromText(S("Две\nстроки")),
                              TSheetCell::FromNumber(3, 0, false), *TSheetCell::ShownNumber(S("12,00 EUR")),
                              TSheetCell::FromText(QString(40000, QLatin1Char('x')))});
    TSheet plain;  // no header, a name a workbook refuses
    // The brackets in this name are expected to become underscores, as the read-back name below
    // shows.
    plain.Name = S("Итоги [все]");
    plain.Rows.push_back({TSheetCell::FromText(S("Итого")), TSheetCell::FromNumber(-1234567.891L, 4)});

    // The Cyrillic file name checks that a non-ASCII path is both written and read. The workbook
    // is removed along with dir when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(S("книга.xlsx"));
    WriteXlsxFile({materials, plain}, file);
    const QList<ReadSheet> sheets = ReadXlsxBack(file);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].Name, S("Материалы"));
    EXPECT_EQ(sheets[1].Name, S("Итоги _все_"));
    // A2 as the frozen cell keeps row 1, the header, in view. The headerless sheet has no frozen
    // pane, which reads back as an empty string.
    EXPECT_EQ(sheets[0].Frozen, "A2");
    EXPECT_EQ(sheets[1].Frozen, "");

    const ReadSheet& m = sheets[0];
    // The header added by AddHeader comes back as row 0, so two data rows make three rows.
    ASSERT_EQ(m.Rows.size(), 3);
    EXPECT_EQ(m.RowTexts(0), (QStringList{S("Код"), S("Наименование"), S("Кол-во"), S("Цена"), S("Дата")}));
    for (const ReadCell& cell : m.Rows[0])
        EXPECT_TRUE(cell.Bold);
    EXPECT_FALSE(m.Rows[1][0].Bold);
    // The date 2024-03-05 is stored as a date cell and shown through dd.mm.yyyy as 05.03.2024.
    EXPECT_EQ(m.RowTexts(1), (QStringList{"0012", S("Петля верхняя «Люкс»"), "0.6", "1234.5", "05.03.2024"}));
    EXPECT_EQ(m.Rows[1][0].Type, "s");  // a code that looks like a number stays a text
    EXPECT_EQ(m.Rows[1][2].Type, "n");
    EXPECT_EQ(m.Rows[1][2].Format, "0.00");
    EXPECT_EQ(m.Rows[1][3].Type, "n");
    EXPECT_EQ(m.Rows[1][3].Format, "#,##0.00");
    EXPECT_EQ(m.Rows[1][4].Type, "d");
    EXPECT_EQ(m.Rows[1][4].Format, "dd.mm.yyyy");
    // The embedded line break survives inside one cell.
    EXPECT_EQ(m.Rows[2][1].Text, S("Две\nстроки"));
    EXPECT_EQ(m.Rows[2][2].Format, "0");
    EXPECT_EQ(m.Rows[2][3].Number, 12);
    EXPECT_EQ(m.Rows[2][3].Format, "#,##0.00\" EUR\"");
    EXPECT_EQ(m.Rows[2][4].Text.size(), 32767) << "a cell holds at most 32767 characters";

    // The value -1234567.891 with four decimals is kept exactly and gets a grouped format with
    // four zeros.
    EXPECT_EQ(sheets[1].RowTexts(0), (QStringList{S("Итого"), "-1234567.891"}));
    EXPECT_EQ(sheets[1].Rows[0][1].Format, "#,##0.0000");
}

// A write that fails must leave any file already at the target path untouched, and its error must
// quote that path.
TEST(XlsxFile, AFailedWorkbookLeavesThePreviousFileAndNamesTheFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(S("книга.xlsx"));
    {
        QFile previous(file);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
    }
    TSheet wide;
    wide.Name = "wide";
    // This builds a row of 16385 copies of one cell, one column more than the 16384 a worksheet
    // allows, so the write fails.
    wide.Rows.emplace_back(16385, TSheetCell::FromText("x"));
    try {
        WriteXlsxFile({wide}, file);
        FAIL() << "no error";
    } catch (const TqxfError& e) {
        // The message opens with the cannot-create wording and the quoted path in native
        // separators, followed by a colon and the reason.
        EXPECT_TRUE(e.Message.startsWith(S("Не удается создать файл \"") + QDir::toNativeSeparators(file) + "\": "))
            << e.Message.toStdString();
    }
    // The earlier bytes are still there, so the failed write neither replaced nor truncated the
    // target.
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "previous");
}

}  // namespace
}  // namespace qx
