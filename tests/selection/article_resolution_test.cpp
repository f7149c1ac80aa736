// article_resolution_test.cpp — article filters, the articles chosen for an element, composite elements.
#include <gtest/gtest.h>

#include "common/error.h"
#include "selection/article_resolution.h"
#include "selection/selection_fixture.h"

namespace qx {
namespace {

// Every field gets a distinct value so that each clause of a built filter can be traced to its
// source. L1, L2 and Angle are fractional so that the tests show how each one is rounded.
TArticleRequest sampleRequest() {
    TArticleRequest r;
    r.Element = QStringLiteral("E-1");
    r.OwnerName = QStringLiteral("Комплект 1");
    r.KeeperSystem = QStringLiteral("KS");
    r.Direct = 1;
    r.StulpType = 6;
    r.ProfWidth = 100;
    r.Color = QStringLiteral("WHITE");
    r.Params.FalzLuft = 12;
    r.Params.FalzSize = 20;
    r.Params.FalzPos = 9;
    r.Params.DornMass = 15;
    r.Params.ProfThickness = 70;
    r.FFB = 80;
    r.FFH = 140;
    r.WidthMm = 800;
    r.HeightMm = 1400;
    r.L1 = 1234.5L;
    r.L2 = 333.4L;
    r.R1 = 500;
    r.R2 = 612;
    r.Angle = 45.125L;
    return r;
}

// Condition Height adds only the FFH range at 140. The three flags add the air gap, the backset
// range with two decimals, and the colour. ColorlessFilter is the same query with Color = '', the
// fallback that colourless articles answer.
TEST(ArticleFilter, ExampleOfHeightRebateBacksetAndColour) {
    TArticleRequest r = sampleRequest();
    r.Condition = TRuleCondition::Height;
    TElementFlags flags;
    flags.HasFalzLuft = flags.HasDornMass = flags.HasColor = true;
    const TArticleFilter f = BuildArticleFilter(r, flags);
    EXPECT_EQ(f.Filter,
              "FFHMin <= 140 and FFHMax >= 140 and FalzLuft = 12 and DornMassMin <= 15.00 and DornMassMax >= 15.00 "
              "and ID='E-1' and Color = 'WHITE' ");
    EXPECT_EQ(f.ColorlessFilter,
              "FFHMin <= 140 and FFHMax >= 140 and FalzLuft = 12 and DornMassMin <= 15.00 and DornMassMax >= 15.00 "
              "and ID='E-1' and Color = '' ");
}

// Pairs a raw condition number with the filter expected when no element flags are set.
struct RangeCase {
    int Condition;
    const char* Expected;
};

class ArticleFilterRange : public ::testing::TestWithParam<RangeCase> {};

// With no flags, the filter is just the range clauses of the principle followed by the ID clause,
// and every clause ends in a blank.
TEST_P(ArticleFilterRange, OpensWithTheRangeOfTheComputationPrinciple) {
    TArticleRequest r = sampleRequest();
    r.Condition = ToRuleCondition(GetParam().Condition);
    EXPECT_EQ(BuildArticleFilter(r, TElementFlags{}).Filter, QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ArticleFilterRange,
    ::testing::Values(
        RangeCase{0, "ID='E-1' "}, RangeCase{1, "FFBMin <= 80 and FFBMax >= 80 and ID='E-1' "},
        RangeCase{2, "FFHMin <= 140 and FFHMax >= 140 and ID='E-1' "},
        RangeCase{3, "FFBMin <= 80 and FFBMax >= 80 and FFHMin <= 140 and FFHMax >= 140 and ID='E-1' "},
        RangeCase{4, "FFL1Min <= 1235 and FFL1Max >= 1235 and ID='E-1' "},
        RangeCase{5, "FFL2Min <= 333 and FFL2Max >= 333 and ID='E-1' "},
        RangeCase{6, "FFL1Min <= 1235 and FFL1Max >= 1235 and FFL2Min <= 333 and FFL2Max >= 333 and ID='E-1' "},
        RangeCase{7, "FFAMin <= 45.13 and FFAMax >= 45.13 and ID='E-1' "},
        RangeCase{8, "FFR1Min <= 500 and FFR1Max >= 500 and ID='E-1' "},
        RangeCase{9, "FFR2Min <= 612 and FFR2Max >= 612 and ID='E-1' "},
        RangeCase{10, "FFR1Min <= 500 and FFR1Max >= 500 and FFR2Min <= 612 and FFR2Max >= 612 and ID='E-1' "},
        RangeCase{11, "ID='E-1' "}));

// Every attribute clause after another: the second forms, with the doubled blank of the weight clause
// and the leading blank of the thickness and profile-width clauses.
TEST(ArticleFilter, AttributeClausesFollowInTheirOrderWithTheirOddBlanks) {
    // WeightMin and WeightMax compare with 0.00 because sampleRequest sets no weight. The hand
    // clause admits 3 as well as the request's own hand 1, which the later hand test relies on.
    TArticleRequest r = sampleRequest();
    TElementFlags all;
    all.HasFalzLuft = all.HasFalzSize = all.HasFalzPos = all.CheckWeight = all.HasDornMass = true;
    all.CheckThickness = all.CheckProfWidth = all.HasProfSys = all.CheckStulpType = all.CheckDirect = true;
    EXPECT_EQ(BuildArticleFilter(r, all).Filter,
              "FalzLuft = 12 and FalzSize = 20 and FalzPos = 9 and WeightMin <= 0.00 and  WeightMax >= 0.00 and "
              "DornMassMin <= 15.00 and DornMassMax >= 15.00  and ThicknessMin <= 70 and ThicknessMax >= 70  and "
              "ProfWidthMin <= 100 and ProfWidthMax >= 100 and ProfSys = 'KS' and StulpType = 6 and (Direct = 3 or "
              "Direct = 1) and ID='E-1' ");
}

// Pairs one flag set on its own with the filter it produces.
struct FirstClauseCase {
    TElementFlags Flags;
    const char* Expected;
};

class ArticleFilterFirstClause : public ::testing::TestWithParam<FirstClauseCase> {};

// Set alone, each clause comes first in its opening form. The leading blanks of the thickness and
// profile-width clauses vanish, but the doubled blank inside the weight clause stays.
TEST_P(ArticleFilterFirstClause, TakesItsInitialFormWhenTheFilterIsEmpty) {
    TArticleRequest r = sampleRequest();
    EXPECT_EQ(BuildArticleFilter(r, GetParam().Flags).Filter, QString::fromUtf8(GetParam().Expected));
}

// Builds flags with only the member named by the pointer-to-member set, so each case below names
// its single flag.
TElementFlags only(bool TElementFlags::*flag) {
    TElementFlags f;
    f.*flag = true;
    return f;
}

// Colour is the one flag here whose clause follows the ID clause instead of coming before it.
INSTANTIATE_TEST_SUITE_P(
    Flags, ArticleFilterFirstClause,
    ::testing::Values(FirstClauseCase{only(&TElementFlags::HasFalzSize), "FalzSize = 20 and ID='E-1' "},
                      FirstClauseCase{only(&TElementFlags::HasFalzPos), "FalzPos = 9 and ID='E-1' "},
                      FirstClauseCase{only(&TElementFlags::CheckWeight),
                                      "WeightMin <= 0.00 and  WeightMax >= 0.00 and ID='E-1' "},
                      FirstClauseCase{only(&TElementFlags::HasDornMass),
                                      "DornMassMin <= 15.00 and DornMassMax >= 15.00 and ID='E-1' "},
                      FirstClauseCase{only(&TElementFlags::CheckThickness),
                                      "ThicknessMin <= 70 and ThicknessMax >= 70 and ID='E-1' "},
                      FirstClauseCase{only(&TElementFlags::CheckProfWidth),
                                      "ProfWidthMin <= 100 and ProfWidthMax >= 100 and ID='E-1' "},
                      FirstClauseCase{only(&TElementFlags::HasProfSys), "ProfSys = 'KS' and ID='E-1' "},
                      FirstClauseCase{only(&TElementFlags::CheckStulpType), "StulpType = 6 and ID='E-1' "},
                      FirstClauseCase{only(&TElementFlags::CheckDirect), "(Direct = 3 or Direct = 1) and ID='E-1' "},
                      FirstClauseCase{only(&TElementFlags::HasColor), "ID='E-1' and Color = 'WHITE' "}));

// With HasProfSys set, an empty keeper system is an error that names the owner in brackets, with
// its two lines split by CRLF.
TEST(ArticleFilter, KeeperSystemMissingNamesTheOwner) {
    TArticleRequest r = sampleRequest();
    r.KeeperSystem.clear();
    r.OwnerName = QStringLiteral("Подбор ответных планок");
    try {
        BuildArticleFilter(r, only(&TElementFlags::HasProfSys));
        FAIL() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message, "Для комплекта фурнитуры [Подбор ответных планок]\r\nне указана система ответных планок!");
    }
    // Without the flag the empty keeper system does not matter.
    EXPECT_EQ(BuildArticleFilter(r, TElementFlags{}).Filter, "ID='E-1' ");
}

// --- Articles chosen in a catalog ---

// One rule of K1 (required unless `rule` says otherwise) for element E "Привод" with the given flags.
QString ruleFor(const char* itemFlags, const char* rule = "Required = 1") {
    // The single FrnSet row is K1's only rule, for element E at quantity 1. The rule argument is
    // pasted into its SET clause, so a default call makes the rule required.
    QString sql = QStringLiteral(
                      "INSERT INTO FrnItem (ID, Name) VALUES ('E', 'Привод');"
                      "INSERT INTO FrnSet (ID, Item, Number) VALUES ('K1', 'E', 1); UPDATE FrnSet SET %1;")
                      .arg(QString::fromUtf8(rule));
    // An empty itemFlags skips this update, since an UPDATE with nothing after SET would not run.
    if (itemFlags[0]) sql += QStringLiteral("UPDATE FrnItem SET %1;").arg(QString::fromUtf8(itemFlags));
    return sql;
}

// Element E has a rule but no FrnArt rows. Selection still succeeds with no items and no messages,
// even though the rule is required.
TEST(ArticleResolution, ElementWithoutArticlesIsLeftOutSilentlyEvenWhenRequired) {
    SelectionFixture f(ruleFor(""));
    TqxfFlugel& sash = f.Window(800, 1400);
    EXPECT_EQ(SelectionFixture::ErrorOf([&] { f.Select(sash); }), QString());
    EXPECT_TRUE(sash.FurnComp->Items.empty());
    EXPECT_TRUE(f.Messages.Records.empty());
}

// X has an article but no FrnItem row, so the error names it by its ID.
TEST(ArticleResolution, ArticlesOfAnElementMissingFromTheCatalogAreAnError) {
    SelectionFixture f(R"(INSERT INTO FrnSet (ID, Item, Number) VALUES ('K1', 'X', 1);
                          INSERT INTO FrnArt (ID, CatalogID) VALUES ('X', 'X-1');)");
    EXPECT_EQ(SelectionFixture::ErrorOf([&] { f.Select(f.Window(800, 1400)); }),
              "Элемент фурнитуры [X] не найден в документации!");
}

// At first the fixture kit's colour (HW, as the filter quoted in the next test shows) matches no
// coloured article, so the colourless ANY is taken. Once the kit is BR, the BR article is
// preferred over the colourless one.
TEST(ArticleResolution, ColourlessArticlesServeWhenTheColourHasNone) {
    SelectionFixture f(ruleFor("HasColor = 1") + R"(
        INSERT INTO FrnArt (ID, CatalogID, Color) VALUES ('E', 'ANY', ''), ('E', 'BROWN', 'BR');)");
    TqxfFlugel& sash = f.Window(800, 1400);
    TqxfFurnComp& kit = SelectionFixture::Kit(sash);
    EXPECT_EQ(SelectionFixture::Items(f.Select(sash)), QStringList{"ANY x1"});
    kit.Color = QStringLiteral("BR");
    EXPECT_EQ(SelectionFixture::Items(f.Select(sash)), QStringList{"BROWN x1"});
}

// FFH 140 lies inside 0-999, but the only article is BR against the kit's HW and there is no
// colourless one, so the required element fails. The quoted query is the coloured filter, not the
// colourless one.
TEST(ArticleResolution, RequiredElementWithoutAFittingArticleQuotesTheFilter) {
    SelectionFixture f(ruleFor("HasColor = 1", "Required = 1, Condition = 2") + R"(
        INSERT INTO FrnArt (ID, CatalogID, Color, FFHMin, FFHMax) VALUES ('E', 'BROWN', 'BR', 0, 999);)");
    TqxfFlugel& sash = f.Window(800, 1400);
    EXPECT_EQ(SelectionFixture::ErrorOf([&] { f.Select(sash); }),
              "В БД артикулов фурнитуры не найден подходящий\r\nартикул для элемента фурнитуры "
              "[Привод]!\r\n\r\nИскомый запрос:\r\nFFHMin <= 140 and FFHMax >= 140 and ID='E' and Color = 'HW' ");
    // A failed selection leaves the sash with no items.
    EXPECT_TRUE(sash.FurnComp->Items.empty());
    // The rule's own alert text is the whole message.
    f.Exec("UPDATE FrnSet SET AlertIfNoArt = 'Нет привода для этого цвета';");
    EXPECT_EQ(SelectionFixture::ErrorOf([&] { f.Select(sash); }), "Нет привода для этого цвета");
    // Not required: left out.
    f.Exec("UPDATE FrnSet SET Required = 0;");
    EXPECT_EQ(SelectionFixture::Items(f.Select(sash)), QStringList{});
}

// A matching article row whose CatalogID is empty is an error that names the element by its
// FrnItem name rather than its ID.
TEST(ArticleResolution, EmptyArticleCodeIsAnError) {
    SelectionFixture f(ruleFor("") + "INSERT INTO FrnArt (ID, CatalogID) VALUES ('E', '');");
    EXPECT_EQ(SelectionFixture::ErrorOf([&] { f.Select(f.Window(800, 1400)); }),
              "В БД артикулов фурнитуры найден пустой\r\nартикул для элемента фурнитуры [Привод]!");
}

// With the kit's hand 1 the filter admits hand 3 or 1, so only LEFT is chosen; with hand 2, only
// RIGHT. After LEFT becomes 3 and the kit goes back to 1, LEFT is chosen again and RIGHT stays
// out.
TEST(ArticleResolution, HandAdmitsItsOwnAndSymmetricArticles) {
    SelectionFixture f(ruleFor("CheckDirect = 1") +
                       "INSERT INTO FrnArt (ID, CatalogID, Direct) VALUES ('E', 'LEFT', 1), ('E', 'RIGHT', 2);");
    TqxfFlugel& sash = f.Window(800, 1400);
    EXPECT_EQ(SelectionFixture::Items(f.Select(sash)), QStringList{"LEFT x1"});  // K1 has hand 1
    f.Exec("UPDATE FrnComp SET Direct = 2;");
    EXPECT_EQ(SelectionFixture::Items(f.Select(sash)), QStringList{"RIGHT x1"});
    f.Exec("UPDATE FrnArt SET Direct = 3 WHERE CatalogID = 'LEFT'; UPDATE FrnComp SET Direct = 1;");
    EXPECT_EQ(SelectionFixture::Items(f.Select(sash)), QStringList{"LEFT x1"});
}

// Every article except FITS differs from the fixture sash in one checked field: air gap 9, backset
// 25, thickness 80-90, mullion type 1, or system XX. So only FITS passes the filter for gap 12,
// backset 15, thickness 70, type 6 and system KS.
TEST(ArticleResolution, ArticlesAreChosenByTheSashParameters) {
    SelectionFixture f(
        ruleFor("HasFalzLuft = 1, HasDornMass = 1, CheckThickness = 1, CheckStulpType = 1, HasProfSys = 1") + R"(
        INSERT INTO FrnArt (ID, CatalogID, FalzLuft, DornMassMin, DornMassMax, ThicknessMin, ThicknessMax, StulpType, ProfSys)
            VALUES ('E', 'GAP9', 9, 0, 99, 0, 99, 6, 'KS'), ('E', 'FITS', 12, 15, 15, 70, 70, 6, 'KS'),
                   ('E', 'BACKSET25', 12, 25, 25, 0, 99, 6, 'KS'), ('E', 'THICK80', 12, 0, 99, 80, 90, 6, 'KS'),
                   ('E', 'MULLION1', 12, 0, 99, 0, 99, 1, 'KS'), ('E', 'OTHERSYS', 12, 0, 99, 0, 99, 6, 'XX');)");
    EXPECT_EQ(SelectionFixture::Items(f.Select(f.Window(800, 1400))), QStringList{"FITS x1"});
}

TEST(ArticleResolution, SeveralFittingArticlesAreOfferedForChoice) {
    SelectionFixture f(ruleFor("") + R"(
        INSERT INTO FrnArt (ID, CatalogID) VALUES ('E', 'B-2'), ('E', 'A-1'), ('E', 'C-3');
        INSERT INTO Catalog (ID, Name) VALUES ('A-1', 'Привод короткий'), ('B-2', 'Привод длинный');)");
    // All three articles fit. The choice lists them by article code with their catalog names, and
    // C-3 has no Catalog row, so its name is empty.
    TqxfFlugel& sash = f.Window(800, 1400);
    // Without an answer the row under the cursor is the first in article order.
    EXPECT_EQ(SelectionFixture::Items(f.Select(sash)), QStringList{"A-1 x1"});
    // One selection asks the user once.
    ASSERT_EQ(f.Messages.Choices.size(), 1u);
    const ChoiceRequest& choice = f.Messages.Choices[0];
    EXPECT_EQ(choice.Caption, "Список артикулов");
    EXPECT_EQ(choice.Text, "В документации присутствует несколько альтернативных вариантов. Выберите нужный элемент.");
    EXPECT_EQ(choice.Columns.size(), 2);
    EXPECT_EQ(choice.Rows, (QList<QStringList>{{"A-1", "Привод короткий"}, {"B-2", "Привод длинный"}, {"C-3", ""}}));
    // The row the user confirms is taken.
    f.Messages.ChoiceAnswers = {2};
    // Answer 2 picks the third listed row, C-3, so answers index the sorted rows from zero.
    EXPECT_EQ(SelectionFixture::Items(f.Select(sash)), QStringList{"C-3 x1"});
    // A cancelled choice ends the selection with no items and names the element.
    f.Messages.ChoiceAnswers = {-1};
    // An answer of -1 cancels, and this throws instead of leaving the element out as a
    // non-required miss would.
    try {
        f.Select(sash);
        ADD_FAILURE() << "a cancelled choice must end the selection";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message, "Выбор артикула для элемента фурнитуры [Привод] отменен!");
    }
    // The cancelled selection leaves the sash with no items.
    EXPECT_TRUE(sash.FurnComp->Items.empty());
}

// The handle height an article defines; without one, the middle of the sash's size for the rule's
// principle.
TEST(ArticleResolution, ArticlesDefineTheHandleHeight) {
    // HandleHeight 0 means the article defines none, so principle 2 gives the middle of the 1400
    // height: 700. The rule's HandleSideNo 3 is the side that Line(2) addresses, which is marked
    // handled first.
    SelectionFixture f(ruleFor("", "DefineHandleHeight = 1, Condition = 2, HandleSideNo = 3") + R"(
        INSERT INTO FrnArt (ID, CatalogID, FFHMin, FFHMax, HandleHeight) VALUES ('E', 'G-1', 100, 150, 0);)");
    TqxfFlugel& sash = f.Window(800, 1400);
    sash.Line(2).Handled = true;
    f.Select(sash);
    EXPECT_EQ(sash.Line(2).HandleHeight, 700);
    // A non-zero height from the article is taken as it is.
    f.Exec("UPDATE FrnArt SET HandleHeight = 1050;");
    f.Select(sash);
    EXPECT_EQ(sash.Line(2).HandleHeight, 1050);
    // On a side length (principle 4) the middle of that side.
    f.Exec(
        "UPDATE FrnArt SET HandleHeight = 0, FFL1Min = 0, FFL1Max = 9999;"
        "UPDATE FrnSet SET Condition = 4, Side1No = 2;");
    // Side1No 2 picks the sash side of length 800, so the expected height is 400.
    f.Select(sash);
    EXPECT_EQ(sash.Line(2).HandleHeight, 400);
}

// Parts of a composite element: on their own side or the element's, by properties and mullion type,
// counted per piece of the element; parts are not expanded further.
TEST(ArticleResolution, CompositeElementsFitTheirParts) {
    // C is counted 2 on side 4. P1 (1 each, side 0) becomes x2 on C's side 4 with its own note. P2
    // (3 each, side 2) becomes x6 on side 2. P3, limited to mullion type 2, is dropped for this
    // sash. P4 is kept at x2, but its part P5 is not added. C's note does not pass to parts whose
    // note is empty.
    SelectionFixture f(R"(
        INSERT INTO FrnSet (ID, Item, Number, ItemSideNo, Note) VALUES ('K1', 'C', 2, 4, 'набор');
        INSERT INTO FrnItem (ID, Name) VALUES ('C', 'Комплект планок'), ('P1', 'Планка'), ('P2', 'Болт'),
            ('P3', 'Штульповая'), ('P4', 'Набор в наборе'), ('P5', 'Вложенная');
        INSERT INTO FrnArt (ID, CatalogID) VALUES ('C', 'C-ART'), ('P1', 'P1-ART'), ('P2', 'P2-ART'),
            ('P3', 'P3-ART'), ('P4', 'P4-ART'), ('P5', 'P5-ART');
        INSERT INTO FrnItoI (ID, Item, Number, ItemSideNo, StulpType, Note) VALUES
            ('C', 'P1', 1, 0, 0, 'часть'), ('C', 'P2', 3, 2, 0, ''), ('C', 'P3', 1, 0, 2, ''), ('C', 'P4', 1, 0, 0, '');
        INSERT INTO FrnItoI (ID, Item, Number) VALUES ('P4', 'P5', 1);)");
    EXPECT_EQ(SelectionFixture::ItemDetails(f.Select(f.Window(800, 1400))),
              (QStringList{
                  "C-ART x2 kit=K1 side=4 len=0 note=набор origin=", "P1-ART x2 kit=K1 side=4 len=0 note=часть origin=",
                  "P2-ART x6 kit=K1 side=2 len=0 note= origin=", "P4-ART x2 kit=K1 side=4 len=0 note= origin="}));
}

TEST(ArticleResolution, CompositeFaultsNameTheComposite) {
    // A composite whose own FrnItem row is missing fails by its ID. Once the row exists, the empty
    // part ID is reported with the composite's name.
    SelectionFixture f(R"(
        INSERT INTO FrnSet (ID, Item, Number) VALUES ('K1', 'C', 1);
        INSERT INTO FrnItoI (ID, Item, Number) VALUES ('C', '', 1);)");
    TqxfFlugel& sash = f.Window(800, 1400);
    EXPECT_EQ(SelectionFixture::ErrorOf([&] { f.Select(sash); }), "Элемент фурнитуры [C] не найден в документации!");
    f.Exec("INSERT INTO FrnItem (ID, Name) VALUES ('C', 'Комплект планок');");
    EXPECT_EQ(SelectionFixture::ErrorOf([&] { f.Select(sash); }),
              "В составе составного элемента [Комплект планок] содержится пустой элемент!");
}

}  // namespace
}  // namespace qx
