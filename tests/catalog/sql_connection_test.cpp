// sql_connection_test.cpp — a private connection is removed on every path, also when it did not open.
#include "catalog/sql_connection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/error.h"

namespace qx {
namespace {

// Each connection registers under the given base name and must unregister itself when destroyed,
// so the registry's names are recorded here to be compared at the end.
TEST(SqlConnection, OpensUnderANameOfItsOwnAndLeavesNoConnectionBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList before = QSqlDatabase::connectionNames();
    {
        const SqlConnection one(QStringLiteral("qx_test"), dir.filePath("a.sqlite"));
        // Two connections with the same base name and file must still get distinct registered
        // names, each starting with the base name and "#".
        const SqlConnection two(QStringLiteral("qx_test"), dir.filePath("a.sqlite"));
        ASSERT_TRUE(one.IsOpen()) << one.Error().toStdString();
        EXPECT_NO_THROW(one.RequireOpen());
        EXPECT_NE(one.Name(), two.Name());
        EXPECT_TRUE(one.Name().startsWith("qx_test#"));
        QSqlQuery q(one.Database());
        EXPECT_TRUE(q.exec("CREATE TABLE t (x INTEGER)"));
    }
    // Both connections are gone, so the registry holds exactly the names it held before.
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

TEST(SqlConnection, ADatabaseThatDoesNotOpenIsReportedWithItsPathAndLeavesNoConnection) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList before = QSqlDatabase::connectionNames();
    // The folders on this path do not exist, so the file cannot be opened.
    const QString path = dir.filePath("missing/folder/a.sqlite");
    try {
        const SqlConnection connection(QStringLiteral("qx_test"), path);
        EXPECT_FALSE(connection.IsOpen());
        EXPECT_FALSE(connection.Error().isEmpty());
        // RequireOpen throws TqxfError for a connection that did not open; its message names the
        // path in native separators.
        connection.RequireOpen();
        FAIL() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Ошибка открытия базы данных [") +
                                           QDir::toNativeSeparators(path) + "]\r\n("))
            << e.message().toStdString();
    }
    // The connection that failed to open, and was left by an exception, is unregistered too.
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

}  // namespace
}  // namespace qx
