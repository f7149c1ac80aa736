// furn_comp_test.cpp — kit records: side flags from the main kit's side rows, drawing values, item
// merging and the record's image.
#include <gtest/gtest.h>

#include "construction/construction.h"
#include "support/catalog_fixture.h"

namespace qx {
namespace {

// Kit K: four sides, side 1 (left) carries the handle and the opening marker pointing at side 3,
// side 4 (bottom) the hinges, side 2 a drive; image 2, screen colour 255. Kit K7 has the same sides
// with image 7. Handle H: image 4, colour 65280. Articles: A, B and the virtual V.
const char* const kKitCatalog = R"(
INSERT INTO FrnComp (ID, Name, Image, ScrColor) VALUES ('K', 'Основной', 2, 255), ('K7', 'Дверной', 7, 1),
                                                       ('H', 'Ручка', 4, 65280);
INSERT INTO FrnSide (ID, Side, OpenMode, RotSide, Handled, Banded, Drived, HandleDirect) VALUES
  ('K', 1, 1, 3, 1, 0, 0, 0), ('K', 2, 0, 0, 0, 0, 1, 0), ('K', 3, 0, 0, 0, 0, 0, 0), ('K', 4, 0, 0, 0, 1, 0, 0),
  ('K7', 1, 1, 3, 1, 0, 0, 1), ('K7', 9, 1, 1, 1, 1, 1, 0);
INSERT INTO Catalog (ID, Name, Virtual) VALUES ('A', 'Запор', 0), ('B', 'Петля', 0), ('V', 'Фиктивный', 1);
)";

// Fixture: each test gets a fresh catalog and a construction whose first sash is built from a 700
// × 1400 size record. The catalog member is declared first, so it is constructed before pos and
// destroyed after it.
class KitSides : public ::testing::Test {
protected:
    void SetUp() override {
        // BuildGeometry has to run before Flugel1 is read. sash points into pos, so it is valid
        // only while pos owns that sash.
        pos.BuildGeometry(TSizeRec{700, 1400, 0, 0, 0, 0, 0}, 0);
        sash = pos.Flugel1.get();
    }
    // Fills only the main kit and handle IDs of the choice. An empty handle ID means the choice
    // has no handle kit.
    TFurnChoice Choice(const QString& complect, const QString& handle = QString()) {
        TFurnChoice c;
        c.ComplectID = complect;
        c.HandleID = handle;
        return c;
    }
    CatalogFixture catalog{QString::fromUtf8(kKitCatalog)};
    TqxfConstruction pos;
    TqxfFlugel* sash = nullptr;
};

// Kit K alone: side rows 1 to 4 land on Line(0) to Line(3). Row 1 sets Opening and Handled and
// turns RotSide 3 into index 2. Row 2 sets Drived and row 4 sets Banded. HandleLineIndex and
// BandedLineIndex report the first and fourth side.
TEST_F(KitSides, MainKitSetsFlagsAndPutsTheHandleInTheMiddleOfItsSide) {
    sash->ApplyComplect(Choice("K"));
    ASSERT_TRUE(sash->FurnComp);
    const TqxfLine& left = sash->Line(0);
    EXPECT_TRUE(left.Opening);
    EXPECT_EQ(left.RotSide, 2);
    EXPECT_TRUE(left.Handled) << "image 2 draws a handle without a handle kit";
    // Without a user height the handle sits at half of the 1400 side, 700. HandlePoint's second
    // value is ten times that height, 7000, at a first value of 10.
    EXPECT_EQ(left.HandleHeight, 700);
    EXPECT_EQ(left.HandlePoint, (TIntPoint{10, 7000}));
    EXPECT_TRUE(sash->Line(1).Drived);
    EXPECT_FALSE(sash->Line(1).Opening);
    EXPECT_EQ(sash->Line(1).RotSide, -1) << "a side without the opening keeps its rotation side";
    EXPECT_TRUE(sash->Line(3).Banded);
    EXPECT_EQ(sash->HandleLineIndex(), 0);
    EXPECT_EQ(sash->BandedLineIndex(), 3);

    const TqxfFurnComp& kit = *sash->FurnComp;
    EXPECT_EQ(kit.ComplectImage, 2);
    EXPECT_EQ(kit.HingeImage, 20) << "no hinge kit";
    EXPECT_EQ(kit.HingeColor, 255) << "the main kit's colour without a hinge kit";
    EXPECT_EQ(kit.HandleImage, 0) << "no handle: no catalog row";
    EXPECT_EQ(kit.HandleColor, 16777215);
    EXPECT_EQ(kit.DriveColor, 16777215);
}

// K7 with handle kit H and a user height: 1050 is taken as given instead of the middle of the
// side, and the point's second value becomes 1050 × 10 = 10500. The record takes the handle kit's
// image and colour from H's catalog row.
TEST_F(KitSides, UserHandleHeightAndHandleDirection) {
    TFurnChoice c = Choice("K7", "H");
    c.UserHandleHeight = true;
    c.HandleHeight = 1050;
    sash->ApplyComplect(c);
    const TqxfLine& left = sash->Line(0);
    EXPECT_TRUE(left.Handled) << "image 7 needs a handle kit, which is there";
    EXPECT_EQ(left.HandleHeight, 1050);
    EXPECT_EQ(left.HandlePoint, (TIntPoint{10, 10500})) << "direction 1 measures from the end corner";
    EXPECT_EQ(sash->FurnComp->HandleImage, 4);
    EXPECT_EQ(sash->FurnComp->HandleColor, 65280);
    // The row for side 9 is outside the sash and skipped; the other sides keep their flags.
    EXPECT_FALSE(sash->Line(1).Banded);
    EXPECT_FALSE(sash->Line(2).Opening);
}

// K7's image 7 lies outside 1 to 5 and no handle kit is chosen. The left side still opens, but it
// loses Handled, and the earlier HandleHeight of 300 is reset to 0.
TEST_F(KitSides, ImageOutsideOneToFiveGivesNoHandleWithoutAHandleKit) {
    sash->Line(0).HandleHeight = 300;
    sash->ApplyComplect(Choice("K7"));
    EXPECT_FALSE(sash->Line(0).Handled);
    EXPECT_EQ(sash->Line(0).HandleHeight, 0);
    EXPECT_TRUE(sash->Line(0).Opening);
}

// The second call has no main kit, so every side loses the flags, rotation side and handle height
// set by the first call. The record keeps the handle ID and its ComplectImage drops to 0.
TEST_F(KitSides, AKitWithoutMainKitResetsEverySide) {
    sash->ApplyComplect(Choice("K"));
    sash->ApplyComplect(Choice(QString(), "H"));
    for (int i = 0; i < sash->LineCount(); ++i) {
        const TqxfLine& side = sash->Line(i);
        EXPECT_FALSE(side.Opening || side.Handled || side.Banded || side.Drived) << i;
        EXPECT_EQ(side.RotSide, -1) << i;
        EXPECT_EQ(side.HandleHeight, 0) << i;
    }
    EXPECT_EQ(sash->FurnComp->HandleID, QStringLiteral("H"));
    EXPECT_EQ(sash->FurnComp->ComplectImage, 0);
}

// The kit record is created beforehand. ApplyComplect must reuse that same object, checked by
// pointer. It only sets ComplectID, leaving FurnSys, Props and the single item as they were.
TEST_F(KitSides, ApplyComplectKeepsSystemsPropertiesAndItems) {
    TqxfFurnComp& kit = *(sash->FurnComp = std::make_unique<TqxfFurnComp>(sash));
    kit.FurnSys = QStringLiteral("5");
    kit.Props = QStringList{QStringLiteral("1=11")};
    kit.AddItem(QStringLiteral("A"), QStringLiteral("K"), QString(), false, 0, QString(), 1, 1);
    sash->ApplyComplect(Choice("K"));
    EXPECT_EQ(sash->FurnComp.get(), &kit);
    EXPECT_EQ(kit.FurnSys, QStringLiteral("5"));
    EXPECT_EQ(kit.Props, QStringList{QStringLiteral("1=11")});
    EXPECT_EQ(kit.ItemCount(), 1);
    EXPECT_EQ(kit.ComplectID, QStringLiteral("K"));
}

// Applied straight to a record, an empty choice sets every image to -1 and every colour to 0, and
// it empties Props and the items, whatever they held.
TEST_F(KitSides, AnEmptyChoiceClearsTheKitRecord) {
    TqxfFurnComp kit(sash);
    kit.ComplectImage = 5;
    kit.HandleColor = 9;
    kit.Props = QStringList{QStringLiteral("x")};
    kit.AddItem(QStringLiteral("A"), QString(), QString(), false, 0, QString(), 1, 0);
    kit.ApplyComplect(TFurnChoice{});
    for (int32_t v : {kit.ComplectImage, kit.HandleImage, kit.HingeImage, kit.DriveImage, kit.ReservedImage})
        EXPECT_EQ(v, -1);
    for (int32_t v : {kit.HandleColor, kit.HingeColor, kit.DriveColor, kit.ReservedColor})
        EXPECT_EQ(v, 0);
    EXPECT_TRUE(kit.Props.isEmpty());
    EXPECT_EQ(kit.ItemCount(), 0);
}

// Fixture for item lists: kit is a default-constructed record that belongs to no sash.
class KitItems : public ::testing::Test {
protected:
    CatalogFixture catalog{QString::fromUtf8(kKitCatalog)};
    TqxfFurnComp kit;
};

// With the fourth argument false, two items equal in article, kit, length, note and side merge, so
// counts 2 + 3 give 5 and the origin text is dropped. With true, each origin keeps its own item,
// and each item points back to its record.
TEST_F(KitItems, EqualArticlesMergeAndLoseTheirOriginUnlessKeptApart) {
    kit.AddItem("A", "K", "Комплект:K -> Элемент:E -> Артикул:A", false, 1200, "прим", 2, 1);
    kit.AddItem("A", "K", "Комплект:K -> Элемент:F -> Артикул:A", false, 1200, "прим", 3, 1);
    ASSERT_EQ(kit.ItemCount(), 1);
    EXPECT_EQ(kit.Item(0).Count, 5);
    EXPECT_EQ(kit.Item(0).Origin, QString());

    TqxfFurnComp debug;
    debug.AddItem("A", "K", "Комплект:K -> Элемент:E -> Артикул:A", true, 1200, "прим", 2, 1);
    debug.AddItem("A", "K", "Комплект:K -> Элемент:F -> Артикул:A", true, 1200, "прим", 3, 1);
    ASSERT_EQ(debug.ItemCount(), 2);
    EXPECT_EQ(debug.Item(0).Origin, QStringLiteral("Комплект:K -> Элемент:E -> Артикул:A"));
    EXPECT_EQ(debug.Item(1).Origin, QStringLiteral("Комплект:K -> Элемент:F -> Артикул:A"));
    EXPECT_EQ(debug.Item(1).Count, 3);
    EXPECT_EQ(debug.Item(1).FurnComp, &debug);
}

// Five items that differ only in kit, note, length (1200 against 1200.5) or side number stay
// apart. FindItem needs all of these keys to match and returns -1 for side 3, while IndexOfArticle
// returns the first item with the article.
TEST_F(KitItems, AnyDifferenceOfKitNoteLengthOrSideKeepsItemsApart) {
    kit.AddItem("A", "K", "", false, 1200, "n", 1, 1);
    kit.AddItem("A", "K2", "", false, 1200, "n", 1, 1);
    kit.AddItem("A", "K", "", false, 1200, "m", 1, 1);
    kit.AddItem("A", "K", "", false, 1200.5f, "n", 1, 1);
    kit.AddItem("A", "K", "", false, 1200, "n", 1, 2);
    EXPECT_EQ(kit.ItemCount(), 5);
    EXPECT_EQ(kit.FindItem("A", "K", "n", 1200.5f, 1), 3);
    EXPECT_EQ(kit.FindItem("A", "K", "n", 1200, 3), -1);
    EXPECT_EQ(kit.IndexOfArticle("A"), 0);
    EXPECT_EQ(kit.IndexOfArticle("B"), -1);
}

// An empty article, a zero count, or an article marked Virtual in the catalog adds nothing, even
// with the fourth argument true. An article missing from the catalog is kept, and its negative
// count is stored as given.
TEST_F(KitItems, EmptyZeroAndVirtualArticlesAreIgnored) {
    kit.AddItem("", "K", "", false, 0, "", 1, 0);
    kit.AddItem("B", "K", "", false, 0, "", 0, 0);
    kit.AddItem("V", "K", "", true, 0, "", 4, 0);
    EXPECT_EQ(kit.ItemCount(), 0);
    kit.AddItem("X-unknown", "K", "", false, 0, "", -1, 0);  // not in the catalog: not virtual either
    ASSERT_EQ(kit.ItemCount(), 1);
    EXPECT_EQ(kit.Item(0).Count, -1);
}

// Assign with a zero count clears the whole item, Reserved2 included. A later Assign with a count
// of 2 fills the item again.
TEST(KitItem, AssignClearsForAnEmptyArticleOrAZeroCount) {
    TqxfFurnItem item;
    item.Assign("A", "K", "o", 10, "n", 2, 3);
    item.Reserved2 = 5;
    item.Assign("A", "K", "o", 10, "n", 0, 3);
    EXPECT_EQ(item.Article, QString());
    EXPECT_EQ(item.Length, 0);
    EXPECT_EQ(item.SideNo, 0);
    EXPECT_EQ(item.Reserved2, 0);
    item.Assign("B", "K", "o", 10, "n", 2, 3);
    EXPECT_EQ(item.Article, QStringLiteral("B"));
    EXPECT_EQ(item.SideNo, 3);
}

TEST(KitItem, AnImageStampedBeforeTheSideNumberHasNoSideReservedOrKit) {
    TqxfFurnItem item;
    item.Assign("A", "K", "o", 10, "n", 2, 3);
    // s holds the current image of the same item and is only compared in size at the end. The four
    // integers take 16 bytes each, and the kit text "K" takes a 4-byte length plus one byte.
    TSpecStream s;
    item.SaveToStream(s);
    // The layout of 03.03.2019 ends after the note.
    TSpecStream old;
    WriteText(old, "A");
    WriteReal(old, 10);
    WriteInt(old, 2);
    WriteText(old, "o");
    WriteText(old, "n");
    old.SetPosition(0);
    TqxfFurnItem back;
    // Under the older stamp, only article, length, count, origin and note are read. So the stream
    // is consumed exactly, and SideNo and ComplectID stay empty.
    back.LoadFromStream(old, QStringLiteral("03.03.2019"));
    EXPECT_EQ(old.Remaining(), 0);
    EXPECT_EQ(back.Note, QStringLiteral("n"));
    EXPECT_EQ(back.SideNo, 0);
    EXPECT_EQ(back.ComplectID, QString());
    // The current layout adds side, three reserved integers and the kit.
    EXPECT_EQ(s.Size(), old.Size() + 4 * 16 + 4 + 1);
}

}  // namespace
}  // namespace qx
