// test_database.cpp — databases of their own on the throwaway server.
#include "support/test_database.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <atomic>

#include "catalog/sql_connection.h"
#include "common/error.h"

namespace qx {

namespace {

std::atomic<int> counter{0};

// Runs statements on a database of the server as its administrator, through a connection of its
// own that is closed again.
class AdminConnection {
public:
    explicit AdminConnection(const QString& database) : AdminConnection(database, QUrl(TestDatabase::ServerURL())) {}
    QSqlQuery exec(const QString& sql) const {
        if (!connection_.IsOpen()) throw TqxfError(connection_.Error());
        QSqlQuery q(connection_.Database());
        if (!q.exec(sql)) throw TqxfError(q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']'));
        return q;
    }

private:
    AdminConnection(const QString& database, const QUrl& url)
        : connection_(QStringLiteral("qx_test_admin"), database.isEmpty() ? url.path().mid(1) : database, QString(),
                      QStringLiteral("QPSQL"), TSqlServer{url.host(), url.port(5432), url.userName(), url.password()}) {
    }

    SqlConnection connection_;
};

}  // namespace

const char* TestBackendName(TestBackend backend) {
    return backend == TestBackend::SQLite ? "SQLite" : "PostgreSQL";
}

QString TestDatabase::ServerURL() {
    return qEnvironmentVariable("QX_TEST_POSTGRES_URL");
}

const char* TestDatabase::SkipReason() {
    return "no PostgreSQL server for the tests: tools/test starts one and sets QX_TEST_POSTGRES_URL";
}

TestDatabase::TestDatabase()
    : name_(QStringLiteral("qx_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter)) {
    AdminConnection(QString()).exec(QStringLiteral("CREATE DATABASE %1").arg(name_));
    QUrl url(ServerURL());
    url.setPath(QLatin1Char('/') + name_);
    url_ = url.toString();
}

TestDatabase::~TestDatabase() {
    try {
        AdminConnection(QString()).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (const TqxfError&) {
        // The server went away: its folder goes with it at the end of the run.
    }
}

int TestDatabase::TerminateConnections() const {
    QSqlQuery q = AdminConnection(QString()).exec(
        QStringLiteral("SELECT count(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity WHERE datname = '%1'")
            .arg(name_));
    return q.next() ? q.value(0).toInt() : 0;
}

void TestDatabase::Exec(const QString& sql) const {
    AdminConnection(name_).exec(sql);
}

}  // namespace qx
