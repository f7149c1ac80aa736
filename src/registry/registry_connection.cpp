// registry_connection.cpp — opening the registry on SQLite or PostgreSQL, its table, its transactions.
#include "registry/registry_connection.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include "catalog/server_rows.h"
#include "common/error.h"
#include "common/format.h"

namespace qx {

namespace {

// A writer waits this long for another workstation's transaction before it gives up.
constexpr int kLockWaitMs = 10000;
// The advisory lock under which a server's table is made (any number the program does not use
// for anything else).
constexpr int kCreateTableLock = 370025;

const QString kConnectionPrefix = QStringLiteral("QX_OrderRegistry");
const char* const kServerUnreachableText = "Нет связи с сервером реестра заказов %s (база данных %s)!\r\n(%s)";
const char* const kServerErrorText = "Ошибка реестра заказов на сервере %s (база данных %s)!\r\n(%s)";

QString driverText(const QSqlError& e) {
    const QString text = e.text().trimmed();
    return text.isEmpty() ? QStringLiteral("ошибка базы данных") : text;
}

QString sqliteFileOf(const QString& registryDir) {
    return QDir(registryDir).filePath(DatabaseFileName(DatabaseKind::Registry));
}

// The socket of a server connection; -1 when there is none.
int serverSocket(const QSqlDatabase& db) {
    PGconn* connection = DriverServerConnection(db);
    return connection ? PQsocket(connection) : -1;
}

}  // namespace

// Gives up a statement the server does not answer: a thread of the connection's own that, once a
// statement has waited longer than the answer timeout, shuts the connection's socket down, so that
// the driver's wait ends at once with a lost connection. The server's own statement timeout covers
// a server that works or waits; this covers one that no longer answers at all.
class TqxfRegistryConnection::Watchdog {
public:
    Watchdog() : thread_([this] { run(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Arm(int socket, int timeoutMs) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            socket_ = socket;
            deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
            armed_ = true;
            fired_ = false;
        }
        wake_.notify_all();
    }
    // True when the watchdog ended the statement.
    bool Disarm() {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        return fired_;
    }
    void FireNow() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (armed_) fire();
    }

private:
    void fire() {
        ::shutdown(socket_, 2);  // both directions (SHUT_RDWR, SD_BOTH)
        fired_ = true;
        armed_ = false;
    }
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!armed_) {
                wake_.wait(lock);
            } else if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
                       std::chrono::steady_clock::now() >= deadline_) {
                fire();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    int socket_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool fired_ = false;
    bool stop_ = false;
    std::thread thread_;
};

QString RegistryNumberKey(const QString& no) {
    return no.toCaseFolded();
}

QString TqxfRegistryConnection::SQLiteFile(const QString& registryDir) {
    return sqliteFileOf(registryDir);
}

void TqxfRegistryConnection::CreateSQLiteIfMissing(const QString& registryDir) {
    const QString path = sqliteFileOf(registryDir);
    if (!QFileInfo(path).isFile()) {
        if (!QDir().mkpath(registryDir))
            throw TqxfError(Format("Невозможно создать папку [%s]!", QDir::toNativeSeparators(registryDir)));
        // Opened without truncation: a process that made the file a moment earlier keeps what it
        // wrote. An empty file is an empty database; the connection gives it the table.
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            throw TqxfError(Format(kDatabaseOpenErrorText, QDir::toNativeSeparators(path), file.errorString()));
    }
    TqxfRegistryConnection connection(registryDir, QString());
}

TqxfRegistryConnection::TqxfRegistryConnection(const QString& registryDir, const QString& registryURL,
                                               const TRegistryTimeouts& timeouts)
    : timeouts_(timeouts) {
    if (registryURL.trimmed().isEmpty()) {
        dialect_ = SqlDialect::SQLite;
        file_ = sqliteFileOf(registryDir);
        if (registryDir.isEmpty() || !QFileInfo(file_).isFile())
            throw TqxfError(Format(kDatabaseOpenErrorText, QDir::toNativeSeparators(file_), "файл не найден"));
        openSQLite();
    } else {
        dialect_ = SqlDialect::PostgreSQL;
        server_ = TRegistryURL::Parse(registryURL);
        openServer();
    }
    try {
        ensureTable();
    } catch (const TqxfError& e) {
        close();
        // A file that is no database, or one that cannot be written, is named with the failure.
        if (dialect_ == SqlDialect::SQLite)
            throw TqxfError(Format(kDatabaseOpenErrorText, QDir::toNativeSeparators(file_), e.message()));
        throw;
    }
}

TqxfRegistryConnection::~TqxfRegistryConnection() {
    close();
}

void TqxfRegistryConnection::close() noexcept {
    connection_.reset();
    watchdog_.reset();
}

void TqxfRegistryConnection::openSQLite() {
    connection_ = std::make_unique<SqlConnection>(kConnectionPrefix, file_,
                                                  QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockWaitMs));
    if (!connection_->IsOpen()) {
        const QString error = connection_->Error().trimmed();
        close();
        throw TqxfError(Format(kDatabaseOpenErrorText, QDir::toNativeSeparators(file_), error));
    }
}

QString serverConnectOptions(const TRegistryURL& server, const TRegistryTimeouts& timeouts) {
    // A server that goes silent in the middle of a statement (a workstation's network gone) is
    // given up after about a minute instead of the system's hours.
    QStringList options{QStringLiteral("connect_timeout=%1").arg(timeouts.ConnectSeconds),
                        QStringLiteral("application_name=quarnix"),
                        QStringLiteral("keepalives=1"),
                        QStringLiteral("keepalives_idle=30"),
                        QStringLiteral("keepalives_interval=10"),
                        QStringLiteral("keepalives_count=3")};
    if (!server.SslMode.isEmpty()) options << QStringLiteral("sslmode=") + server.SslMode;
    return options.join(QLatin1Char(';'));
}

std::unique_ptr<TServerListener> ListenToRegistry(const QString& registryURL, QObject* parent) {
    if (registryURL.trimmed().isEmpty()) return nullptr;
    TRegistryURL server;
    try {
        server = TRegistryURL::Parse(registryURL);
    } catch (const TqxfError&) {
        return nullptr;  // the registry itself says what is wrong with its address
    }
    return std::make_unique<TServerListener>(QStringLiteral("QPSQL"), server.DatabaseName,
                                             TSqlServer{server.Host, server.Port, server.User, server.Password},
                                             serverConnectOptions(server, {}),
                                             QStringList{QLatin1String(kRegistryChannel)}, parent);
}

void TqxfRegistryConnection::openServer() {
    const QString driver = QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw TqxfError(Format(kServerUnreachableText, server_.ServerText(), server_.DatabaseName,
                               "драйвер PostgreSQL (QPSQL) не установлен"));
    watchdog_ = std::make_unique<Watchdog>();
    connection_ = std::make_unique<SqlConnection>(
        kConnectionPrefix, server_.DatabaseName, serverConnectOptions(server_, timeouts_), driver,
        TSqlServer{server_.Host, server_.Port, server_.User, server_.Password});
    if (!connection_->IsOpen()) {
        const QString error = shownText(connection_->Error());
        close();
        throw TqxfError(Format(kServerUnreachableText, server_.ServerText(), server_.DatabaseName, error));
    }
    try {
        connectServer();
    } catch (...) {
        close();
        throw;
    }
}

void TqxfRegistryConnection::connectServer() {
    QSqlDatabase db = Database();
    QString error;
    // Open already when the connection was just made; opened again after a lost connection.
    if (!db.isOpen() && !db.open()) {
        error = driverText(db.lastError());
    } else {
        // The server's own notices ("relation exists, skipping") are no messages of ours; a
        // statement the server works on for too long is ended by the server itself.
        QSqlQuery session(db);
        bool gaveUp = false;
        const bool ok = watched(
            [&] {
                return session.exec(QStringLiteral("SET client_min_messages = warning")) &&
                       session.exec(QStringLiteral("SET lock_timeout = %1").arg(kLockWaitMs)) &&
                       session.exec(QStringLiteral("SET statement_timeout = %1").arg(timeouts_.StatementMs));
            },
            &gaveUp);
        if (!ok) error = gaveUp ? silentText() : driverText(session.lastError());
    }
    if (!error.isEmpty())
        throw TqxfError(Format(kServerUnreachableText, server_.ServerText(), server_.DatabaseName, shownText(error)));
}

QSqlDatabase TqxfRegistryConnection::Database() const {
    return connection_ ? connection_->Database() : QSqlDatabase();
}

QString TqxfRegistryConnection::Description() const {
    if (dialect_ == SqlDialect::SQLite) return QDir::toNativeSeparators(file_);
    return Format("%s (база данных %s)", server_.ServerText(), server_.DatabaseName);
}

QString TqxfRegistryConnection::shownText(const QString& driverText) const {
    // The server's texts run over several lines with tabs.
    QString shown = driverText.simplified();
    // The driver never quotes the password; should one ever do, it is not shown anyway.
    if (server_.Password.size() >= 4) shown.replace(server_.Password, QStringLiteral("********"));
    return shown;
}

QString TqxfRegistryConnection::failureText(const QString& driverText) const {
    if (dialect_ == SqlDialect::SQLite) return driverText;
    return Format(kServerErrorText, server_.ServerText(), server_.DatabaseName, shownText(driverText));
}

void TqxfRegistryConnection::revive() {
    suspect_ = false;
    // The driver closes a connection it found broken; one that looks open is asked.
    if (Database().isOpen()) {
        QSqlQuery probe(Database());
        bool gaveUp = false;
        if (watched([&] { return probe.exec(QStringLiteral("SELECT 1")); }, &gaveUp)) return;
        probe = QSqlQuery();
        Database().close();
    }
    connectServer();
}

bool TqxfRegistryConnection::watched(const std::function<bool()>& exec, bool* gaveUp) {
    *gaveUp = false;
    const int socket = watchdog_ ? serverSocket(Database()) : -1;
    if (socket < 0) return exec();
    watchdog_->Arm(socket, timeouts_.AnswerMs);
    bool ok = false;
    try {
        ok = exec();
    } catch (...) {
        watchdog_->Disarm();
        throw;
    }
    *gaveUp = watchdog_->Disarm();
    return ok && !*gaveUp;
}

QString TqxfRegistryConnection::silentText() const {
    return Format("Сервер реестра заказов %s (база данных %s) не отвечает: ответа нет более %d с", server_.ServerText(),
                  server_.DatabaseName, (timeouts_.AnswerMs + 999) / 1000);
}

void TqxfRegistryConnection::Interrupt() {
    if (watchdog_) watchdog_->FireNow();
}

QSqlQuery TqxfRegistryConnection::Run(const QString& sql, const QVariantList& values) {
    if (dialect_ == SqlDialect::PostgreSQL && !inTransaction_ && (suspect_ || !Database().isOpen())) revive();
    if (!Database().isOpen()) throw TqxfError(failureText(QStringLiteral("соединение с базой данных потеряно")));
    QSqlQuery q(Database());
    q.setForwardOnly(true);
    bool gaveUp = false;
    const bool ok = watched(
        [&] {
            if (values.isEmpty()) return q.exec(sql);
            if (!q.prepare(sql)) return false;
            for (const QVariant& v : values)
                q.addBindValue(v);
            return q.exec();
        },
        &gaveUp);
    if (!ok) {
        if (dialect_ == SqlDialect::PostgreSQL) suspect_ = true;
        // A connection whose socket was shut down is of no more use: the next statement connects again.
        if (gaveUp) throw TqxfError(silentText());
        throw TqxfError(failureText(driverText(q.lastError())));
    }
    return q;
}

bool TqxfRegistryConnection::ReadServer(const std::function<bool(pg_conn*)>& read) {
    if (dialect_ != SqlDialect::PostgreSQL) return false;
    if (!inTransaction_ && (suspect_ || !Database().isOpen())) revive();
    PGconn* connection = Database().isOpen() ? DriverServerConnection(Database()) : nullptr;
    // A connection still busy with a statement of the driver's is left to the driver.
    if (!connection || PQtransactionStatus(connection) == PQTRANS_ACTIVE) return false;
    bool gaveUp = false;
    const bool ok = watched([&] { return read(connection); }, &gaveUp);
    if (gaveUp || PQstatus(connection) != CONNECTION_OK) suspect_ = true;
    if (gaveUp) throw TqxfError(silentText());
    return ok;
}

QStringList TqxfRegistryConnection::tableColumns() {
    QStringList columns;
    QSqlQuery q = dialect_ == SqlDialect::SQLite
                      ? Run(QStringLiteral("SELECT name FROM pragma_table_info('OrderLst')"))
                      : Run(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                           "current_schema() AND table_name = 'OrderLst'"));
    while (q.next())
        columns << q.value(0).toString();
    return columns;
}

void TqxfRegistryConnection::ensureTable() {
    if (tableColumns().contains(QLatin1String("NoKey"))) return;
    // Made (or brought up to date) by one process at a time, inside one transaction: a process
    // that comes second finds the table made, and a failure leaves nothing half made.
    if (dialect_ == SqlDialect::SQLite) {
        BeginWrite();
    } else {
        Run(QStringLiteral("BEGIN"));
        inTransaction_ = true;
    }
    try {
        if (dialect_ == SqlDialect::PostgreSQL)
            Run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kCreateTableLock));
        const QStringList columns = tableColumns();
        if (columns.isEmpty()) {
            for (const QString& statement : SplitSqlScript(SchemaText(DatabaseKind::Registry, dialect_)))
                Run(statement);
        } else if (!columns.contains(QLatin1String("NoKey"))) {
            // A registry written before the key existed: every number gets its key.
            Run(QStringLiteral("ALTER TABLE \"OrderLst\" ADD COLUMN \"NoKey\" TEXT"));
            std::vector<std::pair<qlonglong, QString>> rows;
            {
                QSqlQuery q = Run(QStringLiteral("SELECT rowid, \"No\" FROM \"OrderLst\""));
                while (q.next())
                    rows.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
            }
            QSqlQuery update(Database());
            if (!update.prepare(QStringLiteral("UPDATE \"OrderLst\" SET \"NoKey\" = ? WHERE rowid = ?")))
                throw TqxfError(failureText(driverText(update.lastError())));
            for (const auto& [rowId, no] : rows) {
                update.addBindValue(RegistryNumberKey(no));
                update.addBindValue(rowId);
                if (!update.exec()) throw TqxfError(failureText(driverText(update.lastError())));
            }
            Run(QStringLiteral("CREATE INDEX \"OrderLst_NoKey\" ON \"OrderLst\" (\"NoKey\")"));
        }
        Commit();
    } catch (...) {
        Rollback();
        throw;
    }
}

void TqxfRegistryConnection::BeginWrite() {
    if (dialect_ == SqlDialect::SQLite) {
        // The write lock at the start: a reader that later wants to write could meet another
        // writer halfway and fail at once instead of waiting.
        Run(QStringLiteral("BEGIN IMMEDIATE"));
        inTransaction_ = true;
        return;
    }
    Run(QStringLiteral("BEGIN"));
    inTransaction_ = true;
    try {
        // Writers queue behind each other as SQLite's do; readers (ACCESS SHARE) never wait. A row
        // lock would not do: a number not yet registered has no row to lock.
        Run(QStringLiteral("LOCK TABLE \"OrderLst\" IN SHARE ROW EXCLUSIVE MODE"));
    } catch (...) {
        Rollback();
        throw;
    }
}

void TqxfRegistryConnection::Commit() {
    // The other workstations hear of the rows written when, and only if, they are committed.
    if (dialect_ == SqlDialect::PostgreSQL)
        Run(QLatin1String(kAnnounceSql), {QLatin1String(kRegistryChannel), AnnouncementPayload(QString())});
    Run(QStringLiteral("COMMIT"));
    inTransaction_ = false;
}

void TqxfRegistryConnection::Rollback() noexcept {
    try {
        if (Database().isOpen()) Run(QStringLiteral("ROLLBACK"));
    } catch (const std::exception&) {
    }
    inTransaction_ = false;
}

}  // namespace qx
