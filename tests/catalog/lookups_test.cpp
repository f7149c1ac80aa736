// lookups_test.cpp — every lookup's found, missing and silent behaviour with the system's messages,
// the parameter lists, currencies, price groups and property sets.
#include <gtest/gtest.h>

#include <optional>

#include <functional>

#include "catalog/lookups.h"
#include "common/error.h"
#include "common/messages.h"
#include "shell/setup.h"
#include "support/catalog_fixture.h"

using namespace qx;

namespace {

// The lower-case row 'a-1' sits beside 'A-1' to show that codes match exactly. K2 has a NULL
// colour and image, and FrnSide gives K1 only sides 1 and 3. Each ParamList row fills in only one
// kind of parameter, and the other kinds' lookups report that code as missing. Currency 2 does not
// exist. Price group 5 sets only Reduce_1, Reduce_9 and Reduce_10.
const char* const kCatalog = R"(
INSERT INTO Catalog (ID, ProdArticle, ProdArticle2, UseArticle, Name, Unit, Virtual, Price)
VALUES ('A-1', 'P1', 'P2', 2, 'Петля', 'шт', 0, 10),
       ('A-2', 'Q1', 'Q2', 1, 'Ручка', 'компл', 1, 20),
       ('a-1', 'p1', 'p2', 0, 'строчная', 'м', 0, 30);
INSERT INTO FrnComp (ID, "Group", Name, PrintName, Printable, ScrColor, Image)
VALUES ('K1', 12, 'Комплект 1', 'Поворотный', 1, 255, 7), ('K2', 22, 'Петли', 'Петли ПВХ', 0, NULL, NULL);
INSERT INTO FrnSide (ID, Side, HandleDirect) VALUES ('K1', 1, 2), ('K1', 3, 4);
INSERT INTO SysList (ID, Name, CommonGrp, BaseColor) VALUES ('S1', 'Система 1', 110, 'RAL9016');
INSERT INTO SysProf (SchlSysID, FurnSysID, Name) VALUES ('SP1', 'S1', 'Планки 1');
INSERT INTO COLORSET (Color, Name) VALUES ('RAL9016', 'Белый');
INSERT INTO ParamList (ID, Name, FalzLuft, FalzSize, FalzPos, DornMass, StulpType, OpenType)
VALUES (101, 'Ф12', 12, 20, 9, 0, 0, 0), (250, 'Д15', 0, 0, 0, 15.5, 0, 0),
       (301, 'Ш2', 0, 0, 0, 0, 2, 0), (401, 'О3', 0, 0, 0, 0, 0, 3);
INSERT INTO Currency (ID, Name, Nominative, Genitive, GenitivePlural, Gender, "Dec", "Value")
VALUES (1, 'руб', 'рубль', 'рубля', 'рублей', 0, 2, 1), (3, 'EUR', 'евро', 'евро', 'евро', 2, 0, 100.5);
INSERT INTO PriceGrp (GroupID, Name, Reduce_1, Reduce_9, Reduce_10) VALUES (5, 'Группа 5', -5, 9.25, 12.5);
INSERT INTO FrnProp (PropKey, ID) VALUES (7, 101), (7, 102), (8, 201);
)";

// The catalog is built once for the whole suite. SetUp emplaces a ScopedDM on it for each test,
// and the optional is destroyed with the fixture object after that test, so every test, including
// the parameterised ones, sees the same installed data module.
class Lookups : public ::testing::Test {
protected:
    static void SetUpTestSuite() { catalog_ = new CatalogFixture(QString::fromUtf8(kCatalog)); }
    static void TearDownTestSuite() {
        delete catalog_;
        catalog_ = nullptr;
    }
    void SetUp() override { installed_.emplace(catalog_->dm()); }
    static CatalogFixture* catalog_;
    std::optional<ScopedDM> installed_;
};
CatalogFixture* Lookups::catalog_ = nullptr;

// Runs f and returns the TqxfError's message. When nothing is thrown it returns a marker text, so
// a lookup that fails to raise shows up as a plain string mismatch. Exceptions of other types pass
// through.
QString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const TqxfError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

TEST_F(Lookups, MissingKeysRaiseTheSystemsMessagesNamingTheKey) {
    // Three lookups share this text. 'a-2' is missing because only 'A-2' exists, and mode 7 does
    // not change the message.
    const QString maker =
        QStringLiteral("В каталоге отсутствуют данные для [a-2]!\r\n(Поиск [Артикул производителя] через [Код])");
    struct Case {
        const char* what;
        std::function<void()> call;
        QString message;
    };
    // Each call passes false (or no flag) as the silent argument, so the miss must raise. The
    // expected texts name the key exactly as it was given.
    const std::vector<Case> cases = {
        {"GetMakerArticle", [] { GetMakerArticle("a-2", 0, false); }, maker},
        {"GetMakerArticle mode 7", [] { GetMakerArticle("a-2", 7, false); }, maker},
        {"GetArticleInfo", [] { GetArticleInfo("a-2", false); }, maker},
        {"GetArticleUnit", [] { GetArticleUnit("a-2"); },
         "В каталоге отсутствуют данные для [a-2]!\r\n(Поиск [Ед.изм] через [Код])"},
        {"GetArticleName", [] { GetArticleName("a-2", false); },
         "В каталоге отсутствуют данные для [a-2]!\r\n(Поиск [Наименование] через [Код])"},
        {"GetCatalogValue", [] { GetCatalogValue("a-2", "Name", false); },
         "В каталоге не найден материал с кодом [a-2]!"},
        {"GetKitName", [] { GetKitName("k1"); }, "В БД комплектов фурнитур отсутствуют\r\nданные для комплекта [k1]"},
        {"GetSystemGroup", [] { GetSystemGroup("S2", false); }, "В БД отсутствуют данные для системы [S2]!"},
        {"GetFalzParams", [] { GetFalzParams(250, false); },
         "В БД параметров фальца отсутствуют данные для кода [250]!"},
        {"GetDornMass", [] { GetDornMass(101, false); },
         "В БД параметров дорнмасса отсутствуют данные для кода [101]!"},
        {"GetStulpType", [] { GetStulpType(250, false); }, "В БД типов штульпа отсутствуют данные для кода [250]!"},
        {"GetOpenType", [] { GetOpenType(-1, false); },
         "В БД типов открываний створок отсутствуют данные для кода [-1]!"},
        {"GetPriceGroupReduce", [] { GetPriceGroupReduce(6, 0); },
         "В каталоге ценовых групп отсутствуют данные для группы [6]!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.call), c.message) << c.what;
}

// With the silent flag set, a miss returns an empty or zero result. The last check shows that
// these misses add nothing to the fixture's recorded messages.
TEST_F(Lookups, SilentLookupsAndDefaultsGiveTheEmptyResult) {
    EXPECT_FALSE(FindArticle("a-2"));
    EXPECT_EQ(GetMakerArticle("a-2", 0, true), QString());
    const TArticleInfo info = GetArticleInfo("a-2", true);
    EXPECT_TRUE(info.ProdArticle.isEmpty() && info.ProdArticle2.isEmpty() && info.Name.isEmpty() &&
                info.Unit.isEmpty());
    EXPECT_EQ(GetArticleName("a-2", true), QString());
    EXPECT_EQ(GetCatalogValue("a-2", "Name", true), QVariant(QString()));
    EXPECT_FALSE(IsVirtualArticle("a-2"));
    EXPECT_FALSE(IsVirtualArticle(""));
    EXPECT_FALSE(KitExists("k1"));
    // Pre-filled so the check shows that TryGetKitName clears the output on a miss instead of
    // leaving the old text.
    QString name = "старое";
    EXPECT_FALSE(TryGetKitName("k1", name));
    EXPECT_EQ(name, QString());
    // Starts as true so the check shows that a missing kit resets the flag to false.
    bool printable = true;
    EXPECT_EQ(GetKitPrintName("k1", printable), QString());
    EXPECT_FALSE(printable);
    EXPECT_EQ(GetKitGroup("k1"), 0);
    // A missing kit's colour is 16777215, while a kit whose colour is NULL gives 0 (see K2 below).
    EXPECT_EQ(GetKitColor("k1"), 16777215);
    EXPECT_EQ(GetKitImage("k1"), 0);
    // K1 has no side 2, so the result is 0 rather than an error.
    EXPECT_EQ(GetSideHandleDirect("K1", 2), 0);
    EXPECT_EQ(GetSystemGroup("S2", true), 0);
    EXPECT_EQ(GetSystemName("S2"), QString());
    EXPECT_EQ(GetSystemBaseColor("S2"), QString());
    EXPECT_EQ(GetKeeperSystemName("SP2"), QString());
    // Colour names are matched with exact case, so "ral9016" misses.
    EXPECT_EQ(GetColorName("ral9016"), QString());
    EXPECT_EQ(GetColorName(""), QString());
    const TFalzParams falz = GetFalzParams(102, true);
    EXPECT_EQ(falz.FalzLuft + falz.FalzSize + falz.FalzPos, 0);
    EXPECT_EQ(GetDornMass(101, true), 0.0f);
    EXPECT_EQ(GetStulpType(101, true), 0);
    EXPECT_EQ(GetOpenType(101, true), 0);
    EXPECT_EQ(GetFalzName(250) + GetDornName(101) + GetStulpName(401) + GetOpenName(301), QString());
    EXPECT_EQ(GetCurrencyName(2), QString());
    // An unknown currency still reports two decimals, not 0.
    EXPECT_EQ(GetCurrencyDecimals(2), 2);
    TCurrencyWords words;
    words.Nominative = "доллар";
    // A miss returns false and leaves the caller's words unchanged.
    EXPECT_FALSE(GetCurrencyWords(2, words));
    EXPECT_EQ(words.Nominative, QStringLiteral("доллар"));
    EXPECT_TRUE(catalog_->Messages.Records.empty());
}

TEST_F(Lookups, ArticlesAreFoundByTheirExactCodeAndBecomeCurrent) {
    // Mode 0 follows the row's UseArticle: A-1 (2) gives ProdArticle2 and A-2 (1) gives
    // ProdArticle. Modes 1 and 2 choose the column directly, and mode 3 gives an empty text.
    EXPECT_EQ(GetMakerArticle("A-1", 0, false), QStringLiteral("P2"));  // UseArticle 2
    EXPECT_EQ(GetMakerArticle("A-2", 0, false), QStringLiteral("Q1"));
    EXPECT_EQ(GetMakerArticle("A-2", 1, false), QStringLiteral("Q1"));
    EXPECT_EQ(GetMakerArticle("A-2", 2, false), QStringLiteral("Q2"));
    EXPECT_EQ(GetMakerArticle("A-2", 3, false), QString());
    // 'a-1' finds its own lower-case row, not 'A-1'.
    const TArticleInfo info = GetArticleInfo("a-1", false);
    EXPECT_EQ(QStringList({info.ProdArticle, info.ProdArticle2, info.Name, info.Unit}).join('|'),
              QStringLiteral("p1|p2|строчная|м"));
    EXPECT_EQ(GetArticleUnit("A-2"), QStringLiteral("компл"));
    // Column names match regardless of case. An unknown or empty column, or an empty code, gives
    // an empty string without raising, even when the silent flag is false.
    EXPECT_EQ(GetCatalogValue("A-1", "name", false), QVariant(QStringLiteral("Петля")));
    EXPECT_EQ(GetCatalogValue("A-2", "Price", false).toDouble(), 20.0);
    EXPECT_EQ(GetCatalogValue("A-1", "NoSuchColumn", false), QVariant(QString()));
    EXPECT_EQ(GetCatalogValue("", "Name", false), QVariant(QString()));
    EXPECT_EQ(GetCatalogValue("A-1", "", false), QVariant(QString()));
    EXPECT_TRUE(IsVirtualArticle("A-2"));
    EXPECT_FALSE(IsVirtualArticle("A-1"));
    // The table stays on the row found; a miss leaves it there.
    const CatalogTable& t = DM().T_Catalog;
    EXPECT_EQ(GetArticleName("A-2", false), QStringLiteral("Ручка"));
    EXPECT_EQ(t.Text(t.Current(), "ID"), QStringLiteral("A-2"));
    EXPECT_FALSE(FindArticle("A-3"));
    EXPECT_EQ(t.Text(t.Current(), "ID"), QStringLiteral("A-2"));
}

// Asked again, a virtual flag follows edits of the catalog and leaves the table on the article's row.
TEST_F(Lookups, VirtualArticlesFollowEditsOfTheCatalog) {
    CatalogTable& t = DM().T_Catalog;
    EXPECT_TRUE(IsVirtualArticle("A-2"));
    EXPECT_FALSE(IsVirtualArticle("A-1"));
    // Clears the current row, so the next call must locate A-2 again and leave the table on it.
    t.SetCurrent(-1);
    EXPECT_TRUE(IsVirtualArticle("A-2"));
    EXPECT_EQ(t.Text(t.Current(), "ID"), QStringLiteral("A-2"));
    // The flags are swapped, a row is deleted and a row is appended. Each later answer reflects
    // the edit, so the flag is read again on every call.
    t.UpdateRow(t.Locate("ID", {"A-2"}), {{"Virtual", 0}});
    t.UpdateRow(t.Locate("ID", {"A-1"}), {{"Virtual", 1}});
    EXPECT_FALSE(IsVirtualArticle("A-2"));
    EXPECT_TRUE(IsVirtualArticle("A-1"));
    t.DeleteRow(t.Locate("ID", {"A-1"}));
    EXPECT_FALSE(IsVirtualArticle("A-1"));
    t.AppendRow({{"ID", "A-9"}, {"Virtual", 1}});
    EXPECT_TRUE(IsVirtualArticle("A-9"));
}

TEST_F(Lookups, KitsSystemsColoursAndKeeperSystems) {
    EXPECT_TRUE(KitExists("K1"));
    EXPECT_EQ(GetKitName("K1"), QStringLiteral("Комплект 1"));
    QString name;
    EXPECT_TRUE(TryGetKitName("K2", name));
    EXPECT_EQ(name, QStringLiteral("Петли"));
    bool printable = false;
    EXPECT_EQ(GetKitPrintName("K1", printable), QStringLiteral("Поворотный"));
    EXPECT_TRUE(printable);
    EXPECT_EQ(GetKitPrintName("K2", printable), QStringLiteral("Петли ПВХ"));
    EXPECT_FALSE(printable);
    EXPECT_EQ(GetKitGroup("K2"), 22);
    EXPECT_EQ(GetKitColor("K1"), 255);
    EXPECT_EQ(GetKitColor("K2"), 0);  // an empty colour is 0, not the missing kit's white
    EXPECT_EQ(GetKitImage("K1"), 7);
    EXPECT_EQ(GetSideHandleDirect("K1", 3), 4);
    EXPECT_EQ(GetSystemGroup("S1", false), 110);
    EXPECT_EQ(GetSystemName("S1"), QStringLiteral("Система 1"));
    EXPECT_EQ(GetSystemBaseColor("S1"), QStringLiteral("RAL9016"));
    EXPECT_EQ(GetKeeperSystemName("SP1"), QStringLiteral("Планки 1"));
    EXPECT_EQ(GetColorName("RAL9016"), QStringLiteral("Белый"));
}

// The settings' currency is one of the catalog's, or the default with a warning naming key and value.
TEST_F(Lookups, TheSettingsCurrencyMustBeInTheCurrencyTable) {
    // Captures warnings and installs a setup of its own, so the check runs against this test's
    // settings.
    RecordingMessageHandler messages;
    ScopedMessageHandler handler{messages};
    TqxfSetup setup;
    ScopedSetup scope{setup};
    // Currency 3 is in the table and 0 is kept as it stands. Only 2, which is absent, is reset to
    // the default 0.
    for (const int currency : {3, 0, 2}) {
        setup.CurCurrency = currency;
        CheckSettingsCurrency();
        EXPECT_EQ(setup.CurCurrency, currency == 2 ? 0 : currency);
    }
    // Exactly one warning over the three runs, so neither 3 nor 0 warns.
    ASSERT_EQ(messages.texts(MessageKind::Warning).size(), 1);
    EXPECT_TRUE(messages.texts(MessageKind::Warning)[0].startsWith(
        QString::fromUtf8("Недопустимое значение [Money] CurCurrency=2 в файле настроек ")));
    EXPECT_TRUE(messages.texts(MessageKind::Warning)[0].endsWith(
        QString::fromUtf8("(валюты нет в справочнике валют)!\r\nИспользуется значение по умолчанию: 0")));
}

TEST_F(Lookups, ParameterCodesCurrenciesAndPriceGroups) {
    const TFalzParams falz = GetFalzParams(101, false);
    EXPECT_EQ(QString("%1/%2/%3").arg(falz.FalzLuft).arg(falz.FalzSize).arg(falz.FalzPos), QStringLiteral("12/20/9"));
    EXPECT_EQ(GetDornMass(250, false), 15.5f);
    EXPECT_EQ(GetStulpType(301, false), 2);
    EXPECT_EQ(GetOpenType(401, false), 3);
    EXPECT_EQ(GetFalzName(101) + GetDornName(250) + GetStulpName(301) + GetOpenName(401), QStringLiteral("Ф12Д15Ш2О3"));
    EXPECT_EQ(GetCurrencyName(3), QStringLiteral("EUR"));
    EXPECT_EQ(GetCurrencyDecimals(3), 0);
    TCurrencyWords words;
    ASSERT_TRUE(GetCurrencyWords(1, words));
    EXPECT_EQ(words.Nominative + "/" + words.Genitive + "/" + words.GenitivePlural,
              QStringLiteral("рубль/рубля/рублей"));
    EXPECT_EQ(words.Gender, 0);
    EXPECT_EQ(words.Dec, 2);
    ASSERT_TRUE(GetCurrencyWords(3, words));
    EXPECT_EQ(words.Gender, 2);
    EXPECT_EQ(words.Dec, 0);
    // Returns the index of the first entry with the currency: 3 gives 1 even though index 2 also
    // holds 3. A missing currency or a null list gives -1.
    const TqxfCurrencyList rates = {{1, 1.0f}, {3, 100.5f}, {3, 99.0f}};
    EXPECT_EQ(FindRateIndex(&rates, 3), 1);
    EXPECT_EQ(FindRateIndex(&rates, 2), -1);
    EXPECT_EQ(FindRateIndex(nullptr, 1), -1);
    // Index n reads column Reduce_{n+1}: 0 reads Reduce_1 (-5) and 8 reads Reduce_9 (9.25). Index
    // 4 reads an unset Reduce_5 and gives 0.
    EXPECT_EQ(GetPriceGroupReduce(5, 0), -5.0);
    EXPECT_EQ(GetPriceGroupReduce(5, 9), 12.5);  // column 9 reads Reduce_10
    EXPECT_EQ(GetPriceGroupReduce(5, 8), 9.25);
    EXPECT_EQ(GetPriceGroupReduce(5, 4), 0.0);
    EXPECT_THROW(GetPriceGroupReduce(5, 10), TqxfError);  // there is no Reduce_11
}

// One parameterised case. Entries are "slot=value ID" texts, and admitted is the expected result
// for the given slot.
struct MatchCase {
    int propKey;
    std::vector<const char*> entries;
    int slot;
    bool admitted;
};

// Derives from Lookups so each parameter runs with the shared catalog installed.
class MatchPropertiesTest : public Lookups, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchPropertiesTest, ASetRestrictsOnlyThePropertiesItLists) {
    const MatchCase& c = GetParam();
    QStringList entries;
    for (const char* e : c.entries)
        entries << QString::fromUtf8(e);
    EXPECT_EQ(MatchProperties(c.propKey, entries, c.slot), c.admitted) << entries.join(',').toStdString();
}

// Set 7 lists 101 and 102. In these cases 100 to 109 count as the listed property, so 105, 100 and
// 109 are refused, while 110 and 119 belong to another property and are admitted. Set 9 has no
// rows and admits anything without parsing. One refused entry refuses the whole list. Entries for
// other slots, including "1:101", do not affect the result when their slot is not the one asked
// for.
INSTANTIATE_TEST_SUITE_P(Sets, MatchPropertiesTest,
                         ::testing::Values(MatchCase{7, {}, 0, true},         // nothing chosen
                                           MatchCase{9, {"0=105"}, 0, true},  // a set without rows admits all
                                           MatchCase{9, {"0=abc"}, 0, true},  // … and reads no value
                                           MatchCase{7, {"0=101"}, 0, true}, MatchCase{7, {"0=102"}, 0, true},
                                           MatchCase{7, {"0=105"}, 0, false},  // listed property, unlisted value
                                           MatchCase{7, {"0=110"}, 0, true},
                                           MatchCase{7, {"0=119"}, 0, true},  // other property
                                           MatchCase{7, {"0=100"}, 0, false}, MatchCase{7, {"0=109"}, 0, false},
                                           MatchCase{7, {"1=105"}, 0, true},  // another slot is ignored
                                           MatchCase{7, {"1=105"}, 1, false}, MatchCase{7, {"1:101"}, 1, true},
                                           MatchCase{7, {"0=101", "0=205", "0=109"}, 0, false},
                                           MatchCase{8, {"0=205"}, 0, false},
                                           MatchCase{8, {"0=201", "2=205"}, 0, true}));

TEST_F(Lookups, APropertyValueThatIsNotANumberIsAnError) {
    EXPECT_EQ(messageOf([] {
                  // The "1=105" entry, for another slot, comes first, showing that only the slot-0
                  // entry is parsed and rejected.
                  MatchProperties(7, {"1=105", "0=abc"}, 0);
              }),
              QStringLiteral("Неверное значение свойства [0=abc] в списке свойств комплекта: ожидается число!"));
    // An entry without a value, such as "0", also raises.
    EXPECT_THROW(MatchProperties(7, {"0"}, 0), TqxfError);
    EXPECT_TRUE(MatchProperties(7, {"1=abc"}, 0));  // entries of other slots are not read
}
