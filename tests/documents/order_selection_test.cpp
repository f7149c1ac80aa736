// order_selection_test.cpp — selections: lines taken from order files, their refresh, the order
// list, the material list priced in the selection's own rates, the sorts and the selection file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>

#include "common/codec.h"
#include "common/messages.h"
#include "construction/construction.h"
#include "documents/image_file.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/order_selection.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "support/catalog_fixture.h"
#include "support/pipe_feeder.h"
#include "support/test_text.h"

namespace qx {
namespace {

// Article A costs 10 in currency 2, article B 4 in currency 1; neither has a price group.
const char* const kCatalog = R"(
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('ART-A', 'Петля', 10, 2, 0);
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('ART-B', 'Ручка', 4, 1, 0);
)";

// An article and its count for one material line stored on a position's first sash.
struct MatLine {
    const char* ID;
    float Number;
};

// One position for writeOrder; Checked defaults to true so the brace lists below may leave it out,
// and only the refresh test sets it to false.
struct PositionSpec {
    const char* PosNo;
    const char* PosName;
    int Quantity;
    int Width;
    int Height;
    std::vector<MatLine> Materials;  // the sash's stored lines, at a stored price of 1
    bool Checked = true;
};

// A data directory with its orders folder made the run's, and the catalog above.
class SelectionTest : public ::testing::Test {
protected:
    // Order files are written into server/Orders under the fixture's root. OrderFile values such
    // as %X.qfo370 resolve against this folder, since LineFault below reports %GONE.qfo370 as a
    // path inside it.
    void SetUp() override {
        Paths().OrdersDir = QDir(catalog_.Root()).filePath("server/Orders");
        ASSERT_TRUE(QDir().mkpath(Paths().OrdersDir));
    }

    // Full path of a file in the orders folder, used to build the expected message text.
    QString ordersFile(const QString& name) const { return QDir(Paths().OrdersDir).filePath(name); }

    // Writes an order file whose rates differ from any selection's (a price taken from them would show).
    QString writeOrder(const QString& name, const QString& no, const std::vector<PositionSpec>& positions) {
        TqxfOrder order;
        order.No = no;
        order.Currency = 1;
        order.Currencies = {{1, 1.0f}, {2, 99.0f}};
        for (const PositionSpec& spec : positions) {
            std::unique_ptr<TqxfConstruction> position = order.NewPosition();
            position->PosNo = S(spec.PosNo);
            position->PosName = S(spec.PosName);
            position->Quantity = spec.Quantity;
            position->Checked = spec.Checked;
            // Only width and height are given; the other five size fields stay 0.
            position->BuildGeometry(TSizeRec{spec.Width, spec.Height, 0, 0, 0, 0, 0}, 0);
            for (const MatLine& m : spec.Materials) {
                auto line = std::make_unique<TqxfMatListItem>();
                line->ID = S(m.ID);
                line->Number = m.Number;
                // A stored price of 1 and a cost equal to the count differ from the catalog
                // prices, so the selection's totals show whether it reprices from the catalog:
                // ART-A must end at 25, not 1.
                line->Price = line->ListPrice = Money::FromInt(1);
                line->Cost = RoundMoney(m.Number);
                // Materials go on the first sash only.
                position->Flugel1->MatList.push_back(std::move(line));
            }
            order.AddPosition(std::move(position));
        }
        const QString file = ordersFile(name);
        // EXPECT rather than ASSERT: gtest's ASSERT macros can only return from a void function,
        // and this helper returns the path.
        EXPECT_TRUE(SaveOrderToFile(order, file));
        return file;
    }

    // Keys as OrderNo/PosNo in the selection's current order, so a whole layout is compared in one
    // expectation.
    static QStringList lineKeys(const TqxfOrderSelection& selection) {
        QStringList keys;
        for (int i = 0; i < selection.Count(); ++i)
            keys << selection.Items(i)->OrderNo + "/" + selection.Items(i)->PosNo;
        return keys;
    }

    CatalogFixture catalog_{S(kCatalog)};
    // Declared before scoped_, so the recorder exists when scoped_ installs it and is destroyed
    // after it; tests then check that no message was raised.
    RecordingMessageHandler messages_;
    ScopedMessageHandler scoped_{messages_};
    ScopedPaths paths_;
};

TEST_F(SelectionTest, AddingAnOrderFileTakesItsPositionsAndAddingItAgainUpdatesThem) {
    const QString file =
        writeOrder("X.qfo370", "X-1", {{"1", "Окно", 2, 1000, 1400, {}}, {"2", "Дверь", 1, 900, 2100, {}}});
    TqxfOrderSelection selection;
    std::vector<int> added, updated;
    ASSERT_TRUE(selection.AddOrderFile(file, &added, &updated));
    EXPECT_EQ(added, (std::vector<int>{0, 1}));
    EXPECT_TRUE(updated.empty());
    ASSERT_EQ(selection.Count(), 2);
    const TqxfOrderSelectionItem& first = *selection.Items(0);
    EXPECT_TRUE(first.Checked);
    EXPECT_EQ(first.OrderNo, "X-1");
    EXPECT_EQ(first.PosNo, "1");
    EXPECT_EQ(first.PosName, S("Окно"));
    EXPECT_EQ(first.Quantity, 2);
    // The file is stored by name with a leading %, relative to the orders folder, not as the full
    // path.
    EXPECT_EQ(first.OrderFile, "%X.qfo370");
    EXPECT_EQ(first.Owner, &selection);
    {
        TqxfOrder order;
        bool converted = false;
        ASSERT_TRUE(LoadOrderFromFile(order, file, converted));
        int32_t w = 0, h = 0;
        order.Positions(0)->GetSize(w, h);
        EXPECT_GT(w, 0);
        // Width and height are the position's size as read back from the file, held as floats.
        EXPECT_EQ(first.Width, float(w));
        EXPECT_EQ(first.Height, float(h));
    }

    // The user excludes the first line; the order gains a position and changes another.
    selection.Items(0)->Checked = false;
    writeOrder("X.qfo370", "X-1",
               {{"1", "Окно большое", 5, 1000, 1400, {}},
                {"2", "Дверь", 1, 900, 2100, {}},
                {"3", "Фрамуга", 1, 600, 400, {}}});
    // Only added is cleared; updated was still empty after the first add, so the expected {0, 1}
    // comes from the second add alone.
    added.clear();
    ASSERT_TRUE(selection.AddOrderFile(file, &added, &updated));
    EXPECT_EQ(lineKeys(selection), (QStringList{"X-1/1", "X-1/2", "X-1/3"}));
    EXPECT_EQ(added, (std::vector<int>{2}));
    EXPECT_EQ(updated, (std::vector<int>{0, 1}));
    EXPECT_FALSE(selection.Items(0)->Checked);
    EXPECT_EQ(selection.Items(0)->Quantity, 5);
    EXPECT_EQ(selection.Items(0)->PosName, S("Окно большое"));
    EXPECT_TRUE(messages_.Records.empty());
}

TEST_F(SelectionTest, FindLineIgnoresLetterCaseAlsoInCyrillic) {
    TqxfOrderSelection selection;
    // One line with Latin keys and one with Cyrillic keys, looked up below in the other letter
    // case.
    for (const auto& [order, pos] : {std::pair{"a1", "1"}, std::pair{"зк-1", "п1"}}) {
        auto line = std::make_unique<TqxfOrderSelectionItem>();
        line->OrderNo = S(order);
        line->PosNo = S(pos);
        selection.AddItem(std::move(line));
    }
    EXPECT_EQ(selection.FindLine("A1", "1"), 0);
    EXPECT_EQ(selection.FindLine(S("ЗК-1"), S("П1")), 1);
    // -1 when order and position do not both match.
    EXPECT_EQ(selection.FindLine("A1", "2"), -1);
}

// OrderNoList joins the distinct order numbers with commas, in the order their first lines stand.
// Excluded lines count, and numbers that differ only in letter case are treated as one.
TEST_F(SelectionTest, TheOrderListNamesEachOrderOnceWhereverItsLinesStand) {
    const QString x = writeOrder("X.qfo370", "X-1",
                                 {{"1", "", 1, 500, 500, {}}, {"2", "", 1, 500, 500, {}}, {"3", "", 1, 500, 500, {}}});
    const QString y = writeOrder("Y.qfo370", "Y-7", {{"1", "", 1, 500, 500, {}}});
    TqxfOrderSelection selection;
    ASSERT_TRUE(selection.AddOrderFile(x));
    ASSERT_TRUE(selection.AddOrderFile(y));
    selection.MoveItem(2, 3);  // X, X, Y, X
    EXPECT_EQ(lineKeys(selection), (QStringList{"X-1/1", "X-1/2", "Y-7/1", "X-1/3"}));
    selection.Items(1)->Checked = false;  // excluded lines count too
    // X-1 appears once although its lines stand on both sides of Y-7.
    EXPECT_EQ(selection.OrderNoList(), "X-1,Y-7");
    selection.MoveItem(2, 0);  // Y, X, X, X: orders stand where their first lines stand
    EXPECT_EQ(selection.OrderNoList(), "Y-7,X-1");
    // A copy of an order under its number (letter case ignored, as the registry compares numbers).
    ASSERT_TRUE(selection.AddOrderFile(writeOrder("Z.qfo370", "x-1", {{"9", "", 1, 500, 500, {}}})));
    // The copy's x-1 adds nothing, and X-1 keeps its place after Y-7.
    EXPECT_EQ(selection.OrderNoList(), "Y-7,X-1");

    // A line whose file has gone names nothing and reports nothing.
    QFile::remove(y);
    // The numbers are read from the files as they are now: with Y.qfo370 deleted, its line
    // contributes nothing and X-1 remains.
    EXPECT_EQ(selection.OrderNoList(), "X-1");
    EXPECT_TRUE(messages_.Records.empty());
}

// Materials of all included lines are merged by article, multiplied by the position quantity,
// sorted by article, then priced from the catalog in the selection's currency at its own rates.
// The 100 × 4 pieces of ART-A on X-1/3 drop out with their excluded line.
TEST_F(SelectionTest, MaterialsOfTwoOrderFilesAreMergedSortedAndPricedInTheSelectionsOwnRates) {
    const QString x = writeOrder("X.qfo370", "X-1",
                                 {{"1", "", 2, 1000, 1400, {{"ART-B", 1}, {"ART-A", 2}}},
                                  {"2", "", 1, 900, 2100, {{"ART-B", 5}}},
                                  {"3", "", 4, 900, 2100, {{"ART-A", 100}}}});
    const QString y = writeOrder("Y.qfo370", "Y-7", {{"1", "", 3, 800, 800, {{"ART-A", 1}}}});
    TqxfOrderSelection selection;
    // A catalog price converts as price × its currency's rate / the selection currency's rate.
    selection.Currencies = {{1, 1.0f}, {2, 2.5f}};
    selection.Currency = 1;
    ASSERT_TRUE(selection.AddOrderFile(x));
    ASSERT_TRUE(selection.AddOrderFile(y));
    selection.Items(2)->Checked = false;  // X-1/3 is left out

    // Whatever document is active, the selection prices in its own rates and leaves the context as it was.
    TqxfCurrencyList otherRates{{1, 1.0f}, {2, 50.0f}};
    // The shared setup is pointed at other rates and currency to show the selection ignores them
    // and restores them afterwards. They are cleared just after the check, because otherRates is a
    // local that later tests must not reach through the setup.
    qx::Setup().PriceCurrencies = &otherRates;
    qx::Setup().PriceCurrency = 2;
    TqxfMatList materials;
    selection.CollectSelMaterials(&materials);
    EXPECT_EQ(qx::Setup().PriceCurrencies, &otherRates);
    EXPECT_EQ(qx::Setup().PriceCurrency, 2);
    qx::Setup().PriceCurrencies = nullptr;
    qx::Setup().PriceCurrency = 0;

    ASSERT_EQ(materials.size(), 2u);
    // ART-A: 2 × 2 (X-1/1) + 1 × 3 (Y-7/1) = 7 pieces at 10 × 2.5 / 1 = 25.
    EXPECT_EQ(materials[0]->ID, "ART-A");
    EXPECT_EQ(materials[0]->Number, 7.0f);
    EXPECT_EQ(materials[0]->Price, Money::FromInt(25));
    EXPECT_EQ(materials[0]->ListPrice, Money::FromInt(25));
    // Cost = 7 × 25 = 175.
    EXPECT_EQ(materials[0]->Cost, Money::FromInt(175));
    // ART-B: 1 × 2 + 5 × 1 = 7 pieces at 4.
    EXPECT_EQ(materials[1]->ID, "ART-B");
    EXPECT_EQ(materials[1]->Number, 7.0f);
    // Cost = 7 × 4 = 28 in currency 1, whose rate is 1.
    EXPECT_EQ(materials[1]->Cost, Money::FromInt(28));

    // In the selection's second currency the same lines cost 10 and 1.6.
    selection.Currency = 2;
    TqxfMatList second;
    selection.CollectSelMaterials(&second);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]->Price, Money::FromInt(10));
    // Money in raw form counts ten-thousandths: 4 × 1 / 2.5 = 1.6 is raw 16000.
    EXPECT_EQ(second[1]->Price, Money::FromRaw(16000));

    // A missing target is no error.
    selection.CollectSelMaterials(nullptr);
}

// A copy of a line counts its position's materials again, so 2 pieces of ART-B twice give 4 at
// price 4, cost 16. Lines whose file is gone, or whose position number the file lacks, add nothing
// and raise no message.
TEST_F(SelectionTest, TwoLinesOfOnePositionGiveItsMaterialsTwiceAndMissingFilesAreSkippedSilently) {
    const QString x = writeOrder("X.qfo370", "X-1", {{"1", "", 1, 1000, 1400, {{"ART-B", 2}}}});
    TqxfOrderSelection selection;
    selection.Currencies = {{1, 1.0f}};
    selection.Currency = 1;
    ASSERT_TRUE(selection.AddOrderFile(x));
    auto copy = std::make_unique<TqxfOrderSelectionItem>(*selection.Items(0));
    auto lost = std::make_unique<TqxfOrderSelectionItem>(*selection.Items(0));
    lost->OrderFile = "%GONE.qfo370";
    selection.AddItem(std::move(copy));
    selection.AddItem(std::move(lost));
    auto renumbered = std::make_unique<TqxfOrderSelectionItem>(*selection.Items(0));
    renumbered->PosNo = "99";  // the file no longer holds this position
    selection.AddItem(std::move(renumbered));

    TqxfMatList materials;
    selection.CollectSelMaterials(&materials);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0]->Number, 4.0f);
    EXPECT_EQ(materials[0]->Cost, Money::FromInt(16));
    EXPECT_TRUE(messages_.Records.empty());
    // The window names the line whose file is gone.
    EXPECT_EQ(selection.LineFault(*selection.Items(0)), QString());
    EXPECT_EQ(selection.LineFault(*selection.Items(2)),
              "Файл заказа не найден: " + QDir::toNativeSeparators(ordersFile("GONE.qfo370")));
}

// RefreshItems re-reads each line from its file by position number: order number, quantity, name
// and size follow the file. With false the line keeps its own Checked; with true it takes the
// file's. Lines whose position or file is gone stay as they are.
TEST_F(SelectionTest, RefreshingReadsTheLinesFromTheirFilesAndLeavesLinesWithoutAPositionAlone) {
    const QString x =
        writeOrder("X.qfo370", "X-1", {{"1", "Окно", 2, 1000, 1400, {}}, {"2", "Дверь", 1, 900, 2100, {}}});
    TqxfOrderSelection selection;
    ASSERT_TRUE(selection.AddOrderFile(x));
    auto lost = std::make_unique<TqxfOrderSelectionItem>(*selection.Items(1));
    lost->OrderFile = "%GONE.qfo370";
    lost->PosName = "stays";
    selection.AddItem(std::move(lost));

    // The order is renumbered, position 1 excluded and enlarged, position 2 removed.
    writeOrder("X.qfo370", "X-2", {{"1", "Окно новое", 7, 1200, 1500, {}, false}});
    selection.RefreshItems(false);
    const TqxfOrderSelectionItem& first = *selection.Items(0);
    EXPECT_EQ(first.OrderNo, "X-2");
    EXPECT_EQ(first.Quantity, 7);
    EXPECT_EQ(first.PosName, S("Окно новое"));
    EXPECT_TRUE(first.Checked);
    {
        TqxfOrder order;
        bool converted = false;
        ASSERT_TRUE(LoadOrderFromFile(order, x, converted));
        int32_t w = 0, h = 0;
        order.Positions(0)->GetSize(w, h);
        EXPECT_EQ(first.Width, float(w));  // the size as it is now, not 0
        EXPECT_EQ(first.Height, float(h));
    }
    EXPECT_EQ(selection.Items(1)->OrderNo, "X-1");  // position 2 is gone: unchanged
    EXPECT_EQ(selection.Items(1)->PosName, S("Дверь"));
    EXPECT_EQ(selection.Items(2)->PosName, "stays");

    selection.RefreshItems(true);
    EXPECT_FALSE(selection.Items(0)->Checked);
    EXPECT_TRUE(messages_.Records.empty());
}

// ItemPosition loads the line's order into order and returns the position found there by number,
// compared without letter case (a1 finds A1). The position links back to that order, which the
// caller then owns.
TEST_F(SelectionTest, ItemPositionReadsThePositionFromTheLinesFile) {
    const QString x = writeOrder("X.qfo370", "X-1", {{"A1", "Окно", 2, 1000, 1400, {}}});
    TqxfOrderSelection selection;
    ASSERT_TRUE(selection.AddOrderFile(x));
    selection.Items(0)->PosNo = "a1";
    std::unique_ptr<TqxfOrder> order;
    TqxfConstruction* position = selection.ItemPosition(*selection.Items(0), order);
    ASSERT_NE(position, nullptr);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(position->OrderLink, order.get());
    EXPECT_EQ(position->PosName, S("Окно"));

    selection.Items(0)->PosNo = "B2";
    // A position number the file lacks gives nullptr.
    EXPECT_EQ(selection.ItemPosition(*selection.Items(0), order), nullptr);
    selection.Items(0)->OrderFile = "%GONE.qfo370";
    // A missing file gives nullptr and also leaves order empty, as checked next.
    EXPECT_EQ(selection.ItemPosition(*selection.Items(0), order), nullptr);
    EXPECT_EQ(order, nullptr);
}

// A sort method and the line names it must produce; Name also becomes the test's suffix.
struct SortCase {
    const char* Name;
    void (TqxfOrderSelection::*Sort)();
    std::vector<const char*> Expected;  // line names
};

class SelectionSorts : public ::testing::TestWithParam<SortCase> {};

// The five lines are sorted by each method and compared as Windows-1251 bytes. Ties show the
// second key: ByOrder then compares position (Б/10 before Б/2), while ByPos, ByName and ByFile
// compare the order number.
TEST_P(SelectionSorts, CompareTheKeysByteWiseInWindows1251) {
    // name, order, position, posname, file
    const std::vector<std::array<const char*, 5>> lines = {
        {"l1", "б", "2", "Окно", "%B"}, {"l2", "Б", "10", "окно", "%a"}, {"l3", "a", "2", "Дверь", "%B"},
        {"l4", "B", "1", "Окно", "%a"}, {"l5", "Б", "2", "Окно", "%A"},
    };
    TqxfOrderSelection selection;
    for (const auto& l : lines) {
        auto line = std::make_unique<TqxfOrderSelectionItem>();
        line->Checked = true;
        line->OrderNo = S(l[1]);
        line->PosNo = S(l[2]);
        line->PosName = S(l[3]);
        line->OrderFile = S(l[4]);
        // Quantity carries the line's index in lines (its address difference within the vector),
        // so the sorted lines can be mapped back to their names.
        line->Quantity = static_cast<int>(&l - lines.data());
        selection.AddItem(std::move(line));
    }
    (selection.*GetParam().Sort)();
    QStringList names;
    for (int i = 0; i < selection.Count(); ++i)
        names << S(lines[selection.Items(i)->Quantity][0]);
    QStringList expected;
    for (const char* name : GetParam().Expected)
        expected << S(name);
    EXPECT_EQ(names, expected);
}

// Windows-1251: "B" 42 < "a" 61 < "Б" C1 < "б" E1; "Дверь" < "Окно" < "окно"; "%A" < "%B" < "%a"; "1" < "10" < "2".
INSTANTIATE_TEST_SUITE_P(
    All, SelectionSorts,
    ::testing::Values(SortCase{"ByOrder", &TqxfOrderSelection::SortByOrder, {"l4", "l3", "l2", "l5", "l1"}},
                      SortCase{"ByPos", &TqxfOrderSelection::SortByPos, {"l4", "l2", "l3", "l5", "l1"}},
                      SortCase{"ByName", &TqxfOrderSelection::SortByName, {"l3", "l4", "l5", "l1", "l2"}},
                      SortCase{"ByFile", &TqxfOrderSelection::SortByFile, {"l5", "l3", "l1", "l4", "l2"}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.Name); });

// SaveToFile writes the current stamp over whatever Version held, then a header of length-prefixed
// strings. Loading restores each field, and a second save of the loaded selection must match byte
// for byte.
TEST_F(SelectionTest, TheFileKeepsEveryFieldAndStartsWithItsHeaderAndStamp) {
    TqxfOrderSelection selection;
    selection.Version = "01.01.2000";  // every save writes the current stamp
    selection.Spare1 = 7;
    selection.Spare3 = -3;
    selection.No = S("В-12");
    selection.SelDate = 45000;
    selection.SelName = S("Объект «Заря»");
    selection.Currencies = {{1, 1.0f}, {2, 91.25f}};
    selection.Currency = 2;
    selection.PriceGroupNo = 3;
    selection.NDSTax = 20;
    selection.RoundMode = 1;
    selection.Notes = {S("первая"), S("вторая")};
    auto line = std::make_unique<TqxfOrderSelectionItem>();
    line->Checked = false;
    line->OrderNo = "X-1";
    line->PosNo = "2";
    line->Width = 1000.5f;
    line->Height = 1400;
    line->Quantity = 3;
    line->PosName = S("Окно");
    line->OrderFile = "%X.qfo370";
    selection.AddItem(std::move(line));
    const QString file = QDir(catalog_.Root()).filePath("sel.qfs370");
    ASSERT_TRUE(selection.SaveToFile(file));
    EXPECT_EQ(selection.Version, "06.10.2015");

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Each string is preceded by its length as a 4-byte little-endian integer: 0x20 = 32 for the
    // signature, 0x0A = 10 for the stamp.
    EXPECT_EQ(bytes.left(4), QByteArray("\x20\0\0\0", 4));
    EXPECT_EQ(bytes.mid(4, 32), "Quarnix Furniture Selection File");
    EXPECT_EQ(bytes.mid(36, 4), QByteArray("\x0A\0\0\0", 4));
    EXPECT_EQ(bytes.mid(40, 10), "06.10.2015");

    TqxfOrderSelection loaded;
    bool converted = true;
    ASSERT_TRUE(loaded.LoadFromFile(file, &converted));
    // A file with the current stamp needs no conversion, so converted is reset to false.
    EXPECT_FALSE(converted);
    EXPECT_EQ(loaded.Spare1, 7);
    EXPECT_EQ(loaded.Spare3, -3);
    // Created is not set by the test, but it must survive the round trip as well.
    EXPECT_EQ(loaded.Created, selection.Created);
    EXPECT_EQ(loaded.No, selection.No);
    EXPECT_EQ(loaded.SelDate, 45000);
    EXPECT_EQ(loaded.SelName, selection.SelName);
    ASSERT_EQ(loaded.CurrencyCount(), 2);
    EXPECT_EQ(loaded.CurrencyItems(1).ID, 2);
    EXPECT_EQ(loaded.CurrencyItems(1).Rate, 91.25f);
    EXPECT_EQ(loaded.Currency, 2);
    EXPECT_EQ(loaded.PriceGroupNo, 3);
    EXPECT_EQ(loaded.NDSTax, 20.0f);
    EXPECT_EQ(loaded.RoundMode, 1);
    EXPECT_EQ(loaded.Notes, selection.Notes);
    ASSERT_EQ(loaded.Count(), 1);
    const TqxfOrderSelectionItem& l = *loaded.Items(0);
    EXPECT_FALSE(l.Checked);
    EXPECT_EQ(l.OrderNo, "X-1");
    EXPECT_EQ(l.PosNo, "2");
    EXPECT_EQ(l.Width, 1000.5f);
    EXPECT_EQ(l.Height, 1400.0f);
    EXPECT_EQ(l.Quantity, 3);
    EXPECT_EQ(l.PosName, S("Окно"));
    EXPECT_EQ(l.OrderFile, "%X.qfo370");
    // Loading sets each line's Owner to the selection that read it.
    EXPECT_EQ(l.Owner, &loaded);

    // Saving the loaded selection gives the same bytes.
    const QString again = QDir(catalog_.Root()).filePath("again.qfs370");
    ASSERT_TRUE(loaded.SaveToFile(again));
    QFile g(again);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), bytes);
    EXPECT_TRUE(messages_.Records.empty());
}

// An order file and an empty file both fail the header check with exactly one error, and the
// selection's fields stay as they were.
TEST_F(SelectionTest, AFileThatIsNoSelectionIsRefusedByItsHeader) {
    const QString order = writeOrder("X.qfo370", "X-1", {{"1", "", 1, 500, 500, {}}});
    const QString empty = QDir(catalog_.Root()).filePath("empty.qfs370");
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const QString& file : {order, empty}) {
        messages_.clear();
        TqxfOrderSelection selection;
        selection.No = "keep";
        EXPECT_FALSE(selection.LoadFromFile(file)) << file.toStdString();
        EXPECT_EQ(messages_.texts(MessageKind::Error),
                  QStringList{S("Данный файл не является файлом Tarkon Dravento!")});
        EXPECT_EQ(messages_.Records.size(), 1u);
        EXPECT_EQ(selection.No, "keep");
    }
}

#ifdef Q_OS_UNIX
// The header is read before the rest: a pipe that goes on delivering an order is left after its
// first bytes, and so is a regular file of any size.
TEST_F(SelectionTest, AFileOfAnotherKindIsRefusedBeforeItIsReadWhole) {
    const QString order = writeOrder("X.qfo370", "X-1", {{"1", "", 1, 500, 500, {}}});
    QFile f(order);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray image = f.readAll();
    f.close();

    // The pipe gets the order image and 4 × kMaxImageFileBytes, more than a file may hold. The
    // value Finish returns must stay under 1 MiB, so the load gave up after the header.
    PipeFeeder pipe(QDir(catalog_.Root()).filePath("pipe"), image, 4 * kMaxImageFileBytes);
    ASSERT_TRUE(pipe.Made());
    TqxfOrderSelection selection;
    EXPECT_FALSE(selection.LoadFromFile(QDir(catalog_.Root()).filePath("pipe")));
    EXPECT_LT(pipe.Finish(), 1024 * 1024);
    EXPECT_EQ(messages_.texts(MessageKind::Error), QStringList{S("Данный файл не является файлом Tarkon Dravento!")});

    // A selection beyond any size is refused by its size before it is read.
    messages_.clear();
    const QString big = QDir(catalog_.Root()).filePath("big.qfs370");
    ASSERT_TRUE(TqxfOrderSelection().SaveToFile(big));
    // One byte over the limit; the message gives the limit in bytes.
    ASSERT_TRUE(QFile(big).resize(kMaxImageFileBytes + 1));
    EXPECT_FALSE(selection.LoadFromFile(big));
    EXPECT_EQ(messages_.texts(MessageKind::Error), QStringList{S("Ошибка загрузки выборки!\r\n(Файл \"") + big +
                                                               S("\" слишком велик: более 134217728 байт)")});
}
#endif

TEST_F(SelectionTest, AnOlderStampAsksForConversionAndANewerOneIsRefused) {
    // Written through SaveToStream, because SaveToFile would replace the chosen stamp with the
    // current one.
    const auto writeStamped = [&](const QString& stamp) {
        TqxfOrderSelection selection;
        selection.No = "S-1";
        selection.Version = stamp;
        TSpecStream stream;
        selection.SaveToStream(stream);
        const QString file = QDir(catalog_.Root()).filePath(stamp + ".qfs370");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(stream.Data());
        return file;
    };
    const QString older = writeStamped("01.01.2010");
    const QString newer = writeStamped("01.01.2020");

    TqxfOrderSelection selection;
    bool converted = false;
    // ConfirmAnswers supplies the reply to the conversion question. Declining fails the load and
    // leaves No unread; accepting loads the file, sets converted and keeps the file's stamp.
    messages_.ConfirmAnswers = {false};
    EXPECT_FALSE(selection.LoadFromFile(older, &converted));
    EXPECT_EQ(messages_.texts(MessageKind::Confirm),
              QStringList{S("Необходимо конвертировать файл выборки!\r\nЗагружаемая версия: 01.01.2010\r\nТекущая "
                            "версия: 06.10.2015")});
    EXPECT_NE(selection.No, "S-1");

    messages_.clear();
    messages_.ConfirmAnswers = {true};
    EXPECT_TRUE(selection.LoadFromFile(older, &converted));
    EXPECT_TRUE(converted);
    EXPECT_EQ(selection.No, "S-1");
    EXPECT_EQ(selection.Version, "01.01.2010");

    messages_.clear();
    TqxfOrderSelection other;
    // A stamp newer than the current one is refused with a warning, without asking.
    EXPECT_FALSE(other.LoadFromFile(newer, &converted));
    EXPECT_EQ(messages_.texts(MessageKind::Warning),
              QStringList{S("Вы пытаетесь открыть выборку, созданную более новой версией программы, чем "
                            "текущая.\r\nДанный модуль поддерживает файлы выборки\r\nверсии не старше: "
                            "06.10.2015!\r\nЗагружаемая версия: 01.01.2020")});
    EXPECT_TRUE(other.No.isEmpty());
}

// Dropping the last 20 bytes of a saved three-line file must fail with one load error. Saving into
// a folder that does not exist must fail with one save error.
TEST_F(SelectionTest, ACutFileAndAFailedSaveAreReported) {
    TqxfOrderSelection selection;
    selection.No = "S-1";
    for (int i = 0; i < 3; ++i)
        selection.AddItem(std::make_unique<TqxfOrderSelectionItem>());
    const QString file = QDir(catalog_.Root()).filePath("sel.qfs370");
    ASSERT_TRUE(selection.SaveToFile(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();

    const QString cut = QDir(catalog_.Root()).filePath("cut.qfs370");
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write(bytes.left(bytes.size() - 20));
    c.close();
    TqxfOrderSelection loaded;
    EXPECT_FALSE(loaded.LoadFromFile(cut));
    ASSERT_EQ(messages_.texts(MessageKind::Error).size(), 1);
    EXPECT_TRUE(messages_.texts(MessageKind::Error)[0].startsWith(S("Ошибка загрузки выборки!\r\n(")));

    messages_.clear();
    EXPECT_FALSE(selection.SaveToFile(QDir(catalog_.Root()).filePath("no/such/dir/sel.qfs370")));
    ASSERT_EQ(messages_.texts(MessageKind::Error).size(), 1);
    EXPECT_TRUE(messages_.texts(MessageKind::Error)[0].startsWith(S("Ошибка сохранения выборки!\r\n(")));
}

// InitNewSelection takes the currency and NDSTax from the installed setup and price group 0. Its
// rates come from the catalog's Currency table: two rows give two rates, the second 90.5.
TEST_F(SelectionTest, ANewSelectionTakesTheSettingsCurrencyAndTheCatalogsRates) {
    catalog_.Exec(
        "INSERT INTO Currency (ID, Name, Value) VALUES (1, 'руб', 1); "
        "INSERT INTO Currency (ID, Name, Value) VALUES (3, 'EUR', 90.5);");
    TqxfSetup setup;
    setup.CurCurrency = 3;
    setup.NDSTax = 20;
    const ScopedSetup installed(setup);
    {
        TqxfOrderSelection selection;
        selection.InitNewSelection();
        EXPECT_EQ(selection.Currency, 3);
        EXPECT_EQ(selection.NDSTax, 20.0f);
        EXPECT_EQ(selection.PriceGroupNo, 0);
        ASSERT_EQ(selection.CurrencyCount(), 2);
        EXPECT_EQ(selection.CurrencyItems(1).Rate, 90.5f);
        // Freeing the selection empties a context that points at its rates.
        setup.PriceCurrencies = &selection.Currencies;
    }
    // Destroying the selection cleared the setup's pointer to its rates.
    EXPECT_EQ(setup.PriceCurrencies, nullptr);
}

}  // namespace
}  // namespace qx
