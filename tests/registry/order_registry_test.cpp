// order_registry_test.cpp — the order registry on both backends (registry.sqlite and a PostgreSQL
// server): registration with renumbering and the number check, import, refresh, clearing, the
// display orders, the moves of deleted and archived files, several processes at once, and a server
// that cannot be reached or goes away.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

#include "common/datetime.h"
#include "common/error.h"
#include "common/messages.h"
#include "construction/construction.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "registry/order_registry.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "support/test_database.h"
#include "support/test_text.h"
#include "support/test_worker.h"

namespace qx {
namespace {

struct OrderSpec {
    QString No;
    QString Customer = S("Иванов");
    QString Object = S("Дача");
    QDate Date{2024, 2, 1};
    int64_t UnitPrice = 125000;  // raw money of the one position, quantity 2
    int Currency = 3;
};

// A data directory made the run's, with an empty registry (registry.sqlite, or a database of its
// own on the test server) and default settings.
class RegistryTest : public ::testing::TestWithParam<TestBackend> {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        paths_.emplace();
        const QString server = tmp_.filePath("Server");
        Paths().ServerDir = server;
        Paths().OrdersDir = server + "/Orders";
        Paths().RecycledDir = server + "/Recycled";
        Paths().ArchiveDir = server + "/Archive";
        Paths().RegistryDir = server + "/Registry";
        ASSERT_TRUE(QDir().mkpath(Paths().OrdersDir));
        installed_.emplace(setup_);
        if (GetParam() == TestBackend::PostgreSQL) {
            if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
            database_ = std::make_unique<TestDatabase>();
            url_ = database_->URL();
        } else {
            TqxfOrderRegistry::CreateIfMissing(Paths().RegistryDir);
        }
        registry_ = std::make_unique<TqxfOrderRegistry>(Paths().RegistryDir, url_);
    }
    void TearDown() override {
        registry_.reset();
        database_.reset();
        installed_.reset();
        paths_.reset();
    }

    QString orders(const QString& name) const { return QDir(Paths().OrdersDir).filePath(name); }

    void fillOrder(TqxfOrder& order, const OrderSpec& spec) const {
        order.No = spec.No;
        order.Customer = spec.Customer;
        order.ObjectName = spec.Object;
        order.Address = S("ул. Садовая, 1");
        order.Phone = "555-01";
        order.RegDate = DateFromQt(spec.Date);
        order.Currency = spec.Currency;
        std::unique_ptr<TqxfConstruction> position = order.NewPosition();
        position->PosNo = "1";
        position->Quantity = 2;
        position->Price = Money::FromRaw(spec.UnitPrice);
        order.AddPosition(std::move(position));
    }

    QString writeOrder(const QString& file, const OrderSpec& spec) const {
        TqxfOrder order;
        fillOrder(order, spec);
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(SaveOrderToFile(order, file));
        return file;
    }

    // Registers the order of a file as a saved order window does.
    void registerFile(const QString& file, const OrderSpec& spec) {
        TqxfOrder order;
        fillOrder(order, spec);
        writeOrder(file, spec);
        ASSERT_TRUE(RegisterOrder(*registry_, order, file, spec.No, false, true));
    }

    QStringList numbers() const {
        QStringList result;
        for (const TRegRow& row : registry_->List())
            result << row.No;
        return result;
    }

    QTemporaryDir tmp_;
    RecordingMessageHandler messages_;
    ScopedMessageHandler scoped_{messages_};
    TqxfSetup setup_;
    std::optional<ScopedPaths> paths_;
    std::optional<ScopedSetup> installed_;
    std::unique_ptr<TestDatabase> database_;
    QString url_;  // the server database's address; empty for registry.sqlite
    std::unique_ptr<TqxfOrderRegistry> registry_;
};

const auto kBackendName = [](const ::testing::TestParamInfo<TestBackend>& info) {
    return std::string(TestBackendName(info.param));
};
INSTANTIATE_TEST_SUITE_P(Backends, RegistryTest, ::testing::Values(TestBackend::SQLite, TestBackend::PostgreSQL),
                         kBackendName);

TEST_P(RegistryTest, RegisteringWritesTheOrdersHeaderTotalAndFileInRegistryForm) {
    OrderSpec spec{"A1"};
    TqxfOrder order;
    fillOrder(order, spec);
    const QString file = writeOrder(orders("A1.qfo370"), spec);

    messages_.ConfirmAnswers = {false};
    EXPECT_FALSE(RegisterOrder(*registry_, order, file, QString(), false, false));
    EXPECT_EQ(messages_.texts(MessageKind::Confirm),
              QStringList{S("Зарегистрировать заказ / обновить данные в реестре?")});
    EXPECT_TRUE(registry_->IsEmpty());

    EXPECT_TRUE(RegisterOrder(*registry_, order, file, QString(), false, false));
    const std::optional<TRegRow> row = registry_->Find("a1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->No, "A1");
    EXPECT_EQ(row->RegDate, QDate(2024, 2, 1));
    EXPECT_EQ(row->Customer, S("Иванов"));
    EXPECT_EQ(row->Object, S("Дача"));
    EXPECT_EQ(row->Address, S("ул. Садовая, 1"));
    EXPECT_EQ(row->Phone, "555-01");
    EXPECT_EQ(row->Cost, Money::FromInt(25));
    EXPECT_EQ(row->Currency, 3);
    EXPECT_EQ(row->OrderFile, "%A1.qfo370");
    EXPECT_TRUE(row->Note.isEmpty());

    // Registering again updates the row and keeps its note.
    TRegRow note;
    note.Note = S("звонить после 18");
    registry_->UpdateRow(row->RowId, note, {"Note"});
    order.Customer = S("Петров");
    EXPECT_TRUE(RegisterOrder(*registry_, order, file, "A1", false, true));
    EXPECT_EQ(registry_->Count(), 1);
    EXPECT_EQ(registry_->Find("A1")->Customer, S("Петров"));
    EXPECT_EQ(registry_->Find("A1")->Note, S("звонить после 18"));

    messages_.clear();
    order.No.clear();
    EXPECT_FALSE(RegisterOrder(*registry_, order, file, "A1", false, true));
    EXPECT_EQ(messages_.texts(MessageKind::Error),
              QStringList{S("Заказ не имеет номера!\r\nДля учета заказа необходимо наличие номера.")});
}

TEST_P(RegistryTest, TheRegistryFormOfAPathReplacesTheOrdersFolderWhateverItsLetterCase) {
    const QString base = Paths().OrdersDir;
    const QString outside = tmp_.filePath("Elsewhere/X.QFO370");
    const struct {
        QString Path;
        QString Stored;
    } cases[] = {
        {base + "/A1.qfo370", "%A1.qfo370"},
        {base.toUpper() + "/Sub/b2.qfo370", "%Sub/b2.qfo370"},
        {outside, QDir::toNativeSeparators(outside)},
        {"%KEPT.QFO370", "%KEPT.QFO370"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegFileName(c.Path), c.Stored) << c.Path.toStdString();

    // A path stored upper-cased (a registry written on Windows) still finds the file.
    const QString file = writeOrder(orders("a1.qfo370"), OrderSpec{"A1"});
    EXPECT_EQ(RegFileToPath("%A1.QFO370"), file);
    TRegRow row;
    row.No = "A1";
    row.OrderFile = "%A1.QFO370";
    EXPECT_EQ(OpenRegOrder(row), file);
    EXPECT_TRUE(messages_.Records.empty());

    row.OrderFile = "%GONE.QFO370";
    EXPECT_TRUE(OpenRegOrder(row).isEmpty());
    EXPECT_EQ(messages_.texts(MessageKind::Error), QStringList{S("Невозможно найти файл заказа № A1!\r\nФайл: ") +
                                                               QDir::toNativeSeparators(base + "/GONE.QFO370") + "."});
}

TEST_P(RegistryTest, ARenumberedOrderRenamesItsRowUnlessTheNewNumberBelongsToAnotherOrder) {
    registerFile(orders("A1.qfo370"), OrderSpec{"A1"});
    registerFile(orders("A3.qfo370"), OrderSpec{"A3", S("Сидоров"), S("Склад"), QDate(2023, 12, 24)});

    TqxfOrder order;
    fillOrder(order, OrderSpec{"A2", S("Петров")});
    ASSERT_TRUE(RegisterOrder(*registry_, order, orders("A2.qfo370"), "a1", false, true));
    EXPECT_EQ(numbers(), (QStringList{"A2", "A3"}));
    EXPECT_EQ(registry_->Find("A2")->Customer, S("Петров"));
    EXPECT_EQ(registry_->Find("A2")->OrderFile, "%A2.qfo370");

    // A3 is another order's number: its row is not overwritten.
    order.No = "a3";
    EXPECT_FALSE(RegisterOrder(*registry_, order, orders("A2.qfo370"), "A2", false, true));
    EXPECT_EQ(messages_.texts(MessageKind::Error),
              QStringList{S("Заказ с номером a3 был зарегистрирован 24.12.2023!\r\nУкажите другой номер заказа.")});
    EXPECT_EQ(numbers(), (QStringList{"A2", "A3"}));
    EXPECT_EQ(registry_->Find("A3")->Customer, S("Сидоров"));
}

TEST_P(RegistryTest, ANewOrderMayNotTakeARegisteredNumber) {
    registerFile(orders("K1.qfo370"), OrderSpec{S("ЗК-1"), S("Сидоров"), S("Склад"), QDate(2024, 3, 5)});
    TqxfOrder order;
    fillOrder(order, OrderSpec{S("зк-1")});

    EXPECT_FALSE(CheckOrderNo(*registry_, order, true));
    const QString taken = S("Заказ с номером зк-1 был зарегистрирован 05.03.2024!\r\nУкажите другой номер заказа.");
    EXPECT_EQ(messages_.texts(MessageKind::Error), QStringList{taken});
    // The same number for an order opened from a file is allowed.
    EXPECT_TRUE(CheckOrderNo(*registry_, order, false));

    // Registering the unsaved order would overwrite the other order's row: refused.
    messages_.clear();
    EXPECT_FALSE(RegisterOrder(*registry_, order, "NewOrder.qfo370", QString(), true, true));
    EXPECT_EQ(messages_.texts(MessageKind::Error), QStringList{taken});
    EXPECT_EQ(registry_->Find(S("ЗК-1"))->Customer, S("Сидоров"));

    messages_.clear();
    order.No = "B7";
    EXPECT_TRUE(CheckOrderNo(*registry_, order, true));
    order.No.clear();
    EXPECT_FALSE(CheckOrderNo(*registry_, order, false));
    EXPECT_EQ(messages_.texts(MessageKind::Error), QStringList{S("Не указан номер заказа!")});
}

// A saved order whose number is registered for another file is refused too, in any spelling of its
// letters; the registered file itself, or an order whose registered file is gone, updates the row.
TEST_P(RegistryTest, ASavedOrderMayNotTakeTheNumberOfAnotherFile) {
    registerFile(orders("first.qfo370"), OrderSpec{S("заказ-ё"), S("Сидоров"), S("Склад"), QDate(2024, 3, 5)});
    for (const char* no : {"заказ-ё", "ЗАКАЗ-Ё"}) {
        SCOPED_TRACE(no);
        messages_.clear();
        const OrderSpec other{S(no), S("Петров")};
        TqxfOrder order;
        fillOrder(order, other);
        const QString file = writeOrder(orders("second.qfo370"), other);
        EXPECT_FALSE(RegisterOrder(*registry_, order, file, other.No, false, true));
        EXPECT_EQ(messages_.texts(MessageKind::Error),
                  QStringList{S("Заказ с номером ") + S(no) +
                              S(" был зарегистрирован 05.03.2024!\r\nУкажите другой номер заказа.")});
        EXPECT_EQ(registry_->Find(S("заказ-ё"))->OrderFile, "%first.qfo370");
        EXPECT_EQ(registry_->Find(S("заказ-ё"))->Customer, S("Сидоров"));
    }

    registerFile(orders("first.qfo370"), OrderSpec{S("заказ-ё"), S("Иванов")});
    EXPECT_EQ(registry_->Find(S("заказ-ё"))->Customer, S("Иванов"));

    ASSERT_TRUE(QFile::remove(orders("first.qfo370")));
    registerFile(orders("second.qfo370"), OrderSpec{S("ЗАКАЗ-Ё"), S("Петров")});
    EXPECT_EQ(registry_->Find(S("заказ-ё"))->OrderFile, "%second.qfo370");
    EXPECT_EQ(registry_->Count(), 1);
}

#ifndef Q_OS_WIN
// Where "\" is no separator, a file name that holds one is stored with it and opened again.
TEST_P(RegistryTest, AFileNameWithABackslashIsKept) {
    registerFile(orders("a\\b.qfo370"), OrderSpec{"BS"});
    const std::optional<TRegRow> row = registry_->Find("BS");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->OrderFile, "%a\\b.qfo370");
    EXPECT_EQ(OpenRegOrder(*row), orders("a\\b.qfo370"));
    EXPECT_TRUE(messages_.Records.empty());
}
#endif

TEST_P(RegistryTest, ThePropertiesDialogRefusesAnEmptyNumberAndAnotherRegisteredOne) {
    registerFile(orders("A1.qfo370"), OrderSpec{"A1", S("Орлов"), S("Баня"), QDate(2024, 1, 9)});
    registerFile(orders("A2.qfo370"), OrderSpec{"A2", S("Орлов"), S("Баня"), QDate(2024, 2, 7)});
    // The number the dialog opened with passes although it is registered; so does a free one.
    EXPECT_TRUE(CheckEditedOrderNo(*registry_, "A1", "A1"));
    EXPECT_TRUE(CheckEditedOrderNo(*registry_, "A3", "A1"));
    EXPECT_TRUE(messages_.Records.empty());
    // Letter case counts for "changed" and is ignored in the registry.
    EXPECT_FALSE(CheckEditedOrderNo(*registry_, "a2", "A1"));
    EXPECT_FALSE(CheckEditedOrderNo(*registry_, "a1", "A1"));
    EXPECT_FALSE(CheckEditedOrderNo(*registry_, "", "A1"));
    EXPECT_EQ(messages_.texts(MessageKind::Warning),
              (QStringList{S("Заказ с номером a2 был зарегистрирован 07.02.2024!\r\nУкажите другой номер заказа."),
                           S("Заказ с номером a1 был зарегистрирован 09.01.2024!\r\nУкажите другой номер заказа."),
                           S("Не указан номер заказа!")}));
}

TEST_P(RegistryTest, ImportRegistersNewNumbersOnlyAndReportsTheOthers) {
    registerFile(orders("B1.qfo370"), OrderSpec{"B1"});
    const QString fresh =
        writeOrder(orders("A1.qfo370"), OrderSpec{"A1", S("Орлов"), S("Баня"), QDate(2024, 1, 9), 5000});
    const QString duplicate = writeOrder(orders("b1-copy.qfo370"), OrderSpec{"b1"});
    const QString unnumbered = writeOrder(orders("none.qfo370"), OrderSpec{""});
    const QString broken = orders("broken.qfo370");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an order");
    }
    messages_.clear();
    EXPECT_EQ(ImportOrders(*registry_, {duplicate, unnumbered, broken, fresh}), 1);
    const QStringList errors = messages_.texts(MessageKind::Error);
    ASSERT_GE(errors.size(), 3) << errors.join("\n").toStdString();
    EXPECT_EQ(errors[0],
              S("Загружаемый заказ № b1 уже существует\r\nв реестре заказов, Вы можете только\r\nобновить данные!"));
    EXPECT_EQ(errors[1], S("Загружаемый заказ не имеет номера!\r\nДля учета заказа необходимо наличие номера."));
    // The loader reports the broken file (after any read error of its own).
    EXPECT_TRUE(errors.back().startsWith(S("Ошибка загрузки заказа!\r\n("))) << errors.back().toStdString();
    EXPECT_EQ(numbers(), (QStringList{"A1", "B1"}));
    const TRegRow row = *registry_->Find("A1");
    EXPECT_EQ(row.Customer, S("Орлов"));
    EXPECT_EQ(row.Cost, Money::FromInt(1));
    EXPECT_EQ(row.OrderFile, "%A1.qfo370");
    EXPECT_EQ(registry_->Find("B1")->OrderFile, "%B1.qfo370");
}

TEST_P(RegistryTest, DeletingMovesTheFileToTheRecycleFolderWhenTheSettingAsks) {
    const QString a1 = orders("A1.qfo370");
    registerFile(a1, OrderSpec{"A1"});
    registerFile(orders("A2.qfo370"), OrderSpec{"A2"});

    messages_.ConfirmAnswers = {false};
    EXPECT_EQ(DeleteRegOrders(*registry_, {"A1"}, true), 0);
    EXPECT_EQ(messages_.texts(MessageKind::Confirm), QStringList{S("Удалить заказ?")});
    EXPECT_EQ(registry_->Count(), 2);

    EXPECT_EQ(DeleteRegOrders(*registry_, {"a1"}, true), 1);
    EXPECT_EQ(numbers(), QStringList{"A2"});
    EXPECT_FALSE(QFileInfo::exists(a1));
    EXPECT_TRUE(QFileInfo::exists(Paths().RecycledDir + "/A1.qfo"));

    // Without the setting the row goes and the file stays where it was.
    setup_.MoveToRecycled = false;
    messages_.clear();
    EXPECT_EQ(DeleteRegOrders(*registry_, {"A2"}, false), 1);
    EXPECT_TRUE(registry_->IsEmpty());
    EXPECT_TRUE(QFileInfo::exists(orders("A2.qfo370")));
    EXPECT_FALSE(QFileInfo::exists(Paths().RecycledDir + "/A2.qfo"));
    EXPECT_TRUE(messages_.Records.empty());  // no question without confirm

    // An empty registry asks nothing.
    EXPECT_EQ(DeleteRegOrders(*registry_, {"A2"}, true), 0);
    EXPECT_TRUE(messages_.Records.empty());
}

TEST_P(RegistryTest, AFileMovedOntoATakenNameGetsTheNextTildeNumber) {
    const QString file = orders("A.1.qfo370");
    registerFile(file, OrderSpec{"A.1"});
    ASSERT_TRUE(QDir().mkpath(Paths().RecycledDir));
    for (const char* taken : {"A_1.qfo", "A_1~2.qfo"}) {
        QFile f(Paths().RecycledDir + "/" + taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    const QByteArray image = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    EXPECT_EQ(DeleteRegOrders(*registry_, {"A.1"}, false), 1);
    QFile moved(Paths().RecycledDir + "/A_1~1.qfo");
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), image);
    QFile older(Paths().RecycledDir + "/A_1.qfo");
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), "older");
    EXPECT_EQ(RegMoveTarget(Paths().RecycledDir, "/x/A.1.qfo370"), Paths().RecycledDir + "/A_1~3.qfo");
    EXPECT_EQ(RegMoveTarget(Paths().RecycledDir, S("/x/Заказ (1)%'5,6.qfo")),
              Paths().RecycledDir + S("/Заказ _1___5_6.qfo"));
    EXPECT_TRUE(messages_.Records.empty());
}

TEST_P(RegistryTest, ArchivingMovesTheFilesOfTheChosenRowsAlwaysAndWarnsOfAMissingFile) {
    setup_.MoveToRecycled = false;  // does not concern archiving
    registerFile(orders("A1.qfo370"), OrderSpec{"A1"});
    registerFile(orders("A2.qfo370"), OrderSpec{"A2"});
    registerFile(orders("A3.qfo370"), OrderSpec{"A3"});
    QFile::remove(orders("A3.qfo370"));

    EXPECT_EQ(ArchiveRegOrders(*registry_, {"A3", "A1"}, true), 2);
    EXPECT_EQ(messages_.texts(MessageKind::Confirm),
              QStringList{S("Поместить заказ в архив и удалить его из реестра?")});
    EXPECT_EQ(messages_.texts(MessageKind::Warning),
              QStringList{S("Заказ не был помещен в архив,\r\nт.к. не найден соответствующий ему файл:\r\n") +
                          QDir::toNativeSeparators(orders("A3.qfo370")) + "."});
    EXPECT_EQ(numbers(), QStringList{"A2"});
    EXPECT_TRUE(QFileInfo::exists(Paths().ArchiveDir + "/A1.qfo"));
    EXPECT_FALSE(QFileInfo::exists(orders("A1.qfo370")));
    EXPECT_TRUE(QFileInfo::exists(orders("A2.qfo370")));

    // Deleting a row whose file is gone warns with the recycle text.
    setup_.MoveToRecycled = true;
    QFile::remove(orders("A2.qfo370"));
    messages_.clear();
    EXPECT_EQ(DeleteRegOrders(*registry_, {"A2"}, false), 1);
    EXPECT_EQ(messages_.texts(MessageKind::Warning),
              QStringList{S("Заказ не был помещен в мусорку,\r\nт.к. не найден соответствующий ему файл:\r\n") +
                          QDir::toNativeSeparators(orders("A2.qfo370")) + "."});
}

TEST_P(RegistryTest, RefreshingReadsTheFileAgainButIsRefusedAfterANumberChange) {
    const QString file = orders("A1.qfo370");
    registerFile(file, OrderSpec{"A1"});
    writeOrder(file, OrderSpec{"A1", S("Новиков"), S("Гараж"), QDate(2024, 5, 6), 30000});

    messages_.ConfirmAnswers = {false};
    EXPECT_FALSE(RefreshRegOrder(*registry_, "A1"));
    EXPECT_EQ(registry_->Find("A1")->Customer, S("Иванов"));

    messages_.clear();
    EXPECT_TRUE(RefreshRegOrder(*registry_, "a1"));
    EXPECT_EQ(messages_.texts(MessageKind::Confirm), QStringList{S("Обновить данные по заказу?")});
    TRegRow row = *registry_->Find("A1");
    EXPECT_EQ(row.Customer, S("Новиков"));
    EXPECT_EQ(row.Object, S("Гараж"));
    EXPECT_EQ(row.RegDate, QDate(2024, 5, 6));
    EXPECT_EQ(row.Cost, Money::FromInt(6));
    EXPECT_EQ(row.OrderFile, "%A1.qfo370");

    // The file now holds another number (also one that differs only in letter case): the row stays.
    for (const char* other : {"A9", "a1"}) {
        writeOrder(file, OrderSpec{S(other), S("Чужой")});
        messages_.clear();
        EXPECT_FALSE(RefreshRegOrder(*registry_, "A1"));
        EXPECT_EQ(messages_.texts(MessageKind::Error),
                  QStringList{S("Изменился номер заказ, обновить данные невозможно!\r\nПеререгистрируйте заказ.")});
        EXPECT_EQ(registry_->Find("A1")->Customer, S("Новиков"));
    }

    QFile::remove(file);
    messages_.clear();
    EXPECT_FALSE(RefreshRegOrder(*registry_, "A1"));
    EXPECT_EQ(messages_.texts(MessageKind::Error),
              QStringList{S("Невозможно найти файл заказа № A1!\r\nФайл: ") + QDir::toNativeSeparators(file) + "."});
}

TEST_P(RegistryTest, ClearingEmptiesTheRegistryAndLeavesTheFiles) {
    EXPECT_FALSE(ClearRegistry(*registry_));
    EXPECT_TRUE(messages_.Records.empty());
    registerFile(orders("A1.qfo370"), OrderSpec{"A1"});
    messages_.ConfirmAnswers = {false};
    EXPECT_FALSE(ClearRegistry(*registry_));
    EXPECT_EQ(registry_->Count(), 1);
    EXPECT_TRUE(ClearRegistry(*registry_));
    EXPECT_EQ(messages_.texts(MessageKind::Confirm),
              QStringList(2, S("Очистить реестр заказов не удаляя файлы заказов?")));
    EXPECT_TRUE(registry_->IsEmpty());
    EXPECT_TRUE(QFileInfo::exists(orders("A1.qfo370")));
}

TEST_P(RegistryTest, TheFourDisplayOrdersAndTheSearchIgnoreLetterCase) {
    registerFile(orders("1.qfo370"), OrderSpec{S("б-2"), S("вавилов"), S("Склад"), QDate(2024, 3, 1)});
    registerFile(orders("2.qfo370"), OrderSpec{S("Б-1"), S("Борисов"), S("баня"), QDate(2024, 1, 1)});
    registerFile(orders("3.qfo370"), OrderSpec{"a-3", S("алексеев"), S("Дача"), QDate(2024, 3, 1)});
    const auto names = [&](TRegSortOrder order) {
        QStringList result;
        for (const TRegRow& row : registry_->List(order))
            result << row.No;
        return result;
    };
    EXPECT_EQ(names(TRegSortOrder::ByNo), (QStringList{"a-3", S("Б-1"), S("б-2")}));
    EXPECT_EQ(names(TRegSortOrder::ByDate), (QStringList{S("Б-1"), "a-3", S("б-2")}));
    EXPECT_EQ(names(TRegSortOrder::ByCustName), (QStringList{"a-3", S("Б-1"), S("б-2")}));
    EXPECT_EQ(names(TRegSortOrder::ByObjName), (QStringList{S("Б-1"), "a-3", S("б-2")}));

    const std::vector<TRegRow> rows = registry_->List(TRegSortOrder::ByNo);
    EXPECT_EQ(FindRegOrder(rows, TRegFindField::Customer, S("БОР")), 1);
    EXPECT_EQ(FindRegOrder(rows, TRegFindField::Object, S("склад")), 2);
    EXPECT_EQ(FindRegOrder(rows, TRegFindField::No, S("б-")), 1);
    EXPECT_EQ(FindRegOrder(rows, TRegFindField::Customer, S("Я")), -1);
    EXPECT_EQ(FindRegOrderPrompt(TRegFindField::Customer), S("Заказчик"));
    EXPECT_EQ(FindRegOrderPrompt(TRegFindField::Object), S("Объект"));
    EXPECT_EQ(FindRegOrderPrompt(TRegFindField::No), S("Номер заказа"));
    EXPECT_EQ(RegStatusText(3), S("Заказов: 3"));
}

// Each display order is the rows in order of addition sorted by the field, then the number, both
// compared as QString::compare ignoring letter case: texts that share their first letters, a text
// and its continuations, one name in several spellings, numbers and dates that tie.
TEST_P(RegistryTest, EachDisplayOrderSortsAsTheComparisonIgnoringLetterCase) {
    const QStringList names{S("Иванов"), S("иванов"), S("ИВАНОВА"), S("Иван"),  S("Ив"),  S("и"),
                            "",          S("Ёлкин"),  S("ёлка"),    S("Елкин"), "Ivanov", "ivan",
                            "IVANOV-2",  S("Iвано"),  "a\tb",       "a",        "A b",    S("Straße"),
                            "STRASSE",   S("Ωмега"),  S("ωмега"),   S("𐐀x"),    S("𐐨y")};
    std::vector<TRegRow> rows;
    for (int i = 0; i < 300; ++i) {
        TRegRow row;
        row.No = (i % 3 == 0 ? S("Зк-%1") : i % 3 == 1 ? S("зк-%1") : S("ЗК%1")).arg(i * 7 % 53);
        if (i % 50 == 49) row.No += S("ё");  // numbers that differ only past their first characters
        row.No += QString::number(i);        // numbers stay unique
        row.Customer = names[i % names.size()];
        row.Object = names[(i * 5 + 3) % names.size()] + (i % 4 == 0 ? S(" дом") : QString());
        row.RegDate = i % 11 == 0 ? QDate() : QDate(2024, 1 + i % 3, 1 + i % 5);
        rows.push_back(row);
    }
    registry_->InsertRows(rows);
    const std::vector<TRegRow> added = registry_->Rows();
    ASSERT_EQ(added.size(), rows.size());
    const auto byText = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); };
    for (const TRegSortOrder order :
         {TRegSortOrder::ByNo, TRegSortOrder::ByDate, TRegSortOrder::ByCustName, TRegSortOrder::ByObjName}) {
        std::vector<TRegRow> expected = added;
        std::stable_sort(expected.begin(), expected.end(), [&](const TRegRow& a, const TRegRow& b) {
            if (order == TRegSortOrder::ByDate && a.RegDate != b.RegDate) return a.RegDate < b.RegDate;
            if (order == TRegSortOrder::ByCustName)
                if (const int c = byText(a.Customer, b.Customer); c != 0) return c < 0;
            if (order == TRegSortOrder::ByObjName)
                if (const int c = byText(a.Object, b.Object); c != 0) return c < 0;
            return byText(a.No, b.No) < 0;
        });
        QStringList listed, wanted;
        for (const TRegRow& row : registry_->List(order))
            listed << row.No;
        for (const TRegRow& row : expected)
            wanted << row.No;
        EXPECT_EQ(listed, wanted) << int(order);
    }
}

TEST_P(RegistryTest, AWindowedReadGivesTheDisplayOrdersOfTheListAndFindsPrefixesInAnyLetterCase) {
    registerFile(orders("1.qfo370"), OrderSpec{S("б-2"), S("вавилов"), S("Склад"), QDate(2024, 3, 1)});
    registerFile(orders("2.qfo370"), OrderSpec{S("Б-1"), S("Борисов"), S("баня"), QDate(2024, 1, 1)});
    registerFile(orders("3.qfo370"), OrderSpec{"a-3", S("алексеев"), S("Дача"), QDate(2024, 3, 1)});
    registerFile(orders("4.qfo370"), OrderSpec{S("Ё-4"), S("ёлкин"), S("ёлка"), QDate()});
    registerFile(orders("5.qfo370"), OrderSpec{"c-5", S("Вавилова"), S("склад 2"), QDate(2023, 12, 31)});
    for (const TRegSortOrder order :
         {TRegSortOrder::ByNo, TRegSortOrder::ByDate, TRegSortOrder::ByCustName, TRegSortOrder::ByObjName}) {
        QStringList listed, windowed;
        std::vector<int64_t> ids;
        for (const TRegRow& row : registry_->List(order)) {
            listed << row.No;
            ids.push_back(row.RowId);
        }
        EXPECT_EQ(registry_->OrderedIds(order), ids) << int(order);
        // A window of the rows, in the order asked, whatever the table's own order.
        const std::vector<int64_t> window{ids[3], ids[1], 999999, ids[4]};
        for (const TRegRow& row : registry_->RowsByIds(window))
            windowed << row.No;
        EXPECT_EQ(windowed, (QStringList{listed[3], listed[1], listed[4]})) << int(order);
    }
    const auto found = [&](TRegFindField field, const QString& text) {
        QStringList result;
        for (const TRegRow& row : registry_->RowsByIds(registry_->IdsStartingWith(field, text)))
            result << row.No;
        result.sort();
        return result;
    };
    EXPECT_EQ(found(TRegFindField::Customer, S("ВАВ")), (QStringList{"c-5", S("б-2")}));
    EXPECT_EQ(found(TRegFindField::Customer, S("Ёл")), QStringList{S("Ё-4")});
    EXPECT_EQ(found(TRegFindField::Object, S("склад ")), QStringList{"c-5"});
    EXPECT_EQ(found(TRegFindField::No, S("б")), (QStringList{S("Б-1"), S("б-2")}));
    EXPECT_EQ(found(TRegFindField::No, "A-3"), QStringList{"a-3"});
    EXPECT_EQ(found(TRegFindField::Customer, S("Я")), QStringList());
    EXPECT_EQ(found(TRegFindField::No, QString()).size(), 5);
}

TEST_P(RegistryTest, TheOrdersWhoseFilesAreHeldOpenAreNamedWithTheirHolder) {
    registerFile(orders("A1.qfo370"), OrderSpec{"A1"});
    registerFile(orders("A2.qfo370"), OrderSpec{"A2"});
    TqxfDocumentLock held(orders("A2.qfo370"), TDocumentKind::Order);
    ASSERT_EQ(held.Open(), TDocumentAccess::Edit);
    const std::vector<TRegLockedOrder> locked = LockedRegOrders(*registry_, {"a1", "a2", "A9"});
    ASSERT_EQ(locked.size(), 1u);
    EXPECT_EQ(locked[0].No, "A2");
    EXPECT_TRUE(locked[0].Text.startsWith(S("№ A2: "))) << locked[0].Text.toStdString();
    held.Release();
    EXPECT_TRUE(LockedRegOrders(*registry_, {"A2"}).empty());
}

TEST_P(RegistryTest, TheChangeStampTellsAnotherWorkstationsChangeFromNone) {
    registerFile(orders("1.qfo370"), OrderSpec{"A1", "X", "Y", QDate(2024, 3, 1)});
    TqxfOrderRegistry other(Paths().RegistryDir, url_);
    const QString before = registry_->ChangeStamp();
    EXPECT_EQ(registry_->ChangeStamp(), before);
    TqxfOrder order;
    fillOrder(order, OrderSpec{"A2", "X", "Y", QDate(2024, 3, 2)});
    writeOrder(orders("2.qfo370"), OrderSpec{"A2", "X", "Y", QDate(2024, 3, 2)});
    ASSERT_TRUE(RegisterOrder(other, order, orders("2.qfo370"), QString(), true, true));
    // A server's counters may reach the statistics a moment later; the row count does at once.
    EXPECT_NE(registry_->ChangeStamp(), before);
}

TEST_P(RegistryTest, ANumberIsFoundInEverySpellingOfItsLettersAndOnlyInThose) {
    // Rows in insertion order; "зк-7" and "ЗК-7" are both there (an old registry may hold such).
    const QStringList registered{S("ЗК-7"),
                                 S("зк-7"),
                                 "2024/118",
                                 S("Заказ-Иванов-Сергей-Петрович-17"),
                                 S("ЗАКАЗ-ИВАНОВ-СЕРГЕЙ-ПЕТРОВИЧ-18"),
                                 QString::fromUtf8("\u212Aey-5"),  // KELVIN SIGN, folds to "k"
                                 QString::fromUtf8("\U0001D400-1")};
    for (const QString& no : registered) {
        TRegRow row;
        row.No = no;
        registry_->InsertRow(row);
    }
    const auto found = [&](const QString& no) {
        const std::optional<TRegRow> row = registry_->Find(no);
        return row ? row->No : QStringLiteral("(none)");
    };
    struct Case {
        QString Asked, Found;
    };
    const std::vector<Case> cases{
        {S("ЗК-7"), S("ЗК-7")},  // the exact spelling first
        {S("зк-7"), S("зк-7")},
        {S("Зк-7"), S("ЗК-7")},  // another spelling: the earliest row
        {S("зК-7"), S("ЗК-7")},
        {"2024/118", "2024/118"},
        {"2024/119", "(none)"},
        // More letters than spellings looked up through the key: its beginning is.
        {S("заказ-иванов-сергей-петрович-17"), S("Заказ-Иванов-Сергей-Петрович-17")},
        {S("Заказ-Иванов-Сергей-Петрович-18"), S("ЗАКАЗ-ИВАНОВ-СЕРГЕЙ-ПЕТРОВИЧ-18")},
        {S("заказ-иванов-сергей-петрович-19"), "(none)"},
        {S("заказ-иванов-сергей-петрович-1"), "(none)"},
        {"KEY-5", QString::fromUtf8("\u212Aey-5")},
        {"key-5", QString::fromUtf8("\u212Aey-5")},
        {"kez-5", "(none)"},
        {QString::fromUtf8("\U0001D400-1"), QString::fromUtf8("\U0001D400-1")},
        {"", "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.Asked), c.Found) << c.Asked.toStdString();

    // A new order may not take another spelling of a registered number; registering it in a
    // spelling not yet there inserts a row.
    TqxfOrder order;
    fillOrder(order, OrderSpec{S("Заказ-ИВАНОВ-Сергей-ПЕТРОВИЧ-17")});
    EXPECT_FALSE(CheckOrderNo(*registry_, order, true));
    order.No = S("Заказ-Иванов-Сергей-Петрович-20");
    EXPECT_TRUE(CheckOrderNo(*registry_, order, true));
    EXPECT_TRUE(RegisterOrder(*registry_, order, orders("20.qfo370"), QString(), true, true));
    EXPECT_EQ(found(S("ЗАКАЗ-ИВАНОВ-СЕРГЕЙ-ПЕТРОВИЧ-20")), order.No);
    EXPECT_EQ(registry_->Count(), registered.size() + 1);
}

// Tests of registry.sqlite alone.
class SQLiteRegistryTest : public RegistryTest {};
INSTANTIATE_TEST_SUITE_P(Backends, SQLiteRegistryTest, ::testing::Values(TestBackend::SQLite), kBackendName);

TEST_P(SQLiteRegistryTest, AMissingRegistryDatabaseIsReportedWithItsFile) {
    const QString dir = tmp_.filePath("NoRegistry");
    try {
        TqxfOrderRegistry registry(dir);
        FAIL() << "opened a registry that does not exist";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message, S("Ошибка открытия базы данных [") + QDir::toNativeSeparators(dir + "/registry.sqlite") +
                                 S("]\r\n(файл не найден)"));
    }
    EXPECT_FALSE(QFileInfo::exists(dir + "/registry.sqlite"));
}

// Rows written by other programs or by hand hold values of every storage kind: the list reads each
// as the row read alone reads it.
// Every field of a registry row, as texts to compare.
QStringList rowFields(const TRegRow& r) {
    return QStringList{r.No,
                       r.RegDate.toString(Qt::ISODate),
                       r.Customer,
                       r.Object,
                       r.Address,
                       r.Phone,
                       QString::number(r.Cost.Raw),
                       QString::number(r.Currency),
                       r.OrderFile,
                       r.Note,
                       QString::number(r.RegDate.isNull()),
                       QString::number(r.RowId)};
}

TEST_P(SQLiteRegistryTest, TheListReadsEveryStoredValueAsTheRowReadAloneReadsIt) {
    QSqlQuery q(registry_->Database());
    ASSERT_TRUE(q.exec(S(R"(INSERT INTO OrderLst (No, RegDate, Customer, Object, Address, Phone, Cost, Currency,
                                                  OrderFile, Note, NoKey) VALUES
        ('Ж-1', '2024-02-29', 'Иванов', 'Дача', NULL, '', 1234.56785, 2, 'Ж-1.qfo370', 'примечание', 'ж-1'),
        ('2', '2024-02-30T10:00', 12, 3.5, x'D0AF', NULL, 0.30000000000000004, 1.7, NULL, NULL, '2'),
        ('3', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
        ('4', 20240101, 'a', 'b', 'c', 'd', '15.5', '3', 'f', 'n', '4'),
        ('5', '2024-01-01', 'x', 'y', 'z', 'w', 0.12345, 2.5, 'f', 'n', '5'),
        ('6', '2024-01-01', 'x', 'y', 'z', 'w', 99999999.99995, -1.5, 'f', 'n', '6'))")))
        << q.lastError().text().toStdString();
    const std::vector<TRegRow> rows = registry_->List(TRegSortOrder::ByNo);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].Customer, QStringLiteral("12"));
    EXPECT_EQ(rows[0].Address, S("Я"));
    EXPECT_EQ(rows[5].Customer, S("Иванов"));
    for (const TRegRow& row : rows) {
        const std::optional<TRegRow> alone = registry_->RowById(row.RowId);
        ASSERT_TRUE(alone) << row.No.toStdString();
        EXPECT_EQ(rowFields(row), rowFields(*alone));
    }
}

// A stored date is its text's first ten characters read as an ISO date, however the text looks.
TEST_P(SQLiteRegistryTest, TheListReadsEachStoredDateTextAsAnISODate) {
    const QStringList texts{"2024-02-29",       "2023-02-29", "2024-02-30",       "0000-01-01",     "0001-01-01",
                            "9999-12-31",       "2024-13-01", "2024-00-10",       "2024-01-00",     "2024-1-05",
                            "2024/01/05",       "2024.01.05", "2024-01-05T10:00", "2024-01-050",    "2024-01-05x",
                            "20240105",         "+024-01-05", " 2024-01-05",      S("2024-01-0５"), S("٢٠٢٤-01-05"),
                            S("2024-01-05 г."), "",           "-2024-01-0"};
    QSqlQuery q(registry_->Database());
    ASSERT_TRUE(q.prepare("INSERT INTO OrderLst (No, RegDate, NoKey) VALUES (?, ?, ?)"));
    for (int i = 0; i < texts.size(); ++i) {
        const QString no = QString("%1").arg(i, 2, 10, QChar('0'));
        q.addBindValue(no);
        q.addBindValue(texts[i]);
        q.addBindValue(no);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    const std::vector<TRegRow> rows = registry_->List(TRegSortOrder::ByNo);
    ASSERT_EQ(rows.size(), size_t(texts.size()));
    int valid = 0;
    for (int i = 0; i < texts.size(); ++i) {
        const QDate expected = QDate::fromString(texts[i].left(10), Qt::ISODate);
        EXPECT_EQ(rows[size_t(i)].RegDate, expected) << texts[i].toStdString();
        EXPECT_EQ(registry_->RowById(rows[size_t(i)].RowId)->RegDate, expected) << texts[i].toStdString();
        valid += expected.isValid();
    }
    // Both kinds are in the table.
    EXPECT_GT(valid, 0);
    EXPECT_LT(valid, texts.size());
}

// --- Several processes at once ---

constexpr int kSharedEvery = 10;  // every tenth order of each process has a number of the other's

// The number of a process's i-th order: its own, or one both offer (the second process in capitals).
QString processOrderNo(int process, int i) {
    if (i % kSharedEvery == 0) {
        const QString shared = S("заказ-ё-%1").arg(i / kSharedEvery, 2, 10, QChar('0'));
        return process == 1 ? shared : shared.toUpper();
    }
    return QString("P%1-%2").arg(process).arg(i, 3, 10, QChar('0'));
}

// A workstation that saves its orders one after another with registration after each save. Args:
// registry folder, server address ("-" for registry.sqlite), orders folder, process number, orders.
QX_TEST_WORKER(registerOrders) {
    Paths().OrdersDir = args.value(2);
    const QString url = args.value(1) == "-" ? QString() : args.value(1);
    RecordingMessageHandler messages;
    ScopedMessageHandler scoped(messages);
    int failed = 0;
    try {
        if (url.isEmpty()) TqxfOrderRegistry::CreateIfMissing(args.value(0));
        TqxfOrderRegistry registry(args.value(0), url);
        const int process = args.value(3).toInt();
        const int count = args.value(4).toInt();
        for (int i = 0; i < count; ++i) {
            TqxfOrder order;
            order.No = processOrderNo(process, i);
            order.Customer = QString("Workstation %1").arg(process);
            const QString file = Paths().OrdersDir + "/" + order.No + ".qfo370";
            if (!RegisterOrder(registry, order, file, order.No, false, true)) ++failed;
        }
    } catch (const TqxfError& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const RecordingMessageHandler::Record& record : messages.Records)
        fprintf(stderr, "%s\n", record.Text.toUtf8().constData());
    return failed == 0 && messages.Records.empty() ? 0 : 1;
}

// Two workstations start on a registry that does not exist yet and register 500 orders each (50 on
// registry.sqlite, whose every commit waits for the disk); a tenth of the numbers are offered by
// both, in other letter case. The table is made once, every number is registered once, and nobody
// sees an error.
TEST_P(RegistryTest, TwoProcessesRegisteringTheSameNumbersInOtherLetterCaseKeepEachNumberOnce) {
    const int count = url_.isEmpty() ? 50 : 500;
    registry_.reset();
    if (url_.isEmpty())
        ASSERT_TRUE(QFile::remove(TqxfOrderRegistry::DatabaseFile(Paths().RegistryDir)));
    else
        database_->Exec("DROP TABLE \"OrderLst\"");

    QProcess processes[2];
    for (int p = 0; p < 2; ++p)
        StartTestWorker(processes[p], "registerOrders",
                        {Paths().RegistryDir, url_.isEmpty() ? "-" : url_, Paths().OrdersDir, QString::number(p + 1),
                         QString::number(count)});
    for (QProcess& process : processes) {
        ASSERT_TRUE(process.waitForFinished(300000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    registry_ = std::make_unique<TqxfOrderRegistry>(Paths().RegistryDir, url_);
    QStringList expected;
    for (int p = 1; p <= 2; ++p)
        for (int i = 0; i < count; ++i)
            expected << processOrderNo(p, i).toCaseFolded();
    expected.removeDuplicates();
    expected.sort();
    QStringList registered;
    for (const TRegRow& row : registry_->List())
        registered << row.No.toCaseFolded();
    registered.sort();
    EXPECT_EQ(registered.size(), 2 * count - count / kSharedEvery);
    EXPECT_EQ(registered.join(' ').toStdString(), expected.join(' ').toStdString());
}

// --- A server that cannot be reached or goes away ---

class ServerRegistryTest : public RegistryTest {};
INSTANTIATE_TEST_SUITE_P(Backends, ServerRegistryTest, ::testing::Values(TestBackend::PostgreSQL), kBackendName);

TEST_P(ServerRegistryTest, TheListReadsEveryStoredValueAsTheRowReadAloneReadsIt) {
    QSqlQuery q(registry_->Database());
    ASSERT_TRUE(q.exec(S(R"(INSERT INTO "OrderLst" ("No", "RegDate", "Customer", "Object", "Address", "Phone", "Cost",
                                                     "Currency", "OrderFile", "Note", "NoKey") VALUES
        ('Ж-1', '2024-02-29', 'Иванов', 'Дача', NULL, '', 1234.5679, 2, 'Ж-1.qfo370', 'примечание', 'ж-1'),
        ('2', '0044-03-15 BC', 'emoji 😀 и таб	', E'две\nстроки', 'z', 'w', -0.0001, -2147483648, NULL, NULL, '2'),
        ('3', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
        ('4', '10000-01-01', 'a', 'b', 'c', 'd', 99999999999999.9999, 2147483647, 'f', 'n', '4'),
        ('5', '0001-01-01', 'x', 'y', 'z', 'w', 0.00005, 0, 'f', 'n', '5'),
        ('6', '9999-12-31', 'x', 'y', 'z', 'w', -12345.6789, 1, 'f', 'n', '6'))")))
        << q.lastError().text().toStdString();
    q.finish();
    const std::vector<TRegRow> rows = registry_->List(TRegSortOrder::ByNo);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].Customer, S("emoji 😀 и таб\t"));
    EXPECT_EQ(rows[0].Object, S("две\nстроки"));
    EXPECT_EQ(rows[5].RegDate, QDate(2024, 2, 29));
    EXPECT_EQ(rows[5].Cost.Raw, 12345679);
    for (const TRegRow& row : rows) {
        const std::optional<TRegRow> alone = registry_->RowById(row.RowId);
        ASSERT_TRUE(alone) << row.No.toStdString();
        EXPECT_EQ(rowFields(row), rowFields(*alone));
    }
    // Rows in order of addition read alike.
    const std::vector<TRegRow> added = registry_->Rows();
    ASSERT_EQ(added.size(), 6u);
    EXPECT_EQ(rowFields(added[0]), rowFields(rows[5]));
}

// Every committed write announces itself to the other workstations; a write given up does not.
TEST_P(ServerRegistryTest, CommittedWritesAreAnnouncedToOtherConnections) {
    const auto listener = ListenToRegistry(url_);
    ASSERT_TRUE(listener && listener->IsListening()) << (listener ? listener->Error().toStdString() : "");
    QSignalSpy heard(listener.get(), &TServerListener::Announced);
    TRegRow row;
    row.No = QStringLiteral("A-1");
    registry_->WriteTransaction([&] {
        registry_->InsertRow(row);
        return false;  // given up: rolled back
    });
    row.No = QStringLiteral("A-2");
    registry_->InsertRow(row);
    for (int i = 0; i < 50 && heard.isEmpty(); ++i)
        heard.wait(100);
    heard.wait(300);  // time for one that should not come
    ASSERT_EQ(heard.count(), 1);
    EXPECT_EQ(heard.at(0).at(0).toString(), QLatin1String(kRegistryChannel));
    EXPECT_TRUE(heard.at(0).at(2).toBool());  // this program's own write
    // A registry file has nothing to listen to.
    EXPECT_EQ(ListenToRegistry(QString()), nullptr);
}

TEST_P(ServerRegistryTest, AServerThatCannotBeReachedIsNamedWithItsDatabaseAndTheDriversText) {
    struct Case {
        QString Url;
        QString Start;   // the message's first line
        QString Driver;  // a piece of the driver's text
    };
    QString missingDatabase = url_;
    missingDatabase.replace(database_->Name(), "nosuchdb");
    const QString server = QUrl(url_).host() + ":" + QString::number(QUrl(url_).port());
    const std::vector<Case> cases{
        {"postgresql://clerk:Sekret-77@127.0.0.1:1/quarnix",
         S("Нет связи с сервером реестра заказов 127.0.0.1:1 (база данных quarnix)!"), "Connection refused"},
        {missingDatabase, S("Нет связи с сервером реестра заказов ") + server + S(" (база данных nosuchdb)!"),
         "\"nosuchdb\" does not exist"},
    };
    for (const Case& c : cases) {
        try {
            TqxfOrderRegistry registry(Paths().RegistryDir, c.Url);
            ADD_FAILURE() << "connected to " << c.Url.toStdString();
        } catch (const TqxfError& e) {
            EXPECT_EQ(e.Message.section("\r\n", 0, 0), c.Start);
            EXPECT_TRUE(e.Message.contains(c.Driver)) << e.what();
            EXPECT_FALSE(e.Message.contains("Sekret")) << e.what();
        }
    }
    // Nothing was made in the data folder in place of the server.
    EXPECT_FALSE(QFileInfo::exists(Paths().RegistryDir));
}

TEST_P(ServerRegistryTest, AServerLostInTheMiddleOfAChangeLeavesTheRegistryAndTheFilesAsTheyWere) {
    const QString file = orders("A1.qfo370");
    registerFile(file, OrderSpec{"A1"});
    const QString failure = S("Ошибка реестра заказов на сервере ") + QUrl(url_).host() + ":" +
                            QString::number(QUrl(url_).port()) + S(" (база данных ") + database_->Name() + ")!";

    // The connection ends between two inserts of one transaction: neither stays.
    try {
        registry_->WriteTransaction([&] {
            TRegRow row;
            row.No = "B1";
            registry_->InsertRow(row);
            EXPECT_EQ(database_->TerminateConnections(), 1);
            row.No = "C1";
            registry_->InsertRow(row);
            return true;
        });
        ADD_FAILURE() << "the transaction survived its connection";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message.section("\r\n", 0, 0), failure);
    }
    // The next call connects again and finds the registry as it was.
    EXPECT_EQ(numbers(), QStringList{"A1"});

    // Registration and deletion on a lost connection: the message, no row changed, no file moved.
    EXPECT_EQ(database_->TerminateConnections(), 1);
    TqxfOrder order;
    fillOrder(order, OrderSpec{"A2"});
    try {
        RegisterOrder(*registry_, order, orders("A2.qfo370"), QString(), true, true);
        ADD_FAILURE() << "registered without a server";
    } catch (const TqxfError& e) {
        // The registry is named, and the order said to be saved all the same.
        EXPECT_EQ(e.Message.section("\r\n", 0, 0),
                  S("Заказ № A2 сохранен в файле ") + QDir::toNativeSeparators(orders("A2.qfo370")) +
                      S(", но не зарегистрирован в реестре ") + registry_->Description() + "!");
        EXPECT_EQ(e.Message.section("\r\n", 1, 1), "(" + failure);
    }
    EXPECT_EQ(numbers(), QStringList{"A1"});
    EXPECT_EQ(database_->TerminateConnections(), 1);
    EXPECT_THROW(DeleteRegOrders(*registry_, {"A1"}, false), TqxfError);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(Paths().RecycledDir));
    EXPECT_EQ(numbers(), QStringList{"A1"});
    EXPECT_TRUE(RegisterOrder(*registry_, order, orders("A2.qfo370"), QString(), true, true));
    EXPECT_EQ(numbers(), (QStringList{"A1", "A2"}));
}

// A server that stops answering (its process stopped) and one that makes a statement wait (a lock
// another session holds): each given up within its timeout with the server named, never a wait
// without end; the next statement works once the server answers again.
TEST_P(ServerRegistryTest, AServerThatDoesNotAnswerIsGivenUpWithinItsTimeouts) {
    registerFile(orders("A1.qfo370"), OrderSpec{"A1"});
    const TRegistryTimeouts quick{2, 1000, 2000};
    TqxfOrderRegistry registry(Paths().RegistryDir, url_, quick);
    ASSERT_EQ(registry.Count(), 1);
    const QString server = QUrl(url_).host() + ":" + QString::number(QUrl(url_).port());

    // The session that holds the table: statement_timeout ends the wait on the server.
    QSqlDatabase holder = QSqlDatabase::addDatabase("QPSQL", "lock_holder");
    holder.setHostName(QUrl(url_).host());
    holder.setPort(QUrl(url_).port());
    holder.setUserName(QUrl(url_).userName());
    holder.setDatabaseName(database_->Name());
    ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
    {
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec("BEGIN"));
        ASSERT_TRUE(lock.exec("LOCK TABLE \"OrderLst\" IN ACCESS EXCLUSIVE MODE"));
        QElapsedTimer clock;
        clock.start();
        try {
            registry.Count();
            ADD_FAILURE() << "a locked table answered";
        } catch (const TqxfError& e) {
            EXPECT_TRUE(e.Message.startsWith(S("Ошибка реестра заказов на сервере ") + server))
                << e.Message.toStdString();
        }
        EXPECT_LT(clock.elapsed(), 10000);
        ASSERT_TRUE(lock.exec("ROLLBACK"));
    }
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase("lock_holder");
    EXPECT_EQ(registry.Count(), 1);

#ifdef Q_OS_UNIX
    // The server process of this connection stops: the client gives up by itself.
    QSqlQuery backend(registry.Database());
    ASSERT_TRUE(backend.exec("SELECT pg_backend_pid()") && backend.next());
    const pid_t pid = static_cast<pid_t>(backend.value(0).toLongLong());
    backend = QSqlQuery();
    if (::kill(pid, SIGSTOP) != 0) GTEST_SKIP() << "the server's processes cannot be stopped by this user";
    // Whatever the test finds, the server process goes on (the server could not be stopped else).
    struct Resume {
        pid_t Pid;
        ~Resume() { ::kill(Pid, SIGCONT); }
    } resume{pid};
    QElapsedTimer clock;
    clock.start();
    try {
        registry.Count();
        ADD_FAILURE() << "a stopped server answered";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message, S("Сервер реестра заказов ") + server + S(" (база данных ") + database_->Name() +
                                 S(") не отвечает: ответа нет более 2 с"));
    }
    EXPECT_LT(clock.elapsed(), 10000);
    ::kill(pid, SIGCONT);
    // A new connection; the one given up is left to its server.
    EXPECT_EQ(registry.Count(), 1);
#endif
}

// --- registry.sqlite of earlier versions ---

TEST_P(SQLiteRegistryTest, ARegistryWrittenBeforeTheCaseFoldedKeyGetsItOnFirstUse) {
    registry_.reset();
    const QString path = TqxfOrderRegistry::DatabaseFile(Paths().RegistryDir);
    ASSERT_TRUE(QFile::remove(path));
    {
        // The table as earlier versions made it, with two spellings of one number.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old-registry");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"CREATE TABLE \"OrderLst\" (\"No\" TEXT, \"RegDate\" TEXT, \"Customer\" TEXT, \"Object\" TEXT, "
              "\"Address\" TEXT, \"Phone\" TEXT, \"Cost\" REAL, \"Currency\" INTEGER, \"OrderFile\" TEXT, \"Note\" "
              "TEXT, PRIMARY KEY (\"No\"))",
              "INSERT INTO \"OrderLst\" (\"No\", \"Customer\", \"Cost\") VALUES ('Ёлка-1', 'Ёлкин', 12.5), "
              "('ЗК-7', 'Первый', 1), ('зк-7', 'Второй', 2)"})
            ASSERT_TRUE(q.exec(S(sql))) << sql;
    }
    QSqlDatabase::removeDatabase("old-registry");

    registry_ = std::make_unique<TqxfOrderRegistry>(Paths().RegistryDir);
    EXPECT_EQ(registry_->Find(S("ЁЛКА-1"))->Customer, S("Ёлкин"));
    EXPECT_EQ(registry_->Find(S("ёлка-1"))->Cost, Money::FromRaw(125000));
    EXPECT_EQ(registry_->Find(S("Зк-7"))->Customer, S("Первый"));
    EXPECT_EQ(registry_->Find(S("зк-7"))->Customer, S("Второй"));
    // A row added by an older program meanwhile (without the key) is still found.
    {
        QSqlQuery q(registry_->Database());
        ASSERT_TRUE(q.exec(S("INSERT INTO \"OrderLst\" (\"No\", \"Customer\") VALUES ('Дом-3', 'Старый')")));
    }
    EXPECT_EQ(registry_->Find(S("ДОМ-3"))->Customer, S("Старый"));
    EXPECT_EQ(registry_->Count(), 4);
}

TEST_P(SQLiteRegistryTest, AnEmptyRegistryFileIsRepaired) {
    registry_.reset();
    const QString path = TqxfOrderRegistry::DatabaseFile(Paths().RegistryDir);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    ASSERT_EQ(QFileInfo(path).size(), 0);
    registry_ = std::make_unique<TqxfOrderRegistry>(Paths().RegistryDir);
    EXPECT_TRUE(registry_->IsEmpty());
    registerFile(orders("A1.qfo370"), OrderSpec{"A1"});
    EXPECT_EQ(numbers(), QStringList{"A1"});

    // A file that is no database is named with the failure and left as it was.
    registry_.reset();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }
    try {
        TqxfOrderRegistry registry(Paths().RegistryDir);
        ADD_FAILURE() << "opened a file that is no database";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.Message.startsWith(S("Ошибка открытия базы данных [") + QDir::toNativeSeparators(path) + "]"))
            << e.what();
    }
    EXPECT_EQ(QFileInfo(path).size(), 4096);
}

}  // namespace
}  // namespace qx
