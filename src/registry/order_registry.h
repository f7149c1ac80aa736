// order_registry.h — the shared order registry: the table of registered orders that several
// workstations use at once, and the commands that register, import, refresh, delete and archive
// orders with the moves of their files.
#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalog/catalog_admin.h"
#include "common/money.h"
#include "documents/save_plan.h"
#include "registry/registry_connection.h"

namespace qx {

class TqxfOrder;
class TqxfRegistryConnection;

// One row of the registry table, under the table's column names.
struct TRegRow {
    QString No;  // the key, compared ignoring letter case
    QDate RegDate;
    QString Customer;
    QString Object;
    QString Address;
    QString Phone;
    Money Cost;  // OrderTotal in the order's currency
    int32_t Currency = 0;
    QString OrderFile;  // registry form of the order file's path
    QString Note;
    int64_t RowId = -1;  // the row in the table; -1 for a row not read from it
};

// The four display orders: primary index, "Date", "CustName", "ObjName".
enum class TRegSortOrder { ByNo, ByDate, ByCustName, ByObjName };

// The columns the find command searches by: the focused grid column.
enum class TRegFindField { No, Customer, Object };

// The registry table of one installation: registry.sqlite in the registry folder, or a database on
// a PostgreSQL server when the configuration names one (RegistryURL). Every call is one short
// transaction of its own with bound values, so that several workstations may share the table:
// nothing is held in memory, a listing re-reads the table, and a writer waits for another one
// instead of failing. Database errors raise TqxfError with the database's text (on a server also
// naming server and database).
class TqxfOrderRegistry {
public:
    // The registry file in a directory.
    static QString DatabaseFile(const QString& registryDir);
    // Creates registry.sqlite with its table in the directory (made when missing) unless it
    // exists; several processes doing so at once is safe.
    static void CreateIfMissing(const QString& registryDir);

    // Opens its own connection: without an address to registry.sqlite in the directory (a missing
    // file raises "Ошибка открытия базы данных [%s]\r\n(файл не найден)"), with one to the
    // server's database. The table is made on first use, and brought up to date, on either.
    // A server is waited for as `timeouts` say (the defaults: 10 s to connect, 30 s for a
    // statement, 40 s for any answer).
    explicit TqxfOrderRegistry(const QString& registryDir, const QString& registryURL = QString(),
                               const TRegistryTimeouts& timeouts = {});
    ~TqxfOrderRegistry();
    TqxfOrderRegistry(const TqxfOrderRegistry&) = delete;
    TqxfOrderRegistry& operator=(const TqxfOrderRegistry&) = delete;

    // Ends a statement that waits for the server at once (from any thread), as the answer
    // timeout would: the statement raises, the next one connects again.
    void Interrupt();

    QSqlDatabase Database() const;
    SqlDialect Dialect() const;
    // The file, or the server and database, as messages name the registry.
    QString Description() const;

    int Count() const;
    bool IsEmpty() const;
    // Every row in the order the rows were added.
    std::vector<TRegRow> Rows() const;
    // Every row in a display order; ties by the number. Texts compare ignoring letter case.
    std::vector<TRegRow> List(TRegSortOrder order = TRegSortOrder::ByNo) const;
    // The row whose number equals `no` ignoring letter case (Cyrillic too): the exact spelling
    // when there is one, else the earliest row.
    std::optional<TRegRow> Find(const QString& no) const;

    // --- Windowed reading: a grid of any size reads its order, then its rows a window at a time ---
    // The row ids in a display order, the order List gives.
    std::vector<int64_t> OrderedIds(TRegSortOrder order) const;
    // The rows of the ids, in the order given; ids no longer in the table are left out.
    std::vector<TRegRow> RowsByIds(const std::vector<int64_t>& ids) const;
    // The ids of the rows whose field begins with the text, letter case ignored (Cyrillic too); in
    // no particular order. An empty text matches every row.
    std::vector<int64_t> IdsStartingWith(TRegFindField field, const QString& text) const;
    // A value that changes whenever any workstation has changed the table since the last call on
    // this connection might have seen it (SQLite: the file's data version; a server: the number
    // of rows, the highest row id and a checksum of the rows); comparing two answers tells whether
    // a listing is to be read again.
    QString ChangeStamp() const;

    // Runs `work` inside one write transaction that holds the registry's write lock from its start
    // (two writers never meet halfway: the second waits); `work` returns whether to commit. An
    // exception rolls back and propagates.
    bool WriteTransaction(const std::function<bool()>& work);

    // --- Row operations, each its own transaction unless called inside WriteTransaction ---
    // The rowid of the row with the number (letter case ignored); -1 when none.
    int64_t RowIdOf(const QString& no) const;
    void InsertRow(const TRegRow& row);
    // Inserts many rows in a few statements (all or none).
    void InsertRows(const std::vector<TRegRow>& rows);
    // Writes the fields named (column names) of `row` into the row `rowId`.
    void UpdateRow(int64_t rowId, const TRegRow& row, const QStringList& columns);
    // True when the row existed and was removed.
    bool DeleteRow(int64_t rowId);
    void DeleteAll();
    // The row `rowId`; nullopt when it no longer exists.
    std::optional<TRegRow> RowById(int64_t rowId) const;

private:
    std::unique_ptr<TqxfRegistryConnection> connection_;
};

// The registry row of an order: its header, OrderTotal and the file in registry form.
// The registry of the run's configuration (RegistryURL, else RegistryDir); nullptr when the
// configuration names none. Opening errors raise TqxfError.
std::unique_ptr<TqxfOrderRegistry> OpenConfiguredRegistry();

TRegRow RegRowFromOrder(const TqxfOrder& order, const QString& fileName);

// The registry form of an order file's path and back (OrdersDir of the run's paths); the
// absolute path is looked up ignoring letter case when it does not exist as written.
QString RegFileName(const QString& fileName);
QString RegFileToPath(const QString& orderFile);

// The number check made before every save of an order window: an empty number is refused with
// "Не указан номер заказа!"; a never-saved (untitled) order whose number is registered already
// is refused with the registration date. False after the error box.
bool CheckOrderNo(TqxfOrderRegistry& registry, const TqxfOrder& order, bool untitled);
// The registry's rows by number for a save plan: the row's file (absolute) and registration date.
TNumberLookup RegisteredNumbers(TqxfOrderRegistry& registry);
// The number check of the order properties dialog: an empty number is refused with "Не указан номер
// заказа!"; a number other than `openingNo` (the one the dialog opened with, compared exactly) that
// is registered is refused with that row's registration date. False after the warning.
bool CheckEditedOrderNo(TqxfOrderRegistry& registry, const QString& no, const QString& openingNo);

// Registers or updates the order of a window: `fileName` is the window's file, `prevNo` the number
// the order had when it was opened or last saved, `untitled` whether it was never saved. Unless
// silent, asks first. A renumbered order renames its row; a number held by another registered
// order (a never-saved order, a renumbered one, or a row that points at another file that exists) is
// refused with the registered-number message instead of overwriting that order's row. True when a
// row was written. A registry that cannot write the row raises "Заказ № %s сохранен в файле %s, но
// не зарегистрирован в реестре %s!" naming the registry, with the database's reason.
bool RegisterOrder(TqxfOrderRegistry& registry, const TqxfOrder& order, const QString& fileName, const QString& prevNo,
                   bool untitled, bool silent);

// Registers order files chosen in the open dialog, in order. A file that does not load, has no
// number or whose number is registered already is reported and skipped; a failed insert asks
// whether to go on. Returns the number of files registered; `skipped`, when given, receives the
// files that were not.
int ImportOrders(TqxfOrderRegistry& registry, const QStringList& fileNames, QStringList* skipped = nullptr);

// The file of a registered order, for opening it; empty after the error box
// "Невозможно найти файл заказа № %s!\r\nФайл: %s." when it is missing.
QString OpenRegOrder(const TRegRow& row);

// The numbers (of those given) whose order files a window or another workstation holds open, each
// with the holder: "№ A1: ivanova, компьютер WS-3 (с 12.03.2025 14:05)". Such a file is not to be
// moved from under its holder.
struct TRegLockedOrder {
    QString No;
    QString Text;
};
std::vector<TRegLockedOrder> LockedRegOrders(TqxfOrderRegistry& registry, const QStringList& numbers);
// "Заказы открыты и не будут удалены:" (or "… перенесены в архив:") and a line per open order.
QString LockedRegOrdersText(const std::vector<TRegLockedOrder>& locked, bool archive);

// Remove the rows of the given numbers (the selected rows in the order of selection, or the
// current row) and move their files: deleted orders to RecycledDir when MoveToRecycled is set,
// archived ones to ArchiveDir always. The file moves first and its row goes only after it moved: an
// order whose file cannot be moved (a folder that cannot be written) keeps its row and its file,
// with the move's error shown, and the others go on. With `confirm` the question is asked first.
// Returns the number of rows removed (0 also when the question was answered Cancel).
int DeleteRegOrders(TqxfOrderRegistry& registry, const QStringList& numbers, bool confirm);
int ArchiveRegOrders(TqxfOrderRegistry& registry, const QStringList& numbers, bool confirm);

// The name an order file gets in the recycle or archive folder: the folder + the file's safe
// name + ("~" + n when that name is taken) + ".qfo".
QString RegMoveTarget(const QString& targetDir, const QString& fileName);
// Moves a file to the folder (created hidden when missing) under RegMoveTarget's name; a failure
// shows "Ошибка %d переноса файла\r\n%s\r\nв %s!" and gives false. An existing file is never replaced.
bool MoveOrderFile(const QString& fileName, const QString& targetDir);

// Asks, then re-reads a registered order's file and updates its row (not its number or file). A
// missing file, a file that does not load or one that now holds another number is refused.
bool RefreshRegOrder(TqxfOrderRegistry& registry, const QString& no);

// Asks, then empties the registry; the order files stay. True when the table was emptied.
bool ClearRegistry(TqxfOrderRegistry& registry);

// The input prompt of the find command ("Поиск" / "Заказчик", "Объект", "Номер заказа").
QString FindRegOrderCaption();
QString FindRegOrderPrompt(TRegFindField field);
// The first row (in the order given) whose field begins with the text, letter case ignored; -1.
int FindRegOrder(const std::vector<TRegRow>& rows, TRegFindField field, const QString& text);
// Every row whose field begins with the text, letter case ignored (Cyrillic too), as the registry
// window finds, in the display order of that field (by number, customer or object).
std::vector<TRegRow> FindRegOrders(TqxfOrderRegistry& registry, TRegFindField field, const QString& text);

// The status line of the registry window: "Заказов: %d".
QString RegStatusText(int count);

}  // namespace qx
