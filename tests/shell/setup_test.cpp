// setup_test.cpp — the settings store: what it reads, writes, leaves alone and creates.
#include "shell/setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_utils.h"
#include "shell/startup.h"
#include "shell/user_settings.h"
#include "support/test_text.h"
#include "user_store_fixture.h"

namespace qx {
namespace {

// Only the catalog folder is created here, so the server and report folders start out missing
// unless a test makes them.
class SetupTest : public UserStoreTest {
protected:
    void SetUp() override {
        UserStoreTest::SetUp();
        TqxfDBConfig config{"Main", dir("Catalog"), dir("Server"), dir("Reports"), ""};
        paths_ = DBConfigPaths(config);
        ASSERT_TRUE(QDir().mkpath(paths_.CatalogDir));
    }

    void writeIni(const QByteArray& bytes) {
        QFile f(paths_.IniFileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns empty bytes both for a missing file and for an empty one, so tests that need to tell
    // these apart check existence separately.
    QByteArray iniBytes() const {
        QFile f(paths_.IniFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TqxfPaths paths_;
};

// With no ini file, Loaded is false and the built-in defaults apply: tax 18, FTP port 21, design
// width 640 and ten numbered price group names.
TEST_F(SetupTest, WithoutTheIniFileTheDefaultsHoldAndNothingIsCreated) {
    {
        TqxfSetup setup(paths_);
        EXPECT_FALSE(setup.Loaded);
        EXPECT_FLOAT_EQ(setup.NDSTax, 18);
        EXPECT_EQ(setup.DefMaterial, 1);
        EXPECT_EQ(setup.ftpPort, 21);
        EXPECT_EQ(setup.DesignFormW, 640);
        EXPECT_TRUE(setup.AutoReg);
        EXPECT_EQ(setup.PriceGroupNames.size(), 10);
        EXPECT_EQ(setup.PriceGroupNames.front(), S("Группа #1"));
        EXPECT_EQ(setup.PriceGroupNames.back(), S("Группа #10"));
        // The edit doesn't matter: ShutdownSettings must not create an ini that was missing at
        // load, nor the server folder or the user store file.
        setup.Name = "changed";
        ShutdownSettings(setup);
    }
    EXPECT_FALSE(QFileInfo::exists(paths_.IniFileName));
    EXPECT_FALSE(QFileInfo::exists(paths_.ServerDir));
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
}

// An existing but empty ini makes Loaded true. The fields set below are read-only, so none of
// their values may appear in the saved text.
TEST_F(SetupTest, SavingWritesTheKeysInTheSystemsOrderAndNeverTheReadOnlyOnes) {
    writeIni("");
    {
        TqxfSetup setup(paths_);
        EXPECT_TRUE(setup.Loaded);
        setup.PriceGrpNo = 4;
        setup.TotalNDS = false;
        setup.ShowIncludingNDS = false;
        setup.DefFurnSysGroup = 7;
        setup.PriceGroupNames[0] = "Опт";
        setup.ReportLogo = "logo.bmp";
        setup.UserDefineHeight = false;
        ShutdownSettings(setup);
    }
    // Only the Defaults, Money, Tax, Firm and FTP sections are written, in this fixed key order.
    // ftpUseTLS=1 appears because a configuration without a server defaults to explicit TLS.
    EXPECT_EQ(iniBytes(),
              "[Defaults]\nDefProfSys=\nDefInnerProfColor=\nDefOuterProfColor=\nDefFurnSys=\nDefFurnColor=\n"
              "DefHandle=\nDefMaterial=1\nDefFalzType=0\nDefStulpFalzType=0\nDefFlugelType=0\nDefDornType=0\n"
              "DefProfWidth=0\nDefProfThickness=0\n\n"
              "[Money]\nCurCurrency=0\n\n"
              "[Tax]\nNDSTax=18\n\n"
              "[Firm]\nName=\nLogo=\nAddress=\nJustAddress=\nZipCode=\nPhone1=\nPhone2=\nPhone3=\nFax=\nEMail=\n"
              "Internet=\nINN=\nAccount=\nDirector=\nBookKeeper=\n\n"
              "[FTP]\nftpHost=\nftpPort=21\nftpUserName=\nftpPassword=\nftpDir=\nftpUpload=0\nftpUseTLS=1\n");
}

// Explicit TLS is on for a configuration without an FTP server yet; one whose server was set before
// the switch existed keeps plain FTP, as it worked, until it is switched on.
TEST_F(SetupTest, UploadsUseTLSUnlessAnEarlierConfigurationSetAServerWithoutIt) {
    // Only a non-empty host with no ftpUseTLS key keeps plain FTP. An empty host, or an explicit
    // key, decides otherwise.
    const struct {
        const char* Ini;
        bool UseTLS;
    } cases[] = {{"", true},
                 {"[FTP]\nftpHost=\n", true},
                 {"[FTP]\nftpHost=ftp.example\nftpPort=21\n", false},
                 {"[FTP]\nftpHost=ftp.example\nftpUseTLS=1\n", true},
                 {"[FTP]\nftpUseTLS=0\n", false}};
    for (const auto& c : cases) {
        writeIni(c.Ini);
        // A temporary setup per case reads the file just written, so no state carries over between
        // cases.
        EXPECT_EQ(TqxfSetup(paths_).ftpUseTLS, c.UseTLS) << c.Ini;
    }
}

TEST_F(SetupTest, EveryWrittenFieldReadsBackAndTheReadOnlyOnesKeepTheFilesValues) {
    // The file starts in Windows-1251 and holds read-only keys and an unknown key. All of these
    // must survive the save untouched.
    writeIni(
        ToCp1251(S("[Tax]\nPriceGrpNo=3\nTotalNDS=0\nShowIncludingNDS=0\n"
                   "[PriceGroupNames]\n1=Розница\n2=Опт, крупный\n"
                   "[Defaults]\nDefFurnSysGroup=5\nUserDefineHeight=0\nUnknownKey=kept\n"
                   "[Report]\nLogo=Лого.bmp\n")));
    {
        TqxfSetup setup(paths_);
        ASSERT_TRUE(setup.Loaded);
        setup.Name = S("ООО «Ромашка»");
        setup.Logo = "firm.bmp";
        setup.Address = S("г. Москва, ул. Ленина, 1");
        setup.JustAddress = "j";
        setup.ZipCode = "495";
        setup.Phone1 = "111";
        setup.Phone2 = "222";
        setup.Phone3 = "333";
        setup.Fax = "444";
        setup.EMail = "a@b.c";
        setup.Internet = "www";
        setup.INN = "7700";
        setup.Account = "4070";
        setup.Director = S("Иванов");
        setup.BookKeeper = S("Петрова");
        setup.DefProfSys = "PS";
        setup.DefInnerProfColor = "IC";
        setup.DefOuterProfColor = "OC";
        setup.DefFurnSys = "FS";
        setup.DefFurnColor = "FC";
        setup.DefHandle = "H1";
        setup.DefMaterial = 2;
        setup.CurCurrency = 3;
        setup.NDSTax = 20.5f;
        setup.DefFalzType = 4;
        setup.DefDornType = 5;
        setup.DefStulpFalzType = 6;
        setup.DefFlugelType = 7;
        setup.DefProfWidth = 0.6f;
        setup.DefProfThickness = 70.25f;
        setup.ftpHost = "ftp.example";
        setup.ftpPort = 2121;
        setup.ftpUserName = S("Пользователь");
        setup.ftpPassword = "p@ss word";
        setup.ftpDir = "/in";
        setup.ftpUpload = true;
        setup.MainWinState = TWindowState::wsMaximized;
        setup.MainWinRect = QRect(-8, 20, 1300, 700);
        // Column widths are kept per form name, here three widths for one form.
        setup.GridColumnWidths.insert("OrderForm", {20, 300, 90});
        setup.OrderWinState = TWindowState::wsMinimized;
        setup.DesignWinState = TWindowState::wsMaximized;
        setup.DesignFormW = 800;
        setup.DesignFormH = 600;
        setup.AlertIfNotFull = false;
        setup.AutoReg = false;
        setup.AutoOpenReg = false;
        setup.MoveToRecycled = false;
        setup.AutoLoadCurrency = false;
        // Read-only fields edited in memory are lost at exit.
        setup.PriceGrpNo = 9;
        setup.TotalNDS = true;
        setup.PriceGroupNames[1] = "changed";
        setup.ReportLogo = "changed";
        setup.UserDefineHeight = true;
        setup.DefFurnSysGroup = 1;
        ShutdownSettings(setup);
    }
    const QByteArray bytes = iniBytes();
    // Non-ASCII text is encoded back to Windows-1251, not UTF-8.
    EXPECT_TRUE(bytes.contains(ToCp1251(S("Name=ООО «Ромашка»\n")))) << "Windows-1251 is kept";
    // The file holds a password: its owner's only.
    EXPECT_EQ(QFileInfo(paths_.IniFileName).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(bytes.contains("UnknownKey=kept\n"));
    // The decimal separator is written as a comma, so 20.5 becomes 20,5.
    EXPECT_TRUE(bytes.contains("NDSTax=20,5\n"));
    // The password is stored as hex text, not as typed, and still reads back as typed.
    EXPECT_TRUE(bytes.contains("ftpPassword=7040737320776f7264\n"));
    const QString user = S("Пользователь");
    EXPECT_TRUE(bytes.contains(("ftpUserName=" + EncodeHexText(user) + "\n").toLatin1()));
    // Two hex digits per character, so the user name is encoded one byte per character before it
    // is turned into hex.
    EXPECT_EQ(EncodeHexText(user).size(), 2 * user.size());

    TqxfSetup back(paths_);
    EXPECT_EQ(back.Name, S("ООО «Ромашка»"));
    EXPECT_EQ(back.Address, S("г. Москва, ул. Ленина, 1"));
    EXPECT_EQ(back.BookKeeper, S("Петрова"));
    // GetPhones gives the zip code, a space, then the three phones and the fax joined by commas.
    EXPECT_EQ(back.GetPhones(), "495 111,222,333,444");
    EXPECT_EQ(back.DefHandle, "H1");
    EXPECT_EQ(back.DefMaterial, 2);
    EXPECT_EQ(back.CurCurrency, 3);
    EXPECT_EQ(back.NDSTax, 20.5f);
    EXPECT_EQ(back.DefFlugelType, 7);
    EXPECT_EQ(back.DefProfWidth, 0.6f);
    EXPECT_EQ(back.DefProfThickness, 70.25f);
    EXPECT_EQ(back.ftpPort, 2121);
    EXPECT_EQ(back.ftpUserName, user);
    EXPECT_EQ(back.ftpPassword, "p@ss word");
    EXPECT_TRUE(back.ftpUpload);
    EXPECT_EQ(back.MainWinState, TWindowState::wsMaximized);
    EXPECT_EQ(back.MainWinRect, QRect(-8, 20, 1300, 700));
    EXPECT_EQ(back.GridColumnWidths.value("OrderForm"), (QList<int>{20, 300, 90}));
    EXPECT_EQ(back.OrderWinState, TWindowState::wsMinimized);
    EXPECT_EQ(back.DesignFormH, 600);
    EXPECT_FALSE(back.AutoReg);
    EXPECT_FALSE(back.AutoLoadCurrency);
    // The read-only keys come back with the file's values (3, not 9), because the edits made in
    // memory were never saved.
    EXPECT_EQ(back.PriceGrpNo, 3);
    EXPECT_FALSE(back.TotalNDS);
    EXPECT_FALSE(back.ShowIncludingNDS);
    EXPECT_EQ(back.DefFurnSysGroup, 5);
    // Names missing from the file take the default pattern, so the third entry is the default
    // name.
    EXPECT_EQ(back.PriceGroupNames.mid(0, 3), (QStringList{S("Розница"), S("Опт, крупный"), S("Группа #3")}));
    EXPECT_EQ(back.ReportLogo, S("Лого.bmp"));
    EXPECT_FALSE(back.UserDefineHeight);
    EXPECT_TRUE(messages_.Records.empty());
}

// Uppercase digits are accepted. An odd trailing digit becomes a character of its own ("414" gives
// 'A' then code 4). A pair that is not hex gives code 0. Encoding emits lowercase.
TEST(HexText, DecodesAsTheSystemDoes) {
    struct Case {
        const char* stored;
        QString text;
    };
    const Case cases[] = {{"", ""},
                          {"4a4B", "JK"},
                          {"414", QString("A") + QChar(4)},
                          {"zz41", QString(QChar(0)) + "A"},
                          {"cff0e8e2e5f2", QString::fromUtf8("Привет")}};
    for (const Case& c : cases)
        EXPECT_EQ(DecodeHexText(c.stored), c.text) << c.stored;
    EXPECT_EQ(EncodeHexText("JK"), "4a4b");
}

struct TaxCase {
    const char* line;  // the [Tax] line, nullptr for none
    float expected;
};

class NDSTaxText : public SetupTest, public ::testing::WithParamInterface<TaxCase> {};

// Blanks anywhere in the value are removed before conversion, so " 2 0 , 5 " becomes 20,5 and then
// 20.5. An empty or all-blank value gives 0, while a missing key keeps the default 18.
TEST_P(NDSTaxText, LosesEveryBlankBeforeItIsConverted) {
    const TaxCase& c = GetParam();
    // Without a line, only a Firm section is written, so the Tax key is absent rather than empty.
    writeIni(c.line ? QByteArray("[Tax]\n") + c.line + "\n" : QByteArray("[Firm]\n"));
    TqxfSetup setup(paths_);
    EXPECT_EQ(setup.NDSTax, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, NDSTaxText,
                         ::testing::Values(TaxCase{nullptr, 18.0f}, TaxCase{"NDSTax=", 0.0f},
                                           TaxCase{"NDSTax=   ", 0.0f}, TaxCase{"NDSTax=1 8", 18.0f},
                                           TaxCase{"NDSTax= 2 0 , 5 ", 20.5f}, TaxCase{"NDSTax=10", 10.0f}));

// Destroying the settings object saves nothing. Only ShutdownSettings writes the ini.
TEST_F(SetupTest, FreeingTheSettingsWritesNothingTheRunsEndSavesThem) {
    writeIni("");
    {
        TqxfSetup setup(paths_);
        setup.Name = "changed";
    }
    // The existing empty ini stays empty, and no user store file is made.
    EXPECT_EQ(iniBytes(), "");
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
    {
        TqxfSetup setup(paths_);
        setup.Name = "changed";
        ShutdownSettings(setup);
    }
    EXPECT_TRUE(iniBytes().contains("[Firm]\nName=changed\n"));
}

// A tax value that still isn't a number after the blanks are removed is not replaced by a default.
// The constructor throws, and the message names the value, the file and the key.
TEST_F(SetupTest, AnNDSTaxThatIsNotANumberReachesTheCaller) {
    writeIni("[Tax]\nNDSTax=1 8 %\n");
    try {
        TqxfSetup setup(paths_);
        FAIL() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.message(), S("Ставка НДС \"1 8 %\" в файле настроек ") + paths_.IniFileName +
                                   S(" не является числом!\r\n([Tax] NDSTax)"));
    }
    // No wait level is left open after the throw, and the file is left as it was.
    EXPECT_EQ(messages_.WaitDepth, 0);
    EXPECT_EQ(iniBytes(), "[Tax]\nNDSTax=1 8 %\n");
}

// Unlike the tax, these keys take their defaults instead of throwing. 1e99 doesn't fit a float, so
// the thickness gives 0.
TEST_F(SetupTest, FloatingKeysThatAreNotNumbersTakeTheirDefaults) {
    writeIni("[Defaults]\nDefProfWidth=abc\nDefProfThickness=1e99\nDefMaterial=x\n");
    TqxfSetup setup(paths_);
    EXPECT_EQ(setup.DefProfWidth, 0.0f);
    EXPECT_EQ(setup.DefProfThickness, 0.0f);
    EXPECT_EQ(setup.DefMaterial, 1);
}

// A value outside what the dialogs accept is reported with its key and value and the default is
// taken; the values at the ends of the ranges are taken as they are.
TEST_F(SetupTest, ValuesOutOfRangeAreReportedAndTakeTheirDefaults) {
    // Each out-of-range value is replaced by its default and reported as one warning, in the order
    // listed below.
    writeIni(
        "[Tax]\nNDSTax=150\nPriceGrpNo=11\n[Defaults]\nDefProfWidth=-58\nDefProfThickness=-1\n[FTP]\nftpPort=70000\n");
    TqxfSetup setup(paths_);
    EXPECT_EQ(setup.NDSTax, 18.0f);
    EXPECT_EQ(setup.PriceGrpNo, 0);
    EXPECT_EQ(setup.DefProfWidth, 0.0f);
    EXPECT_EQ(setup.DefProfThickness, 0.0f);
    EXPECT_EQ(setup.ftpPort, 21);
    const QString file = paths_.IniFileName;
    const auto text = [&](const char* key, const char* range, const char* def) {
        return S("Недопустимое значение ") + S(key) + S(" в файле настроек ") + file + S(" (допустимо: ") + S(range) +
               S(")!\r\nИспользуется значение по умолчанию: ") + S(def);
    };
    EXPECT_EQ(messages_.texts(MessageKind::Warning),
              (QStringList{text("[Tax] NDSTax=150", "0–100", "18"), text("[Tax] PriceGrpNo=11", "0–10", "0"),
                           text("[Defaults] DefProfWidth=-58", "не меньше 0", "0"),
                           text("[Defaults] DefProfThickness=-1", "не меньше 0", "0"),
                           text("[FTP] ftpPort=70000", "1–65535", "21")}));

    messages_.clear();
    // Range ends are inclusive: 100, 10, 0 and 65535 are taken as they are, with no warning.
    writeIni("[Tax]\nNDSTax=100\nPriceGrpNo=10\n[Defaults]\nDefProfWidth=0\n[FTP]\nftpPort=65535\n");
    TqxfSetup ends(paths_);
    EXPECT_EQ(ends.NDSTax, 100.0f);
    EXPECT_EQ(ends.PriceGrpNo, 10);
    EXPECT_EQ(ends.ftpPort, 65535);
    writeIni("[Tax]\nNDSTax=-50\nPriceGrpNo=-1\n[FTP]\nftpPort=0\n");
    TqxfSetup below(paths_);
    EXPECT_EQ(below.NDSTax, 18.0f);
    EXPECT_EQ(below.PriceGrpNo, 0);
    EXPECT_EQ(below.ftpPort, 21);
    // The count is three because the messages were cleared and the range ends added none; only the
    // values below the ranges are reported.
    EXPECT_EQ(messages_.texts(MessageKind::Warning).size(), 3);
}

// User values are kept in the user store, not the ini. A value of the wrong type gives one error,
// AutoReg written as 0 still reads true, and Loaded stays true.
TEST_F(SetupTest, AUserValueThatCannotBeReadIsReportedAndTheRestKeepTheirDefaults) {
    {
        UserSettings reg;
        ASSERT_TRUE(reg.OpenKey(kUserRootKey, true));
        reg.WriteInteger("TechnologMainWinState", 2);
        reg.WriteString("TechnologDesignFormW", "wide");
        reg.WriteInteger("AutoReg", 0);
    }
    writeIni("");
    TqxfSetup setup(paths_);
    EXPECT_EQ(
        messages_.texts(MessageKind::Error),
        QStringList{S("Ошибка чтения из системного реестра!\r\n(Неверный тип данных для 'TechnologDesignFormW')")});
    EXPECT_EQ(setup.MainWinState, TWindowState::wsMaximized);
    EXPECT_EQ(setup.DesignFormW, 640);
    EXPECT_EQ(setup.DesignFormH, 480);
    EXPECT_TRUE(setup.AutoReg);
    EXPECT_TRUE(setup.Loaded);
}

// When the shared server folder exists, loading creates the data subfolders beneath it.
TEST_F(SetupTest, LoadingCreatesTheMissingDataFoldersInsideAnExistingSharedFolder) {
    writeIni("");
    ASSERT_TRUE(QDir().mkpath(paths_.ServerDir));
    TqxfSetup setup(paths_);
    for (const QString& folder : {paths_.OrdersDir, paths_.RecycledDir, paths_.ArchiveDir, paths_.SelectionDir,
                                  paths_.ReportDir, paths_.ExportDir})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(paths_.RegistryDir));  // the registry's folder is not one of them
}

// When the server folder is missing, nothing of it is created. MissingConfigFolder names it, and
// RequireSharedFolder throws with its native-separator path.
TEST_F(SetupTest, AMissingSharedFolderIsNeverMadeAgainInItsPlace) {
    // A share that is not mounted: loading the settings leaves the mount point as it is.
    writeIni("");
    ASSERT_FALSE(QFileInfo::exists(paths_.ServerDir));
    TqxfSetup setup(paths_);
    EXPECT_TRUE(setup.Loaded);
    for (const QString& folder : {paths_.ServerDir, paths_.OrdersDir, paths_.RecycledDir, paths_.ArchiveDir,
                                  paths_.SelectionDir, paths_.ExportDir})
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    EXPECT_EQ(MissingConfigFolder(paths_), paths_.ServerDir);
    try {
        RequireSharedFolder(paths_);
        ADD_FAILURE() << "a missing shared folder is refused";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(
            e.message().startsWith("Не найдена общая папка данных " + QDir::toNativeSeparators(paths_.ServerDir)))
            << e.message().toStdString();
    }
}

// An empty result is returned when no phone or fax is set, even if the zip code is. Otherwise the
// output is the zip, a space, then the set numbers joined by commas, so an empty zip leaves a
// leading space.
TEST(GetPhones, JoinsTheNumbersThatAreSet) {
    struct Case {
        const char *zip, *p1, *p2, *p3, *fax, *expected;
    };
    const Case cases[] = {{"495", "", "", "", "", ""},
                          {"", "", "222", "", "", " 222"},
                          {"495", "111", "", "", "", "495 111"},
                          {"495", "", "", "333", "444", "495 333,444"},
                          {"812", "1", "2", "3", "4", "812 1,2,3,4"}};
    for (const Case& c : cases) {
        // A default-constructed setup without paths is enough for GetPhones.
        TqxfSetup setup;
        setup.ZipCode = c.zip;
        setup.Phone1 = c.p1;
        setup.Phone2 = c.p2;
        setup.Phone3 = c.p3;
        setup.Fax = c.fax;
        EXPECT_EQ(setup.GetPhones(), c.expected);
    }
}

// With nothing installed, Setup() returns an unloaded object with defaults. ScopedSetup installs
// the given object only for its own lifetime.
TEST(SettingsObject, WithoutAnInstalledObjectTheDefaultsAreReadAndAnInstalledOneIsUsed) {
    ASSERT_FALSE(HasSetup());
    EXPECT_FALSE(qx::Setup().Loaded);
    EXPECT_EQ(qx::Setup().PriceCurrency, 0);
    EXPECT_EQ(qx::Setup().PriceCurrencies, nullptr);
    EXPECT_FALSE(qx::Setup().DebugMode);

    TqxfSetup run;
    const TqxfCurrencyList rates{{1, 1.0f}, {2, 90.5f}};
    run.PriceCurrency = 2;
    run.PriceNDSTax = 20;
    run.PriceCurrencies = &rates;
    {
        const ScopedSetup installed(run);
        EXPECT_TRUE(HasSetup());
        EXPECT_EQ(&qx::Setup(), &run);
        // at(1) is the second entry of the list, with rate 90.5.
        EXPECT_EQ(qx::Setup().PriceCurrencies->at(1).Rate, 90.5f);
    }
    EXPECT_FALSE(HasSetup());
}

// SavePriceGroupNames writes the names only when called and keeps Windows-1251 and the other
// sections. Index 1 becomes key 2, so keys are one-based.
TEST_F(SetupTest, PriceGroupNamesAreWrittenOnlyWhenAskedAndKeepTheFilesEncoding) {
    writeIni(ToCp1251(S("[Firm]\nName=ООО Окна\n[PriceGroupNames]\n1=Опт\n")));
    {
        TqxfSetup setup(paths_);
        setup.PriceGroupNames[1] = S("Дилер");
        setup.SavePriceGroupNames();
    }
    const QByteArray bytes = iniBytes();
    EXPECT_TRUE(bytes.contains(ToCp1251(S("1=Опт"))));
    EXPECT_TRUE(bytes.contains(ToCp1251(S("2=Дилер"))));
    EXPECT_TRUE(bytes.contains(ToCp1251(S("Name=ООО Окна"))));
    TqxfSetup again(paths_);
    EXPECT_EQ(again.PriceGroupNames[1], S("Дилер"));
    EXPECT_EQ(again.PriceGroupNames[2], S("Группа #3"));
    // A run without settings writes nothing.
    TqxfSetup none;
    none.SavePriceGroupNames();
}

}  // namespace
}  // namespace qx
