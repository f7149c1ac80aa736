// order_registry.cpp — the registry table through short transactions, and the registry commands.
#include "registry/order_registry.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <exception>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalog/server_rows.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "common/text_utils.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "registry/registry_connection.h"
#include "shell/paths.h"
#include "shell/setup.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace qx {

namespace {

// The highest "~n" tried for a free name in the recycle or archive folder.
constexpr int kMaxCollisionIndex = 10000;

const char* const kSelectColumns =
    "SELECT rowid, \"No\", \"RegDate\", \"Customer\", \"Object\", \"Address\", \"Phone\", \"Cost\", \"Currency\", "
    "\"OrderFile\", \"Note\" FROM \"OrderLst\"";

// The columns that registration writes, in the order the system writes them.
const QStringList kRegisterColumns{"No",      "RegDate", "Customer", "Phone",    "Object",
                                   "Address", "Cost",    "Currency", "OrderFile"};
// Refreshing keeps the number and the file.
const QStringList kRefreshColumns{"RegDate", "Customer", "Phone", "Object", "Address", "Cost", "Currency"};

const char* const kNoNumberText = "Не указан номер заказа!";
const char* const kNumberTakenText = "Заказ с номером %s был зарегистрирован %s!\r\nУкажите другой номер заказа.";
const char* const kRegisterQuestion = "Зарегистрировать заказ / обновить данные в реестре?";
const char* const kRegisterNoNumberText = "Заказ не имеет номера!\r\nДля учета заказа необходимо наличие номера.";
const char* const kImportNoNumberText =
    "Загружаемый заказ не имеет номера!\r\nДля учета заказа необходимо наличие номера.";
const char* const kImportExistsText =
    "Загружаемый заказ № %s уже существует\r\nв реестре заказов, Вы можете только\r\nобновить данные!";
const char* const kImportFailedQuestion = "Ошибка добавления заказа в реестр!\r\n(%s)\r\n\r\nПродолжать регистрацию?";
const char* const kFileMissingText = "Невозможно найти файл заказа № %s!\r\nФайл: %s.";
const char* const kDeleteFailedText = "Ошибка удаления из реестра!\r\n(%s)";
const char* const kMoveFailedText = "Ошибка %d переноса файла\r\n%s\r\nв %s!";
const char* const kRefreshQuestion = "Обновить данные по заказу?";
const char* const kNumberChangedText = "Изменился номер заказ, обновить данные невозможно!\r\nПеререгистрируйте заказ.";
const char* const kRefreshFailedText = "Ошибка обновления заказа в реестр!\r\n(%s)";
const char* const kClearQuestion = "Очистить реестр заказов не удаляя файлы заказов?";
const char* const kClearFailedText = "Ошибка очистки реестра";

QString shortDate(const QDate& date) {
    return date.isValid() ? FormatShortDate(DateFromQt(date)) : QString();
}

QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// The columns of kSelectColumns.
constexpr int kSelectedColumns = 11;
enum SelectedColumn { kRowIdColumn = 0, kRegDateColumn = 2, kCostColumn = 7, kCurrencyColumn = 8 };
// The text field each column fills; nullptr for the columns read otherwise.
QString TRegRow::*const kTextFields[kSelectedColumns] = {
    nullptr,         &TRegRow::No, nullptr, &TRegRow::Customer,  &TRegRow::Object, &TRegRow::Address,
    &TRegRow::Phone, nullptr,      nullptr, &TRegRow::OrderFile, &TRegRow::Note};

// The date of a text that begins "YYYY-MM-DD" with digits and a year from 1, as the ISO reader
// reads those ten characters; false for any other text.
template <typename Char>
bool plainIsoDate(const Char* text, qsizetype size, QDate& date) {
    if (size < 10 || text[4] != '-' || text[7] != '-') return false;
    int parts[3] = {0, 0, 0};
    const int bounds[3][2] = {{0, 4}, {5, 7}, {8, 10}};
    for (int p = 0; p < 3; ++p)
        for (int i = bounds[p][0]; i < bounds[p][1]; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            parts[p] = parts[p] * 10 + int(text[i] - '0');
        }
    if (parts[0] == 0) return false;
    date = QDate(parts[0], parts[1], parts[2]);
    return true;
}

// The registration date of a stored text: its first ten characters as an ISO date.
QDate regDateOf(const QString& text) {
    QDate date;
    if (plainIsoDate(text.utf16(), text.size(), date)) return date;
    return QDate::fromString(QStringView(text).left(10), Qt::ISODate);
}

// One value of a row of kSelectColumns, as the database driver gives it, into its field.
void setField(TRegRow& row, int column, const QVariant& v) {
    if (QString TRegRow::*field = kTextFields[column]) {
        row.*field = textOf(v);
        return;
    }
    switch (column) {
        case kRowIdColumn:
            row.RowId = v.toLongLong();
            break;
        case kRegDateColumn:
            // A server's DATE comes as a date, which its ISO text would give back.
            if (v.typeId() == QMetaType::QDate && v.toDate().year() >= 1 && v.toDate().year() <= 9999)
                row.RegDate = v.toDate();
            else
                row.RegDate = regDateOf(textOf(v));
            break;
        case kCostColumn:
            row.Cost = v.isNull() ? Money() : RoundMoney(static_cast<long double>(v.toDouble()));
            break;
        case kCurrencyColumn:
            row.Currency = v.toInt();
            break;
        default:
            break;
    }
}

TRegRow rowFromQuery(const QSqlQuery& q) {
    TRegRow row;
    for (int c = 0; c < kSelectedColumns; ++c)
        setField(row, c, q.value(c));
    return row;
}

// The value of a cell as Qt's SQLite driver makes it.
QVariant sqliteDriverValue(sqlite3_stmt* statement, int c, QSql::NumericalPrecisionPolicy precision) {
    const auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                 sqlite3_column_bytes(statement, c));
    };
    switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(statement, c)));
        case SQLITE_FLOAT:
            switch (precision) {
                case QSql::LowPrecisionInt32:
                    return QVariant(sqlite3_column_int(statement, c));
                case QSql::LowPrecisionInt64:
                    return QVariant(qlonglong(sqlite3_column_int64(statement, c)));
                case QSql::LowPrecisionDouble:
                    return QVariant(sqlite3_column_double(statement, c));
                default:  // the number as SQLite writes it
                    return QVariant(text());
            }
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, c)),
                                       sqlite3_column_bytes(statement, c)));
        default:
            return QVariant(text());
    }
}

// Reads every row of `select` (kSelectColumns and an order) through SQLite's own statement API,
// each value as Qt's SQLite driver gives it: a list of 100 000 rows skips the driver's conversions
// to UTF-16 and its row cache. The usual cells (a text into a text field or the date, a number
// into the row id, the cost or the currency) go into their fields at once; any other goes through
// the driver's value. False when the connection is not SQLite or anything failed (the caller then
// reads through the driver, which reports the failure).
bool readRowsDirect(const QSqlDatabase& database, const QString& select, std::vector<TRegRow>& rows) {
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!database.isOpen() || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.data());
    if (!connection) return false;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = select.toUtf8();
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    struct Finalizer {
        sqlite3_stmt* s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{statement};
    if (sqlite3_column_count(statement) != kSelectedColumns) return false;
    const QSql::NumericalPrecisionPolicy precision = database.numericalPrecisionPolicy();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        TRegRow& row = rows.emplace_back();
        for (int c = 0; c < kSelectedColumns; ++c) {
            const int type = sqlite3_column_type(statement, c);
            if (type == SQLITE_TEXT && (kTextFields[c] || c == kRegDateColumn)) {
                const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                const int size = sqlite3_column_bytes(statement, c);
                if (kTextFields[c])
                    row.*kTextFields[c] = QString::fromUtf8(bytes, size);
                else if (!plainIsoDate(bytes, size, row.RegDate))
                    row.RegDate = regDateOf(QString::fromUtf8(bytes, size));
                continue;
            }
            if (type == SQLITE_INTEGER && c == kRowIdColumn) {
                row.RowId = sqlite3_column_int64(statement, c);
                continue;
            }
            if (type == SQLITE_INTEGER && c == kCurrencyColumn) {
                const sqlite3_int64 value = sqlite3_column_int64(statement, c);
                if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
                    row.Currency = int32_t(value);
                    continue;
                }
            }
            if (type == SQLITE_FLOAT && c == kCostColumn && precision == QSql::LowPrecisionDouble) {
                row.Cost = RoundMoney(static_cast<long double>(sqlite3_column_double(statement, c)));
                continue;
            }
            setField(row, c, sqliteDriverValue(statement, c, precision));
        }
    }
    return rc == SQLITE_DONE;
}

// The server's types of kSelectColumns: BIGINT, TEXT, DATE, NUMERIC, INTEGER.
constexpr Oid kServerColumnTypes[kSelectedColumns] = {kServerInt8Oid, kServerTextOid, kServerDateOid, kServerTextOid,
                                                      kServerTextOid, kServerTextOid, kServerTextOid, kServerNumericOid,
                                                      kServerInt4Oid, kServerTextOid, kServerTextOid};

// Reads every row of `select` (kSelectColumns and an order) on the server's connection with libpq,
// each value as the PostgreSQL driver gives it (texts decoded from UTF-8, the date as an ISO date,
// numbers in C notation): a list of 100 000 rows skips the driver's result per row and its values
// made one by one. False when a column has another type than the table's own or anything failed
// (the caller then reads through the driver, which reports the failure).
bool readServerRowsDirect(PGconn* connection, const QString& select, std::vector<TRegRow>& rows) {
    const TServerRows result(connection, select);
    if (!result.Ok() || result.Columns() != kSelectedColumns) return false;
    for (int c = 0; c < kSelectedColumns; ++c)
        if (result.Type(c) != kServerColumnTypes[c]) return false;
    const int count = result.Rows();
    rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
        TRegRow& row = rows.emplace_back();
        for (int c = 0; c < kSelectedColumns; ++c) {
            if (result.IsNull(r, c)) {
                setField(row, c, QVariant());
                continue;
            }
            const char* value = result.Value(r, c);
            const int size = result.Length(r, c);
            if (QString TRegRow::*field = kTextFields[c]) {
                row.*field = QString::fromUtf8(value, size);
                continue;
            }
            switch (c) {
                case kRowIdColumn:
                    if (!ParseServerNumber(value, size, row.RowId)) return false;
                    break;
                case kRegDateColumn:
                    // The server's ISO text; anything else (a year past 9999, BC) as the ISO reader reads it.
                    if (size != 10 || !plainIsoDate(value, size, row.RegDate))
                        setField(row, c, QDate::fromString(QString::fromLatin1(value, size), Qt::ISODate));
                    break;
                case kCostColumn: {
                    double cost = 0;
                    if (!ParseServerNumber(value, size, cost)) return false;
                    row.Cost = RoundMoney(static_cast<long double>(cost));
                    break;
                }
                case kCurrencyColumn:
                    if (!ParseServerNumber(value, size, row.Currency)) return false;
                    break;
                default:
                    return false;
            }
        }
    }
    return true;
}

QVariant columnValue(const TRegRow& row, const QString& column) {
    if (column == QLatin1String("No")) return row.No;
    if (column == QLatin1String("RegDate"))
        return row.RegDate.isValid() ? QVariant(row.RegDate.toString(Qt::ISODate))
                                     : QVariant(QMetaType::fromType<QString>());
    if (column == QLatin1String("Customer")) return row.Customer;
    if (column == QLatin1String("Object")) return row.Object;
    if (column == QLatin1String("Address")) return row.Address;
    if (column == QLatin1String("Phone")) return row.Phone;
    if (column == QLatin1String("Cost")) return row.Cost.ToDouble();
    if (column == QLatin1String("Currency")) return row.Currency;
    if (column == QLatin1String("OrderFile")) return row.OrderFile;
    if (column == QLatin1String("Note")) return row.Note;
    throw TqxfError(Format("В реестре заказов нет поля [%s]!", column));
}

bool sameNo(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Moves a file without ever replacing an existing one; 0 or the system's error code.
int moveFileNoReplace(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED)) return 0;
    return static_cast<int>(GetLastError());
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return 0;
    int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        // A file system without no-replace renames: a hard link fails when the name is taken.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return 0;
        }
        error = errno;
        if (error != EPERM && error != ENOTSUP && error != EXDEV) return error;
    } else if (error != EXDEV) {
        return error;
    }
    // Another device, or no links: copy (never over an existing file), then remove the source.
    if (QFileInfo::exists(to)) return EEXIST;
    if (!QFile::copy(from, to)) return QFileInfo::exists(to) ? EEXIST : EIO;
    if (!QFile::remove(from)) {
        QFile::remove(to);
        return EACCES;
    }
    return 0;
#endif
}

bool isNameTaken(int error) {
#ifdef Q_OS_WIN
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
#else
    return error == EEXIST || error == ENOTEMPTY;
#endif
}

enum class MoveKind { Recycle, Archive };

}  // namespace

// --- The table ---

QString TqxfOrderRegistry::DatabaseFile(const QString& registryDir) {
    return TqxfRegistryConnection::SQLiteFile(registryDir);
}

void TqxfOrderRegistry::CreateIfMissing(const QString& registryDir) {
    TqxfRegistryConnection::CreateSQLiteIfMissing(registryDir);
}

TqxfOrderRegistry::TqxfOrderRegistry(const QString& registryDir, const QString& registryURL,
                                     const TRegistryTimeouts& timeouts)
    : connection_(std::make_unique<TqxfRegistryConnection>(registryDir, registryURL, timeouts)) {}

void TqxfOrderRegistry::Interrupt() {
    connection_->Interrupt();
}

TqxfOrderRegistry::~TqxfOrderRegistry() = default;

QSqlDatabase TqxfOrderRegistry::Database() const {
    return connection_->Database();
}

SqlDialect TqxfOrderRegistry::Dialect() const {
    return connection_->Dialect();
}

QString TqxfOrderRegistry::Description() const {
    return connection_->Description();
}

int TqxfOrderRegistry::Count() const {
    QSqlQuery q = connection_->Run(QStringLiteral("SELECT COUNT(*) FROM \"OrderLst\""));
    return q.next() ? q.value(0).toInt() : 0;
}

bool TqxfOrderRegistry::IsEmpty() const {
    return !connection_->Run(QStringLiteral("SELECT 1 FROM \"OrderLst\" LIMIT 1")).next();
}

std::vector<TRegRow> TqxfOrderRegistry::Rows() const {
    std::vector<TRegRow> rows;
    const QString select = QString::fromLatin1(kSelectColumns) + QStringLiteral(" ORDER BY rowid");
    if (connection_->Dialect() == SqlDialect::SQLite && readRowsDirect(connection_->Database(), select, rows))
        return rows;
    if (connection_->Dialect() == SqlDialect::PostgreSQL &&
        connection_->ReadServer([&](PGconn* server) { return readServerRowsDirect(server, select, rows); }))
        return rows;
    rows.clear();
    QSqlQuery q = connection_->Run(select);
    while (q.next())
        rows.push_back(rowFromQuery(q));
    return rows;
}

std::vector<TRegRow> TqxfOrderRegistry::List(TRegSortOrder order) const {
    std::vector<TRegRow> rows = Rows();
    // Texts compared ignoring letter case are folded once per row, not at every comparison, into
    // one buffer; the rows are ordered by their places, then moved once.
    struct Keys {
        std::u32string Text;
        std::vector<std::pair<size_t, size_t>> Spans;  // start and length in Text, per row
        void Add(const QString& text) {
            const size_t start = Text.size();
            AppendCaseInsensitiveKey(text, Text);
            Spans.emplace_back(start, Text.size() - start);
        }
        std::u32string_view operator[](size_t i) const {
            return std::u32string_view(Text).substr(Spans[i].first, Spans[i].second);
        }
    };
    const auto keysOf = [&rows](QString TRegRow::*field) {
        Keys keys;
        keys.Spans.reserve(rows.size());
        size_t size = 0;
        for (const TRegRow& row : rows)
            size += size_t((row.*field).size());
        keys.Text.reserve(size);
        for (const TRegRow& row : rows)
            keys.Add(row.*field);
        return keys;
    };
    const Keys noKeys = keysOf(&TRegRow::No);
    const Keys textKeys = order == TRegSortOrder::ByCustName  ? keysOf(&TRegRow::Customer)
                          : order == TRegSortOrder::ByObjName ? keysOf(&TRegRow::Object)
                                                              : Keys();
    std::vector<size_t> places(rows.size());
    std::iota(places.begin(), places.end(), size_t(0));
    const auto byNo = [&](size_t a, size_t b) { return noKeys[a] < noKeys[b]; };
    switch (order) {
        case TRegSortOrder::ByNo:
            std::stable_sort(places.begin(), places.end(), byNo);
            break;
        case TRegSortOrder::ByDate:
            std::stable_sort(places.begin(), places.end(), [&](size_t a, size_t b) {
                if (rows[a].RegDate != rows[b].RegDate) return rows[a].RegDate < rows[b].RegDate;
                return byNo(a, b);
            });
            break;
        case TRegSortOrder::ByCustName:
        case TRegSortOrder::ByObjName:
            std::stable_sort(places.begin(), places.end(), [&](size_t a, size_t b) {
                const int c = textKeys[a].compare(textKeys[b]);
                return c != 0 ? c < 0 : byNo(a, b);
            });
            break;
    }
    std::vector<TRegRow> sorted;
    sorted.reserve(rows.size());
    for (size_t place : places)
        sorted.push_back(std::move(rows[place]));
    return sorted;
}

int64_t TqxfOrderRegistry::RowIdOf(const QString& no) const {
    // Every spelling of the number shares its key; a row without a key (written by an older
    // program meanwhile) is compared here.
    QSqlQuery q = connection_->Run(QStringLiteral("SELECT rowid, \"No\" FROM \"OrderLst\" WHERE \"NoKey\" = ? OR "
                                                  "\"NoKey\" IS NULL ORDER BY rowid"),
                                   {RegistryNumberKey(no)});
    int64_t found = -1;
    while (q.next()) {
        const QString stored = textOf(q.value(1));
        if (stored == no) return q.value(0).toLongLong();  // the exact spelling first
        if (found < 0 && sameNo(stored, no)) found = q.value(0).toLongLong();
    }
    return found;
}

std::optional<TRegRow> TqxfOrderRegistry::RowById(int64_t rowId) const {
    QSqlQuery q = connection_->Run(QString::fromLatin1(kSelectColumns) + QStringLiteral(" WHERE rowid = ?"),
                                   {QVariant::fromValue<qlonglong>(rowId)});
    if (!q.next()) return std::nullopt;
    return rowFromQuery(q);
}

std::optional<TRegRow> TqxfOrderRegistry::Find(const QString& no) const {
    const int64_t id = RowIdOf(no);
    if (id < 0) return std::nullopt;
    return RowById(id);
}

namespace {

// The column a find command reads.
const char* findColumn(TRegFindField field) {
    switch (field) {
        case TRegFindField::Customer:
            return "\"Customer\"";
        case TRegFindField::Object:
            return "\"Object\"";
        case TRegFindField::No:
            break;
    }
    return "\"No\"";
}

// The spellings of a character a case-insensitive match may meet at the start of a text.
QStringList caseVariants(char32_t c) {
    QStringList variants;
    for (const char32_t v : {c, QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c), QChar::toCaseFolded(c)}) {
        const QString text = QString::fromUcs4(&v, 1);
        if (!variants.contains(text)) variants << text;
    }
    return variants;
}

}  // namespace

std::vector<int64_t> TqxfOrderRegistry::OrderedIds(TRegSortOrder order) const {
    std::vector<int64_t> ids;
    const bool server = Dialect() == SqlDialect::PostgreSQL;
    // The number key is case-folded by the program: its byte order is the order of the numbers
    // ignoring letter case on either backend (the server told to compare bytes, not its locale's way).
    const QString noKey = server ? QStringLiteral("\"NoKey\" COLLATE \"C\"") : QStringLiteral("\"NoKey\"");
    if (order == TRegSortOrder::ByNo || order == TRegSortOrder::ByDate) {
        const QString keys = order == TRegSortOrder::ByNo
                                 ? noKey + QStringLiteral(", rowid")
                                 : QStringLiteral("\"RegDate\"%1, %2, rowid")
                                       .arg(server ? QStringLiteral(" NULLS FIRST") : QString(), noKey);
        QSqlQuery q = connection_->Run(QStringLiteral("SELECT rowid FROM \"OrderLst\" ORDER BY ") + keys);
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
        return ids;
    }
    // Names compare ignoring letter case in every alphabet, which neither backend does by itself
    // in the same way: the program folds them and sorts.
    struct Key {
        QString Name;
        QString No;
        int64_t Id;
    };
    std::vector<Key> keys;
    const QString column =
        order == TRegSortOrder::ByCustName ? QStringLiteral("\"Customer\"") : QStringLiteral("\"Object\"");
    QSqlQuery q = connection_->Run(QStringLiteral("SELECT rowid, %1, \"No\" FROM \"OrderLst\"").arg(column));
    while (q.next())
        keys.push_back({textOf(q.value(1)).toCaseFolded(), textOf(q.value(2)).toCaseFolded(), q.value(0).toLongLong()});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (const int c = a.Name.compare(b.Name); c != 0) return c < 0;
        if (const int c = a.No.compare(b.No); c != 0) return c < 0;
        return a.Id < b.Id;
    });
    ids.reserve(keys.size());
    for (const Key& key : keys)
        ids.push_back(key.Id);
    return ids;
}

std::vector<TRegRow> TqxfOrderRegistry::RowsByIds(const std::vector<int64_t>& ids) const {
    std::vector<TRegRow> found;
    found.reserve(ids.size());
    constexpr size_t kBatch = 200;
    for (size_t first = 0; first < ids.size(); first += kBatch) {
        const size_t count = std::min(kBatch, ids.size() - first);
        QVariantList values;
        for (size_t i = first; i < first + count; ++i)
            values << QVariant::fromValue<qlonglong>(ids[i]);
        QSqlQuery q = connection_->Run(QString::fromLatin1(kSelectColumns) +
                                           QStringLiteral(" WHERE rowid IN (%1)")
                                               .arg(QStringList(qsizetype(count), QStringLiteral("?")).join(", ")),
                                       values);
        while (q.next())
            found.push_back(rowFromQuery(q));
    }
    std::unordered_map<int64_t, size_t> place;
    for (size_t i = 0; i < ids.size(); ++i)
        place.emplace(ids[i], i);
    std::sort(found.begin(), found.end(),
              [&](const TRegRow& a, const TRegRow& b) { return place[a.RowId] < place[b.RowId]; });
    return found;
}

std::vector<int64_t> TqxfOrderRegistry::IdsStartingWith(TRegFindField field, const QString& text) const {
    std::vector<int64_t> ids;
    const QString column = QString::fromLatin1(findColumn(field));
    if (text.isEmpty()) {
        QSqlQuery q = connection_->Run(QStringLiteral("SELECT rowid FROM \"OrderLst\""));
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
        return ids;
    }
    // The database narrows the rows to those that begin with the first letter in any of its
    // spellings; the program compares the rest ignoring letter case.
    const QList<uint> first = text.left(text.at(0).isHighSurrogate() ? 2 : 1).toUcs4();
    const QStringList variants = caseVariants(first.isEmpty() ? U' ' : char32_t(first.front()));
    QVariantList values;
    for (const QString& v : variants)
        values << v;
    QSqlQuery q = connection_->Run(QStringLiteral("SELECT rowid, %1 FROM \"OrderLst\" WHERE substr(%1, 1, 1) IN (%2)")
                                       .arg(column, QStringList(variants.size(), QStringLiteral("?")).join(", ")),
                                   values);
    while (q.next())
        if (textOf(q.value(1)).startsWith(text, Qt::CaseInsensitive)) ids.push_back(q.value(0).toLongLong());
    return ids;
}

QString TqxfOrderRegistry::ChangeStamp() const {
    if (Dialect() == SqlDialect::SQLite) {
        // Changes when another connection, of this process or another, has committed to the file.
        QSqlQuery q = connection_->Run(QStringLiteral("PRAGMA data_version"));
        return q.next() ? q.value(0).toString() : QString();
    }
    // The server's counters of the table's changes (kept when the server counts them), with the
    // number of rows and the highest row id for a server that does not.
    QSqlQuery q = connection_->Run(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM \"OrderLst\"), (SELECT COALESCE(MAX(rowid), 0) FROM \"OrderLst\"), "
        "(SELECT COALESCE(MAX(n_tup_ins + n_tup_upd + n_tup_del), 0) FROM pg_stat_user_tables "
        "WHERE relname = 'OrderLst')"));
    if (!q.next()) return QString();
    return QStringLiteral("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
}

bool TqxfOrderRegistry::WriteTransaction(const std::function<bool()>& work) {
    if (connection_->InTransaction()) return work();
    connection_->BeginWrite();
    bool commit = false;
    try {
        commit = work();
    } catch (...) {
        connection_->Rollback();
        throw;
    }
    if (!commit) {
        connection_->Rollback();
        return false;
    }
    try {
        connection_->Commit();
    } catch (...) {
        connection_->Rollback();
        throw;
    }
    return true;
}

void TqxfOrderRegistry::InsertRow(const TRegRow& row) {
    InsertRows({row});
}

void TqxfOrderRegistry::InsertRows(const std::vector<TRegRow>& rows) {
    const QStringList columns = kRegisterColumns + QStringList{QStringLiteral("Note")};
    QStringList names;
    for (const QString& column : columns)
        names << QLatin1Char('"') + column + QLatin1Char('"');
    names << QStringLiteral("\"NoKey\"");
    const QString marks =
        QLatin1Char('(') + QStringList(names.size(), QStringLiteral("?")).join(", ") + QLatin1Char(')');
    WriteTransaction([&] {
        // Several rows per statement: one round trip to a server for each batch (SQLite looks its
        // parameters up one by one, so a batch stays small).
        constexpr size_t kBatchRows = 50;
        for (size_t first = 0; first < rows.size(); first += kBatchRows) {
            const size_t count = std::min(kBatchRows, rows.size() - first);
            QVariantList values;
            for (size_t i = first; i < first + count; ++i) {
                for (const QString& column : columns)
                    values << columnValue(rows[i], column);
                values << RegistryNumberKey(rows[i].No);
            }
            connection_->Run(QStringLiteral("INSERT INTO \"OrderLst\" (%1) VALUES %2")
                                 .arg(names.join(", "), QStringList(qsizetype(count), marks).join(", ")),
                             values);
        }
        return true;
    });
}

void TqxfOrderRegistry::UpdateRow(int64_t rowId, const TRegRow& row, const QStringList& columns) {
    QStringList sets;
    QVariantList values;
    for (const QString& column : columns) {
        sets << QLatin1Char('"') + column + QStringLiteral("\" = ?");
        values << columnValue(row, column);
    }
    if (columns.contains(QLatin1String("No"))) {
        sets << QStringLiteral("\"NoKey\" = ?");
        values << RegistryNumberKey(row.No);
    }
    values << QVariant::fromValue<qlonglong>(rowId);
    WriteTransaction([&] {
        connection_->Run(QStringLiteral("UPDATE \"OrderLst\" SET %1 WHERE rowid = ?").arg(sets.join(", ")), values);
        return true;
    });
}

bool TqxfOrderRegistry::DeleteRow(int64_t rowId) {
    bool deleted = false;
    WriteTransaction([&] {
        QSqlQuery q = connection_->Run(QStringLiteral("DELETE FROM \"OrderLst\" WHERE rowid = ?"),
                                       {QVariant::fromValue<qlonglong>(rowId)});
        deleted = q.numRowsAffected() > 0;
        return true;
    });
    return deleted;
}

void TqxfOrderRegistry::DeleteAll() {
    WriteTransaction([&] {
        connection_->Run(QStringLiteral("DELETE FROM \"OrderLst\""));
        return true;
    });
}

// --- Paths and rows ---

QString RegFileName(const QString& fileName) {
    return MakeRelativePath(Paths().OrdersDir, fileName);
}

QString RegFileToPath(const QString& orderFile) {
    return ResolveExistingPath(MakeAbsolutePath(Paths().OrdersDir, orderFile));
}

TRegRow RegRowFromOrder(const TqxfOrder& order, const QString& fileName) {
    TRegRow row;
    row.No = order.No;
    row.RegDate = DateToQt(order.RegDate);
    row.Customer = order.Customer;
    row.Object = order.ObjectName;
    row.Address = order.Address;
    row.Phone = order.Phone;
    row.Cost = order.OrderTotal();
    row.Currency = order.Currency;
    row.OrderFile = RegFileName(fileName);
    return row;
}

// --- Commands ---

bool CheckOrderNo(TqxfOrderRegistry& registry, const TqxfOrder& order, bool untitled) {
    if (order.No.isEmpty()) {
        ShowError(QString::fromUtf8(kNoNumberText));
        return false;
    }
    if (!untitled) return true;
    if (const std::optional<TRegRow> row = registry.Find(order.No)) {
        ShowError(Format(QString::fromUtf8(kNumberTakenText), order.No, shortDate(row->RegDate)));
        return false;
    }
    return true;
}

TNumberLookup RegisteredNumbers(TqxfOrderRegistry& registry) {
    return [&registry](const QString& no) -> std::optional<TRegisteredNumber> {
        const std::optional<TRegRow> row = registry.Find(no);
        if (!row) return std::nullopt;
        return TRegisteredNumber{row->OrderFile.isEmpty() ? QString() : RegFileToPath(row->OrderFile),
                                 shortDate(row->RegDate)};
    };
}

namespace {

// True when the row points at the file, or at a file that no longer exists.
bool isFileOfRow(const TRegRow& row, const QString& fileName) {
    const QFileInfo registered(RegFileToPath(row.OrderFile));
    return !registered.exists() || registered.canonicalFilePath() == QFileInfo(fileName).canonicalFilePath();
}

}  // namespace

std::unique_ptr<TqxfOrderRegistry> OpenConfiguredRegistry() {
    const TqxfPaths& paths = Paths();
    if (paths.RegistryURL.isEmpty() && paths.RegistryDir.isEmpty()) return nullptr;
    return std::make_unique<TqxfOrderRegistry>(paths.RegistryDir, paths.RegistryURL);
}

bool CheckEditedOrderNo(TqxfOrderRegistry& registry, const QString& no, const QString& openingNo) {
    if (no.isEmpty()) {
        ShowWarning(QString::fromUtf8(kNoNumberText));
        return false;
    }
    if (no == openingNo) return true;
    if (const std::optional<TRegRow> row = registry.Find(no)) {
        ShowWarning(Format(QString::fromUtf8(kNumberTakenText), no, shortDate(row->RegDate)));
        return false;
    }
    return true;
}

bool RegisterOrder(TqxfOrderRegistry& registry, const TqxfOrder& order, const QString& fileName, const QString& prevNo,
                   bool untitled, bool silent) {
    if (!silent && !AskConfirm(QString::fromUtf8(kRegisterQuestion))) return false;
    if (order.No.isEmpty()) {
        ShowError(QString::fromUtf8(kRegisterNoNumberText));
        return false;
    }
    const TRegRow row = RegRowFromOrder(order, fileName);
    const bool renumbered = !prevNo.isEmpty() && !sameNo(prevNo, order.No);
    std::optional<TRegRow> taken;  // another order's row that holds the number
    // No question or message is shown while the write lock is held: other workstations wait for it.
    // A registry that cannot take the row (a full disk, a server gone) is named, and the message
    // says that the file is saved all the same.
    const auto unregistered = [&](const QString& reason) {
        return TqxfError(Format("Заказ № %s сохранен в файле %s, но не зарегистрирован в реестре %s!\r\n(%s)", order.No,
                                QDir::toNativeSeparators(fileName), registry.Description(), reason));
    };
    bool written = false;
    try {
        written = registry.WriteTransaction([&] {
            const int64_t current = registry.RowIdOf(order.No);
            const int64_t previous = renumbered ? registry.RowIdOf(prevNo) : -1;
            if (previous >= 0) {
                if (current >= 0) {
                    taken = registry.RowById(current);
                    return false;
                }
                registry.UpdateRow(previous, row, kRegisterColumns);
                return true;
            }
            if (current >= 0) {
                // The row is this order's when it points at this very file (or at a file that is gone);
                // another order's row is never taken over.
                const std::optional<TRegRow> held = registry.RowById(current);
                if (untitled || (held && !isFileOfRow(*held, fileName))) {
                    taken = held;
                    return false;
                }
                registry.UpdateRow(current, row, kRegisterColumns);
                return true;
            }
            registry.InsertRow(row);
            return true;
        });
    } catch (const TqxfError& e) {
        throw unregistered(e.Message);
    } catch (const std::exception& e) {
        throw unregistered(ExceptionText(e));
    }
    if (!written && taken) ShowError(Format(QString::fromUtf8(kNumberTakenText), order.No, shortDate(taken->RegDate)));
    return written;
}

int ImportOrders(TqxfOrderRegistry& registry, const QStringList& fileNames, QStringList* skipped) {
    WaitCursorGuard cursor;
    int imported = 0;
    bool stopped = false;
    for (const QString& fileName : fileNames) {
        // One file: true when its row was inserted.
        const auto importFile = [&] {
            TqxfOrder order;
            bool converted = false;
            // A file that does not load has been reported by the loader; a half-read order is not registered.
            if (!LoadOrderFromFile(order, fileName, converted)) return false;
            if (order.No.isEmpty()) {
                ShowError(QString::fromUtf8(kImportNoNumberText));
                return false;
            }
            bool exists = false;
            try {
                const TRegRow row = RegRowFromOrder(order, fileName);
                registry.WriteTransaction([&] {
                    exists = registry.RowIdOf(row.No) >= 0;
                    if (exists) return false;
                    registry.InsertRow(row);
                    return true;
                });
            } catch (const std::exception& e) {
                if (!AskConfirmAbort(Format(QString::fromUtf8(kImportFailedQuestion), ExceptionText(e))))
                    stopped = true;
                return false;
            }
            if (exists) {
                ShowError(Format(QString::fromUtf8(kImportExistsText), order.No));
                return false;
            }
            return true;
        };
        if (!stopped && importFile())
            ++imported;
        else if (skipped)
            skipped->append(fileName);
    }
    return imported;
}

QString OpenRegOrder(const TRegRow& row) {
    const QString file = RegFileToPath(row.OrderFile);
    if (!file.isEmpty() && QFileInfo(file).isFile()) return file;
    ShowError(Format(QString::fromUtf8(kFileMissingText), row.No,
                     QDir::toNativeSeparators(MakeAbsolutePath(Paths().OrdersDir, row.OrderFile))));
    return QString();
}

std::vector<TRegLockedOrder> LockedRegOrders(TqxfOrderRegistry& registry, const QStringList& numbers) {
    std::vector<TRegLockedOrder> locked;
    for (const QString& no : numbers) {
        const std::optional<TRegRow> row = registry.Find(no);
        if (!row) continue;
        const std::optional<TDocumentLockOwner> owner = TqxfDocumentLock::Owner(RegFileToPath(row->OrderFile));
        if (!owner) continue;
        locked.push_back({row->No, Format("№ %s: %s (%s)", row->No, TqxfDocumentLock::OwnerText(*owner),
                                          TqxfDocumentLock::SinceText(*owner))});
    }
    return locked;
}

QString LockedRegOrdersText(const std::vector<TRegLockedOrder>& locked, bool archive) {
    QStringList lines;
    for (const TRegLockedOrder& order : locked)
        lines << order.Text;
    return Format(
        archive ? "Заказы открыты и не будут перенесены в архив:\r\n%s" : "Заказы открыты и не будут удалены:\r\n%s",
        lines.join(QStringLiteral("\r\n")));
}

QString RegMoveTarget(const QString& targetDir, const QString& fileName) {
    QString name = MakeSafeFileName(SplitFileName(fileName, false, true, false));
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString base = QDir(targetDir).filePath(name);
    QString candidate = base;
    for (int i = 1; i <= kMaxCollisionIndex && QFileInfo::exists(candidate + QStringLiteral(".qfo")); ++i)
        candidate = base + QLatin1Char('~') + QString::number(i);
    return candidate + QStringLiteral(".qfo");
}

namespace {

// Moves a file to the folder (made when missing) under RegMoveTarget's name, never replacing a
// file; 0 or the system's error code, `target` the name last tried.
int moveIntoFolder(const QString& fileName, const QString& targetDir, QString& target) {
    if (!QFileInfo(targetDir).isDir()) {
        ForceDirectories(targetDir);
        SetHiddenAttribute(targetDir);
    }
    int error = 0;
    // A name taken by another workstation between the look and the move: the next free one.
    for (int attempt = 0; attempt < 16; ++attempt) {
        target = RegMoveTarget(targetDir, fileName);
        error = moveFileNoReplace(fileName, target);
        if (error == 0 || !isNameTaken(error)) break;
    }
    return error;
}

QString moveFailedText(int error, const QString& fileName, const QString& target) {
    return Format(QString::fromUtf8(kMoveFailedText), error, QDir::toNativeSeparators(fileName),
                  QDir::toNativeSeparators(target));
}

}  // namespace

bool MoveOrderFile(const QString& fileName, const QString& targetDir) {
    QString target;
    const int error = moveIntoFolder(fileName, targetDir, target);
    if (error == 0) return true;
    ShowError(moveFailedText(error, fileName, target));
    return false;
}

namespace {

int removeRegOrders(TqxfOrderRegistry& registry, const QStringList& numbers, bool confirm, MoveKind kind) {
    if (registry.IsEmpty()) return 0;
    const bool archive = kind == MoveKind::Archive;
    if (confirm && !AskConfirm(archive ? QStringLiteral("Поместить заказ в архив и удалить его из реестра?")
                                       : QStringLiteral("Удалить заказ?")))
        return 0;
    WaitCursorGuard cursor;
    const bool moveFiles = archive || Setup().MoveToRecycled;
    const QString targetDir = archive ? Paths().ArchiveDir : Paths().RecycledDir;
    int removed = 0;
    for (const QString& no : numbers) {
        // The file moves first and the row goes only after it moved, both while the registry's
        // write lock is held: another workstation removing the same order at once finds the row
        // gone and leaves the file alone, and a move that fails leaves the row as it was. No
        // message is shown while the lock is held.
        QString missing;   // the row's file that was not there to move
        QString failure;   // why this order stays as it was
        QString from, to;  // the move made, undone when the row cannot go
        try {
            const bool deleted = registry.WriteTransaction([&] {
                const int64_t id = registry.RowIdOf(no);
                if (id < 0) return false;
                const std::optional<TRegRow> row = registry.RowById(id);
                if (!row) return false;
                if (moveFiles) {
                    const QString file = MakeAbsolutePath(Paths().OrdersDir, row->OrderFile);
                    const QString existing = ResolveExistingPath(file);
                    if (!QFileInfo(existing).isFile()) {
                        missing = file;
                    } else if (!targetDir.isEmpty()) {
                        QString target;
                        if (const int error = moveIntoFolder(existing, targetDir, target); error != 0) {
                            failure = moveFailedText(error, existing, target);
                            return false;
                        }
                        from = existing;
                        to = target;
                    }
                }
                return registry.DeleteRow(id);
            });
            if (!deleted && !from.isEmpty()) moveFileNoReplace(to, from);
            if (deleted) ++removed;
        } catch (const std::exception& e) {
            // The row stays: the file goes back where it was.
            if (!from.isEmpty()) moveFileNoReplace(to, from);
            ShowError(Format(QString::fromUtf8(kDeleteFailedText), ExceptionText(e)));
            break;
        }
        if (!failure.isEmpty()) ShowError(failure);
        if (!missing.isEmpty())
            ShowWarning(
                Format(archive ? QStringLiteral("Заказ не был помещен в архив,\r\nт.к. не найден соответствующий ему "
                                                "файл:\r\n%s.")
                               : QStringLiteral("Заказ не был помещен в мусорку,\r\nт.к. не найден соответствующий ему "
                                                "файл:\r\n%s."),
                       QDir::toNativeSeparators(missing)));
    }
    return removed;
}

}  // namespace

int DeleteRegOrders(TqxfOrderRegistry& registry, const QStringList& numbers, bool confirm) {
    return removeRegOrders(registry, numbers, confirm, MoveKind::Recycle);
}

int ArchiveRegOrders(TqxfOrderRegistry& registry, const QStringList& numbers, bool confirm) {
    return removeRegOrders(registry, numbers, confirm, MoveKind::Archive);
}

bool RefreshRegOrder(TqxfOrderRegistry& registry, const QString& no) {
    if (registry.IsEmpty()) return false;
    const std::optional<TRegRow> row = registry.Find(no);
    if (!row) return false;
    if (!AskConfirm(QString::fromUtf8(kRefreshQuestion))) return false;
    const QString file = RegFileToPath(row->OrderFile);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ShowError(Format(QString::fromUtf8(kFileMissingText), row->No,
                         QDir::toNativeSeparators(MakeAbsolutePath(Paths().OrdersDir, row->OrderFile))));
        return false;
    }
    TqxfOrder order;
    {
        WaitCursorGuard cursor;
        bool converted = false;
        // A file that does not load has been reported; its half-read data never reach the row.
        if (!LoadOrderFromFile(order, file, converted)) return false;
    }
    if (order.No != row->No) {
        ShowError(QString::fromUtf8(kNumberChangedText));
        return false;
    }
    try {
        const TRegRow fresh = RegRowFromOrder(order, file);
        bool updated = false;
        registry.WriteTransaction([&] {
            const std::optional<TRegRow> current = registry.RowById(row->RowId);
            // The row may have been renumbered or removed by another workstation meanwhile.
            if (!current || current->No != row->No) return false;
            registry.UpdateRow(row->RowId, fresh, kRefreshColumns);
            updated = true;
            return true;
        });
        if (!updated) throw TqxfError(Format("Заказ № %s отсутствует в реестре", row->No));
        return true;
    } catch (const std::exception& e) {
        ShowError(Format(QString::fromUtf8(kRefreshFailedText), ExceptionText(e)));
        return false;
    }
}

bool ClearRegistry(TqxfOrderRegistry& registry) {
    if (registry.IsEmpty()) return false;
    if (!AskConfirm(QString::fromUtf8(kClearQuestion))) return false;
    try {
        registry.DeleteAll();
        return true;
    } catch (const std::exception& e) {
        ShowErrorDetail(QString::fromUtf8(kClearFailedText), ExceptionText(e));
        return false;
    }
}

QString FindRegOrderCaption() {
    return QStringLiteral("Поиск");
}

QString FindRegOrderPrompt(TRegFindField field) {
    switch (field) {
        case TRegFindField::Customer:
            return QStringLiteral("Заказчик");
        case TRegFindField::Object:
            return QStringLiteral("Объект");
        case TRegFindField::No:
            break;
    }
    return QStringLiteral("Номер заказа");
}

int FindRegOrder(const std::vector<TRegRow>& rows, TRegFindField field, const QString& text) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const TRegRow& row = rows[i];
        const QString& value =
            field == TRegFindField::Customer ? row.Customer : (field == TRegFindField::Object ? row.Object : row.No);
        if (value.startsWith(text, Qt::CaseInsensitive)) return static_cast<int>(i);
    }
    return -1;
}

std::vector<TRegRow> FindRegOrders(TqxfOrderRegistry& registry, TRegFindField field, const QString& text) {
    const std::vector<int64_t> matching = registry.IdsStartingWith(field, text);
    const std::unordered_set<int64_t> found(matching.begin(), matching.end());
    const TRegSortOrder order = field == TRegFindField::Customer ? TRegSortOrder::ByCustName
                                : field == TRegFindField::Object ? TRegSortOrder::ByObjName
                                                                 : TRegSortOrder::ByNo;
    std::vector<int64_t> ids;
    for (const int64_t id : registry.OrderedIds(order))
        if (found.count(id)) ids.push_back(id);
    return registry.RowsByIds(ids);
}

QString RegStatusText(int count) {
    return Format("Заказов: %d", count);
}

}  // namespace qx
