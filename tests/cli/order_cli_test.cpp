// order_cli_test.cpp — building, showing, reselecting and recalculating orders with the real tool.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <memory>
#include <thread>

#include "cli_runner.h"
#include "common/codec.h"
#include "documents/document_lock.h"
#include "documents/order_json.h"
#include "support/catalog_fixture.h"
#include "support/pipe_feeder.h"
#include "support/test_text.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace qx {
namespace {

// Kit K1 fits two hinges A-1 (10 in currency 1), handle kit G1 the handle HD-1 (5 in currency 2);
// currency 1 has the rate 2, currency 2 the rate 1.
const char* const kCatalog = R"(
INSERT INTO FrnComp (ID, Name, Direct, TFlugelAvailable) VALUES ('K1', 'Основной комплект', 1, 1);
INSERT INTO FrnComp (ID, Name, Direct, TFlugelAvailable) VALUES ('G1', 'Ручка офисная', 1, 1);
INSERT INTO FrnSet (ID, Item, Number) VALUES ('K1', 'E1', 2);
INSERT INTO FrnSet (ID, Item, Number) VALUES ('G1', 'E2', 1);
INSERT INTO FrnItem (ID, Name) VALUES ('E1', 'Петля');
INSERT INTO FrnItem (ID, Name) VALUES ('E2', 'Ручка');
INSERT INTO FrnArt (ID, CatalogID) VALUES ('E1', 'A-1');
INSERT INTO FrnArt (ID, CatalogID) VALUES ('E2', 'HD-1');
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('A-1', 'Петля верхняя', 10, 1, 0);
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('A-2', 'Петля новая', 12, 1, 0);
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('HD-1', 'Ручка белая', 5, 2, 0);
INSERT INTO Currency (ID, Name, Value) VALUES (1, 'Евро', 2);
INSERT INTO Currency (ID, Name, Value) VALUES (2, 'Рубль', 1);
INSERT INTO SysList (ID, Name, BaseColor) VALUES ('S', 'Профиль', 'W'), ('F', 'Фурнитура', '');
)";

// A one-sash window of 800 × 1400 (twice) and a pair of 600 + 800 with the left sash active whose
// right sash has no handle; the order's default handle G1 goes to the active sashes.
const char* const kSpec = R"({
  "header": {"No": "Т-1", "Customer": "Иванов", "RegDate": "05.03.2024", "Currency": 2, "NDSTax": 20,
             "TotalNDS": true, "ProfSys": "S", "FurnSys": "F", "FalzType": 100, "DornType": 200,
             "StulpType": 300, "OpenType": 400, "Handle": "G1", "Notes": ["позвонить"]},
  "positions": [
    {"PosNo": "1", "Quantity": 2, "Figure": 0, "W": 800, "H": 1400, "Sashes": [{"ComplectID": "K1"}]},
    {"PosNo": "2", "Figure": 2, "W": 1400, "H": 1400, "X": 600,
     "Sashes": [{"ComplectID": "K1"}, {"ComplectID": "K1", "HandleID": ""}]}
  ]
})";

// Each test gets a catalog built from the parameter rows plus kCatalog, and kSpec as spec.json;
// the helpers run the order subcommand against that catalog.
class OrderCliTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        catalog_ = std::make_unique<CatalogFixture>(ParameterListRows() + S(kCatalog));
        writeFile(dir("spec.json"), kSpec);
    }
    CliResult order(const QStringList& args) const {
        return run(QStringList{"--catalog-dir", catalog_->CatalogDir(), "order"} + args);
    }
    // Runs show --json; a failing run records the failure and returns an empty object, so the
    // caller's later checks fail as well.
    QJsonObject show(const QString& file) const {
        const CliResult r = order({"show", file, "--json"});
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        return r.Json();
    }
    // Builds T-1.qfo370 from spec.json; because the ASSERT sits in a helper, a failure returns
    // only from here and the calling test goes on.
    void build() const {
        const CliResult r = order({"build", dir("spec.json"), "-o", dir("T-1.qfo370")});
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    }
    // The articles of a position's first sash as "article xcount".
    static QStringList articles(const QJsonObject& order, int position) {
        QStringList out;
        // A missing position or sash gives an undefined value and so an empty list rather than an
        // error.
        const QJsonObject sash = order["Positions"][position]["Flugel1"].toObject();
        for (const QJsonValue& item : sash["FurnComp"]["Items"].toArray())
            out << item["Article"].toString() + " x" + QString::number(item["Count"].toInt());
        return out;
    }

    std::unique_ptr<CatalogFixture> catalog_;
};

TEST_F(OrderCliTest, BuildsAnOrderFromJsonAndShowsEveryPart) {
    build();
    const QJsonObject o = show(dir("T-1.qfo370"));
    EXPECT_EQ(o["No"].toString(), S("Т-1"));
    EXPECT_EQ(o["RegDate"].toString(), "05.03.2024");
    // Version is the format stamp that the saved order carries; the conversion test below turns on
    // it.
    EXPECT_EQ(o["Version"].toString(), "26.12.2019");
    EXPECT_EQ(o["InnerProfColor"].toString(), "W");
    EXPECT_EQ(o["Notes"].toArray(), QJsonArray{S("позвонить")});
    // The order keeps the rate each catalog currency had when it was built: currency 1 at 2,
    // currency 2 at 1.
    EXPECT_EQ(o["Currencies"].toArray(),
              (QJsonArray{QJsonObject{{"ID", 1}, {"Rate", 2}}, QJsonObject{{"ID", 2}, {"Rate", 1}}}));

    const QJsonArray positions = o["Positions"].toArray();
    ASSERT_EQ(positions.size(), 2);
    const QJsonObject one = positions[0].toObject();
    EXPECT_EQ(one["PosName"].toString(), S("Окно: Комплект стандартный"));
    // The one-sash window (Figure 0) gives FlugelMode 2 and no second sash; the pair (Figure 2)
    // gives 0.
    EXPECT_EQ(one["FlugelMode"].toInt(), 2);
    EXPECT_EQ(one["Width"].toInt(), 800);
    EXPECT_EQ(one["Height"].toInt(), 1400);
    EXPECT_EQ(one["Falz"].toInt(), 100);
    EXPECT_TRUE(one["Flugel2"].isNull());
    const QJsonObject sash = one["Flugel1"].toObject();
    EXPECT_EQ(sash["Dorn"].toInt(), 200);
    // Points are ten times the millimetres of the spec: 800 × 1400 gives corners at 8000 and
    // 14000.
    EXPECT_EQ(sash["Points"].toArray(),
              (QJsonArray{QJsonArray{0, 14000}, QJsonArray{0, 0}, QJsonArray{8000, 0}, QJsonArray{8000, 14000}}));
    ASSERT_EQ(sash["Lines"].toArray().size(), 4);
    const QJsonObject side = sash["Lines"][1].toObject();
    // Every side line must carry all of these fields; their values depend on the geometry and are
    // not checked.
    for (const char* field : {"R1", "R2", "Center", "StartPoint", "EndPoint", "Opening", "RotSide", "Handled", "Banded",
                              "Drived", "HandleHeight", "HandlePoint"})
        EXPECT_TRUE(side.contains(field)) << field;
    const QJsonObject kit = sash["FurnComp"].toObject();
    EXPECT_EQ(kit["ComplectID"].toString(), "K1");
    EXPECT_EQ(kit["HandleID"].toString(), "G1");
    EXPECT_EQ(kit["FurnSys"].toString(), "F");
    // Kit K1 contributes two A-1 hinges, and the default handle kit G1 contributes one HD-1, which
    // is marked with G1 as its kit.
    EXPECT_EQ(articles(o, 0), (QStringList{"A-1 x2", "HD-1 x1"}));
    EXPECT_EQ(kit["Items"][1]["ComplectID"].toString(), "G1");
    // Prices are converted into the order's currency 2: A-1 costs 10 in currency 1 at rate 2, so
    // 20 a piece and 40 for two.
    EXPECT_EQ(sash["MatList"][0].toObject(),
              (QJsonObject{
                  {"ID", "A-1"}, {"Number", 2}, {"Price", "20.0000"}, {"ListPrice", "20.0000"}, {"Cost", "40.0000"}}));
    // 45 = 40 for the hinges + 5 for HD-1, which costs 5 in currency 2 at rate 1.
    EXPECT_EQ(sash["MatListSum"].toString(), "45.0000");
    EXPECT_EQ(one["Price"].toString(), "45.0000");
    // TotalPrice is the price times the quantity: 45 × 2 = 90.
    EXPECT_EQ(one["TotalPrice"].toString(), "90.0000");

    const QJsonObject pair = positions[1].toObject();
    EXPECT_EQ(pair["FlugelMode"].toInt(), 0);
    EXPECT_EQ(pair["Width"].toInt(), 1400);
    EXPECT_EQ(pair["Flugel1"]["Width"].toInt(), 600);
    EXPECT_EQ(pair["Flugel2"]["Width"].toInt(), 800);
    EXPECT_EQ(pair["Flugel2"]["FurnComp"]["HandleID"].toString(), "");
    // The pair's left sash costs 45 and the right one, which has no handle, 40: 85 in all.
    EXPECT_EQ(pair["Price"].toString(), "85.0000");

    // OrderSum = 90 + 85 = 175; 20 % of it is 35, and 175 + 35 = 210.
    EXPECT_EQ(o["OrderSum"].toString(), "175.0000");
    EXPECT_EQ(o["OrderNDS"].toString(), "35.0000");
    EXPECT_EQ(o["OrderTotal"].toString(), "210.0000");
    // The order's list sums all the sashes: A-1 is 2 × 2 in position 1 plus 2 + 2 in the pair = 8,
    // costing 160; HD-1 is 2 + 1 = 3, costing 15.
    EXPECT_EQ(
        o["MatList"].toArray(),
        (QJsonArray{
            QJsonObject{
                {"ID", "A-1"}, {"Number", 8}, {"Price", "20.0000"}, {"ListPrice", "20.0000"}, {"Cost", "160.0000"}},
            QJsonObject{
                {"ID", "HD-1"}, {"Number", 3}, {"Price", "5.0000"}, {"ListPrice", "5.0000"}, {"Cost", "15.0000"}}}));

    // The readable summary, with the catalog's names in the material table.
    const CliResult text = order({"show", dir("T-1.qfo370")});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    EXPECT_TRUE(text.Out.startsWith(S("Заказ № Т-1 от 05.03.2024\n"))) << text.Out.toStdString();
    EXPECT_TRUE(text.Out.contains(S("Валюта: Рубль [2], ставка НДС: 20 % (начисляется на итог)")));
    // The text table uses the decimal comma and variable spacing, hence the regular expression.
    EXPECT_TRUE(text.Out.contains(QRegularExpression(S("A-1 +Петля верхняя +8 +20,0000 +160,0000\n"))))
        << text.Out.toStdString();
    EXPECT_TRUE(text.Out.endsWith(S("Итого: 175,0000\nНДС: 35,0000\nВсего: 210,0000\n")));
}

TEST_F(OrderCliTest, ReselectTakesTheArticlesOfTheCurrentCatalog) {
    build();
    // The hinge item E1 now maps to A-2, which is priced 12 in currency 1.
    catalog_->Exec("UPDATE FrnArt SET CatalogID = 'A-2' WHERE ID = 'E1';");
    const QByteArray before = readFile(dir("T-1.qfo370"));

    // Repricing keeps the kits' articles.
    CliResult r = order({"recalc", dir("T-1.qfo370"), "-o", dir("recalc.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // recalc reprices but keeps the articles already chosen for each kit, so A-1 remains.
    EXPECT_EQ(articles(show(dir("recalc.qfo370")), 0), (QStringList{"A-1 x2", "HD-1 x1"}));

    r = order({"reselect", dir("T-1.qfo370"), "-o", dir("new.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // With -o the source file stays byte for byte as it was.
    EXPECT_EQ(readFile(dir("T-1.qfo370")), before);
    const QJsonObject o = show(dir("new.qfo370"));
    // Every hinge is now A-2 at 12 × 2 = 24, so two hinges cost 48 and a sash with a handle costs
    // 53.
    EXPECT_EQ(articles(o, 0), (QStringList{"A-2 x2", "HD-1 x1"}));
    EXPECT_EQ(o["Positions"][1]["Flugel2"]["MatList"][0]["ID"].toString(), "A-2");
    EXPECT_EQ(o["OrderSum"].toString(), "207.0000");  // 2 × (48 + 5) + (53 + 48)

    // In place.
    r = order({"reselect", dir("T-1.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // Reselect in place writes exactly the bytes the copy got.
    EXPECT_EQ(readFile(dir("T-1.qfo370")), readFile(dir("new.qfo370")));
}

TEST_F(OrderCliTest, RecalcPricesInTheOrdersOwnRatesUntilItTakesTheCurrentOnes) {
    build();
    // A-1 now costs 15 and currency 1's catalog rate becomes 3, while the order still stores rate
    // 2.
    catalog_->Exec("UPDATE Catalog SET Price = 15 WHERE ID = 'A-1'; UPDATE Currency SET Value = 3 WHERE ID = 1;");
    const QString file = dir("T-1.qfo370");
    auto priceOfA = [&] { return show(file)["MatList"][0]["Price"].toString(); };

    CliResult r = order({"recalc", file});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(priceOfA(), "30.0000");  // the new catalog price at the order's rate 2

    r = order({"recalc", file, "--current-rates"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // --current-rates takes the catalog's rate 3: 15 × 3 = 45, and it stores that rate in the
    // order.
    EXPECT_EQ(priceOfA(), "45.0000");
    EXPECT_EQ(show(file)["Currencies"][0]["Rate"].toDouble(), 3.0);

    // --rate sets currency 1 to 2.5 for this run: 15 × 2.5 = 37.5 a hinge, 75 for two, plus 5 for
    // the handle.
    r = order({"recalc", file, "--rate", "1=2.5", "--json"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Json()["OrderSum"].toString(), "315.0000");  // 2 × (75 + 5) + (80 + 75)
    EXPECT_EQ(priceOfA(), "37.5000");
}

TEST_F(OrderCliTest, AnOlderFileIsConvertedOnlyWithYes) {
    // Positions without hardware have the same image under the stamp of the day before.
    writeFile(dir("plain.json"), R"({"header": {"No": "P", "Currency": 2}, "positions": [{"W": 700}, {"Figure": 1}]})");
    // A plain order is built with the current stamp and then patched to the day before in its
    // bytes, so that it looks older.
    CliResult r = order({"build", dir("plain.json"), "-o", dir("old.qfo")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QByteArray bytes = readFile(dir("old.qfo"));
    bytes.replace("26.12.2019", "25.12.2019");
    writeFile(dir("old.qfo"), bytes);

    r = order({"recalc", dir("old.qfo")});
    // Without --yes an older file is refused with status 1 and left untouched.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Необходимо конвертировать файл заказа!\nЗагружаемая версия: 25.12.2019")))
        << r.Err.toStdString();
    EXPECT_EQ(readFile(dir("old.qfo")), bytes);

    // Here --yes stands before the subcommand; the conversion saves the file with the current
    // stamp and keeps the positions' sizes.
    r = run({"--yes", "--catalog-dir", catalog_->CatalogDir(), "order", "recalc", dir("old.qfo")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QJsonObject o = show(dir("old.qfo"));
    EXPECT_EQ(o["Version"].toString(), "26.12.2019");
    EXPECT_EQ(o["Positions"][1]["Width"].toInt(), 700);
}

TEST_F(OrderCliTest, FailuresExitWith1AndTheMessageAndLeaveTheFilesAlone) {
    struct Case {
        const char* Spec;
        const char* Message;
    };
    // Broken JSON, a header key that only looks like No, a width given as text, and a second
    // position B whose sash asks for HingeID NONE; errors tied to a position end with its PosNo.
    const Case cases[] = {
        {R"({"header": {"No": "1"}, "positions": [)", "Ошибка: Ошибка разбора JSON:"},
        {R"({"header": {"Nо": "1"}})", "Ошибка: Неизвестное поле [header.Nо] в описании заказа!"},
        {R"({"header": {"Currency": 2}, "positions": [{"PosNo": "7", "W": "wide"}]})",
         "Ошибка: Поле [positions[0].W] должно быть числом!\n[Позиция: 7]"},
        {R"({"header": {"Currency": 2, "FalzType": 100, "DornType": 200, "StulpType": 300, "OpenType": 400},
            "positions": [{"Sashes": [{"ComplectID": "K1", "HandleID": "G1"}]},
            {"PosNo": "B", "Sashes": [{"ComplectID": "K1", "HingeID": "NONE"}]}]})",
         "\n[Позиция: B]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Spec);
        writeFile(dir("bad.json"), c.Spec);
        const CliResult r = order({"build", dir("bad.json"), "-o", dir("bad.qfo370")});
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(r.Err.contains(S(c.Message))) << r.Err.toStdString();
        // A failed build writes no output file at all.
        EXPECT_FALSE(QFile::exists(dir("bad.qfo370")));
    }

    CliResult r = order({"build", dir("missing.json"), "-o", dir("bad.qfo370")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Не удается открыть файл описания заказа"))) << r.Err.toStdString();
    r = order({"show", dir("missing.qfo370")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.startsWith(S("Ошибка: Ошибка загрузки заказа!\n(Не удается открыть файл")))
        << r.Err.toStdString();
    // build without -o is wrong usage, status 2.
    r = order({"build", dir("spec.json")});
    EXPECT_EQ(r.ExitCode, 2);

    // A catalog that lost an article: the order and the other output stay as they were.
    build();
    const QByteArray before = readFile(dir("T-1.qfo370"));
    // Without HD-1 both commands fail, naming the article and position 1, and neither the order
    // nor the -o target is written.
    catalog_->Exec("DELETE FROM Catalog WHERE ID = 'HD-1';");
    for (const char* command : {"reselect", "recalc"}) {
        SCOPED_TRACE(command);
        r = order({command, dir("T-1.qfo370"), "-o", dir("out.qfo370")});
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(
            r.Err.contains(S("В каталоге отсутствуют данные для [HD-1]!\n(Поиск [Наименование] через "
                             "[Код])\n[Позиция: 1]")))
            << r.Err.toStdString();
        EXPECT_EQ(readFile(dir("T-1.qfo370")), before);
        EXPECT_FALSE(QFile::exists(dir("out.qfo370")));
    }

    // No catalog at all.
    r = run({"--catalog-dir", dir("nowhere"), "order", "recalc", dir("T-1.qfo370")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Ошибка открытия базы данных"))) << r.Err.toStdString();
    EXPECT_EQ(readFile(dir("T-1.qfo370")), before);
}

#ifdef Q_OS_UNIX
// A description is refused by its first character, and by its size, before it is read whole.
TEST_F(OrderCliTest, ADescriptionThatIsNoObjectOrBeyondAnySizeIsRefusedBeforeItIsRead) {
    {
        // The pipe offers "  [" and then four times the size limit; the [ after the blanks alone
        // must stop the tool, so the value Finish returns must stay under 1 MiB.
        PipeFeeder pipe(dir("pipe.json"), "  [", 4 * kMaxOrderSpecBytes);
        ASSERT_TRUE(pipe.Made());
        const CliResult r = order({"build", dir("pipe.json"), "-o", dir("bad.qfo370")});
        EXPECT_LT(pipe.Finish(), 1024 * 1024);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(r.Err, S("Ошибка: Описание заказа должно быть объектом JSON!\n"));
    }
    writeFile(dir("big.json"), "{\"header\": {}}");
    // Resizing pads the file to one byte beyond kMaxOrderSpecBytes; the tool refuses it by its
    // size with a message that quotes the limit in bytes, and no output is written.
    ASSERT_TRUE(QFile(dir("big.json")).resize(kMaxOrderSpecBytes + 1));
    const CliResult r = order({"build", dir("big.json"), "-o", dir("bad.qfo370")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, S("Ошибка: Файл \"") + dir("big.json") + S("\" слишком велик: более 16777216 байт\n"));
    EXPECT_FALSE(QFile::exists(dir("bad.qfo370")));
}
#endif

// An order open in another workstation's window: commands that would rewrite it are refused with
// who has it since when, and go on with --force; writing a copy elsewhere only reads it.
TEST_F(OrderCliTest, ACommandRefusesAnOrderOpenElsewhereUnlessForced) {
    build();
    const QString file = dir("T-1.qfo370");
    // The price change makes a forced recalc produce different bytes, so a write can be told from
    // none.
    catalog_->Exec("UPDATE Catalog SET Price = 15 WHERE ID = 'A-1';");
    const QByteArray before = readFile(file);
    TqxfDocumentLock window(file, TDocumentKind::Order);
    // This lock stands for the order open in another window; its owner and since texts make up the
    // expected refusal.
    ASSERT_EQ(window.Open(), TDocumentAccess::Edit);
    const TDocumentLockOwner owner = *TqxfDocumentLock::Owner(file);
    const QString refusal = S("Ошибка: Заказ открыт на другом рабочем месте: ") + TqxfDocumentLock::OwnerText(owner) +
                            " (" + TqxfDocumentLock::SinceText(owner) + ").";
    // Each of these commands would rewrite the locked file: recalc and reselect in place, and
    // build with the file as its output.
    for (const QStringList& command : {QStringList{"recalc", file}, QStringList{"reselect", file},
                                       QStringList{"build", dir("spec.json"), "-o", file}}) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const CliResult r = order(command);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(r.Err.contains(refusal)) << r.Err.toStdString();
        EXPECT_EQ(readFile(file), before);
    }
    CliResult r = order({"recalc", file, "-o", dir("copy.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // --force rewrites the file despite the lock, and the lock still names the window's process
    // afterwards.
    r = order({"recalc", file, "--force"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_NE(readFile(file), before);
    // The window's lock is left as it was.
    EXPECT_EQ(TqxfDocumentLock::Owner(file)->Pid, owner.Pid);
    window.Release();
    // Once the window releases its lock, a plain reselect succeeds and no lock file is left
    // behind.
    r = order({"reselect", file});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_FALSE(QFile::exists(TqxfDocumentLock::LockFileName(file)));
}

TEST_F(OrderCliTest, DrawsTheSketchOfOnePositionIntoAPng) {
    build();
    const CliResult r = order(
        {"sketch", dir("T-1.qfo370"), "--pos", "2", "--png", dir("pos2.png"), "--width", "400", "--height", "300"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QImage image(dir("pos2.png"));
    ASSERT_FALSE(image.isNull());
    // The PNG has exactly the size asked for, 400 × 300.
    EXPECT_EQ(image.size(), QSize(400, 300));
    // Black lines of the sashes on the white background.
    int dark = 0;
    // Counts the pixels darker than gray 80; more than 500 of them shows that lines were drawn,
    // not just the background.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80) ++dark;
    EXPECT_GT(dark, 500);

    // Position 9 does not exist: status 1 and no PNG; leaving out --pos is wrong usage, status 2.
    const CliResult missing = order({"sketch", dir("T-1.qfo370"), "--pos", "9", "--png", dir("pos9.png")});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.contains(S("В заказе нет позиции [9]!"))) << missing.Err.toStdString();
    EXPECT_FALSE(QFile::exists(dir("pos9.png")));
    EXPECT_EQ(order({"sketch", dir("T-1.qfo370"), "--png", dir("x.png")}).ExitCode, 2);
}

#ifdef Q_OS_UNIX
// An output that is the standard output, a pipe or a device (also through a link) gets the bytes
// directly and stays what it is, its write faults fail the command; a folder is refused.
TEST_F(OrderCliTest, OutputsThatAreNotFilesAreWrittenDirectlyOrRefused) {
    build();
    const QByteArray image = readFile(dir("T-1.qfo370"));

    // -o - sends the order's bytes to stdout, as many as the saved file has; the saving message
    // goes to stderr and no file named - appears.
    CliResult r = order({"build", dir("spec.json"), "-o", "-"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.RawOut.size(), image.size());
    writeFile(dir("from-stdout.qfo370"), r.RawOut);
    // Both files load to the same positions, so stdout carried a whole order.
    EXPECT_EQ(show(dir("from-stdout.qfo370"))["Positions"], show(dir("T-1.qfo370"))["Positions"]);
    EXPECT_TRUE(r.Err.contains(S("Заказ № Т-1 сохранен: -"))) << r.Err.toStdString();
    EXPECT_FALSE(QFile::exists(dir("-")));

    const QByteArray fifo = QFile::encodeName(dir("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir("pipe"), dir("link-to-pipe")));
    QByteArray received;
    // The reader drains the pipe until end of file, which comes when the tool closes its end.
    std::thread reader([&] {
        const int fd = ::open(fifo.constData(), O_RDONLY);
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, n);
        ::close(fd);
    });
    r = order({"recalc", dir("T-1.qfo370"), "-o", dir("link-to-pipe")});
    // A tool that wrote elsewhere never opened the pipe: open it here so that the reader ends.
    const int release = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    if (release >= 0) ::close(release);
    reader.join();
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The order went through the link into the pipe, and stat shows that the pipe is still a FIFO
    // and was not replaced by a file.
    EXPECT_EQ(received.size(), image.size());
    struct stat st {};
    ASSERT_EQ(::stat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A device that is always full, of our own where we may make one.
    const QByteArray full = QFile::encodeName(dir("full"));
    // mknod may be refused without the needed rights; then this case is skipped.
    if (::mknod(full.constData(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        r = order({"recalc", dir("T-1.qfo370"), "-o", dir("full")});
        // A write that the device rejects fails the command with status 1, and the device stays a
        // character device.
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(r.Err.contains(S("Ошибка записи в файл \"") + dir("full") + "\"")) << r.Err.toStdString();
        ASSERT_EQ(::stat(full.constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }

    // The temporary folder itself, given as the output, is refused with status 1.
    r = order({"recalc", dir("T-1.qfo370"), "-o", tmp_.path()});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("по этому пути находится папка"))) << r.Err.toStdString();
}

// A full disk: the sketch and the order fail with the write fault and the previous files stay; an
// order saved in place keeps its mode.
TEST_F(OrderCliTest, AFileThatCannotBeWrittenWholeLeavesThePreviousOne) {
    build();
    const QByteArray a = QFile::encodeName(dir("T-1.qfo370"));
    // 02640 includes the setgid bit; after an in-place recalc all twelve mode bits must be the
    // same.
    ASSERT_EQ(::chmod(a.constData(), 02640), 0);
    CliResult r = order({"recalc", dir("T-1.qfo370")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(a.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    const QByteArray image = readFile(dir("T-1.qfo370"));

    const QStringList sketch{"sketch", dir("T-1.qfo370"), "--pos", "2", "--png", dir("pos2.png")};
    r = order(sketch);
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QByteArray png = readFile(dir("pos2.png"));

    // A file size cap of half the PNG lets the write start but not finish: status 1 with the write
    // error, and the earlier PNG stays byte for byte.
    r = run(QStringList{"--catalog-dir", catalog_->CatalogDir(), "order"} + sketch, png.size() / 2);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Ошибка записи в файл \"") + dir("pos2.png") + "\"")) << r.Err.toStdString();
    EXPECT_EQ(readFile(dir("pos2.png")), png);

    // The same holds for the order capped at half its size: the old order stays as it was.
    r = run({"--catalog-dir", catalog_->CatalogDir(), "order", "recalc", dir("T-1.qfo370")}, image.size() / 2);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Ошибка записи в файл \""))) << r.Err.toStdString();
    EXPECT_EQ(readFile(dir("T-1.qfo370")), image);
    // Only the two original files remain, with no other T-1 or pos2 files left behind by the
    // failed writes.
    QStringList files = QDir(tmp_.path()).entryList({"T-1*", "pos2*"}, QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"T-1.qfo370", "pos2.png"}));
}
#endif

// An option never takes another option as its value, "--" ends the options, and an empty file name
// is wrong usage with its message.
TEST_F(OrderCliTest, ArgumentsAreNeverTakenForWhatTheyAreNot) {
    // The second -o is not taken as the value of the first, so --output has no value: status 2 and
    // no file whose name starts with -.
    CliResult r = order({"build", dir("spec.json"), "-o", "-o"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Err.startsWith(S("quarnix-cli: Не указано значение параметра --output"))) << r.Err.toStdString();
    EXPECT_TRUE(QDir(tmp_.path()).entryList({"-*"}).isEmpty());

    // An empty file name is wrong usage, status 2, and the message names the empty argument.
    r = order({"show", ""});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Err.startsWith(S("quarnix-cli: Пустой аргумент: файл заказа"))) << r.Err.toStdString();

    build();
    // A file that is literally named --json; after -- it is read as the file name, and the text
    // output, not JSON, shows it.
    ASSERT_TRUE(QFile::copy(dir("T-1.qfo370"), dir("--json")));
    r = run({"--catalog-dir", catalog_->CatalogDir(), "order", "show", "--", "--json"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith(S("Заказ № Т-1 от 05.03.2024\nФайл: --json"))) << r.Out.toStdString();
}

}  // namespace
}  // namespace qx
