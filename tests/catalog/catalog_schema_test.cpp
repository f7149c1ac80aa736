// catalog_schema_test.cpp — a damaged catalog is named with what is wrong, once: a file that is no
// database, a missing table or column, a number column holding text.
#include "catalog/catalog_schema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "catalog/data_module.h"
#include "support/catalog_fixture.h"
#include "support/test_text.h"

namespace qx {
namespace {

// One kind of damage: the SQL that causes it, the single fault line expected, the one table object
// that then fails to open, and the count of failed tables.
struct DamageCase {
    const char* Name;
    const char* Sql;
    const char* Fault;        // the line that names the damage
    const char* FailedTable;  // a table object that does not open
    int FailedTables;
};

class DamagedCatalog : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedCatalog, IsNamedOnceWithWhatIsWrongAndTheOtherTablesOpen) {
    const DamageCase& c = GetParam();
    // The fixture is built with the damaging SQL applied. Open() below opens its tables and gives
    // the number that failed.
    CatalogFixture cat(S(c.Sql), false);
    const QString file = QDir::toNativeSeparators(QDir(cat.CatalogDir()).filePath("catalog.sqlite"));
    // The schema and values checks together must give the fault exactly once, and CheckCatalogFile
    // must give the same single line.
    QStringList faults = CheckCatalogSchema(cat.dm().CatalogDb());
    faults += CheckCatalogValues(cat.dm().CatalogDb());
    EXPECT_EQ(faults, QStringList{S(c.Fault)});
    EXPECT_EQ(CheckCatalogFile(cat.CatalogDir()), QStringList{S(c.Fault)});

    EXPECT_EQ(cat.Open(), c.FailedTables);
    const QStringList errors = cat.Messages.texts(MessageKind::Error);
    // However many checks see the damage, the user gets one error message.
    ASSERT_EQ(errors.size(), 1) << errors.join("\n").toStdString();
    EXPECT_TRUE(errors[0].startsWith(S("Справочник ") + file + S(" поврежден:\r\n"))) << errors[0].toStdString();
    // section(':', -1) keeps the text after the last colon, e.g. the part after "[FrnArt]:". For
    // the missing-table fault, which has no colon, it keeps the whole line.
    EXPECT_TRUE(errors[0].contains(S(c.Fault).section(':', -1))) << errors[0].toStdString();
    // Only the table the damage touches stays closed; every other table opens.
    for (CatalogTable* t : cat.dm().CatalogTables())
        EXPECT_EQ(t->IsOpen(), t->Name() != QString::fromUtf8(c.FailedTable)) << t->Name().toStdString();
}

// Each instance is named by the case's Name, e.g. Catalog/DamagedCatalog.MissingTable/….
INSTANTIATE_TEST_SUITE_P(
    Catalog, DamagedCatalog,
    ::testing::Values(
        DamageCase{"MissingTable", "DROP TABLE FrnSide;", "нет таблицы [FrnSide]", "FrnSide", 1},
        DamageCase{"MissingColumn", "ALTER TABLE FrnArt DROP COLUMN StulpType;", "[FrnArt]: нет столбца [StulpType]",
                   "FrnArt", 1},
        DamageCase{"TextInAPrice", "INSERT INTO Catalog (ID, Name, Price) VALUES ('ART-1', 'Петля', '12,50 руб.');",
                   "[Catalog] строка 1 (ID \"ART-1\"): в столбце [Price] текст \"12,50 руб.\" вместо числа", "Catalog",
                   1},
        DamageCase{"TextTypedNumberColumn",
                   "ALTER TABLE FrnArt RENAME COLUMN FFBMin TO Old; ALTER TABLE FrnArt ADD COLUMN FFBMin TEXT;",
                   "[FrnArt]: столбец [FFBMin] объявлен как TEXT, а должен быть INTEGER", "FrnArt", 1}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.Name); });

// An empty text in a number column is a blank field, as a blank Paradox field was.
TEST(CatalogSchema, AnEmptyTextInANumberColumnIsABlankField) {
    // The empty text in ART-1's Price passes as a blank field, beside ART-2's plain number.
    CatalogFixture cat("INSERT INTO Catalog (ID, Name, Price) VALUES ('ART-1', 'Петля', ''), ('ART-2', 'Ручка', 4);");
    EXPECT_TRUE(CheckCatalogValues(cat.dm().CatalogDb()).isEmpty());
    EXPECT_TRUE(cat.Messages.Records.empty());
    EXPECT_TRUE(cat.dm().T_Catalog.IsOpen());
}

// A file that is no database: one message naming it, every table closed.
TEST(CatalogSchema, AFileThatIsNoDatabaseIsNamedOnce) {
    CatalogFixture cat(QString(), false);
    const QString path = QDir(cat.CatalogDir()).filePath("catalog.sqlite");
    // The catalog is closed before its file is overwritten with bytes that are no SQLite database.
    cat.dm().Close();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, 'x'));
    }
    const QStringList faults = CheckCatalogFile(cat.CatalogDir());
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].startsWith(S("файл не является базой данных SQLite"))) << faults[0].toStdString();

    cat.dm().ConnectCatalog(cat.CatalogDir());
    // With the file unreadable, every catalog table fails to open.
    EXPECT_EQ(cat.Open(), int(cat.dm().CatalogTables().size()));
    const QStringList errors = cat.Messages.texts(MessageKind::Error);
    // Even with every table failing, only one error is reported, naming the file.
    ASSERT_EQ(errors.size(), 1) << errors.join("\n").toStdString();
    EXPECT_TRUE(errors[0].startsWith(S("Справочник ") + QDir::toNativeSeparators(path) +
                                     S(" поврежден:\r\nфайл не является базой данных SQLite")))
        << errors[0].toStdString();
}

}  // namespace
}  // namespace qx
