// paradox_import_test.cpp — Paradox catalog tables, written here through pxlib with Windows-1251
// texts, come into a new catalog database table by table; missing, unreadable and odd tables are
// reported and do not stop the others.
#include <gtest/gtest.h>
// pxlib declares its functions without C linkage markers.
extern "C" {
#include <paradox.h>
}

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <optional>
#include <variant>

#include "catalog/catalog_table.h"
#include "catalog/data_module.h"
#include "catalog/lookups.h"
#include "catalog/paradox_import.h"
#include "common/error.h"
#include "common/money.h"
#include "support/paradox_tables.h"

using namespace qx;

namespace {

// Finds the import's report for the named table. A missing report throws, so the test fails
// instead of reading a dangling reference.
const TParadoxTableImport& tableOf(const TParadoxImport& import, const char* name) {
    for (const TParadoxTableImport& t : import.Tables)
        if (t.Table == QLatin1String(name)) return t;
    throw std::runtime_error(std::string("no report for ") + name);
}

// Each test gets a temporary folder holding the Paradox source folder "px" and the target
// "catalog". SetUp creates only the source, and the target is left for the import to create.
class ParadoxImport : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString source() const { return QDir(tmp.path()).filePath(QStringLiteral("px")); }
    QString target() const { return QDir(tmp.path()).filePath(QStringLiteral("catalog")); }
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(source())); }
    QString sourceFile(const char* name) const { return QDir(source()).filePath(QLatin1String(name)); }
};

}  // namespace

TEST_F(ParadoxImport, TablesComeOverWithTheirTextsNumbersAndEmptyFields) {
    // Kits: a field of another name is reported, the rest map whatever their letter case.
    WriteParadoxTable(sourceFile("FrnComp.DB"),
                      {{"ID", pxfAlpha, 30},
                       {"GROUP", pxfShort, 2},
                       {"Name", pxfAlpha, 100},
                       {"ScrColor", pxfLong, 4},
                       {"Use", pxfLogical, 1},
                       {"OldCode", pxfAlpha, 10}},
                      {{"W-1", 10LL, "Поворотно-откидной, петли слева", 16744448LL, 1LL, "x"},
                       {"W-2", std::monostate{}, "Ёлочка «кавычки»", std::monostate{}, 0LL, std::monostate{}}});
    // Currencies with a lower-case extension, rates as numbers.
    WriteParadoxTable(
        sourceFile("currency.db"),
        {{"ID", pxfShort, 2}, {"Name", pxfAlpha, 5}, {"Nominative", pxfAlpha, 35}, {"Value", pxfNumber, 8}},
        {{1LL, "RUB", "рубль", 1.0}, {2LL, "EUR", "евро", 98.5}});
    // Articles: a money price, a BCD coefficient.
    WriteParadoxTable(sourceFile("Catalog.DB"),
                      {{"ID", pxfAlpha, 30},
                       {"Name", pxfAlpha, 100},
                       {"Unit", pxfAlpha, 10},
                       {"Price", pxfCurrency, 8},
                       {"Coef", pxfBCD, 17, 2}},
                      {{"A-1", "Петля верхняя", "шт", 4.2, "1.25"}});
    // Rules with the engine-numbered key.
    WriteParadoxTable(sourceFile("FrnSet.DB"),
                      {{"ID", pxfAlpha, 30}, {"Item", pxfAlpha, 30}, {"Key", pxfAutoInc, 4}, {"Number", pxfShort, 2}},
                      {{"W-1", "E1", 1LL, 2LL}, {"W-1", "E2", 2LL, 1LL}});
    // A damaged table.
    QFile broken(sourceFile("FrnItem.DB"));
    // A file with the right name but no Paradox content, so its table must fail on its own while
    // the others import.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a paradox table at all");
    broken.close();

    // Imports every table the importer knows from the source folder into a new catalog database in
    // the target, reporting on each table separately.
    const TParadoxImport import = ImportParadoxCatalog(source(), target());
    EXPECT_EQ(import.CatalogFile, QDir(target()).absoluteFilePath(QStringLiteral("catalog.sqlite")));

    // Reading FrnComp maps GROUP onto Group despite the different case, reports OldCode as
    // unmapped, and lists SubGroup as missing from the source.
    const TParadoxTableImport& kits = tableOf(import, "FrnComp");
    EXPECT_TRUE(kits.Error.isEmpty()) << kits.Error.toStdString();
    EXPECT_EQ(kits.RowsRead, 2);
    EXPECT_EQ(kits.UnmappedFields, QStringList{QStringLiteral("OldCode")});
    EXPECT_TRUE(kits.MissingColumns.contains(QStringLiteral("SubGroup")));
    EXPECT_FALSE(kits.MissingColumns.contains(QStringLiteral("Group")));
    EXPECT_EQ(tableOf(import, "Currency").RowsRead, 2);
    // The lower-case file name currency.db is still found.
    EXPECT_TRUE(tableOf(import, "Currency").SourceFile.endsWith(QStringLiteral("currency.db")));
    EXPECT_EQ(tableOf(import, "FrnSet").RowsRead, 2);

    const TParadoxTableImport& items = tableOf(import, "FrnItem");
    EXPECT_FALSE(items.Error.isEmpty());
    EXPECT_EQ(items.RowsRead, 0);
    EXPECT_EQ(tableOf(import, "FrnArt").Error, QStringLiteral("файл FrnArt.DB не найден"));
    // Four tables import (FrnComp, Currency, Catalog, FrnSet), and every other table in the report
    // counts as failed, whether missing or damaged.
    EXPECT_EQ(import.FailedCount(), int(import.Tables.size()) - 4);

    // Reopens the new database through a fresh data module to check the stored values rather than
    // the report.
    TDM dm;
    dm.Connect(target(), QString(), QString());
    dm.T_FrnComp.Open(dm.CatalogDb());
    dm.T_Currency.Open(dm.CatalogDb());
    dm.T_Catalog.Open(dm.CatalogDb());
    dm.T_FrnSet.Open(dm.CatalogDb());
    const CatalogTable& k = dm.T_FrnComp;
    ASSERT_EQ(k.RowCount(), 2);
    EXPECT_EQ(k.Text(0, QStringLiteral("Name")), QStringLiteral("Поворотно-откидной, петли слева"));
    EXPECT_EQ(k.Int(0, QStringLiteral("Group")), 10);
    EXPECT_EQ(k.Int(0, QStringLiteral("ScrColor")), 16744448);
    EXPECT_EQ(k.Int(0, QStringLiteral("Use")), 1);
    EXPECT_EQ(k.Text(1, QStringLiteral("Name")), QStringLiteral("Ёлочка «кавычки»"));
    // Fields written as empty (monostate) arrive as NULL, not as 0.
    EXPECT_TRUE(k.IsNull(1, k.ColumnIndex(QStringLiteral("Group"))));
    EXPECT_TRUE(k.IsNull(1, k.ColumnIndex(QStringLiteral("ScrColor"))));
    EXPECT_EQ(k.Int(1, QStringLiteral("Use")), 0);
    EXPECT_DOUBLE_EQ(dm.T_Currency.Real(1, QStringLiteral("Value")), 98.5);
    EXPECT_EQ(dm.T_Currency.Text(1, QStringLiteral("Nominative")), QStringLiteral("евро"));
    // The currency field written as 4.2 arrives as the raw money value 42000.
    EXPECT_EQ(dm.T_Catalog.MoneyValue(0, QStringLiteral("Price")), Money::FromRaw(42000));
    // The BCD text "1.25" with two decimals arrives as the real number 1.25.
    EXPECT_DOUBLE_EQ(dm.T_Catalog.Real(0, QStringLiteral("Coef")), 1.25);
    EXPECT_EQ(dm.T_Catalog.Text(0, QStringLiteral("Unit")), QStringLiteral("шт"));
    // The auto-increment key keeps the values written to the source, here 2 for the second row.
    EXPECT_EQ(dm.T_FrnSet.Int(1, QStringLiteral("Key")), 2);
}

// Tables that pxlib would read without end (or that it decrypts, leaving nothing to check them by)
// are refused with the reason before pxlib sees them, and so are fields that do not fit the record.
TEST_F(ParadoxImport, TablesPxlibCouldNotReadToAnEndAreRefusedWithTheReason) {
    const QString good = QDir(tmp.path()).filePath(QStringLiteral("good.DB"));
    WriteParadoxTable(good, {{"ID", pxfShort, 2}, {"Name", pxfAlpha, 5}}, {{1LL, "RUB"}, {2LL, "EUR"}});
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray table = file.readAll();
    // Reads bytes 2 and 3 as a little-endian number.
    const int firstBlock = uchar(table[2]) | uchar(table[3]) << 8;  // the header's size
    // Each case overwrites the bytes at offset At with Bytes and expects the reason to appear in
    // the table's error.
    const struct {
        const char* Name;
        int At;
        QByteArray Bytes;
        const char* Reason;
    } cases[] = {
        {"encrypted", 0x5C, QByteArray::fromHex("01000000"), "таблица зашифрована"},
        {"block loop", firstBlock, QByteArray::fromHex("0100"), "блок данных 1 повторяется в цепочке блоков"},
        {"beyond the end", 14, QByteArray::fromHex("007F"), "блок данных 32512 лежит за концом файла"},
        // The second field's length (after the file and data heads, two bytes per field) beyond the record.
        {"field beyond the record", 0x7B, QByteArray::fromHex("40"),
         "поле Name (длина 64) не помещается в запись таблицы длиной 7"},
    };
    // Each case starts with a source folder holding only the damaged Currency.DB. It imports into
    // its own folder named after the case, because the import refuses to overwrite a catalog made
    // earlier.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(source()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(source()));
        QFile damaged(sourceFile("Currency.DB"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // Patches a copy, so table stays as written for the next case and for the final copy.
        damaged.write(QByteArray(table).replace(c.At, c.Bytes.size(), c.Bytes));
        damaged.close();
        const QString into = QDir(tmp.path()).filePath(QString::fromLatin1(c.Name));
        const TParadoxTableImport report = tableOf(ImportParadoxCatalog(source(), into), "Currency");
        // Checks with contains, since the reason is only part of the error text.
        EXPECT_TRUE(report.Error.contains(QString::fromUtf8(c.Reason))) << report.Error.toStdString();
        EXPECT_EQ(report.RowsRead, 0);
    }
    // The table as written imports.
    QDir(source()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(source()));
    // Copies the unpatched file, showing that the patched bytes alone caused each refusal.
    ASSERT_TRUE(QFile::copy(good, sourceFile("Currency.DB")));
    EXPECT_EQ(tableOf(ImportParadoxCatalog(source(), target()), "Currency").RowsRead, 2);
}

TEST_F(ParadoxImport, NeverOverwritesACatalogAndNeedsAnExistingSource) {
    // A catalog.sqlite already in the target makes the import throw before anything is written,
    // and the file keeps its content.
    ASSERT_TRUE(QDir().mkpath(target()));
    QFile existing(QDir(target()).filePath(QStringLiteral("catalog.sqlite")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    EXPECT_THROW(ImportParadoxCatalog(source(), target()), TqxfError);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("keep me"));

    try {
        // A source folder that does not exist stops the import with a message starting "Папка [",
        // and no catalog file is left in the target.
        ImportParadoxCatalog(QDir(tmp.path()).filePath(QStringLiteral("none")), tmp.path());
        FAIL() << "a missing source directory must stop the import";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Папка ["))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(tmp.path()).filePath(QStringLiteral("catalog.sqlite"))));
}
