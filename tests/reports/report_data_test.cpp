// report_data_test.cpp — the report data module: variables of every group, user functions, the
// five record sources, the material list, the logo and the binding of sketch objects.
#include "reports/report_data.h"

#include <gtest/gtest.h>

#include <QDir>

#include "common/error.h"
#include "common/format.h"
#include "pdf_tools.h"
#include "report_fixture.h"
#include "reports/sketch_object.h"
#include "reports/template_engine.h"

namespace qx {
namespace {

// An expression for the report evaluator and the text it must give, both as UTF-8 literals.
struct ValueCase {
    const char* expression;
    const char* expected;
};

// Keeps only ASCII letters and digits, because gtest accepts only such characters in case names.
// "_POS_WIDTH + ' x ' + _POS_HEIGHT" becomes "POSWIDTHxPOSHEIGHT", and Cyrillic bytes are dropped.
// Two expressions that differ only in other characters get the same name.
std::string caseName(const char* expression) {
    std::string name;
    for (const char* c = expression; *c; ++c)
        if ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')) name += *c;
    return name;
}

// The order is printed: its first position, the first kit of it, the second item of that kit and
// the sixth row of the material list (sorted by code) are current.
class OrderVariables : public ::testing::TestWithParam<ValueCase> {
protected:
    // Members are built in declaration order, so the fixture exists before DemoOrder is called on
    // it. They are destroyed in reverse, so the module goes before the order that was given to it.
    struct State {
        ReportFixture fixture;
        std::unique_ptr<TqxfOrder> order = fixture.DemoOrder();
        TDM_Report module;
    };
    // One catalog and order for all cases: the cases only read.
    static void SetUpTestSuite() {
        // The cursors are placed in the order the sources depend on: position, then kit, then the
        // second item of that kit. Then the material list is built and moved to its sixth row
        // (First plus five Next). The kit, item and material values in the case table hold only
        // for exactly these cursors.
        state = std::make_unique<State>();
        TDM_Report& module = state->module;
        module.SetDocument(state->order.get());
        module.OrderPosSpec().First();
        module.FrameFurnCompSpec().First();
        module.FurnCompItemSpec().First();
        module.FurnCompItemSpec().Next();
        // An empty argument keeps the list in code order; only the exact text 'SORT_BY_NAME' sorts
        // it by name.
        ReportFixture::Eval(module, "_INIT_ORDERMATLIST('')");
        module.OrderMatList().First();
        for (int i = 0; i < 5; ++i)
            module.OrderMatList().Next();
    }
    // The shared state is dropped after the suite, so no catalog or order is left over into other
    // suites. OrderFunctions inherits both hooks and builds its own copy.
    static void TearDownTestSuite() { state.reset(); }
    static QString Eval(const char* expression) {
        return ReportFixture::Eval(state->module, QString::fromUtf8(expression));
    }
    // Shared by every case of the suite. The cases only read it, so their order does not matter.
    static inline std::unique_ptr<State> state;
};

TEST_P(OrderVariables, AreAnsweredByTheirGroup) {
    EXPECT_EQ(Eval(GetParam().expression), QString::fromUtf8(GetParam().expected));
}

// An amount beyond the money type is refused, never spelled as "ноль рублей".
TEST_F(OrderVariables, AnAmountInWordsBeyondTheMoneyTypeIsRefused) {
    // Both amounts are outside the range the evaluator accepts, one positive and one negative.
    // ADD_FAILURE is reached only when Eval returns instead of throwing.
    for (const char* expression : {"_MONEYBYWORD_RUS(1e15)", "_MONEYBYWORD_RUS(-9.3e14)"}) {
        try {
            Eval(expression);
            ADD_FAILURE() << "no error for " << expression;
        } catch (const TqxfError& e) {
            EXPECT_TRUE(e.Message.contains(QString::fromUtf8("вне допустимого диапазона денежной величины")))
                << e.Message.toStdString();
        }
    }
}

// The order window shows money with four places; the words on paper carry the kopecks of the
// rounded amount all the same.
TEST_F(OrderVariables, AnAmountInWordsCarriesTheKopecksOfTheRoundedAmountWhateverTheDisplayPrecision) {
    // The currency precision is global state, so it is saved here and set back after the loop.
    const int shown = Formats().CurrencyDecimals;
    for (const int precision : {0, 2, 4}) {
        Formats().CurrencyDecimals = precision;
        // 101070.4399 rounds to 101070.44, so the kopecks are 44 at any display precision. 99.9999
        // rounds to 100.00, so the rubles become one hundred and the kopecks field shows zero.
        EXPECT_EQ(Eval("_MONEYBYWORD_RUS(101070.4399)"), "Сто одна тысяча семьдесят рублей /44") << precision;
        EXPECT_EQ(Eval("_MONEYBYWORD_RUS(99.9999)"), "Сто рублей / 0") << precision;
    }
    Formats().CurrencyDecimals = shown;
}

// Each case's name comes from caseName, and these names must stay unique within the suite. The
// expected texts are the evaluator's string forms: a comma as the decimal separator, "True" and
// "False", and numbers that take part in arithmetic. For example, _ORDER_SUM 18362,2 plus 20
// percent tax of 3672,44 gives _ORDER_TOTAL 22034,64. Likewise _POS_PRICE 4958,1 times a
// _POS_NUMBER of 2 gives _POS_COST 9916,2.
INSTANTIATE_TEST_SUITE_P(
    Report, OrderVariables,
    ::testing::Values(
        // firm
        ValueCase{"_QXF_FIRMNAME", "ООО «Светлый проём»"}, ValueCase{"_QXF_CONFIGNAME", "Демо"},
        ValueCase{"_qxf_phones", "(81755) 2-40-15,2-40-16,2-40-17"}, ValueCase{"_QXF_PHONE_2", ""},
        ValueCase{"_QXF_JUSTADDRESS", "161120, г. Заречный, ул. Мастеровая, д. 5"},
        ValueCase{"_QXF_INN + ' / ' + _QXF_DIRECTOR", "3512009876 / Кузнецов А. П."},
        // order, names in any letter case
        ValueCase{"_order_no", "З-2024/017"}, ValueCase{"_Order_AltNo", "17-А"},
        ValueCase{"_ORDER_CUSTOMER", "ООО «Луговой квартал»"}, ValueCase{"_ORDER_OBJ", "Коттедж, окна гостиной"},
        ValueCase{"_ORDER_DATE", "05.03.2024"}, ValueCase{"_ORDER_FURNSYS", "Фурнитура DUV Окно"},
        ValueCase{"_ORDER_FURNCOLOR", "Белый"}, ValueCase{"_ORDER_PROFSYS", "Профиль 58 мм"},
        ValueCase{"_ORDER_PRICEGROUPNO + 1", "3"}, ValueCase{"_ORDER_GETTOTALNDS", "True"},
        ValueCase{"_ORDER_SHOWINCLUDENDS", "False"}, ValueCase{"_ORDER_NDSTAX", "20"},
        ValueCase{"_ORDER_CURRENCY", "руб."}, ValueCase{"_ORDER_SUM", "18362,2"}, ValueCase{"_ORDER_NDS", "3672,44"},
        ValueCase{"_ORDER_TOTAL", "22034,64"},
        // position
        ValueCase{"_POS_NO", "001"}, ValueCase{"_POS_NAME", "Окно поворотно-откидное"},
        ValueCase{"_POS_NUMBER * 10", "20"}, ValueCase{"_POS_OBJECTTYPE", "0"},
        ValueCase{"_POS_NOTE", "Кухня\r\nМоскитная сетка"}, ValueCase{"_POS_PROFSYS", "Профиль 58 мм"},
        ValueCase{"_POS_FURNSYS", "Фурнитура DUV Окно"}, ValueCase{"_POS_COLOR", "Белый"},
        ValueCase{"_POS_WIDTH + ' x ' + _POS_HEIGHT", "1000 x 1400"}, ValueCase{"_POS_PRICE", "4958,1"},
        ValueCase{"_POS_COST", "9916,2"}, ValueCase{"_POS_ORDERNO", ""},
        // no selection: its names give empty values
        ValueCase{"_SEL_NO", ""},
        // material row (the sixth by code)
        ValueCase{"_OMS_ID", "DUV-160"}, ValueCase{"_OMS_ARTICLE", "160"}, ValueCase{"_OMS_PRODARTICLE", "P-160"},
        ValueCase{"_OMS_PRODARTICLE1", "P-160"}, ValueCase{"_OMS_PRODARTICLE2", ""},
        ValueCase{"_OMS_NAME", "Шина удлинительная"}, ValueCase{"_OMS_UNIT", "м"}, ValueCase{"_OMS_NUMBER", "0,84"},
        ValueCase{"_OMS_PRICE", "450"}, ValueCase{"_OMS_COST", "378"},
        // kit
        ValueCase{"_CFCS_FALZSIZE_WIDTH + ' x ' + _CFCS_FALZSIZE_HEIGHT", "1000 x 1400"},
        ValueCase{"_CFCS_HANDLEHEIGHT", "700"}, ValueCase{"_CFCS_FURNSYS", "Фурнитура DUV Окно"},
        ValueCase{"_CFCS_PROFSYS", "Профиль 58 мм"}, ValueCase{"_CFCS_FURNCOLOR", "Белый"},
        ValueCase{"_CFCS_COMPLECTNAME", "Фурнитура поворотно-откидная, левая"}, ValueCase{"_CFCS_PRINTABLE", "True"},
        ValueCase{"_CFCS_PROPERTY", "111;150"}, ValueCase{"_CFCS_ALLPROPERTY", "111;150"},
        ValueCase{"_CFCS_COMPLECTID", "W-TT-L"}, ValueCase{"_CFCS_SASH", "1"},
        // kit item (the second)
        ValueCase{"_FCIS_INDEX", "1"}, ValueCase{"_FCIS_ID", "DUV-120"}, ValueCase{"_FCIS_ARTICLE", "120"},
        ValueCase{"_FCIS_PRODARTICLE", "P-120"}, ValueCase{"_FCIS_PRODARTICLE1", "P-120"},
        ValueCase{"_FCIS_NAME", "Переключатель угловой"}, ValueCase{"_FCIS_SHORTNAME", "Угол"},
        ValueCase{"_FCIS_GOST", "ГОСТ 30777"}, ValueCase{"_FCIS_UNIT", "шт"}, ValueCase{"_FCIS_PRINTABLE", ""},
        ValueCase{"_FCIS_SIDENO", "3"}, ValueCase{"_FCIS_PARENTCOMPLECT", "W-TT-L"},
        ValueCase{"_FCIS_PARENTCOMPLECT_NAME", "Поворотно-откидной, петли слева"}, ValueCase{"_FCIS_LENGTH", "0"},
        ValueCase{"_FCIS_COUNT", "2"}, ValueCase{"_FCIS_COMMENT", "вверху и внизу"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return caseName(info.param.expression); });

// Same shared state and Eval as OrderVariables. A class of its own so that its cases form a
// separate suite with separate names.
class OrderFunctions : public OrderVariables {};

// Each function case must give exactly its expected text under the shared cursor state.
TEST_P(OrderFunctions, FollowTheirArgumentRules) {
    EXPECT_EQ(Eval(GetParam().expression), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Report, OrderFunctions,
    ::testing::Values(ValueCase{"_GETCATALOG_FIELDBYID('DUV-141', 'Name')", "Петля верхняя"},
                      ValueCase{"_GETCATALOG_FIELDBYID('DUV-141', 'Price') + 1", "421"},
                      ValueCase{"_GETCATALOG_FIELDBYID('DUV-141', 'NoSuchField')", "???"},
                      ValueCase{"_GETCATALOG_FIELDBYID('NOPE', 'Name')", "???"},
                      ValueCase{"_GETCATALOG_FIELDBYID('', 'Name')", "???"},
                      ValueCase{"_GETCATALOG_FIELDBYID(_NOSUCH, 'Name')", "???"},
                      ValueCase{"_GETCATALOG_FIELDBYID(_OMS_ID, 'Unit')", "м"},
                      ValueCase{"_GETCATALOG_FIELDLISTBYID('DUV-141;DUV-142', 'ProdArticle; ;Name', ' | ')",
                                "P-141 Петля верхняя | P-142 Петля нижняя"},
                      ValueCase{"_GETCATALOG_FIELDLISTBYID('DUV-141;NOPE;DUV-142', 'Article;/;Фасовка', ', ')",
                                "141/Фасовка, , 142/Фасовка"},
                      ValueCase{"_GETCATALOG_FIELDLISTBYID('DUV-141;DUV-142', 'Article', '')", "141\r\n142"},
                      ValueCase{"_GETCATALOG_FIELDLISTBYID('DUV-141;;DUV-142', 'Article', ',')", "141,,142"},
                      ValueCase{"_GETCATALOG_FIELDLISTBYID('', 'Name', ',')", "???"},
                      ValueCase{"_GETCATALOG_FIELDLISTBYID('DUV-141', '', ',')", "???"},
                      ValueCase{"_GETSYSPROP_FIELDLISTBYID('111;141', 'ValueName', ', ')", "Микропроветривание"},
                      ValueCase{"_GETSYSPROP_FIELDLISTBYID('111;150;999', 'ValueName', ', ')",
                                "Микропроветривание, Блокиратор открывания"},
                      ValueCase{"_GETSYSPROP_FIELDLISTBYID('140;111', 'GroupName;ValueName', '/')",
                                "Взломостойкость/RC1/Проветривание/Микропроветривание"},
                      ValueCase{"_GETSYSPROP_FIELDLISTBYID('140;111', 'Метка', '')", "Метка"},
                      ValueCase{"_GETSYSPROP_FIELDLISTBYID(_CFCS_PROPERTY, 'PrintName', ', ')",
                                "с микропроветриванием, с детской защитой"},
                      ValueCase{"_GETSYSPROP_FIELDLISTBYID('999', 'ValueName', ',')", ""},
                      ValueCase{"_GETSYSPROP_FIELDLISTBYID('', 'ValueName', ',')", "???"},
                      ValueCase{"_REPLACESTR('рама-рама', 'рама', 'створка')", "створка-створка"},
                      ValueCase{"_REPLACESTR('abc', '', 'x')", ""}, ValueCase{"_REPLACESTR('abc', 'abc', 'x')", "x"},
                      ValueCase{"_REPLACESTR('abc', 'b', 'b')", "abc"}, ValueCase{"_REPLACESTR('', 'b', 'x')", ""},
                      ValueCase{"_REPLACESTR('aaa', 'aa', 'b')", "ba"},
                      ValueCase{"_REPLACESTR('a.b.c', '.', '')", "abc"},
                      ValueCase{"_MONEYBYWORD_RUS(1205.5)", "Одна тысяча двести пять рублей /50"},
                      ValueCase{"_MONEYBYWORD_RUS(_ORDER_TOTAL)", "Двадцать две тысячи тридцать четыре рубля /64"},
                      ValueCase{"_MONEYBYWORD_RUS('сто')", "ноль рублей"},
                      ValueCase{"_MONEYBYWORD_RUS(-5)", "Минус пять рублей / 0"},
                      ValueCase{"_GETFURNITEM_FIELDBYID('E120', 'Name')", "Угловой переключатель"},
                      ValueCase{"_GETFURNITEM_FIELDBYID('E999', 'Name')", "???"},
                      ValueCase{"_GETFURNITEM_FIELDBYID('E120', '')", "???"}, ValueCase{"_INIT_SOMETHING_ELSE(1)", ""},
                      ValueCase{"_loadlogo", ""}),
    [](const ::testing::TestParamInfo<ValueCase>& info) {
        // The index is added because some expressions reduce to the same letters. The two Article
        // list cases that differ only by an empty id and by the separator are one such pair.
        return caseName(info.param.expression) + "_" + std::to_string(info.index);
    });

// Replacements that multiply a text stop at the expression's text limit with a message, long before
// the memory of the machine.
TEST(ReportFunctions, ReplacementsThatGrowPastTheTextLimitAreRefused) {
    ReportFixture fixture;
    auto order = fixture.DemoOrder();
    TDM_Report module;
    module.SetDocument(order.get());
    // Each call turns every 'a' into four. Starting from four characters, the text has 4·4^k
    // characters after k calls, so after the tenth call it already has 4^11 = 4,194,304
    // characters, past the 4,000,000 limit.
    QString nested = QStringLiteral("'aaaa'");
    for (int i = 0; i < 12; ++i)
        nested = QStringLiteral("_REPLACESTR(%1, 'a', 'aaaa')").arg(nested);
    try {
        ReportFixture::Eval(module, nested);
        ADD_FAILURE() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message, QString::fromUtf8("Ошибка функции [_REPLACESTR]: текст длиннее 4000000 символов"));
    }
    // 4^10 characters pass
    nested = QStringLiteral("'a'");
    for (int i = 0; i < 10; ++i)
        nested = QStringLiteral("_REPLACESTR(%1, 'a', 'aaaa')").arg(nested);
    EXPECT_EQ(ReportFixture::Eval(module, nested).size(), 1 << 20);
}

// Gives an empty list while the module has no material list (before any _INIT_ call or after
// release). Otherwise it gives the row IDs in the list's order.
QStringList materialIDs(const TDM_Report& module) {
    QStringList ids;
    if (module.MaterialList())
        for (const auto& row : *module.MaterialList())
            ids << row->ID;
    return ids;
}

TEST(ReportMaterialList, IsBuiltFromTheIncludedPositionsAndSortedByNameOnlyWhenAskedExactly) {
    ReportFixture fixture;
    auto order = fixture.DemoOrder();
    TDM_Report module;
    module.SetDocument(order.get());
    // Before any _INIT_ call there is no list, and its source already stands at its end.
    EXPECT_EQ(module.MaterialList(), nullptr);
    EXPECT_TRUE(module.OrderMatList().Eof());

    const QStringList byCode = {"DUV-110-14", "DUV-120", "DUV-141", "DUV-142", "DUV-150", "DUV-160",
                                "DUV-BL",     "DUV-H1",  "DUV-K1",  "DUV-ST",  "DUV-Z1"};
    const QStringList byName = {"DUV-BL",  "DUV-110-14", "DUV-Z1", "DUV-ST", "DUV-150", "DUV-120",
                                "DUV-141", "DUV-142",    "DUV-K1", "DUV-H1", "DUV-160"};
    // Only the exact uppercase argument sorts by name. The lowercase call and the call without an
    // argument both rebuild the list in code order rather than keeping the previous order.
    ReportFixture::Eval(module, "_INIT_ORDERMATLIST('SORT_BY_NAME')");
    EXPECT_EQ(materialIDs(module), byName);
    ReportFixture::Eval(module, "_INIT_ORDERMATLIST('sort_by_name')");  // a second call rebuilds
    EXPECT_EQ(materialIDs(module), byCode);
    ReportFixture::Eval(module, "_INIT_ORDERMATLIST");
    EXPECT_EQ(materialIDs(module), byCode);
    // Four main locks: two of the window of quantity 2, one of each other included position.
    EXPECT_EQ(module.MaterialList()->front()->Number, 4.0f);

    // The walk: first, next, prior, end.
    TReportDataSource& rows = module.OrderMatList();
    // First, Next, Next and Prior leave the cursor on the second row by code.
    rows.First();
    rows.Next();
    rows.Next();
    rows.Prior();
    EXPECT_EQ(ReportFixture::Eval(module, "_OMS_ID"), "DUV-120");
    int count = 0;
    // Walking from First until Eof visits each of the 11 rows once.
    for (rows.First(); !rows.Eof(); rows.Next())
        ++count;
    EXPECT_EQ(count, byCode.size());

    // Releasing the document drops both the order and the material list built from it.
    module.ReleaseDocument();
    EXPECT_EQ(module.MaterialList(), nullptr);
    EXPECT_EQ(module.Order(), nullptr);
    ReportFixture::Eval(module, "_INIT_ORDERMATLIST('')");  // no document: an empty list
    EXPECT_EQ(materialIDs(module), QStringList());
}

TEST(ReportMaterialList, AnArticleMissingFromTheCatalogIsShownAndTheListKeepsItsRows) {
    ReportFixture fixture;
    auto order = fixture.DemoOrder();
    // A row whose ID the catalog lacks is added to the first position's first sash, which is
    // counted when the material list is built.
    auto gone = std::make_unique<TqxfMatListItem>();
    gone->ID = "DUV-GONE";
    gone->Number = 1;
    order->Positions(0)->Flugel1->MatList.push_back(std::move(gone));
    TDM_Report module;
    module.SetDocument(order.get());
    fixture.Messages.clear();
    ReportFixture::Eval(module, "_INIT_ORDERMATLIST('SORT_BY_NAME')");
    EXPECT_EQ(fixture.Messages.texts(MessageKind::Error),
              QStringList{"В каталоге отсутствуют данные для [DUV-GONE]!\r\n(Поиск [Наименование] через [Код])"});
    // The list keeps the unknown row: 11 rows plus this one.
    EXPECT_EQ(materialIDs(module).size(), 12);
    // The name of the row raises into the report.
    module.OrderMatList().First();
    while (ReportFixture::Eval(module, "_OMS_ID") != "DUV-GONE")
        module.OrderMatList().Next();
    // The name lookup of the unknown row throws while the report is evaluated, whereas its article
    // just comes out empty.
    EXPECT_THROW(ReportFixture::Eval(module, "_OMS_NAME"), TqxfError);
    EXPECT_EQ(ReportFixture::Eval(module, "_OMS_ARTICLE"), "");
}

// Collects _POS_NO for each record, from First until Eof.
QStringList positionsWalked(TDM_Report& module, TReportDataSource& positions) {
    QStringList out;
    for (positions.First(); !positions.Eof(); positions.Next())
        out << ReportFixture::Eval(module, "_POS_NO");
    return out;
}

// First resets the kit cursor, so the kits listed are those of the position that is current when
// this is called.
QStringList kitsOf(TDM_Report& module) {
    QStringList out;
    TReportDataSource& kits = module.FrameFurnCompSpec();
    for (kits.First(); !kits.Eof(); kits.Next())
        out << ReportFixture::Eval(module, "_CFCS_COMPLECTID + '/' + _CFCS_SASH");
    return out;
}

TEST(ReportSources, PositionsSkipTheExcludedAndKitsFollowTheSashes) {
    ReportFixture fixture;
    auto order = fixture.DemoOrder();
    TDM_Report module;
    module.SetDocument(order.get());
    TReportDataSource& positions = module.OrderPosSpec();
    // Position 003 is excluded, so the walk gives three numbers.
    EXPECT_EQ(positionsWalked(module, positions), QStringList({"001", "002", "004"}));

    positions.First();
    // PositionIndex is the index into the order's positions, not a count of steps: the walk gives
    // 0, 1 and 3.
    EXPECT_EQ(module.PositionIndex(), 0);
    EXPECT_EQ(kitsOf(module), QStringList{"W-TT-L/1"});
    positions.Next();
    EXPECT_EQ(kitsOf(module), QStringList({"W-ST-AL/1", "W-ST-PR/2"}));
    positions.Prior();  // not offered: stays
    EXPECT_EQ(module.PositionIndex(), 1);
    positions.Next();
    // Next skips the excluded index 2.
    EXPECT_EQ(module.PositionIndex(), 3);
    EXPECT_EQ(module.CurrentKit(), nullptr);  // a new position has no current kit yet

    // The items of a kit: first, next, prior; the end after the last.
    positions.First();
    module.FrameFurnCompSpec().First();
    TReportDataSource& items = module.FurnCompItemSpec();
    QStringList articles;
    for (items.First(); !items.Eof(); items.Next())
        articles << ReportFixture::Eval(module, "_FCIS_ID");
    EXPECT_EQ(articles, QStringList({"DUV-110-14", "DUV-120", "DUV-141", "DUV-142", "DUV-150", "DUV-160", "DUV-K1",
                                     "DUV-BL", "DUV-H1"}));
    // Prior after the end comes back to the last item.
    items.Prior();
    EXPECT_FALSE(items.Eof());
    EXPECT_EQ(ReportFixture::Eval(module, "_FCIS_ID + ' ' + _FCIS_LENGTH"), "DUV-H1 0");
    // From the last item, three steps back pass the two items before it and reach the one three
    // places earlier, which has a length of 420.
    for (int i = 0; i < 3; ++i)
        items.Prior();
    EXPECT_EQ(ReportFixture::Eval(module, "_FCIS_ID + ' ' + _FCIS_LENGTH"), "DUV-160 420");
    // The first position has a single kit, so one Next ends the kits, and the items end with them.
    module.FrameFurnCompSpec().Next();
    EXPECT_TRUE(module.FrameFurnCompSpec().Eof());
    EXPECT_TRUE(items.Eof());  // no current kit
    EXPECT_EQ(ReportFixture::Eval(module, "_FCIS_ID"), "");

    // Without a left kit the kits end at once, although the right sash has one.
    auto noLeft = fixture.OrderWithoutLeftKit();
    // The right sash does have a kit, so an empty result can only come from the missing left one.
    ASSERT_NE(noLeft->Positions(0)->Flugel2->FurnComp, nullptr);
    module.SetDocument(noLeft.get());
    module.OrderPosSpec().First();
    EXPECT_EQ(kitsOf(module), QStringList());

    // The position sources end at once without a document of their kind.
    module.SetDocument(order.get());
    // An order document gives the selection source nothing, and a null document gives the order
    // source nothing.
    module.SelPosSpec().First();
    EXPECT_TRUE(module.SelPosSpec().Eof());
    module.SetDocument(nullptr);
    module.OrderPosSpec().First();
    EXPECT_TRUE(module.OrderPosSpec().Eof());
}

TEST(ReportSources, ASelectionLineWhoseOrderFileIsMissingKeepsItsOrderNumber) {
    ReportFixture fixture;
    auto order = fixture.DemoOrder();
    // The order is saved to a file that the selection's lines refer to. The results show that the
    // selection also holds a line whose order file does not exist.
    const QString file = fixture.SaveOrder(*order, "z17.qfo370");
    auto selection = fixture.SelectionOf(file);
    TDM_Report module;
    module.SetDocument(selection.get());
    fixture.Messages.clear();

    QStringList walked;
    TReportDataSource& lines = module.SelPosSpec();
    for (lines.First(); !lines.Eof(); lines.Next()) {
        walked << ReportFixture::Eval(module, "_POS_ORDERNO + ':' + _POS_NO + ':' + _POS_NUMBER");
        // The current position is null exactly for the line whose order is missing.
        EXPECT_EQ(module.CurrentPosition() == nullptr, walked.back().startsWith("З-404"));
        QStringList kits = kitsOf(module);
        // The kits follow the position loaded for the current line, as they do when an order is
        // walked.
        if (walked.back().endsWith(":002:1")) {
            EXPECT_EQ(kits, QStringList({"W-ST-AL/1", "W-ST-PR/2"}));
        }
    }
    // The missing order's line keeps its order number but gives empty position values.
    EXPECT_EQ(walked, QStringList({"З-2024/017:001:2", "З-404::", "З-2024/017:002:1", "З-2024/017:004:1"}));
    EXPECT_TRUE(fixture.Messages.Records.empty());  // a missing file is no error

    EXPECT_EQ(ReportFixture::Eval(module, "_SEL_NO + ' ' + _SEL_NAME + ' ' + _SEL_DATE"),
              "В-05 Окна для дома на Новой 01.04.2024");
    EXPECT_EQ(ReportFixture::Eval(module, "_SEL_ORDERLIST"), selection->OrderNoList());
    EXPECT_EQ(ReportFixture::Eval(module, "_SEL_NOTE"), "Отгрузка одной партией\r\nСамовывоз");
    EXPECT_EQ(ReportFixture::Eval(module, "_SEL_PRICEGROUPNO + ' ' + _SEL_NDSTAX + ' ' + _SEL_CURRENCY"), "3 20 руб.");
    // With a selection there is no order, so the order variables and _MONEYBYWORD_RUS give empty
    // texts.
    EXPECT_EQ(ReportFixture::Eval(module, "_ORDER_NO"), "");
    EXPECT_EQ(ReportFixture::Eval(module, "_MONEYBYWORD_RUS(1205.5)"), "");

    // The selection's material list: the included lines whose files exist.
    ReportFixture::Eval(module, "_INIT_SELMATLIST('SORT_BY_NAME')");
    // Only the included lines whose files exist add rows, 11 in all, sorted by name. The rows are
    // read through the same OrderMatList source.
    EXPECT_EQ(materialIDs(module).size(), 11);
    EXPECT_EQ(materialIDs(module).front(), "DUV-BL");
    module.OrderMatList().First();
    EXPECT_EQ(ReportFixture::Eval(module, "_OMS_NUMBER + ' ' + _OMS_PRICE"), "2 477,5");
}

TEST(ReportSketchBinding, SketchObjectsDrawTheCurrentPositionAndOthersAreLeftAlone) {
    ReportFixture fixture;
    auto order = fixture.DemoOrder();
    TDM_Report module;
    module.SetDocument(order.get());
    TqxfFRDrawView sketch;
    // With no current position, the sketch is left unbound.
    module.BeforePrint(sketch);
    EXPECT_FALSE(sketch.Bound);  // no current position

    module.OrderPosSpec().First();
    module.OrderPosSpec().Next();
    module.BeforePrint(sketch);
    EXPECT_TRUE(sketch.Bound);
    // First then Next make the second position current, and the sketch is bound to that same
    // position object.
    EXPECT_EQ(sketch.Object, order->Positions(1));
    ASSERT_TRUE(sketch.DrawRoutine);
    // Rendered at the same size and with the same second argument as an unbound sketch, so the two
    // images can be compared.
    const QImage drawn = sketch.Render(QSize(600, 450), 300);
    const QImage placeholder = TqxfFRDrawView().Render(QSize(600, 450), 300);
    EXPECT_NE(drawn, placeholder);
    int dark = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qGray(drawn.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 2000);  // sash outlines and dimension lines

    TReportPicture picture;
    picture.Name = "LogoPicture";
    // BeforePrint alone leaves a picture named LogoPicture empty; the logo is loaded only through
    // _LOADLOGO.
    module.BeforePrint(picture);
    EXPECT_TRUE(picture.Picture.isNull());

    // Released, the report keeps nothing of the module: no handler, no source, no bound sketch.
    TqxfReport report;
    // The paragraph is a band over the position source, so it repeats for each position. Its image
    // object is then found under the name QXFImage1.
    report.LoadFromText(R"(<p data-band="frdOrderPosSpec">[_POS_NO]<img data-object="QXFImage"></p>)", "r.html");
    module.AttachReport(report);
    report.PrepareReport();
    auto* bound = dynamic_cast<TqxfFRDrawView*>(report.FindObject("QXFImage1"));
    ASSERT_NE(bound, nullptr);
    // After preparing, the sketch still shows the last position the band printed, index 3.
    EXPECT_EQ(bound->Object, order->Positions(3));  // the last position printed
    // Releasing unbinds the sketch and detaches both the value handler and the band's data source
    // from the report.
    module.ReleaseDocument();
    EXPECT_FALSE(bound->Bound);
    EXPECT_EQ(bound->Object, nullptr);
    EXPECT_FALSE(report.OnGetValue);
    EXPECT_EQ(report.DataSource("frdOrderPosSpec"), nullptr);
}

TEST(ReportLogo, LoadsTheLogoOfTheSettingsFromTheCatalogFolder) {
    ReportFixture fixture;
    QTemporaryDir templates;
    QImage own(10, 10, QImage::Format_RGB32), logo(30, 12, QImage::Format_RGB32);
    own.fill(Qt::green);
    logo.fill(Qt::red);
    // The template's own 10 by 10 picture is saved next to the template, so that it is what the
    // report shows first.
    ASSERT_TRUE(own.save(templates.filePath("own.png")));
    TqxfReport report;
    report.LoadFromText(R"(<p>[_LOADLOGO]<img data-object="LogoPicture" src="own.png"></p>)", "logo.html",
                        templates.path());
    TDM_Report module;
    auto order = fixture.DemoOrder();
    module.SetDocument(order.get());
    module.AttachReport(report);
    auto* picture = dynamic_cast<TReportPicture*>(report.FindObject("LogoPicture"));
    ASSERT_NE(picture, nullptr);

    // A setting that names a file not yet in the catalog folder leaves the template's picture as
    // it is.
    fixture.Settings.ReportLogo = "logo.png";  // not there yet: the template's own picture stays
    report.PrepareReport();
    EXPECT_EQ(picture->Picture.size(), QSize(10, 10));
    // The logo file is now in the catalog folder, but the setting is cleared first to show that
    // the file alone changes nothing.
    ASSERT_TRUE(logo.save(QDir(fixture.CatalogDir()).filePath("logo.png")));
    fixture.Settings.ReportLogo.clear();  // no setting: stays
    report.PrepareReport();
    EXPECT_EQ(picture->Picture.size(), QSize(10, 10));
    // Only the setting together with the file replaces the picture with the 30 by 12 logo. Each
    // PrepareReport evaluates _LOADLOGO again.
    fixture.Settings.ReportLogo = "logo.png";
    report.PrepareReport();
    EXPECT_EQ(picture->Picture.size(), QSize(30, 12));
}

TEST(ReportOptionLists, TakeTheValueIDsOfTheKitsPropertyLinesOnce) {
    ReportFixture fixture;
    TqxfFurnComp kit;
    // Lines take the form "index=id". "x" and the empty line carry no id, and 111 is taken only
    // once. 999 is left out in both calls, and true also leaves out 140.
    kit.Props = QStringList{"0=140", "1=111", "2=111", "3=999", "x", "", "4=150"};
    EXPECT_EQ(KitPropertyList(kit, false), "140;111;150");
    EXPECT_EQ(KitPropertyList(kit, true), "111;150");
    kit.Props.clear();
    // A kit without property lines gives an empty text.
    EXPECT_EQ(KitPropertyList(kit, false), "");
}

}  // namespace
}  // namespace qx
