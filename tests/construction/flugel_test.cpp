// flugel_test.cpp — sash polygons from the position sizes, bounding boxes, arc kinds, corner angles,
// handle marks and catalog formulas.
#include <gtest/gtest.h>

#include <vector>

#include "common/error.h"
#include "construction/construction.h"
#include "support/catalog_fixture.h"

namespace qx {
namespace {

// Collects each corner's position in stored order, so a whole outline can be compared against an
// expected list in one assertion.
std::vector<TIntPoint> Corners(const TqxfFlugel& f) {
    std::vector<TIntPoint> out;
    for (const auto& p : f.Points)
        out.push_back(p->Pos());
    return out;
}

// Describes one figure: the position sizes given to BuildGeometry, the expected corners in
// internal units (ten per millimetre, so 700 mm gives 7000), the expected size in millimetres, and
// the expected angle list.
struct ShapeCase {
    const char* name;
    TSizeRec sizes;
    std::vector<TIntPoint> corners;
    int width, height;                // GetSize, mm
    std::vector<long double> angles;  // CornerAngle of each side
};

class ShapeBuilding : public ::testing::TestWithParam<ShapeCase> {};

// Builds each figure with a Dorn of 7 and checks that the first sash follows it.
TEST_P(ShapeBuilding, CornersSizeAndAnglesFollowTheFigure) {
    const ShapeCase& c = GetParam();
    TqxfConstruction pos;
    pos.BuildGeometry(c.sizes, 7);
    const TqxfFlugel& f = *pos.Flugel1;
    EXPECT_EQ(Corners(f), c.corners);
    // Each corner starts one side, so an outline closes only when the number of sides equals the
    // number of corners.
    ASSERT_EQ(f.LineCount(), f.PointCount());
    for (int i = 0; i < f.LineCount(); ++i) {
        // Side i runs from corner i to corner i + 1, and the last side wraps back to corner 0
        // through the modulo.
        EXPECT_EQ(f.Line(i).StartPoint, f.Points[i].get());
        EXPECT_EQ(f.Line(i).EndPoint, f.Points[(i + 1) % f.PointCount()].get());
    }
    int32_t w = 0, h = 0;
    // GetSize reports millimetres, so the 7000-unit rectangle width comes back as 700.
    f.GetSize(w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    // With a single sash, the position's size must equal the sash's size.
    pos.GetSize(w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    // The angles follow the corner order. In the left-lower trapezoid, 135 falls on corner (0,
    // 7000), where the slope meets the left side, and 45 falls on (7000, 0).
    ASSERT_EQ(static_cast<size_t>(f.LineCount()), c.angles.size());
    for (int i = 0; i < f.LineCount(); ++i)
        EXPECT_NEAR(static_cast<double>(f.CornerAngle(i)), c.angles[i], 1e-6) << i;
    // BuildGeometry passes its second argument through to the sash's Dorn field unchanged.
    EXPECT_EQ(f.Dorn, 7);
    // Only the two-sash modes give the second sash a shape.
    EXPECT_FALSE(pos.Flugel2->Exists());
}

// In these size records, the first two fields are width and height in millimetres and the third
// selects the figure. Y grows downward, so each outline starts at the bottom-left corner and
// climbs the left side first.
INSTANTIATE_TEST_SUITE_P(Figures, ShapeBuilding,
                         ::testing::Values(ShapeCase{"rectangle",
                                                     {700, 1400, 0, 0, 0, 0, 0},
                                                     {{0, 14000}, {0, 0}, {7000, 0}, {7000, 14000}},
                                                     700,
                                                     1400,
                                                     {90, 90, 90, 90}},
                                           ShapeCase{"trapezoid_left_lower",
                                                     {700, 1400, 3, 700, 0, 0, 0},
                                                     {{0, 14000}, {0, 7000}, {7000, 0}, {7000, 14000}},
                                                     700,
                                                     1400,
                                                     {90, 135, 45, 90}},
                                           ShapeCase{"trapezoid_right_lower",
                                                     {700, 1400, 4, 700, 0, 0, 0},
                                                     {{0, 14000}, {0, 0}, {7000, 7000}, {7000, 14000}},
                                                     700,
                                                     1400,
                                                     {90, 45, 135, 90}},
                                           ShapeCase{"triangle_vertical_right",
                                                     {1000, 1000, 5, 0, 0, 0, 0},
                                                     {{0, 10000}, {10000, 0}, {10000, 10000}},
                                                     1000,
                                                     1000,
                                                     {45, 45, 90}},
                                           ShapeCase{"triangle_vertical_left",
                                                     {1000, 1000, 6, 0, 0, 0, 0},
                                                     {{0, 10000}, {0, 0}, {10000, 10000}},
                                                     1000,
                                                     1000,
                                                     {90, 45, 45}},
                                           // A semicircle springing at X = 500: both springing corners give 180.
                                           ShapeCase{"semicircular_arch",
                                                     {1000, 1500, 7, 500, 0, 500, 500},
                                                     {{0, 15000}, {0, 5000}, {10000, 5000}, {10000, 15000}},
                                                     1000,
                                                     1500,
                                                     {90, 180, 180, 90}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArchGeometry, SemicircleCentreAndFullArcSetTheTopOfTheBox) {
    TqxfConstruction pos;
    // An arch 1000 wide, springing 500 below the top, with radius 500. The diameter equals the
    // width, so the top side becomes a full semicircle.
    pos.BuildGeometry(TSizeRec{1000, 1500, 7, 500, 0, 500, 500}, 0);
    const TqxfFlugel& f = *pos.Flugel1;
    const TqxfLine& top = f.Line(1);
    // The centre sits at mid-width on the springing line: 10000 / 2 = 5000 across and 500 mm =
    // 5000 units down.
    EXPECT_EQ(top.Center, (TFloatPoint{5000, 5000}));
    EXPECT_TRUE(top.IsCircleArc());
    EXPECT_TRUE(top.IsFullArc());
    EXPECT_FALSE(top.IsSegmentArc());
    EXPECT_FALSE(top.IsEllipseArc());
    // A straight side has no arc and keeps the default centre.
    for (int i : {0, 2, 3}) {
        EXPECT_FALSE(f.Line(i).IsCircleArc()) << i;
        EXPECT_EQ(f.Line(i).Center, TFloatPoint{}) << i;
    }
    // GetBounds reports millimetres. The top of 0 comes from the centre height 5000 minus the
    // radius 5000, not from the corners.
    TIntPoint tl, br;
    f.GetBounds(tl, br);
    EXPECT_EQ(tl, (TIntPoint{0, 0}));
    EXPECT_EQ(br, (TIntPoint{1000, 1500}));
}

TEST(ArchGeometry, SegmentalArchExtremeSetsTheTopOfTheBox) {
    TqxfConstruction pos;
    // A shallow arch springing 100 below the top, with radius 1300. The radius exceeds half the
    // width, so the arc is only a segment.
    pos.BuildGeometry(TSizeRec{1000, 1500, 7, 100, 0, 1300, 1300}, 0);
    const TqxfFlugel& f = *pos.Flugel1;
    const TqxfLine& top = f.Line(1);
    EXPECT_EQ(top.StartPoint->Pos(), (TIntPoint{0, 1000}));
    EXPECT_EQ(top.EndPoint->Pos(), (TIntPoint{10000, 1000}));
    // The centre lies below the chord: half the chord is 5000, and the centre-to-chord distance is
    // 13000 - 1000 = 12000. sqrt(5000² + 12000²) = 13000, which matches the 1300 mm radius.
    EXPECT_EQ(top.Center, (TFloatPoint{5000, 13000}));
    EXPECT_TRUE(top.IsSegmentArc());
    EXPECT_FALSE(top.IsFullArc());
    int32_t l, t, r, b;
    // GetBoundsUnits reports units, unlike GetSize. The apex is the centre's Y of 13000 minus the
    // radius of 13000.
    f.GetBoundsUnits(l, t, r, b);
    EXPECT_EQ(t, 0);  // the apex (5000, 0), not the corners at Y = 1000
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 10000);
    EXPECT_EQ(b, 15000);
    int32_t w, h;
    f.GetSize(w, h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 1500);
}

TEST(TwoSashGeometry, SashesStandSideBySideAndShareTheBackset) {
    TqxfConstruction pos;
    pos.FlugelMode = kTwoSashesRightActive;
    // Figure 1 splits the 1400 width into sashes 600 and 800 wide. Both sashes get the full
    // height.
    pos.BuildGeometry(TSizeRec{1400, 1400, 1, 600, 800, 0, 0}, 3);
    // The first sash takes X from 0 to 6000, and the second starts at that same X, so the two
    // share the dividing edge.
    EXPECT_EQ(Corners(*pos.Flugel1), (std::vector<TIntPoint>{{0, 14000}, {0, 0}, {6000, 0}, {6000, 14000}}));
    EXPECT_EQ(Corners(*pos.Flugel2), (std::vector<TIntPoint>{{6000, 14000}, {6000, 0}, {14000, 0}, {14000, 14000}}));
    int32_t w, h;
    pos.GetSize(w, h);
    EXPECT_EQ(w, 1400);
    EXPECT_EQ(h, 1400);
    // Each sash reports only its own width.
    pos.Flugel2->GetSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(pos.Flugel1->Dorn, 3);
    EXPECT_EQ(pos.Flugel2->Dorn, 3);
    // Partner links each sash to the other. The catalog formulas FGA and FFGA below read through
    // this link.
    EXPECT_EQ(pos.Flugel1->Partner(), pos.Flugel2.get());
    EXPECT_EQ(pos.Flugel2->Partner(), pos.Flugel1.get());
    // The passive sash is the one opposite the active side. Changing FlugelMode alone moves it,
    // with no rebuild.
    EXPECT_EQ(pos.PassiveFlugel(), pos.Flugel1.get());
    pos.FlugelMode = kTwoSashesLeftActive;
    EXPECT_EQ(pos.PassiveFlugel(), pos.Flugel2.get());
}

TEST(SideKinds, ArcKindsOrientationAndNeighbours) {
    TqxfConstruction pos;
    // Left-lower trapezoid: left side (0, 14000)→(0, 7000), slope to (7000, 0), right side down to
    // (7000, 14000), then the bottom back to the start.
    pos.BuildGeometry(TSizeRec{700, 1400, 3, 700, 0, 0, 0}, 0);
    TqxfFlugel& f = *pos.Flugel1;
    EXPECT_EQ(f.Line(0).Orientation(), 1);  // up the left side
    EXPECT_EQ(f.Line(1).Orientation(), 3);  // the slope
    // Orientation does not depend on direction: the right side runs downward yet gives 1, the same
    // as the upward left side.
    EXPECT_EQ(f.Line(2).Orientation(), 1);
    EXPECT_EQ(f.Line(3).Orientation(), 0);  // along the bottom
    // The bottom chord is 7000 units, which reads as 700 mm.
    EXPECT_DOUBLE_EQ(static_cast<double>(f.Line(3).ChordLengthMm()), 700.0);
    // PrevLine wraps, so side 0's neighbour is the last side.
    EXPECT_EQ(f.PrevLine(&f.Line(0)), &f.Line(3));
    EXPECT_EQ(f.PrevLine(&f.Line(2)), &f.Line(1));

    TqxfLine& side = f.Line(1);
    side.R1 = 6000;
    side.R2 = 5000;
    // Two different non-zero radii make an ellipse arc, never a circle arc.
    EXPECT_TRUE(side.IsEllipseArc());
    EXPECT_FALSE(side.IsCircleArc());
    // With only one radius set, the side counts as neither kind of arc.
    side.R2 = 0;
    EXPECT_FALSE(side.IsEllipseArc());
    EXPECT_FALSE(side.IsCircleArc());

    // A side with no corners attached reports a chord length of -1 rather than a length.
    TqxfLine loose;
    EXPECT_EQ(loose.ChordLength(), -1);
}

TEST(SideKinds, SlopedChordLongerThanTheDiameterFailsTheCentre) {
    TqxfConstruction pos;
    pos.BuildGeometry(TSizeRec{700, 1400, 3, 700, 0, 0, 0}, 0);
    TqxfLine& slope = pos.Flugel1->Line(1);
    // A circle of radius r passes through two points only if they are at most 2r apart, so this
    // chord leaves no centre to find.
    slope.R1 = slope.R2 = 1000;  // half the chord is about 4950 units
    EXPECT_THROW(slope.CalcCenter(), TqxfError);
}

TEST(HandleMark, SitsOneMillimetreOffTheSideAtTheHeight) {
    TqxfConstruction pos;
    pos.BuildGeometry(TSizeRec{700, 1400, 0, 0, 0, 0, 0}, 0);
    TqxfLine& left = pos.Flugel1->Line(0);  // (0, 14000) up to (0, 0)
    // SetHandle does nothing unless the side is marked Handled.
    left.SetHandle(500, 0);
    EXPECT_EQ(left.HandleHeight, 0) << "a side without the handle keeps none";
    EXPECT_EQ(left.HandlePoint, TIntPoint{});

    left.Handled = true;
    left.SetHandle(500, 0);
    EXPECT_EQ(left.HandleHeight, 500);
    // The height is measured from the start corner: 14000 - 500 × 10 = 9000. X moves 10 units (1
    // mm) toward the inside.
    EXPECT_EQ(left.HandlePoint, (TIntPoint{10, 9000}));  // from the start corner, inside the sash
    // With the second argument 1, the height is counted from the end corner instead: 0 + 5000.
    left.SetHandle(500, 1);
    EXPECT_EQ(left.HandlePoint, (TIntPoint{10, 5000}));  // measured from the end corner

    // The sash finds its handle side by the Handled flag and reports that side's HandleHeight.
    // With no banded side, the index is -1.
    EXPECT_EQ(pos.Flugel1->HandleLineIndex(), 0);
    EXPECT_EQ(pos.Flugel1->HandleHeightOf(), 500);
    EXPECT_EQ(pos.Flugel1->BandedLineIndex(), -1);
}

// --- Catalog formulas ---

struct FormulaCase {
    const char* formula;
    long double expected;
};

// Formulas are evaluated on the first sash, so FFB reads 600. Line(2) is side 3 and Line(0) is
// side 1 in the formulas' one-based numbering.
class SashFormula : public ::testing::TestWithParam<FormulaCase> {
protected:
    // A two-sash 1400 × 1200 position: the left sash 600 wide with its handle at 450 on side 3,
    // the right sash 800 wide with its handle at 1050 on side 1.
    void SetUp() override {
        pos.FlugelMode = kTwoSashesRightActive;
        pos.BuildGeometry(TSizeRec{1400, 1200, 1, 600, 800, 0, 0}, 0);
        // Sets HandleHeight directly rather than through SetHandle, so no Handled flag or handle
        // point is set.
        pos.Flugel1->Line(2).HandleHeight = 450;
        pos.Flugel2->Line(0).HandleHeight = 1050;
    }
    TqxfConstruction pos;
};

TEST_P(SashFormula, EvaluatesWithTheSashVariablesAndSideFunctions) {
    const FormulaCase& c = GetParam();
    EXPECT_DOUBLE_EQ(static_cast<double>(pos.Flugel1->EvalFormula(QString::fromUtf8(c.formula))),
                     static_cast<double>(c.expected))
        << c.formula;
}

// Unknown names such as XYZ, and the Latin-H FFH and FH, evaluate to 0 rather than failing.
// Heights use the Cyrillic EN, so FFН is 1200. FFB / 2 - 10 = 300 - 10 = 290.
INSTANTIATE_TEST_SUITE_P(Variables, SashFormula,
                         ::testing::Values(FormulaCase{"FFB", 600}, FormulaCase{"FB + FRB", 1200},
                                           FormulaCase{"FF\u041D", 1200},       // Cyrillic EN
                                           FormulaCase{"F\u041D - 200", 1000},  // Cyrillic EN
                                           FormulaCase{"FRH", 1200},            // Latin H
                                           FormulaCase{"FFH", 0},               // Latin H: not a sash variable
                                           FormulaCase{"FH + 5", 5}, FormulaCase{"XYZ", 0},
                                           FormulaCase{"FFB / 2 - 10", 290}));

// Sides are numbered 1 to the side count: FL(1) is the 1200 left side, and FFL(2) and fl(4) are
// the 600 top and bottom. Case does not matter. Indices outside that range give 0. FGA reads the
// partner's handle, which gives 1050. Round(2.5) gives 3, so the last case is 1200 + 3.
INSTANTIATE_TEST_SUITE_P(SideFunctions, SashFormula,
                         ::testing::Values(FormulaCase{"FL(1)", 1200}, FormulaCase{"FFL(2)", 600},
                                           FormulaCase{"fl(4) + 1", 601}, FormulaCase{"FL(9)", 0},
                                           FormulaCase{"FL(0)", 0}, FormulaCase{"FL(-1)", 0}, FormulaCase{"FL(256)", 0},
                                           FormulaCase{"FG(3)", 450}, FormulaCase{"FFG(1)", 0}, FormulaCase{"FG(5)", 0},
                                           FormulaCase{"FGA(1)", 1050}, FormulaCase{"ffga(1) - FG(3)", 600},
                                           FormulaCase{"FGA(7)", 0}, FormulaCase{"XYZ(1) + 3", 3},
                                           FormulaCase{"Max(FL(1), FL(2)) + Round(2.5)", 1203}));

// One formula text evaluated again, on the same sash and on others, reads the sash it is asked on.
TEST_F(SashFormula, OneTextReadsEachSashItIsEvaluatedOn) {
    // On the first sash this is 290 + FG(3) 450 + FG(1) 0. On the second it is 800 / 2 - 10 = 390,
    // plus FG(3) 0 and FG(1) 1050.
    const QString text = QStringLiteral("FFB / 2 - 10 + FG(3) + FG(1)");
    // A second round must give the same per-sash results, so nothing from the first sash's
    // evaluation may leak into the second's.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(pos.Flugel1->EvalFormula(text), 290 + 450);
        EXPECT_EQ(pos.Flugel2->EvalFormula(text), 390 + 1050);
    }
    // Changing a handle height after earlier evaluations must show up at once in the result.
    pos.Flugel1->Line(2).HandleHeight = 500;
    EXPECT_EQ(pos.Flugel1->EvalFormula(text), 290 + 500);
}

TEST(SashFormulaErrors, AFormulaThatDoesNotParseNamesTheFormula) {
    TqxfConstruction pos;
    pos.BuildGeometry(TSizeRec{700, 1400, 0, 0, 0, 0, 0}, 0);
    // An unbalanced parenthesis raises TqxfError on every attempt, and the message quotes the
    // formula text.
    for (int round = 0; round < 2; ++round) {  // asked again, it fails again
        try {
            pos.Flugel1->EvalFormula(QStringLiteral("FFB * (2"));
            FAIL() << "no error";
        } catch (const TqxfError& e) {
            EXPECT_TRUE(e.Message.contains(QStringLiteral("FFB * (2"))) << e.Message.toStdString();
        }
    }
}

TEST(SashFormulaErrors, PartnerFunctionsOfAFreeSashGiveZero) {
    TqxfFlugel lone;
    // A sash built on its own, from figure units (7000 = 700 mm), has no partner, so FGA falls
    // back to 0 while its own FG still works.
    lone.BuildShape(TFigureRec{7000, 14000, 0, 0, 0, 0, 0}, 0);
    lone.Line(0).HandleHeight = 300;
    EXPECT_EQ(lone.EvalFormula(QStringLiteral("FGA(1)")), 0);
    EXPECT_EQ(lone.EvalFormula(QStringLiteral("FG(1)")), 300);
}

// --- Side limits of kits ---

struct SideLimit {
    // One catalog row of limits for one side number. The defaults admit the test rectangle (sides
    // 700 and 1400, all angles 90) and only straight sides.
    int side;
    int minSize = 300, maxSize = 2000;
    double minAngle = 80, maxAngle = 100;
    int minRadius = 0, maxRadius = 0;
    // Arc-kind flags. The arch cases show that half admits a segmental arc and full admits a
    // semicircle.
    int full = 0, half = 0, ellipse = 0;
};

struct FitCase {
    const char* name;
    TSizeRec sizes;
    std::vector<SideLimit> rows;
    bool fits;
};

std::vector<SideLimit> FourSides() {
    return {{1}, {2}, {3}, {4}};
}

// Takes the rows by value, so each case changes its own copy of one row.
std::vector<SideLimit> With(std::vector<SideLimit> rows, int index, void (*change)(SideLimit&)) {
    change(rows[index]);
    return rows;
}

// Side limits of an arch: any angle, the top an arc of radius up to maxRadius.
std::vector<SideLimit> ArchSides(int full, int half, int maxRadius) {
    // Opens the angle range to 0–360, so the 180 springing corners pass, and sets the arc limits
    // only on row 1, the top side.
    std::vector<SideLimit> rows{{1}, {2}, {3}, {4}};
    for (SideLimit& r : rows) {
        r.minAngle = 0;
        r.maxAngle = 360;
    }
    rows[1].full = full;
    rows[1].half = half;
    rows[1].maxRadius = maxRadius;
    return rows;
}

class KitSideLimits : public ::testing::TestWithParam<FitCase> {};

TEST_P(KitSideLimits, KitFitsOnlyWhenEverySideIsWithinItsRow) {
    const FitCase& c = GetParam();
    // Writes one FrnSide row per limit for kit 'K'. MinAngle and MaxAngle go in as decimals, so
    // bounds like 89.99 keep their fraction.
    QString sql;
    for (const SideLimit& r : c.rows)
        sql += QStringLiteral(
                   "INSERT INTO FrnSide (ID, Side, MinSize, MaxSize, MinAngle, MaxAngle, MinRadius, MaxRadius, "
                   "FullRadius, HalfRadius, EllipseRadius) VALUES ('K', %1, %2, %3, %4, %5, %6, %7, %8, %9, %10);\n")
                   .arg(r.side)
                   .arg(r.minSize)
                   .arg(r.maxSize)
                   .arg(r.minAngle)
                   .arg(r.maxAngle)
                   .arg(r.minRadius)
                   .arg(r.maxRadius)
                   .arg(r.full)
                   .arg(r.half)
                   .arg(r.ellipse);
    // A row for another kit, with sizes 0..0, would reject every side if KitFits did not filter by
    // the kit ID.
    sql += QStringLiteral("INSERT INTO FrnSide (ID, Side, MinSize, MaxSize) VALUES ('OTHER', 1, 0, 0);");
    // The fixture holds the catalog for the rest of the test, which includes the KitFits call.
    CatalogFixture catalog(sql);
    TqxfConstruction pos;
    pos.BuildGeometry(c.sizes, 0);
    EXPECT_EQ(pos.Flugel1->KitFits(QStringLiteral("K")), c.fits);
}

const TSizeRec kRect{700, 1400, 0, 0, 0, 0, 0};
const TSizeRec kSegmentArch{1000, 1500, 7, 100, 0, 1300, 1300};
const TSizeRec kSemicircle{1000, 1500, 7, 500, 0, 500, 500};

// Limits are inclusive: a maximum of 1400 admits the 1400 side while 1399 rejects it. A straight
// side has radius 0, so a minimum radius of 1 rejects it. Missing rows, a side number with no
// matching side, or no rows at all also reject the kit.
INSTANTIATE_TEST_SUITE_P(
    Limits, KitSideLimits,
    ::testing::Values(
        FitCase{"all_sides_within", kRect, FourSides(), true},
        FitCase{"length_on_the_upper_bound", kRect, With(FourSides(), 0, [](SideLimit& r) { r.maxSize = 1400; }), true},
        FitCase{"length_above", kRect, With(FourSides(), 0, [](SideLimit& r) { r.maxSize = 1399; }), false},
        FitCase{"length_below", kRect, With(FourSides(), 1, [](SideLimit& r) { r.minSize = 701; }), false},
        FitCase{"angle_above", kRect, With(FourSides(), 2, [](SideLimit& r) { r.maxAngle = 89.99; }), false},
        FitCase{"angle_below", kRect, With(FourSides(), 3, [](SideLimit& r) { r.minAngle = 90.01; }), false},
        FitCase{"straight_side_radius_zero", kRect, With(FourSides(), 3, [](SideLimit& r) { r.minRadius = 1; }), false},
        FitCase{"fewer_rows_than_sides", kRect, {{1}, {2}, {3}}, false},
        FitCase{"side_number_outside", kRect, {{1}, {2}, {3}, {9}}, false}, FitCase{"no_rows", kRect, {}, false},
        FitCase{"segment_arc_admitted", kSegmentArch, ArchSides(0, 1, 1300), true},
        FitCase{"segment_arc_not_admitted", kSegmentArch, ArchSides(1, 0, 1300), false},
        FitCase{"segment_radius_above", kSegmentArch, ArchSides(0, 1, 1299), false},
        FitCase{"full_arc_admitted", kSemicircle, ArchSides(1, 0, 500), true},
        FitCase{"full_arc_not_admitted", kSemicircle, ArchSides(0, 1, 500), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx
