// selection_cli_test.cpp — selections through the tool: made in the catalog's rates, filled from
// order files, refreshed and shown with their material list priced in their own rates.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "cli_runner.h"
#include "construction/construction.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "support/catalog_fixture.h"
#include "support/test_text.h"

namespace qx {
namespace {

// Article A costs 10 in currency 2, article B 4 in currency 1; currency 2 stands at 2.5 today.
const char* const kCatalog = R"(
INSERT INTO Currency (ID, Name, Value) VALUES (1, 'руб.', 1);
INSERT INTO Currency (ID, Name, Value) VALUES (2, 'EUR', 2.5);
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('ART-A', 'Петля', 10, 2, 0);
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('ART-B', 'Ручка', 4, 1, 0);
)";

// Fixture for the selection commands: each test gets its own catalog filled from kCatalog, and the
// tool is run against that catalog and a Server directory under the test's own dir.
class SelectionCliTest : public CliTest {
protected:
    // The base SetUp runs first, and then the settings file is written with CurCurrency=1 and
    // NDSTax=20; the show test expects exactly these as the selection's Currency and NDSTax.
    void SetUp() override {
        CliTest::SetUp();
        // The settings' currency is the one a new selection takes.
        writeFile(catalog_.CatalogDir() + "/QXFurniture.ini", "[Money]\nCurCurrency=1\n[Tax]\nNDSTax=20\n");
    }

    // Every run is given the catalog and server directories ahead of the command's own arguments,
    // so a test passes only the command.
    CliResult cli(const QStringList& args) const {
        return run(QStringList{"--catalog-dir", catalog_.CatalogDir(), "--server-dir", dir("Server")} + args);
    }
    // Order files sit under Server/Orders; the show test expects a line made from such a file to
    // name it as "%X.qfo370".
    QString orders(const QString& name) const { return dir("Server/Orders/" + name); }

    // An order whose positions each carry the given articles (pieces per sash).
    QString writeOrder(const QString& name, const QString& no,
                       const std::vector<std::pair<int, std::vector<std::pair<const char*, float>>>>& positions) {
        // The order is in currency 1 and carries its own rate of 99 for currency 2, far from the
        // catalog's 2.5 and 5; because ART-A still shows at 25, the selection's prices cannot come
        // from the rates stored in the order.
        TqxfOrder order;
        order.No = no;
        order.Currency = 1;
        order.Currencies = {{1, 1.0f}, {2, 99.0f}};
        int n = 0;
        for (const auto& [quantity, materials] : positions) {
            std::unique_ptr<TqxfConstruction> position = order.NewPosition();
            // Positions are numbered from 1 within each order; the missing-file fault later names
            // a line as "Y-7 / 1", that is, order number and position number.
            position->PosNo = QString::number(++n);
            position->PosName = S("Окно");
            position->Quantity = quantity;
            // The geometry is built before any materials are attached, because they go onto
            // Flugel1's material list.
            position->BuildGeometry(TSizeRec{1000, 1400, 0, 0, 0, 0, 0}, 0);
            for (const auto& [id, number] : materials) {
                auto line = std::make_unique<TqxfMatListItem>();
                line->ID = id;
                line->Number = number;
                // Each line is priced at 1 per piece in the order itself, so its cost is simply
                // the rounded piece count; the selection's prices of 25 and 4 show that it
                // reprices each article from the catalog.
                line->Price = line->ListPrice = Money::FromInt(1);
                line->Cost = RoundMoney(number);
                position->Flugel1->MatList.push_back(std::move(line));
            }
            order.AddPosition(std::move(position));
        }
        const QString file = orders(name);
        // mkpath creates Server/Orders on first use; writing the same name again replaces the file
        // in place, which the refresh test relies on.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot return from a function that
        // returns a value; the path is returned either way.
        EXPECT_TRUE(SaveOrderToFile(order, file));
        return file;
    }

    // The catalog is filled from kCatalog, and its Exec lets a test change today's rates partway
    // through.
    CatalogFixture catalog_{S(kCatalog), false};
};

TEST_F(SelectionCliTest, BuildsASelectionFromTwoOrderFilesAndPricesItInItsOwnRates) {
    // X has two positions: quantity 2 with B×1 and A×2, and quantity 1 with B×5. Y has a single
    // position: quantity 3 with A×1.
    const QString x = writeOrder("X.qfo370", "X-1", {{2, {{"ART-B", 1}, {"ART-A", 2}}}, {1, {{"ART-B", 5}}}});
    const QString y = writeOrder("Y.qfo370", "Y-7", {{3, {{"ART-A", 1}}}});
    const QString sel = dir("Sel/S1.qfs370");
    QDir().mkpath(dir("Sel"));

    // The number and name given here come back later as No and SelName.
    CliResult r = cli({"selection", "new", sel, "--no", S("В-1"), "--name", S("Дом")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(sel));
    r = cli({"selection", "new", sel, "--no", "B-2"});
    EXPECT_EQ(r.ExitCode, 1);  // an existing file is not replaced

    // Adding X and Y makes three lines: two from X's positions and one from Y's.
    r = cli({"selection", "add", sel, x, y});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Добавлено позиций: 3, обновлено: 0")));
    // Adding X again matches its two positions to the lines already there and updates them, so no
    // duplicates are made.
    r = cli({"selection", "add", sel, x});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Добавлено позиций: 0, обновлено: 2")));

    // All or nothing: with a file that does not read, the selection stays as it was.
    const QString garbage = dir("garbage.qfo370");
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an order");
    }
    // Z reads fine and garbage does not; because one file fails, Z is not added either and the
    // selection's bytes stay the same.
    const QString z = writeOrder("Z.qfo370", "Z-3", {{1, {{"ART-A", 1}}}});
    const QByteArray before = readFile(sel);
    r = cli({"selection", "add", sel, z, garbage});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Выборка не изменена: не все файлы заказов удалось прочитать.")))
        << r.Err.toStdString();
    EXPECT_FALSE(r.Out.contains(S("Добавлено позиций")));
    EXPECT_EQ(readFile(sel), before);

    // Today's rate changes; the selection keeps the rates it was made with.
    catalog_.Exec("UPDATE Currency SET Value = 5 WHERE ID = 2;");
    // Currency 2 now stands at 5, yet ART-A is still priced at the 2.5 the selection was made
    // with.
    r = cli({"selection", "show", sel, "--json"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QJsonObject s = r.Json();
    EXPECT_EQ(s.value("No").toString(), S("В-1"));
    EXPECT_EQ(s.value("SelName").toString(), S("Дом"));
    EXPECT_EQ(s.value("Currency").toInt(), 1);
    EXPECT_EQ(s.value("NDSTax").toDouble(), 20.0);
    // Order numbers are listed in the order they were added, separated by commas with no spaces.
    EXPECT_EQ(s.value("OrderNoList").toString(), "X-1,Y-7");
    const QJsonArray lines = s.value("Lines").toArray();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].toObject().value("OrderFile").toString(), "%X.qfo370");
    EXPECT_EQ(lines[2].toObject().value("OrderNo").toString(), "Y-7");
    EXPECT_EQ(lines[2].toObject().value("Quantity").toInt(), 3);
    // Materials from all lines are summed into one row per article, with ART-A listed first.
    const QJsonArray materials = s.value("MatList").toArray();
    ASSERT_EQ(materials.size(), 2);
    const QJsonObject a = materials[0].toObject();
    EXPECT_EQ(a.value("ID").toString(), "ART-A");
    EXPECT_EQ(a.value("Number").toDouble(), 7.0);       // 2 × 2 + 1 × 3
    EXPECT_EQ(a.value("Price").toString(), "25.0000");  // 10 × 2.5 / 1
    // 7 × 25 = 175.
    EXPECT_EQ(a.value("Cost").toString(), "175.0000");
    const QJsonObject b = materials[1].toObject();
    EXPECT_EQ(b.value("ID").toString(), "ART-B");
    EXPECT_EQ(b.value("Number").toDouble(), 7.0);  // 1 × 2 + 5 × 1
    // 7 × 4 = 28 in currency 1 at rate 1, so the total is 175 + 28 = 203.
    EXPECT_EQ(b.value("Cost").toString(), "28.0000");
    EXPECT_EQ(s.value("MatListTotal").toString(), "203.0000");

    // The plain-text form uses a decimal comma and separates the columns with " | ".
    r = cli({"selection", "show", sel});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Заказы: X-1,Y-7\n")));
    EXPECT_TRUE(r.Out.contains(S("ART-A | 7 | 25,0000 | 175,0000\n")));
    EXPECT_TRUE(r.Out.contains(S("Итого: 203,0000\n")));
}

TEST_F(SelectionCliTest, RefreshTakesTheOrderFilesAsTheyAreNow) {
    const QString x = writeOrder("X.qfo370", "X-1", {{2, {{"ART-B", 1}}}});
    const QString sel = dir("S1.qfs370");
    ASSERT_EQ(cli({"selection", "new", sel, "--no", "S-1"}).ExitCode, 0);
    ASSERT_EQ(cli({"selection", "add", sel, x}).ExitCode, 0);

    // X is rewritten with quantity 9; refresh rereads the file, so the line's quantity becomes 9
    // and the total becomes 9 × 1 × 4 = 36.
    writeOrder("X.qfo370", "X-1", {{9, {{"ART-B", 1}}}});
    CliResult r = cli({"selection", "refresh", sel});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    r = cli({"selection", "show", sel, "--json"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Json().value("Lines").toArray()[0].toObject().value("Quantity").toInt(), 9);
    EXPECT_EQ(r.Json().value("MatListTotal").toString(), "36.0000");

    // Open in another workstation's window: refused unless forced.
    writeOrder("X.qfo370", "X-1", {{4, {{"ART-B", 1}}}});
    // The lock the test holds in Edit mode stands for the other workstation's window; it stays
    // open until the end of the test, so every command in the loop below meets it.
    TqxfDocumentLock window(sel, TDocumentKind::Selection);
    ASSERT_EQ(window.Open(), TDocumentAccess::Edit);
    const QByteArray before = readFile(sel);
    for (const QStringList& command :
         {QStringList{"selection", "refresh", sel}, QStringList{"selection", "add", sel, x}}) {
        // Both refresh and add are refused while the lock is held, and the file is left byte for
        // byte as it was.
        r = cli(command);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(r.Err.contains(S("Ошибка: Выборка открыта на другом рабочем месте: "))) << r.Err.toStdString();
        EXPECT_EQ(readFile(sel), before);
    }
    // --force goes past the lock; the file changes because X now has quantity 4.
    r = cli({"selection", "refresh", sel, "--force"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_NE(readFile(sel), before);
}

// A selection line whose order file is gone is never left out silently: every command that makes
// something of the selection names it and fails, unless --skip-missing lets it go on without it.
TEST_F(SelectionCliTest, LinesWhoseOrderFilesAreGoneAreNamedAndFailTheCommandUnlessSkipped) {
    // X holds only ART-B and Y only ART-A, so once Y is removed the material list can contain
    // nothing but ART-B.
    const QString x = writeOrder("X.qfo370", "X-1", {{1, {{"ART-B", 2}}}});
    const QString y = writeOrder("Y.qfo370", "Y-7", {{3, {{"ART-A", 1}}}});
    const QString sel = dir("S1.qfs370");
    ASSERT_EQ(cli({"selection", "new", sel, "--no", "S-1"}).ExitCode, 0);
    ASSERT_EQ(cli({"selection", "add", sel, x, y}).ExitCode, 0);
    ASSERT_TRUE(QFile::remove(y));
    // The fault names the order number, the position number and the missing file's path in native
    // separators.
    const QString fault = S("Y-7 / 1: Файл заказа не найден: ") + QDir::toNativeSeparators(y);
    const QString report = dir("report.html");
    // A minimal template, so that report render has something to render.
    writeFile(report, "<html><body><p>Выборка</p></body></html>");

    // Each command is paired with the file it writes; the paths differ, so an earlier successful
    // run cannot leave a file that a later check mistakes for output.
    const struct {
        QStringList Command;
        QString Output;  // a file the command writes; empty when it prints
    } commands[] = {
        {{"selection", "show", sel, "--json"}, QString()},
        {{"export", "tbm", "--selection", sel, "--out", dir("out.txt")}, dir("out.txt")},
        {{"export", "xml", "--selection", sel, "--out", dir("out.xml")}, dir("out.xml")},
        {{"export", "vorne", "--selection", sel, "--out", dir("vorne.txt")}, dir("vorne.txt")},
        {{"report", "render", report, "--selection", sel, "--pdf", dir("out.pdf")}, dir("out.pdf")},
    };
    for (const auto& c : commands) {
        // The first two words serve as a label in failure messages.
        const QString name = c.Command.mid(0, 2).join(' ');
        CliResult r = cli(c.Command);
        EXPECT_EQ(r.ExitCode, 1) << name.toStdString();
        EXPECT_TRUE(r.Err.contains(fault)) << name.toStdString() << ": " << r.Err.toStdString();
        EXPECT_TRUE(r.Out.isEmpty()) << name.toStdString();
        // A failed run must not leave its output file behind.
        if (!c.Output.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.Output)) << name.toStdString();
        }

        // With --skip-missing the command succeeds, still reports the same fault on stderr, and
        // writes its output.
        r = cli(c.Command + QStringList{"--skip-missing"});
        EXPECT_EQ(r.ExitCode, 0) << name.toStdString() << ": " << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(fault)) << name.toStdString();
        if (!c.Output.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(c.Output)) << name.toStdString();
        }
        // Only show prints JSON, and its material list has ART-B alone because Y's line was
        // skipped.
        if (c.Output.isEmpty()) {
            const QJsonArray materials = r.Json().value("MatList").toArray();
            ASSERT_EQ(materials.size(), 1);
            EXPECT_EQ(materials[0].toObject().value("ID").toString(), "ART-B");
        }
    }
}

TEST_F(SelectionCliTest, AnOrderFileIsNoSelectionAndANumberIsRequired) {
    // The order has one position and no materials; it is enough to be a valid order file that is
    // not a selection.
    const QString x = writeOrder("X.qfo370", "X-1", {{1, {}}});
    CliResult r = cli({"selection", "show", x});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Данный файл не является файлом Tarkon Dravento!")));

    // A number made of only a space counts as no number, and no file is written.
    r = cli({"selection", "new", dir("S.qfs370"), "--no", " "});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Не указан номер выборки!")));
    EXPECT_FALSE(QFileInfo::exists(dir("S.qfs370")));
}

}  // namespace
}  // namespace qx
