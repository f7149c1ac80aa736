// registry_cli_test.cpp — the order registry through the tool, and two tools registering into one
// registry at the same time.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <tuple>

#include "cli_runner.h"
#include "common/datetime.h"
#include "construction/construction.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "registry/order_registry.h"
#include "support/test_database.h"
#include "support/test_text.h"

namespace qx {
namespace {

// A message as the tool prints it: line breaks as LF.
QString Console(const char* text) {
    // Lets an expected message be written with the CRLF breaks of its source text and still match
    // the tool's output, where every break is a bare LF.
    return QString::fromUtf8(text).replace("\r\n", "\n");
}

// Each test drives the built tool through CliTest::run against its own data directory: the
// registry lives under Server/Registry and the order files under Server/Orders.
class RegistryCliTest : public CliTest {
protected:
    QString server() const { return dir("Server"); }
    // A name with a slash, as in the concurrent test, puts the order file in a subfolder of the
    // orders folder.
    QString orders(const QString& name) const { return dir("Server/Orders/" + name); }
    // The tool on this test's data directory; global options (--yes) go before the command.
    CliResult cli(const QStringList& args) const { return run(QStringList{"--server-dir", server()} + args); }

    // Saves an order with one position of quantity 2 at the given raw unit price and returns its
    // path, so the registered cost is twice that price: raw 125000 shows as 25.0000 and raw 10000
    // as 2.0000, four decimal places. Writing to a name that already exists overwrites the file,
    // which the refresh steps rely on.
    QString writeOrder(const QString& name, const QString& no, const QString& customer = S("Иванов"),
                       int64_t unitPrice = 125000) const {
        TqxfOrder order;
        order.No = no;
        order.Customer = customer;
        order.ObjectName = S("Дача");
        order.RegDate = DateFromQt(QDate(2024, 2, 1));
        order.Currency = 1;
        std::unique_ptr<TqxfConstruction> position = order.NewPosition();
        position->PosNo = "1";
        position->Quantity = 2;
        position->Price = Money::FromRaw(unitPrice);
        order.AddPosition(std::move(position));
        const QString file = orders(name);
        // The parent folder is made first, since a test's first order and the shared0/shared1
        // files of the concurrent test go into folders that are not there yet.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // A failed save is only recorded; the path is still returned and the test goes on.
        EXPECT_TRUE(SaveOrderToFile(order, file));
        return file;
    }

    // Runs list with --json, sorted by the named field.
    QJsonArray listed(const QString& order = "no") const {
        const CliResult r = cli({"registry", "list", "--order", order, "--json"});
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        return r.Json().value("Orders").toArray();
    }

    // Only the numbers from listed(), in list order, which is what most assertions compare.
    QStringList listedNumbers(const QString& order = "no") const {
        QStringList numbers;
        for (const QJsonValue& row : listed(order))
            numbers << row.toObject().value("No").toString();
        return numbers;
    }
};

// One registry goes through register, import, list, open and renumbering, and each step sees the
// rows the earlier steps left.
TEST_F(RegistryCliTest, RegistersImportsListsAndRenumbersOrders) {
    writeOrder("A1.qfo370", "A1", S("Борисов"));
    CliResult r = cli({"registry", "register", orders("A1.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The stored file name starts with % in place of the orders folder; open at 108 expands it
    // back to the full path.
    EXPECT_TRUE(r.Out.contains(S("Заказ № A1 зарегистрирован: %A1.qfo370")));

    writeOrder("B1.qfo370", "B1", S("алексеев"));
    // This file has the same number as A1 but in lower case. The registry compares numbers
    // ignoring case, so this file must be refused.
    writeOrder("a1-copy.qfo370", "a1");
    // Import handles the files one by one: B1 is registered although a1 fails, and exit code 1
    // says that not every file was taken.
    r = cli({"registry", "import", orders("B1.qfo370"), orders("a1-copy.qfo370")});
    // Each file on its own: the report names the file that was not registered.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Out.contains(S("Зарегистрировано заказов: 1 из 2\nНе зарегистрирован: ") +
                               QDir::toNativeSeparators(orders("a1-copy.qfo370")) + "\n"))
        << r.Out.toStdString();
    EXPECT_TRUE(r.Err.contains(
        Console("Загружаемый заказ № a1 уже существует\r\nв реестре заказов, Вы можете только\r\nобновить данные!")));

    // Sorted by customer, B1's lower-case customer still comes before A1's, so the sort ignores
    // letter case.
    const QJsonArray rows = listed("customer");
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject b1 = rows[0].toObject();
    EXPECT_EQ(b1.value("No").toString(), "B1");
    EXPECT_EQ(b1.value("RegDate").toString(), "01.02.2024");
    EXPECT_EQ(b1.value("Customer").toString(), S("алексеев"));
    EXPECT_EQ(b1.value("Object").toString(), S("Дача"));
    // JSON gives the cost with a point and four decimals; the plain list at 103 shows the same
    // cost with a comma.
    EXPECT_EQ(b1.value("Cost").toString(), "25.0000");
    EXPECT_EQ(b1.value("Currency").toInt(), 1);
    EXPECT_EQ(b1.value("OrderFile").toString(), "%B1.qfo370");
    EXPECT_EQ(rows[1].toObject().value("No").toString(), "A1");

    // The text listing joins the fields with " | " and ends with a count line.
    r = cli({"registry", "list"});
    ASSERT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.Out.contains(S("A1 | 01.02.2024 | Борисов | Дача | 25,0000 | %A1.qfo370\n")));
    EXPECT_TRUE(r.Out.endsWith(S("Заказов: 2\n")));
    // An unknown sort field is an argument error with exit code 2, which differs from the 1 of a
    // failed command.
    r = cli({"registry", "list", "--order", "size"});
    EXPECT_EQ(r.ExitCode, 2);

    // The lookup uses a1 in lower case; open prints the full native path that the % name stands
    // for.
    r = cli({"registry", "open", "a1"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out.trimmed(), QDir::toNativeSeparators(orders("A1.qfo370")));

    // The order was renumbered A1 → A2 and saved under a new name: its row follows.
    writeOrder("A2.qfo370", "A2", S("Борисов"), 10000);
    r = cli({"registry", "register", orders("A2.qfo370"), "--prev-no", "A1"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // A1 is gone and A2 takes its place, sorted by number ahead of B1.
    EXPECT_EQ(listedNumbers(), (QStringList{"A2", "B1"}));
    EXPECT_EQ(listed()[0].toObject().value("Cost").toString(), "2.0000");
    // Renumbering onto another order's number is refused.
    writeOrder("B1-new.qfo370", "b1");
    r = cli({"registry", "register", orders("B1-new.qfo370"), "--prev-no", "A2"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(
        r.Err.contains(Console("Заказ с номером b1 был зарегистрирован 01.02.2024!\r\nУкажите другой номер заказа.")));
    EXPECT_EQ(listedNumbers(), (QStringList{"A2", "B1"}));
}

// An order open in a window elsewhere stays where it is: delete and archive are refused naming it
// and its holder, nothing is done, and --force goes on.
TEST_F(RegistryCliTest, DeleteAndArchiveLeaveOrdersOpenElsewhereUnlessForced) {
    // Two orders are registered; A2 is then held by a lock of kind Order, as an editing window
    // would hold it.
    for (const char* no : {"A1", "A2"})
        writeOrder(QString(no) + ".qfo370", no);
    CliResult r = cli({"registry", "import", orders("A1.qfo370"), orders("A2.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The lock stays held until the test ends, so the forced archive at 150 runs while A2 is still
    // open.
    TqxfDocumentLock window(orders("A2.qfo370"), TDocumentKind::Order);
    ASSERT_EQ(window.Open(), TDocumentAccess::Edit);
    // The expected refusal names the holder and the time in the same words the lock class
    // produces, so the test does not depend on user or host names.
    const TDocumentLockOwner owner = *TqxfDocumentLock::Owner(orders("A2.qfo370"));
    const QString line =
        S("№ A2: ") + TqxfDocumentLock::OwnerText(owner) + " (" + TqxfDocumentLock::SinceText(owner) + ")";
    for (const char* command : {"delete", "archive"}) {
        // A1 is free, and a2 names the locked A2 in another case. The whole command is refused, so
        // A1 must also keep its row and its file.
        r = cli({"--yes", "registry", command, "A1", "a2"});
        EXPECT_EQ(r.ExitCode, 1) << command;
        EXPECT_TRUE(r.Err.contains(Console(QString::compare(command, "delete") == 0
                                               ? "Заказы открыты и не будут удалены:\r\n"
                                               : "Заказы открыты и не будут перенесены в архив:\r\n") +
                                   line))
            << r.Err.toStdString();
        EXPECT_EQ(listedNumbers(), (QStringList{"A1", "A2"}));
    }
    EXPECT_TRUE(QFileInfo::exists(orders("A1.qfo370")));
    // With --force the lock no longer stops the move.
    r = cli({"--yes", "registry", "archive", "A2", "--force"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(listedNumbers(), (QStringList{"A1"}));
}

// Delete, archive, refresh and clear each need --yes. Without it the tool prints its question and
// exits 1 without changing anything.
TEST_F(RegistryCliTest, DeletesArchivesRefreshesAndClearsOnlyWhenTheQuestionsAreAnswered) {
    for (const char* no : {"A1", "A2", "A3"})
        writeOrder(QString(no) + ".qfo370", no);
    CliResult r = cli({"registry", "import", orders("A1.qfo370"), orders("A2.qfo370"), orders("A3.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();

    r = cli({"registry", "delete", "A1"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Удалить заказ?")));
    EXPECT_EQ(listedNumbers(), (QStringList{"A1", "A2", "A3"}));

    // The order is found in any case. Its file is moved into Server/Recycled and gets the .qfo
    // extension there in place of .qfo370.
    r = cli({"--yes", "registry", "delete", "a1"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(orders("A1.qfo370")));
    EXPECT_TRUE(QFileInfo::exists(dir("Server/Recycled/A1.qfo")));

    // One unknown number makes the whole archive command fail before A2 is moved, so A2 is still
    // listed afterwards.
    r = cli({"--yes", "registry", "archive", "A2", "NOPE"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Заказ № NOPE не зарегистрирован в реестре!")));
    EXPECT_EQ(listedNumbers(), (QStringList{"A2", "A3"}));  // nothing done
    r = cli({"--yes", "registry", "archive", "A2"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // As with the recycle folder, an archived file is stored with the .qfo extension.
    EXPECT_TRUE(QFileInfo::exists(dir("Server/Archive/A2.qfo")));

    // A3's file is rewritten with another customer; refresh reads the file again into the existing
    // row.
    writeOrder("A3.qfo370", "A3", S("Петров"));
    r = cli({"--yes", "registry", "refresh", "A3"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(listed()[0].toObject().value("Customer").toString(), S("Петров"));
    // Now the file holds a different number, A4. Refresh refuses, and the row keeps the customer
    // from the last good refresh.
    writeOrder("A3.qfo370", "A4", S("Чужой"));
    r = cli({"--yes", "registry", "refresh", "A3"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(
        r.Err.contains(Console("Изменился номер заказ, обновить данные невозможно!\r\nПеререгистрируйте заказ.")));
    EXPECT_EQ(listed()[0].toObject().value("Customer").toString(), S("Петров"));

    // Clear also needs --yes. With it only the registry rows are removed; the order file stays on
    // disk.
    r = cli({"registry", "clear"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(listedNumbers(), QStringList{"A3"});
    r = cli({"--yes", "registry", "clear"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(listedNumbers().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(orders("A3.qfo370")));
}

// A recycle or archive folder the file cannot be moved into: the order keeps its row and its file,
// the move's error is named and the command fails.
TEST_F(RegistryCliTest, AFileThatCannotBeMovedKeepsItsOrderRegistered) {
    for (const char* no : {"A1", "A2"})
        writeOrder(QString(no) + ".qfo370", no);
    CliResult r = cli({"registry", "import", orders("A1.qfo370"), orders("A2.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // A plain file where the folders should be: no move into them can succeed, not even as root.
    writeFile(dir("Server/Archive"), "not a folder");
    writeFile(dir("Server/Recycled"), "not a folder");
    // Each command tries A1 first, so the reported move error names A1's file. The count of moved
    // orders is 0, and both rows and both files remain.
    for (const char* command : {"archive", "delete"}) {
        r = cli({"--yes", "registry", command, "A1", "A2"});
        EXPECT_EQ(r.ExitCode, 1) << command;
        EXPECT_TRUE(r.Out.contains(QString::compare(command, "archive") == 0 ? S("Перенесено в архив заказов: 0")
                                                                             : S("Удалено заказов: 0")))
            << r.Out.toStdString();
        EXPECT_TRUE(r.Err.contains(S("переноса файла\n") + QDir::toNativeSeparators(orders("A1.qfo370"))))
            << r.Err.toStdString();
        EXPECT_EQ(listedNumbers(), (QStringList{"A1", "A2"}));
        EXPECT_TRUE(QFileInfo::exists(orders("A1.qfo370")));
        EXPECT_TRUE(QFileInfo::exists(orders("A2.qfo370")));
    }
    // Once Archive is no longer a plain file, archiving makes the folder and moves both files.
    // Recycled is still a file, so only archive is run again.
    QFile::remove(dir("Server/Archive"));
    r = cli({"--yes", "registry", "archive", "A1", "A2"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(listedNumbers().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir("Server/Archive/A1.qfo")));
    EXPECT_TRUE(QFileInfo::exists(dir("Server/Archive/A2.qfo")));
}

// The tool finds as the registry window does: the start of the number, customer or object, any
// letter case, in the order of that field.
TEST_F(RegistryCliTest, FindListsTheOrdersWhoseFieldBeginsWithTheTextInAnyLetterCase) {
    // Three orders whose numbers and customers differ only in letter case or by a suffix; all have
    // the same object.
    writeOrder("A1.qfo370", "A1", S("Борисов"));
    writeOrder("B1.qfo370", "B1", S("алексеева"));
    writeOrder("a2.qfo370", "a2", S("Алексеев"));
    ASSERT_EQ(cli({"registry", "import", orders("A1.qfo370"), orders("B1.qfo370"), orders("a2.qfo370")}).ExitCode, 0);

    // Each case pairs the find arguments with the numbers expected, in output order; with no --by
    // the search uses the number.
    const struct {
        QStringList Args;
        QStringList Numbers;
    } finds[] = {{{"a"}, {"A1", "a2"}},
                 {{S("АЛЕКС"), "--by", "customer"}, {"a2", "B1"}},
                 {{S("дач"), "--by", "object"}, {"A1", "a2", "B1"}},
                 {{"b1", "--by", "no"}, {"B1"}}};
    // In the customer case the shorter name is a prefix of the longer one, so a2 sorts before B1.
    // In the object case all three objects are equal and come out in number order.
    for (const auto& f : finds) {
        const CliResult r = cli(QStringList{"registry", "find"} + f.Args + QStringList{"--json"});
        EXPECT_EQ(r.ExitCode, 0) << f.Args.join(' ').toStdString() << r.Err.toStdString();
        QStringList numbers;
        for (const QJsonValue& row : r.Json().value("Orders").toArray())
            numbers << row.toObject().value("No").toString();
        EXPECT_EQ(numbers, f.Numbers) << f.Args.join(' ').toStdString();
    }
    // Plain output uses the same row format as list, followed by the count.
    CliResult r = cli({"registry", "find", S("бор"), "--by", "customer"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, S("A1 | 01.02.2024 | Борисов | Дача | 25,0000 | %A1.qfo370\nЗаказов: 1\n"));
    // No match gives exit code 1 and a zero count on stdout, not an argument error.
    r = cli({"registry", "find", "Z"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, S("Заказов: 0\n"));
    // An unknown field to search by is argument error 2.
    EXPECT_EQ(cli({"registry", "find", "A", "--by", "phone"}).ExitCode, 2);
}

// A registry that cannot take the row (its disk full) is named, and the message says that the
// order's file is saved all the same.
TEST_F(RegistryCliTest, ARegistryThatCannotWriteIsNamedAndTheOrderSaidToBeSavedButNotRegistered) {
    // A1 is registered normally first, so the registry already exists with one row.
    writeOrder("A1.qfo370", "A1");
    ASSERT_EQ(cli({"registry", "register", orders("A1.qfo370")}).ExitCode, 0);
    writeOrder("A2.qfo370", "A2");
    // This is cli() with a second argument of 0 to run; under it writing the A2 row fails.
    const CliResult r = run({"--server-dir", server(), "registry", "register", orders("A2.qfo370")}, 0);
    EXPECT_EQ(r.ExitCode, 1);
    // The message names both the order file and the registry database file, with native
    // separators.
    EXPECT_TRUE(r.Err.contains(S("Заказ № A2 сохранен в файле ") + QDir::toNativeSeparators(orders("A2.qfo370")) +
                               S(", но не зарегистрирован в реестре ") +
                               QDir::toNativeSeparators(dir("Server/Registry/registry.sqlite")) + "!"))
        << r.Err.toStdString();
    // The failed register leaves A1 as the only row.
    EXPECT_EQ(listedNumbers(), QStringList{"A1"});
}

// Nothing has made a registry in a fresh data directory. list fails here and notes that the file
// is not found; it does not show an empty list.
TEST_F(RegistryCliTest, AListWithoutARegistryDatabaseFails) {
    const CliResult r = cli({"registry", "list"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("(файл не найден)")));
}

// Two tools import many orders into one registry at the same time; some numbers are offered by
// both. Every order must end up registered exactly once, and no writer may fail on a lock.
TEST_F(RegistryCliTest, TwoProcessesRegisteringAtOnceLoseNothing) {
    // 80 numbers belong to each process alone and 20 are offered by both, 180 distinct orders in
    // all.
    constexpr int kOwn = 80;
    constexpr int kShared = 20;
    QStringList files[2];
    QSet<QString> expected;
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kOwn; ++i) {
            // The own numbers are P1-000 to P1-079 and P2-000 to P2-079, padded to three digits.
            const QString no = QString("P%1-%2").arg(p + 1).arg(i, 3, 10, QChar('0'));
            files[p] << writeOrder(no + ".qfo370", no);
            expected << no;
        }
        for (int i = 0; i < kShared; ++i) {
            const QString no = QString("S-%1").arg(i, 2, 10, QChar('0'));
            // Process 1 offers S-00 … S-19 and process 2 offers the same numbers in lower case,
            // each from its own subfolder. The registry must treat each pair as one number.
            files[p] << writeOrder(QString("shared%1/%2.qfo370").arg(p).arg(no), p == 0 ? no : no.toLower());
            expected << no;
        }
        // Each process offers the shared numbers in its own place of the list.
        std::rotate(files[p].begin(), files[p].begin() + (p == 0 ? kOwn / 2 : kOwn), files[p].end());
    }
    // The registry exists before either process starts, so this test covers only concurrent
    // inserts.
    TqxfOrderRegistry::CreateIfMissing(dir("Server/Registry"));

    QProcess processes[2];
    for (int p = 0; p < 2; ++p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each tool gets the test's settings store and starts in the temporary folder.
        env.insert("QUARNIX_USER_SETTINGS", storeFile());
        processes[p].setProcessEnvironment(env);
        processes[p].setWorkingDirectory(tmp_.path());
        // Both processes start before either is waited on, so their imports overlap.
        processes[p].start(QString::fromUtf8(QX_CLI_PATH),
                           QStringList{"--server-dir", server(), "registry", "import"} + files[p]);
    }
    int imported = 0;
    QString errors;
    for (QProcess& process : processes) {
        // Each process gets up to five minutes. Only a normal exit is required, since a process
        // whose shared files were refused exits 1.
        ASSERT_TRUE(process.waitForFinished(300000));
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        errors += QString::fromUtf8(process.readAllStandardError());
        const qsizetype at = out.indexOf(S("Зарегистрировано заказов: "));
        ASSERT_GE(at, 0) << out.toStdString();
        // The count is the third space-separated word of the summary line, for example 1 in "… 1
        // из 2". It is summed over both processes.
        imported += out.mid(at).section(' ', 2, 2).toInt();
    }
    // Neither tool may report a lock error or a failed insert; contention must be waited out.
    EXPECT_FALSE(errors.contains("locked", Qt::CaseInsensitive)) << errors.toStdString();
    EXPECT_FALSE(errors.contains(S("Ошибка добавления заказа в реестр"))) << errors.toStdString();
    // Each shared number is refused exactly once, by whichever process came second.
    EXPECT_EQ(errors.count(S("уже существует")), kShared) << errors.toStdString();
    // 160 own numbers plus 20 shared ones, each registered once, give 180.
    EXPECT_EQ(imported, 2 * kOwn + kShared);

    QSet<QString> registered;
    int rows = 0;
    for (const QJsonValue& row : listed()) {
        // A shared number keeps the spelling of whichever process registered it. Upper-casing
        // matches the form held in expected.
        registered << row.toObject().value("No").toString().toUpper();
        ++rows;
    }
    // The row count catches duplicates, which the set comparison alone would hide.
    EXPECT_EQ(rows, 2 * kOwn + kShared);
    EXPECT_EQ(registered, expected);
}

// Several tools registering at once into a data folder that has no registry yet: the first use makes
// it once, and every order is registered (many rounds, as a race shows itself only now and then).
// An empty registry file left behind by an earlier failure is repaired, not fatal.
TEST_F(RegistryCliTest, ToolsRegisteringAtOnceIntoADataFolderWithoutARegistryAllSucceed) {
    // Four tools and six rounds; each round starts without a registry folder.
    constexpr int kProcesses = 4;
    constexpr int kRounds = 6;
    QStringList files;
    for (int p = 0; p < kProcesses; ++p)
        files << writeOrder(QString("R%1.qfo370").arg(p), QString("R%1").arg(p));
    const QString registryFile = dir("Server/Registry/registry.sqlite");
    for (int round = 0; round < kRounds; ++round) {
        QDir(dir("Server/Registry")).removeRecursively();
        // Only round 3 of the six has round % 4 == 3; in that round an empty registry file is left
        // for the tools to repair.
        if (round % 4 == 3) writeFile(registryFile, QByteArray());
        QProcess processes[kProcesses];
        for (int p = 0; p < kProcesses; ++p) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QUARNIX_USER_SETTINGS", storeFile());
            processes[p].setProcessEnvironment(env);
            // All four tools start before any is waited on, so they race to create the registry.
            processes[p].start(QString::fromUtf8(QX_CLI_PATH),
                               QStringList{"--server-dir", server(), "registry", "register", files[p]});
        }
        for (QProcess& process : processes) {
            ASSERT_TRUE(process.waitForFinished(60000));
            // Unlike the import test, every tool must exit 0, since each registers a distinct
            // number.
            EXPECT_EQ(process.exitCode(), 0)
                << "round " << round << ": " << process.readAllStandardError().toStdString();
        }
        // All four rows must be present after every round.
        EXPECT_EQ(listedNumbers(), (QStringList{"R0", "R1", "R2", "R3"})) << "round " << round;
    }
}

// A configuration whose registry lives on a server: the commands work there, and registry.sqlite is
// never made; a server that cannot be reached is named and nothing is touched.
TEST_F(RegistryCliTest, AConfigurationWithARegistryOnAServerWorksThereAndNamesAServerThatIsGone) {
    // Skipped where no test database server is configured.
    if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
    TestDatabase database;
    // Both configurations share these folders; only their registry URLs differ.
    const QStringList dirs{"--catalog", dir("Catalog"), "--server", server(), "--reports", dir("Reports")};
    ASSERT_EQ(run(QStringList{"config", "add", "Srv"} + dirs + QStringList{"--registry-url", database.URL()}).ExitCode,
              0);
    const QString a1 = writeOrder("A1.qfo370", "A1", S("Борисов"));
    CliResult r = run({"--config", "Srv", "registry", "register", a1});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    r = run({"--config", "Srv", "registry", "list"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("A1 | 01.02.2024 | Борисов | Дача | 25,0000 | %A1.qfo370\n"))) << r.Out.toStdString();
    // With the registry on the server, register and list never create the local Registry folder.
    EXPECT_FALSE(QFileInfo::exists(dir("Server/Registry")));

    // Only the owner may read and write the password file, and its contents must not appear in any
    // message.
    writeFile(dir("password"), "Sekret-77\n");
    ASSERT_TRUE(QFile::setPermissions(dir("password"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_EQ(
        run(QStringList{"config", "add", "Gone"} + dirs +
            QStringList{"--registry-url", "postgresql://clerk@127.0.0.1:1/quarnix", "--password-file", dir("password")})
            .ExitCode,
        0);
    const QByteArray image = readFile(a1);
    // Register, list and a confirmed delete must each fail with a message naming the server and
    // database, followed by the connection error in parentheses.
    for (const QStringList& command : {QStringList{"registry", "register", a1}, QStringList{"registry", "list"},
                                       QStringList{"--yes", "registry", "delete", "A1"}}) {
        r = run(QStringList{"--config", "Gone"} + command);
        EXPECT_EQ(r.ExitCode, 1) << command.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains(S("Нет связи с сервером реестра заказов 127.0.0.1:1 (база данных quarnix)!\n(")))
            << r.Err.toStdString();
        EXPECT_FALSE(r.Err.contains("Sekret"));
    }
    // The order file is unchanged byte for byte, and neither a local registry nor a recycle folder
    // appears, so delete moved nothing before it failed.
    EXPECT_EQ(readFile(a1), image);
    EXPECT_FALSE(QFileInfo::exists(dir("Server/Registry")));
    EXPECT_FALSE(QFileInfo::exists(dir("Server/Recycled")));
}

// 10 000 rows go from registry.sqlite to a server and back: every field survives; a target with rows
// is refused unless appending, and numbers held twice are skipped and counted.
TEST_F(RegistryCliTest, MigrateCopiesTheRegistryToAServerAndBack) {
    if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
    TestDatabase database;
    // The 10 000 rows have varied fields. Every row with i % 3 == 0 has an empty object, every
    // hundredth row has a note with both kinds of quotes, there are four currencies, and the raw
    // cost i × 123457 + 1 is never zero.
    constexpr int kRows = 10000;
    std::vector<TRegRow> rows;
    for (int i = 0; i < kRows; ++i) {
        TRegRow row;
        row.No = S("Зк-%1").arg(i, 5, 10, QChar('0'));
        row.RegDate = QDate(2015, 1, 1).addDays(i % 3650);
        row.Customer = S("Заказчик «%1»").arg(i % 977);
        row.Object = i % 3 ? S("Дача") : QString();
        row.Address = S("ул. Ёлочная, %1").arg(i);
        row.Phone = QString("+7 900 %1").arg(i, 7, 10, QChar('0'));
        row.Cost = Money::FromRaw(int64_t(i) * 123457 + 1);
        row.Currency = i % 4;
        row.OrderFile = QString("%") + row.No + ".qfo370";
        row.Note = i % 100 ? QString() : S("звонить после 18:00; 'кавычки' и \"кавычки\"");
        rows.push_back(row);
    }
    // A copy of row 7 with its number upper-cased is added last, making 10 001 rows.
    TRegRow twice = rows[7];
    twice.No = twice.No.toUpper();  // another spelling of a number, as older registries may hold
    rows.push_back(twice);
    TqxfOrderRegistry::CreateIfMissing(dir("Server/Registry"));
    // The rows go straight into a new local registry, without going through the tool.
    TqxfOrderRegistry(dir("Server/Registry")).InsertRows(rows);

    const QStringList dirs{"--catalog", dir("Catalog"), "--reports", dir("Reports")};
    // File keeps its registry as registry.sqlite under Server. Srv has its own Server2 folder and
    // keeps its registry on the test server.
    ASSERT_EQ(run(QStringList{"config", "add", "File", "--server", server()} + dirs).ExitCode, 0);
    ASSERT_EQ(
        run(QStringList{"config", "add", "Srv", "--server", dir("Server2"), "--registry-url", database.URL()} + dirs)
            .ExitCode,
        0);

    // 10 001 rows go in and 10 000 are copied; the upper-case copy of row 7 repeats a number and
    // is skipped.
    CliResult r = run({"--config", "File", "registry", "migrate", "--to", database.URL()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("скопировано заказов: 10000, пропущено повторяющихся номеров: 1")))
        << r.Out.toStdString();
    // A second migration into a target that has rows is refused, and the message gives its row
    // count.
    r = run({"--config", "File", "registry", "migrate", "--to", database.URL()});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("не пуст (заказов: 10000)!"))) << r.Err.toStdString();
    // With --append every source row, the repeat included, already has its number in the target: 0
    // copied, 10 001 skipped.
    r = run({"--config", "File", "registry", "migrate", "--to", database.URL(), "--append"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("скопировано заказов: 0, пропущено повторяющихся номеров: 10001")))
        << r.Out.toStdString();
    // Srv's registry already is that server, so migrating to it is refused.
    r = run({"--config", "Srv", "registry", "migrate", "--to", database.URL()});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("уже находится там"))) << r.Err.toStdString();

    // With "sqlite" as the target, Srv's registry is copied into a local file under
    // Server2/Registry, which is read back at 462.
    r = run({"--config", "Srv", "registry", "migrate", "--to", "sqlite"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("скопировано заказов: 10000, пропущено повторяющихся номеров: 0")))
        << r.Out.toStdString();

    // The rows come back in insertion order, so row i is compared with rows[i]. The skipped
    // duplicate at the end is not among them.
    const std::vector<TRegRow> back = TqxfOrderRegistry(dir("Server2/Registry")).Rows();
    ASSERT_EQ(back.size(), size_t(kRows));
    for (int i = 0; i < kRows; ++i) {
        const TRegRow& a = rows[size_t(i)];
        const TRegRow& b = back[size_t(i)];
        // Every field is compared, the cost by its raw value, so any change on either trip would
        // show.
        const auto same =
            std::tie(a.No, a.RegDate, a.Customer, a.Object, a.Address, a.Phone, a.Cost.Raw, a.Currency, a.OrderFile,
                     a.Note) == std::tie(b.No, b.RegDate, b.Customer, b.Object, b.Address, b.Phone, b.Cost.Raw,
                                         b.Currency, b.OrderFile, b.Note);
        ASSERT_TRUE(same) << "row " << i << ": " << b.No.toStdString() << " " << b.Note.toStdString();
    }
    // The lookup uses the upper-case spelling of row 7's number and still finds the row, so Find
    // ignores letter case.
    EXPECT_TRUE(TqxfOrderRegistry(dir("Server2/Registry")).Find(S("ЗК-00007")));
}

}  // namespace
}  // namespace qx
