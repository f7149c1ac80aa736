// test_database.h — a database of its own on the run's throwaway PostgreSQL server, for the tests
// that run on both registry backends. tools/test starts the server and names it in
// QX_TEST_POSTGRES_URL; without that variable the server tests are skipped with the reason.
#pragma once
#include <QString>

namespace qx {

// The registry backends a test runs on.
enum class TestBackend { SQLite, PostgreSQL };
// "SQLite", "PostgreSQL": parameter names of the tests.
const char* TestBackendName(TestBackend backend);

class TestDatabase {
public:
    // The server's address, empty when no server was started for the run.
    static QString ServerURL();
    static const char* SkipReason();

    // Creates an empty database with a name of its own; TqxfError when the server refuses.
    TestDatabase();
    // Drops it, ending any connection still open to it.
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // postgresql://…/<the database>
    const QString& URL() const { return url_; }
    const QString& Name() const { return name_; }
    // Ends every connection to the database, as a server that goes away ends them; returns how many.
    int TerminateConnections() const;
    // Runs a statement in the database as the server's administrator.
    void Exec(const QString& sql) const;

private:
    QString name_;
    QString url_;
};

}  // namespace qx
