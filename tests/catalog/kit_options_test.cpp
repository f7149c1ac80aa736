// kit_options_test.cpp — the options of kit components: groups and defaults per category, a set
// shared by two categories, property lines written from the shown values and shown again.
#include <gtest/gtest.h>

#include "catalog/kit_options.h"
#include "support/catalog_fixture.h"

using namespace qx;

namespace {

// SysProp groups value IDs under a GroupName, and FrnProp ties those IDs to a PropKey with a
// Default flag. PropKey 1 lists its values out of order, yet the options come back ordered by ID.
// Key 31 holds value names containing single quotes, and component N has PropKey 0.
const char* const kCatalog = R"(
INSERT INTO SysProp (ID, GroupName, ValueName) VALUES
  (110, 'Микропроветривание', 'Нет'), (111, 'Микропроветривание', 'Да'),
  (120, 'Противовзломность', 'Нет'), (121, 'Противовзломность', 'RC1'), (122, 'Противовзломность', 'RC2'),
  (140, 'Исполнение ручки', 'Без ключа'), (141, 'Исполнение ручки', 'С ключом'),
  (150, 'Кавычки', 'Ключ ''А'''), (151, 'Кавычки', 'Ключ ''Б''');
INSERT INTO FrnProp (PropKey, ID, "Default") VALUES
  (1, 121, 0), (1, 110, 0), (1, 111, 1), (1, 120, 1), (1, 122, 0),
  (30, 140, 0), (30, 141, 0),
  (31, 150, 0), (31, 151, 1);
INSERT INTO FrnComp (ID, Name, PropKey) VALUES ('K', 'Комплект', 1), ('H', 'Ручка', 30), ('N', 'Без опций', 0);
)";

// Renders each option as "category/group caption: values [shown value]" so one string can check
// every field at once.
QStringList describe(const TKitOptionList& list) {
    QStringList out;
    for (const TKitOption& o : list)
        out << QStringLiteral("%1/%2 %3: %4 [%5]")
                   .arg(o.Category)
                   .arg(o.Group)
                   .arg(o.Caption, o.Values.join(QLatin1Char('|')), o.ShownValue());
    return out;
}

TEST(KitOptions, ACategoryGetsOneOptionPerValueGroupWithItsDefaultShown) {
    CatalogFixture catalog(QString::fromUtf8(kCatalog));
    // Looks up the component's PropKey by ID. An unknown or empty ID gives 0 instead of raising.
    EXPECT_EQ(GetKitPropKey("K"), 1);
    EXPECT_EQ(GetKitPropKey("?"), 0);
    EXPECT_EQ(GetKitPropKey(""), 0);
    // In this data the group number shown is the smallest value ID of each group (110 and 120).
    // The shown value is the one whose Default is 1.
    EXPECT_EQ(describe(KitCategoryOptions(kcKit, 1)),
              (QStringList{"0/110 Микропроветривание: Нет|Да [Да]", "0/120 Противовзломность: Нет|RC1|RC2 [Нет]"}));
    // Without a value marked default the first is shown.
    EXPECT_EQ(describe(KitCategoryOptions(kcHandle, 30)),
              QStringList{"1/140 Исполнение ручки: Без ключа|С ключом [Без ключа]"});
    EXPECT_TRUE(KitCategoryOptions(kcLock, 0).empty()) << "no component, no options";
}

TEST(KitOptions, AllCategoriesAtOnceGiveASharedSetToTheHighestCategory) {
    CatalogFixture catalog(QString::fromUtf8(kCatalog));
    // The seven keys are indexed by category. Handle (1) and cylinder (4) both use key 30, and the
    // shared set is given only to the cylinder while the handle's list stays empty.
    const TKitOptions options = KitOptions({1, 30, 0, 0, 30, 0, 0});
    EXPECT_EQ(describe(options[kcKit]).size(), 2);
    EXPECT_TRUE(options[kcHandle].empty());
    EXPECT_EQ(describe(options[kcCylinder]), QStringList{"4/140 Исполнение ручки: Без ключа|С ключом [Без ключа]"});
    for (int c : {kcHinge, kcLock, kcDrive, kcLatch})
        EXPECT_TRUE(options[size_t(c)].empty()) << c;
}

TEST(KitOptions, PropertyLinesRoundTripThroughTheShownValues) {
    CatalogFixture catalog(QString::fromUtf8(kCatalog));
    TKitOptions options = KitOptions({1, 31, 0, 0, 0, 0, 0});
    // Each line is "category=value ID" of the shown value: 111 (default Да), 120 (default Нет) and
    // 151 (default for key 31).
    EXPECT_EQ(PropertyLines(options), (QStringList{"0=111", "0=120", "1=151"}));
    // Lines of other categories, groups no option offers and values not in the list are skipped.
    ShowPropertyLines(options, {"0=110", "0=122", "1=150", "2=141", "0=999", "x=1", "0=abc"});
    // After ShowPropertyLines, 2=141 is dropped because category 2 has no options and 999 is not a
    // listed value. x=1 and 0=abc are ignored without raising.
    EXPECT_EQ(PropertyLines(options), (QStringList{"0=110", "0=122", "1=150"}));
    EXPECT_EQ(options[kcHandle][0].ShownValue(), "Ключ 'А'") << "quotes in a value name are written and found";
}

}  // namespace
