// set_rule_test.cpp — a set rule row read into its record, and the codes the selection and the
// catalog check read the same way.
#include "selection/set_rule.h"

#include <gtest/gtest.h>

#include "catalog/data_module.h"
#include "support/catalog_fixture.h"

namespace qx {
namespace {

TEST(SetRuleReader, EveryColumnReachesItsField) {
    // Each column holds a value of its own, so that two swapped columns cannot pass.
    CatalogFixture catalog(R"(
INSERT INTO FrnSet (ID, Item, PropKey, Number, Side1No, Side2No, AngleNo, FFBMin, FFBMax, FFHMin, FFHMax,
  FFL1No, FFL1Min, FFL1Max, FFL2No, FFL2Min, FFL2Max, FFL21No, FFL21Min, FFL21Max, FFL22No, FFL22Min, FFL22Max,
  FFANo, FFAMin, FFAMax, FFR1No, FFR1Min, FFR1Max, FFR1Type, FFR2No, FFR2Min, FFR2Max, FFR2Type, Condition,
  ScaleCondition, ScaleStep, ScaleStart, ScaleNum, ScaleScheme, ColorCondition, DefineHandleHeight, HandleSideNo,
  StulpType, Required, UseLen, LenFormula, Note, AlertIfNoArt, MinLen, UseIfArt, ItemSideNo)
VALUES ('K', 'E', 7, 2, 1, 3, 4, 10, 11, 12, 13, 21, 22, 23, 24, 25, 26, 31, 32, 33, 34, 35, 36,
  2, 80.5, 95.25, 41, 42, 43, 6, 44, 45, 46, 8, 9, 3, 300, 400, 5, '800;x', 2, 1, 4, 10, 1, 1, 'FFB-5', 'n',
  'alert', 50, 'ART', 3);
)");
    const TSetRule r = SetRuleReader(catalog.dm().T_FrnSet).Read(0);
    EXPECT_EQ(r.ID, "K");
    EXPECT_EQ(r.Item, "E");
    EXPECT_EQ(r.PropKey, 7);
    EXPECT_EQ(r.Number, 2);
    EXPECT_EQ((std::vector<int>{r.Side1No, r.Side2No, r.AngleNo}), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ((std::vector<int>{r.FFBMin, r.FFBMax, r.FFHMin, r.FFHMax}), (std::vector<int>{10, 11, 12, 13}));
    std::vector<int> lengths;
    for (const TLengthCondition& l : {r.FFL1, r.FFL2, r.FFL21, r.FFL22})
        lengths.insert(lengths.end(), {l.No, l.Min, l.Max});
    EXPECT_EQ(lengths, (std::vector<int>{21, 22, 23, 24, 25, 26, 31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(r.FFA.No, 2);
    EXPECT_EQ(r.FFA.Min, 80.5);
    EXPECT_EQ(r.FFA.Max, 95.25);
    EXPECT_EQ((std::vector<int>{r.FFR1.No, r.FFR1.Min, r.FFR1.Max, r.FFR1.Type, r.FFR2.No, r.FFR2.Min, r.FFR2.Max,
                                r.FFR2.Type}),
              (std::vector<int>{41, 42, 43, 6, 44, 45, 46, 8}));
    EXPECT_EQ(r.Condition, TRuleCondition::Side2Radius);
    EXPECT_EQ(r.ScaleCondition, TScaleCondition::Side1Length);
    EXPECT_EQ((std::vector<int>{r.ScaleStep, r.ScaleStart, r.ScaleNum}), (std::vector<int>{300, 400, 5}));
    EXPECT_EQ(r.ScaleScheme, "800;x");
    EXPECT_EQ(r.ColorCondition, TColorCondition::Inner);
    EXPECT_TRUE(r.DefineHandleHeight);
    EXPECT_EQ(r.HandleSideNo, 4);
    EXPECT_EQ(r.StulpType, 10);
    EXPECT_TRUE(r.Required);
    EXPECT_TRUE(r.UseLen);
    EXPECT_EQ(r.LenFormula, "FFB-5");
    EXPECT_EQ(r.Note, "n");
    EXPECT_EQ(r.AlertIfNoArt, "alert");
    EXPECT_EQ(r.MinLen, 50);
    EXPECT_EQ(r.UseIfArt, "ART");
    EXPECT_EQ(r.ItemSideNo, 3);
}

// What each computation principle reads: the article ranges of its filter, the sides and corner it
// looks up on the sash, and the size a handle in the middle is half of.
struct PrincipleCase {
    int Code;
    const char* Measures;
    bool Side1, Side2, Angle;
    THandleMeasure Handle;
};

class Principles : public ::testing::TestWithParam<PrincipleCase> {};

TEST_P(Principles, ReadTheirSizes) {
    const PrincipleCase& c = GetParam();
    const TRuleCondition condition = ToRuleCondition(c.Code);
    QStringList names;
    for (TRuleMeasure m : PrincipleMeasures(condition))
        names << QString::fromLatin1(MeasureName(m));
    EXPECT_EQ(names.join(' '), QString::fromLatin1(c.Measures));
    EXPECT_EQ(PrincipleReadsSide1(condition), c.Side1);
    EXPECT_EQ(PrincipleReadsSide2(condition), c.Side2);
    EXPECT_EQ(PrincipleReadsAngle(condition), c.Angle);
    EXPECT_EQ(HandleMeasure(condition), c.Handle);
}

INSTANTIATE_TEST_SUITE_P(Codes, Principles,
                         ::testing::Values(PrincipleCase{0, "", false, false, false, THandleMeasure::None},
                                           PrincipleCase{1, "FFB", false, false, false, THandleMeasure::Width},
                                           PrincipleCase{2, "FFH", false, false, false, THandleMeasure::Height},
                                           PrincipleCase{3, "FFB FFH", false, false, false, THandleMeasure::None},
                                           PrincipleCase{4, "FFL1", true, false, false, THandleMeasure::Side1Length},
                                           PrincipleCase{5, "FFL2", false, true, false, THandleMeasure::Side2Length},
                                           PrincipleCase{6, "FFL1 FFL2", true, true, false,
                                                         THandleMeasure::Side1Length},
                                           PrincipleCase{7, "FFA", false, false, true, THandleMeasure::None},
                                           PrincipleCase{8, "FFR1", true, false, false, THandleMeasure::None},
                                           PrincipleCase{9, "FFR2", false, true, false, THandleMeasure::None},
                                           PrincipleCase{10, "FFR1 FFR2", true, true, false, THandleMeasure::None},
                                           // An unknown code reads nothing, as no article range can be named for it.
                                           PrincipleCase{11, "", false, false, false, THandleMeasure::None}));

TEST(ColorConditions, ChooseTheColourTheSelectionLooksUp) {
    EXPECT_EQ(ColorSourceOf(TColorCondition::Hardware, 1), TColorSource::Hardware);
    EXPECT_EQ(ColorSourceOf(TColorCondition::Outer, 0), TColorSource::Outer);
    EXPECT_EQ(ColorSourceOf(TColorCondition::Inner, 1), TColorSource::Inner);
    EXPECT_EQ(ColorSourceOf(TColorCondition::ByOpeningSide, 1), TColorSource::Outer);
    EXPECT_EQ(ColorSourceOf(TColorCondition::ByOpeningSide, 0), TColorSource::Inner);
    EXPECT_EQ(ColorSourceOf(TColorCondition::ByOpeningSide, 2), TColorSource::Inner);
    // A code the selection does not know takes the hardware colour, and the catalog check says so.
    EXPECT_EQ(ToColorCondition(7), TColorCondition::Hardware);
    EXPECT_TRUE(TakesHardwareColor(ToColorCondition(7)));
    EXPECT_FALSE(TakesHardwareColor(TColorCondition::ByOpeningSide));
}

}  // namespace
}  // namespace qx
