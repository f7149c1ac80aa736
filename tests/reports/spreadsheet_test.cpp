// spreadsheet_test.cpp — typed cells read from the texts a list shows, sheet names a spreadsheet
// program takes, and the refusal to write over a file a spreadsheet program holds open.
#include "reports/spreadsheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/error.h"
#include "support/test_text.h"

namespace qx {
namespace {

// One text as a list shows it, whether it reads as a number and, if so, the expected value,
// decimal count and spreadsheet number format.
struct ShownCase {
    const char* Text;
    bool IsNumber;
    double Number;
    int Decimals;
    const char* Format;
};

class ShownNumber : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownNumber, ReadsWhatTheDisplayWritesAndNothingElse) {
    const ShownCase& c = GetParam();
    // ShownNumber gives no cell for text that is not a number as displayed; a number cell keeps
    // the trimmed text it came from.
    const std::optional<TSheetCell> cell = TSheetCell::ShownNumber(S(c.Text));
    ASSERT_EQ(cell.has_value(), c.IsNumber) << c.Text;
    if (!c.IsNumber) return;
    EXPECT_EQ(cell->CellKind, TSheetCell::Kind::Number);
    EXPECT_DOUBLE_EQ(cell->Number, c.Number) << c.Text;
    EXPECT_EQ(cell->Decimals, c.Decimals) << c.Text;
    EXPECT_EQ(cell->NumberFormat(), S(c.Format)) << c.Text;
    EXPECT_EQ(cell->Text, S(c.Text).trimmed());
}

// Digits in groups of three split by a space or a no-break space, with a decimal comma, read as
// numbers; the whole numbers here get format "0", fractions get grouping with one zero per
// decimal, and a unit after or a sign before the number becomes quoted text in the format. A group
// of two digits, a trailing comma, two commas, dates, codes and sizes with × stay text.
INSTANTIATE_TEST_SUITE_P(Texts, ShownNumber,
                         ::testing::Values(ShownCase{"1 234,50", true, 1234.5, 2, "#,##0.00"},
                                           ShownCase{"1\u00A0234\u00A0567,5000", true, 1234567.5, 4, "#,##0.0000"},
                                           ShownCase{"0,60", true, 0.6, 2, "#,##0.00"}, ShownCase{"2", true, 2, 0, "0"},
                                           ShownCase{"1500", true, 1500, 0, "0"},
                                           ShownCase{"-12,5", true, -12.5, 1, "#,##0.0"},
                                           ShownCase{",50", true, 0.5, 2, "#,##0.00"},
                                           ShownCase{"-0,00", true, 0, 2, "#,##0.00"},
                                           ShownCase{" 12,00 EUR ", true, 12, 2, "#,##0.00\" EUR\""},
                                           ShownCase{"12 345,67 руб.", true, 12345.67, 2, "#,##0.00\" руб.\""},
                                           ShownCase{"№ 5", true, 5, 0, "\"№ \"0"}, ShownCase{"", false, 0, 0, ""},
                                           ShownCase{"—", false, 0, 0, ""}, ShownCase{"1000 × 1400", false, 0, 0, ""},
                                           ShownCase{"1 23", false, 0, 0, ""}, ShownCase{"12.03.2024", false, 0, 0, ""},
                                           ShownCase{"DUV-160", false, 0, 0, ""}, ShownCase{"1,2,3", false, 0, 0, ""},
                                           ShownCase{"12,", false, 0, 0, ""}));

TEST(SheetCells, DaysAndNumbersMadeFromValuesShowAsTheDisplayShowsThem) {
    // A day reads only as dd.mm.yyyy with two-digit day and month and a date that exists.
    const std::optional<TSheetCell> day = TSheetCell::ShownDate("05.03.2024");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->CellKind, TSheetCell::Kind::Date);
    EXPECT_EQ(day->Date, QDate(2024, 3, 5));
    EXPECT_EQ(day->NumberFormat(), "dd.mm.yyyy");
    EXPECT_FALSE(TSheetCell::ShownDate("31.02.2024"));
    EXPECT_FALSE(TSheetCell::ShownDate("5.3.2024"));

    // FromNumber rounds to the given decimals half away from zero (1234.565 gives 1 234,57) and
    // groups thousands with a space, while PlainNumber drops the grouping.
    const TSheetCell money = TSheetCell::FromNumber(1234.565L, 2);
    EXPECT_EQ(money.Text, S("1 234,57"));  // an exact half away from zero
    EXPECT_DOUBLE_EQ(money.Number, 1234.57);
    EXPECT_EQ(money.PlainNumber(), "1234,57");
    // Passing false drops grouping from the format ("0.00"); rounding to two places removes the
    // float noise of 0.6000000238.
    const TSheetCell metres = TSheetCell::FromNumber(0.6000000238L, 2, false);
    EXPECT_EQ(metres.Text, "0,60");
    EXPECT_DOUBLE_EQ(metres.Number, 0.6);
    EXPECT_EQ(metres.NumberFormat(), "0.00");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(TSheetCell::FromNumber(-0.001L, 2).PlainNumber(), "0,00");
    EXPECT_EQ(TSheetCell::FromText("").CellKind, TSheetCell::Kind::Empty);
}

TEST(SheetNames, AreMadeValidAndUniqueIgnoringLetterCase) {
    // Six sheets: case-only duplicates, forbidden characters, an empty name and two equal names
    // over 31 characters.
    std::vector<TSheet> sheets(6);
    sheets[0].Name = S("Фурнитура");
    sheets[1].Name = S("фурнитура");
    sheets[2].Name = S("a/b:c?d*e[f]g\\h");
    sheets[3].Name = "";
    sheets[4].Name = S("Очень длинное имя листа для таблицы материалов");
    sheets[5].Name = S("Очень длинное имя листа для таблицы материалов");
    MakeSheetNamesValid(sheets);
    EXPECT_EQ(sheets[0].Name, S("Фурнитура"));
    EXPECT_EQ(sheets[1].Name, S("фурнитура (2)"));
    EXPECT_EQ(sheets[2].Name, "a_b_c_d_e_f_g_h");
    EXPECT_EQ(sheets[3].Name, S("Лист4"));
    EXPECT_EQ(sheets[4].Name, S("Очень длинное имя листа для таб"));
    EXPECT_EQ(sheets[5].Name, S("Очень длинное имя листа для (2)"));
    for (const TSheet& sheet : sheets)
        EXPECT_LE(sheet.Name.size(), 31);
}

class SpreadsheetFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString File(const QString& name) const { return dir_.filePath(name); }
    // Bytes gives an empty array when the file cannot be opened.
    static QByteArray Bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir_;
};

TEST_F(SpreadsheetFile, OneHeldOpenByASpreadsheetProgramIsNamedAndKept) {
    // Three lock-file marks: ".~lock.<name>#", "~$<name>", and "~$" followed by the name without
    // its first two letters. Each one beside the file makes WriteSpreadsheetFile refuse, naming
    // the file with native separators and the mark, and the old bytes stay.
    for (const QString mark : {".~lock.Заказ.xlsx#", "~$Заказ.xlsx", "~$каз.xlsx"}) {
        SCOPED_TRACE(mark.toStdString());
        const QString file = File(S("Заказ.xlsx"));
        Write(file, "previous");
        Write(File(mark), "owner");
        try {
            WriteSpreadsheetFile(file, "new");
            ADD_FAILURE() << "no error";
        } catch (const TqxfError& e) {
            EXPECT_TRUE(
                e.Message.startsWith(S("Файл \"") + QDir::toNativeSeparators(file) + S("\" открыт в другой программе")))
                << e.Message.toStdString();
            EXPECT_TRUE(e.Message.contains(mark));
        }
        EXPECT_EQ(Bytes(file), "previous");
        // The mark is removed so that the next pass sees only its own mark.
        QFile::remove(File(mark));
    }
    // Without the mark the file is replaced; a mark of a file that is not there stops nothing.
    WriteSpreadsheetFile(File(S("Заказ.xlsx")), "new");
    // With no mark beside it the file is replaced.
    EXPECT_EQ(Bytes(File(S("Заказ.xlsx"))), "new");
    // A mark for a file that does not exist yet does not stop that file from being made.
    Write(File(".~lock.Новый.csv#"), "owner");
    WriteSpreadsheetFile(File(S("Новый.csv")), "made");
    EXPECT_EQ(Bytes(File(S("Новый.csv"))), "made");
}

TEST_F(SpreadsheetFile, OneThatCannotBeMadeIsNamedWithTheReason) {
    // A path in a folder that does not exist cannot be created; the message names it and gives the
    // reason after ": ".
    const QString file = File(S("нет/Заказ.csv"));
    try {
        WriteSpreadsheetFile(file, "x");
        FAIL() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.Message.startsWith(S("Не удается создать файл \"") + QDir::toNativeSeparators(file) + "\": "))
            << e.Message.toStdString();
    }
    // A folder where the file should be: refused, and the hint to close it elsewhere is not given.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.csv"));
    try {
        // A folder under the file's name is refused with a message that mentions a folder.
        WriteSpreadsheetFile(File("folder.csv"), "x");
        FAIL() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.Message.contains(S("папка"))) << e.Message.toStdString();
    }
}

}  // namespace
}  // namespace qx
