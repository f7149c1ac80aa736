// kit_lists_test.cpp — the filter texts of the sash hardware dialog's lists, for windows and doors,
// the lock list by handle group, the kit subgroups by sash, and what the texts select.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalog/kit_lists.h"
#include "common/error.h"
#include "support/catalog_fixture.h"

using namespace qx;

namespace {

// Builds the context every filter case shares: system group 120, family 100, material 1 and kit
// subgroups 22, 23 and 24. Only the door flag varies. These four values produce the common clauses
// of each expected text, for example "CommonGrp=120 or CommonGrp=100 or CommonGrp=0".
TKitListContext context(bool door) {
    TKitListContext c;
    c.SystemGroup = 120;
    c.SystemFamily = 100;
    c.Material = 1;
    c.Door = door;
    c.KitSubgroups = {22, 23, 24};
    return c;
}

// One expected filter text. HandleGroup is passed as KitListFilter's third argument and is 0 in
// every row except the door lock rows.
struct FilterCase {
    TKitCategory Category;
    bool Door;
    int HandleGroup;
    const char* Expected;
};

// A window and a door differ only in their group numbers. A kit takes 10 or 11, and 12 is kept for
// both. Door handles add 33 and 34. A door lock with handle group 31 lists both 43 and 44, while
// 33 keeps only 43 and 34 keeps only 44. Cylinder, drive and latch rows name a single group, and
// the latch row alone has no material clause.
const FilterCase kFilterCases[] = {
    {kcKit, false, 0,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and (Group=10 or Group=12) and (SubGroup=22 or SubGroup=23 or "
     "SubGroup=24) and Use=1 and (Material=1 or Material=0)"},
    {kcKit, true, 0,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and (Group=11 or Group=12) and (SubGroup=22 or SubGroup=23 or "
     "SubGroup=24) and Use=1 and (Material=1 or Material=0)"},
    {kcHinge, false, 0,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and (Group=20 or Group=22) and Use=1 and (Material=1 or "
     "Material=0)"},
    {kcHinge, true, 0,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and (Group=21 or Group=22) and Use=1 and (Material=1 or "
     "Material=0)"},
    {kcHandle, false, 0,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and (Group=30 or Group=32) and Use=1 and (Material=1 or "
     "Material=0)"},
    {kcHandle, true, 0,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and (Group=31 or Group=33 or Group=34 or Group=32) and Use=1 "
     "and (Material=1 or Material=0)"},
    {kcLock, false, 0,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and (Group=40 or Group=42) and Use=1 and (Material=1 or "
     "Material=0)"},
    {kcLock, true, 31,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and (Group=41 or Group=43 or Group=44 or Group=42) and Use=1 "
     "and (Material=1 or Material=0)"},
    {kcLock, true, 33,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and (Group=41 or Group=43 or Group=42) and Use=1 and "
     "(Material=1 or Material=0)"},
    {kcLock, true, 34,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and (Group=41 or Group=44 or Group=42) and Use=1 and "
     "(Material=1 or Material=0)"},
    {kcCylinder, true, 0,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and Group=45 and Use=1 and (Material=1 or Material=0)"},
    {kcDrive, true, 0,
     "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and Group=50 and Use=1 and (Material=1 or Material=0)"},
    {kcLatch, true, 0, "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and Group=46 and Use=1"},
};

// The streamed text names the category, window or door, and handle group, so a failing row can be
// found in the table.
TEST(KitLists, EachComponentListHasTheSystemsFilterForWindowsAndDoors) {
    for (const FilterCase& c : kFilterCases)
        EXPECT_EQ(KitListFilter(c.Category, context(c.Door), c.HandleGroup), QString::fromUtf8(c.Expected))
            << "category " << c.Category << (c.Door ? " door" : " window") << " handle group " << c.HandleGroup;
}

// The keeper filter takes the family of the system and not the system itself: "125" gives
// FurnSysID='100', matching SystemFamily(125) == 100. A code that is empty or not a number gives
// an empty, unfiltered text rather than an error. The colour filter doubles a single quote inside
// the key.
TEST(KitLists, SystemsKeeperSystemsAndColoursFollowTheChosenSystem) {
    EXPECT_EQ(HardwareSystemListFilter(), "Group=1 and Use=1");
    EXPECT_EQ(KeeperSystemListFilter("125"), "FurnSysID='100'");
    EXPECT_EQ(KeeperSystemListFilter(""), "") << "no system: unfiltered";
    EXPECT_EQ(KeeperSystemListFilter("DUV"), "") << "a code that is not a number: unfiltered";
    EXPECT_EQ(ColorListFilter("110"), "System='110'");
    EXPECT_EQ(ColorListFilter("W'H"), "System='W''H'") << "a quote in a key never ends the value";
    EXPECT_EQ(SystemFamily(125), 100);
    EXPECT_EQ(SystemFamily(99), 0);
}

// In these cases sash 0 gives 11 three times when the flag is false and 22/23/24 when it is true.
// Sash 1 gives 21 three times when the flag is true and 12/13/14 when it is false. Any other sash,
// such as 2, gives zeros.
TEST(KitLists, KitSubgroupsDependOnTheSashAndWhichOneIsActive) {
    using S = std::array<int32_t, 3>;
    EXPECT_EQ(KitSubgroups(0, false), (S{11, 11, 11}));
    EXPECT_EQ(KitSubgroups(0, true), (S{22, 23, 24}));
    EXPECT_EQ(KitSubgroups(1, true), (S{21, 21, 21}));
    EXPECT_EQ(KitSubgroups(1, false), (S{12, 13, 14}));
    EXPECT_EQ(KitSubgroups(2, false), (S{0, 0, 0}));
}

TEST(KitLists, TheLockListOfADoorFollowsTheHandleSetsGroup) {
    // Each row tests one clause. L41X fails on Use=0, L41S on CommonGrp 130 and L41M on material
    // 2. L43 gets in only through the family group 100, and L44 only because its material 1
    // matches the order.
    CatalogFixture catalog(QString::fromUtf8(R"(
        INSERT INTO SysList (ID, "Group", Name, "Use", CommonGrp) VALUES ('120', 1, 'Дверь', 1, 120);
        INSERT INTO FrnComp (ID, "Group", Name, "Use", CommonGrp, Material) VALUES
          ('L40', 40, 'Оконный', 1, 120, 0), ('L41', 41, 'Дверной', 1, 120, 0), ('L42', 42, 'Универсальный', 1, 0, 0),
          ('L43', 43, 'Под гарнитур 33', 1, 100, 0), ('L44', 44, 'Под гарнитур 34', 1, 120, 1),
          ('L41M', 41, 'Для алюминия', 1, 120, 2), ('L41X', 41, 'Снят', 0, 120, 0),
          ('L41S', 41, 'Другая система', 1, 130, 0);)"));
    TKitListContext c;
    // SetSystem reads group 120 from the SysList row's CommonGrp and derives family 100 from it,
    // so the lock filter below uses those values without setting them by hand.
    c.SetSystem("120", false);
    c.Material = 1;
    c.Door = true;
    EXPECT_EQ(c.SystemGroup, 120);
    EXPECT_EQ(c.SystemFamily, 100);
    // Filters the FrnComp rows with the door lock filter and sorts the matching IDs, so the checks
    // do not depend on row order.
    auto kits = [&](int handleGroup) {
        QStringList ids;
        const CatalogTable& t = catalog.dm().T_FrnComp;
        for (int row : t.Filter(KitListFilter(kcLock, c, handleGroup)))
            ids << t.Text(row, "ID");
        ids.sort();
        return ids;
    };
    EXPECT_EQ(kits(33), (QStringList{"L41", "L42", "L43"}));
    EXPECT_EQ(kits(34), (QStringList{"L41", "L42", "L44"}));
    // Handle group 0 keeps both 43 and 44, just as handle group 31 does in the table above.
    EXPECT_EQ(kits(0), (QStringList{"L41", "L42", "L43", "L44"}));
    // An order whose material is not known (one read from its file) is offered every material's kits.
    c.Material = 0;
    // With material 0 the material clause is dropped, so L41M appears. L41X and L41S are still
    // excluded by Use and CommonGrp.
    EXPECT_EQ(kits(0), (QStringList{"L41", "L41M", "L42", "L43", "L44"}));
    // Called without a handle group, and with material 0, the cylinder text has no material
    // clause.
    EXPECT_EQ(KitListFilter(kcCylinder, c), "(CommonGrp=120 or CommonGrp=100 or CommonGrp=0) and Group=45 and Use=1");
    // When the second argument is false an unknown system raises. When it is true the call returns
    // quietly and leaves SystemGroup at 0.
    EXPECT_THROW(c.SetSystem("999", false), TqxfError);
    c.SetSystem("999", true);
    EXPECT_EQ(c.SystemGroup, 0);
}

TEST(KitLists, AnOrdersHandleListFollowsTheCommonGroupOfItsHardwareSystem) {
    // Both the system's ID and its CommonGrp are 125. H1 is the system's own, H2 comes from family
    // 100 and H3 is common. H4 belongs to another system, H5 is out of use, and K1 is a kit (group
    // 10) rather than a handle, so those three must not match.
    CatalogFixture catalog(QString::fromUtf8(R"(
        INSERT INTO SysList (ID, "Group", Name, "Use", CommonGrp) VALUES ('125', 1, 'Окно', 1, 125);
        INSERT INTO FrnComp (ID, "Group", Name, "Use", CommonGrp) VALUES
          ('H1', 30, 'Своя', 1, 125), ('H2', 31, 'Семейства', 1, 100), ('H3', 32, 'Общая', 1, 0),
          ('H4', 30, 'Чужая', 1, 130), ('H5', 30, 'Снята', 0, 125), ('K1', 10, 'Комплект', 1, 125);)"));
    QStringList ids;
    const CatalogTable& t = catalog.dm().T_FrnComp;
    for (int row : t.Filter(OrderHandleListFilter("125")))
        ids << t.Text(row, "ID");
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"H1", "H2", "H3"}));
    // Caught by hand so the exact message text can be checked as well as the fact that the call
    // throws.
    try {
        OrderHandleListFilter("999");
        ADD_FAILURE() << "an unknown system raises";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message, QString::fromUtf8("В БД отсутствуют данные для системы [999]!"));
    }
}

}  // namespace
