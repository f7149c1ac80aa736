// first_run_dlg_test.cpp — a workstation without a configuration set up at the first start (the
// demo, or joining a firm's installation with every folder checked first), and a configuration
// whose folders are gone named and offered the set-up again.
#include "ui/first_run_dlg.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "catalog/catalog_admin.h"
#include "desktop_fixture.h"
#include "shell/paths.h"
#include "shell/startup.h"
#include "ui/desktop_program.h"
#include "ui/order_list_form.h"
#include "workstation/workstation_check.h"

namespace qx {
namespace {

// XDG_DATA_HOME and XDG_CACHE_HOME are redirected into the test's folder, so the demo and the
// temporary folder land there. TearDown restores them.
class FirstRunTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // The user's data and cache folders by the freedesktop rules, inside the test's folder.
        for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME"})
            saved_.emplace_back(var, qgetenv(var));
        qputenv("XDG_DATA_HOME", dir("home/.local/share").toUtf8());
        qputenv("XDG_CACHE_HOME", dir("home/.cache").toUtf8());
    }
    void TearDown() override {
        for (const auto& [var, value] : saved_) {
            // qgetenv gives a null array for an unset variable. Such a variable is unset again
            // rather than set to an empty string.
            if (value.isNull())
                qunsetenv(var);
            else
                qputenv(var, value);
        }
        DesktopTest::TearDown();
    }

    // One run of the program with the real set-up dialog; `inLoop` runs with the frame once the
    // event loop started, and the frame is then closed.
    int runProgram(const std::function<void(TMainForm&)>& inLoop,
                   std::function<QString(const QString&)> firstRun = {}) {
        // Paths are initialised and shut down around each run, so a test can call runProgram
        // twice, as the last test does.
        InitializePaths({"quarnix", "/nopresentation"});
        TDesktopOptions options;
        // The chooser always accepts the preselected configuration.
        options.Chooser = [](const QStringList& names, int selected) { return ConfigChoice{true, names[selected]}; };
        options.FirstRun = std::move(firstRun);
        // `loops_` counts runs whose event loop started. Closing the frame lets RunDesktopProgram
        // return.
        options.OnEventLoop = [this, inLoop](TMainForm& frame) {
            ++loops_;
            inLoop(frame);
            frame.close();
        };
        const int status = RunDesktopProgram(options);
        ShutdownPaths();
        return status;
    }

    // A firm's installation as another workstation made it: catalog with its settings file, an
    // empty shared folder and a report folder.
    TqxfDBConfig firmInstallation() {
        // The folders are catalog, shared data and reports, in that order. The "not a catalog"
        // case relies on share/reports holding the report database, not a catalog.
        TqxfDBConfig config{"Firm", dir("share/catalog"), dir("share/data"), dir("share/reports"), QString()};
        CreateDatabase(DatabaseKind::Catalog, config.CatalogDir);
        CreateDatabase(DatabaseKind::Reports, config.ReportDir);
        QDir().mkpath(config.ServerDir);
        // Joining requires this settings file next to the catalog, as the "no settings file" case
        // shows.
        QFile ini(config.CatalogDir + "/QXFurniture.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Firm]\nName=ООО Тест\n");
        return config;
    }

    // Selects the join mode and fills the name and the three folders the dialog checks.
    static void fillJoin(TFirstRunDlg& dialog, const TqxfDBConfig& config) {
        dialog.findChild<QLineEdit*>("ConfigNameEdit")->setText(config.Name);
        dialog.findChild<QRadioButton*>("JoinRadio")->setChecked(true);
        dialog.findChild<QLineEdit*>("CatalogDirEdit")->setText(config.CatalogDir);
        dialog.findChild<QLineEdit*>("ServerDirEdit")->setText(config.ServerDir);
        dialog.findChild<QLineEdit*>("ReportDirEdit")->setText(config.ReportDir);
    }

    std::vector<std::pair<const char*, QByteArray>> saved_;
    int loops_ = 0;
};

TEST_F(FirstRunTest, WithoutAConfigurationTheDemoIsSetUpAndTheProgramStartsOnIt) {
    ASSERT_TRUE(ListDBConfigs().isEmpty());
    int opened = 0;
    QString demoDirShown;
    // `opened` counts how many times the set-up dialog was shown, and the label is read before OK
    // is clicked.
    OnNextModal(
        "qx::TFirstRunDlg",
        [&demoDirShown](QWidget& w) {
            demoDirShown = w.findChild<QLabel*>("DemoDirLab")->text();
            QTest::mouseClick(w.findChild<QPushButton*>("OkBut"), Qt::LeftButton);
        },
        &opened);
    int registryRows = -1;
    QString caption;
    EXPECT_EQ(runProgram([&](TMainForm& frame) {
                  Pump();
                  caption = frame.windowTitle();
                  if (auto* form = qobject_cast<TOrderListForm*>(frame.FindChild(TChildKind::Registry)))
                      registryRows = form->Grid().model()->rowCount();
              }),
              0);
    EXPECT_EQ(opened, 1);
    // The demo goes under XDG_DATA_HOME/quarnix/DUV, shown with native separators. Its shared
    // folder is the `server` subfolder.
    const QString demoDir = QDir::toNativeSeparators(dir("home/.local/share/quarnix/DUV"));
    EXPECT_EQ(demoDirShown, "Папка: " + demoDir);
    EXPECT_EQ(loops_, 1);
    EXPECT_EQ(caption, "Quarnix ФУРНИТУРА: [DUV]");
    EXPECT_EQ(registryRows, 5) << "the registry window shows the demo orders";
    EXPECT_TRUE(messages_.texts(MessageKind::Error).isEmpty()) << messages_.lastText().toStdString();
    TqxfDBConfig stored;
    ASSERT_TRUE(ReadDBConfig("DUV", stored));
    EXPECT_EQ(stored.ServerDir, demoDir + QDir::separator() + "server");
}

TEST_F(FirstRunTest, CancelEndsTheRunWithoutAWindowOrAConfiguration) {
    // Escape rejects the dialog. The run still returns 0, but no event loop starts, no
    // configuration is stored and no message is shown.
    OnNextModal("qx::TFirstRunDlg", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); });
    EXPECT_EQ(runProgram([](TMainForm&) {}), 0);
    EXPECT_EQ(loops_, 0);
    EXPECT_TRUE(ListDBConfigs().isEmpty());
    EXPECT_TRUE(messages_.Records.empty()) << messages_.lastText().toStdString();
}

TEST_F(FirstRunTest, JoiningChecksEveryFolderBeforeTheConfigurationIsStored) {
    const TqxfDBConfig firm = firmInstallation();
    struct Case {
        const char* what;
        std::function<void(TqxfDBConfig&)> spoil;
        QString message;
    };
    // Each case spoils one folder of a valid installation. Messages are matched by prefix, because
    // the "not a catalog" text goes on with a reason after the colon.
    const Case cases[] = {
        {"shared folder missing", [this](TqxfDBConfig& c) { c.ServerDir = dir("share/not-mounted"); },
         "Не найдена общая папка данных " + QDir::toNativeSeparators(dir("share/not-mounted")) + "!"},
        {"catalog folder missing", [this](TqxfDBConfig& c) { c.CatalogDir = dir("share/no-catalog"); },
         "Не найдена папка справочника " + QDir::toNativeSeparators(dir("share/no-catalog")) + "!"},
        {"not a catalog", [this](TqxfDBConfig& c) { c.CatalogDir = dir("share/reports"); },
         "Справочник " + QDir::toNativeSeparators(dir("share/reports/catalog.sqlite")) + " поврежден:"},
        {"no settings file",
         [this](TqxfDBConfig& c) {
             c.CatalogDir = dir("share/bare");
             // A real catalog database with no QXFurniture.ini beside it.
             CreateDatabase(DatabaseKind::Catalog, c.CatalogDir);
         },
         "Не найден файл настроек " + QDir::toNativeSeparators(dir("share/bare/QXFurniture.ini")) + "!"},
        {"report folder missing", [this](TqxfDBConfig& c) { c.ReportDir = dir("share/no-reports"); },
         "Не найдена папка отчетов " + QDir::toNativeSeparators(dir("share/no-reports")) + "!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TqxfDBConfig config = firm;
        c.spoil(config);
        // Cleared so that the single error found belongs to this case.
        messages_.clear();
        TFirstRunDlg dialog;
        fillJoin(dialog, config);
        QTest::mouseClick(dialog.findChild<QPushButton*>("OkBut"), Qt::LeftButton);
        const QStringList errors = messages_.texts(MessageKind::Error);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(c.message)) << errors[0].toStdString();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog stays";
        EXPECT_TRUE(ListDBConfigs().isEmpty());
    }
    // Checking the folders never creates a missing shared folder.
    EXPECT_FALSE(QFileInfo::exists(dir("share/not-mounted"))) << "the missing share is not made";

    messages_.clear();
    TFirstRunDlg dialog;
    fillJoin(dialog, firm);
    QTest::mouseClick(dialog.findChild<QPushButton*>("OkBut"), Qt::LeftButton);
    EXPECT_TRUE(messages_.Records.empty()) << messages_.lastText().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ConfigName(), "Firm");
    QString defaultConfig;
    EXPECT_EQ(ListDBConfigs(&defaultConfig), QStringList{"Firm"});
    EXPECT_EQ(defaultConfig, "Firm");
    TqxfDBConfig stored;
    ASSERT_TRUE(ReadDBConfig("Firm", stored));
    // Stored paths use native separators, and the temporary folder comes from
    // XDG_CACHE_HOME/quarnix.
    EXPECT_EQ(stored.ServerDir, QDir::toNativeSeparators(firm.ServerDir));
    EXPECT_EQ(stored.TempDir, QDir::toNativeSeparators(dir("home/.cache/quarnix")));

    // Set up again, the dialog starts from the folders the configuration names.
    TFirstRunDlg again("Firm");
    EXPECT_EQ(again.findChild<QLineEdit*>("ConfigNameEdit")->text(), "Firm");
    EXPECT_EQ(again.findChild<QLineEdit*>("ServerDirEdit")->text(), stored.ServerDir);
    EXPECT_EQ(again.findChild<QLineEdit*>("CatalogDirEdit")->text(), stored.CatalogDir);
    EXPECT_TRUE(again.findChild<QRadioButton*>("JoinRadio")->isChecked());
}

TEST_F(FirstRunTest, AConfigurationWhoseSharedFolderIsGoneIsNamedAndNotMadeAgain) {
    AddConfig("DUV");
    // AddConfig made the shared folder Server/DUV, and removing it simulates a share that is not
    // mounted.
    ASSERT_TRUE(QDir(dir("Server/DUV")).removeRecursively());
    // Declined: the run ends, the folder is still missing, nothing was set up.
    messages_.ConfirmAnswers = {false};
    QStringList setUps;
    // Records each set-up request. With the question declined, it must not be called at all.
    const auto firstRun = [&setUps](const QString& name) {
        setUps << name;
        return QString();
    };
    EXPECT_EQ(runProgram([](TMainForm&) {}, firstRun), 0);
    EXPECT_EQ(loops_, 0);
    ASSERT_FALSE(messages_.Records.empty());
    // The first message is the question naming the missing folder.
    EXPECT_EQ(messages_.Records.front().Text,
              "Не найдена общая папка данных " + QDir::toNativeSeparators(dir("Server/DUV")) +
                  "!\r\nПроверьте, подключена ли она: пока ее нет, заказы в ней не сохраняются и не регистрируются."
                  "\r\n\r\nНастроить рабочее место заново?");
    EXPECT_TRUE(setUps.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir("Server/DUV")));

    // Accepted: the set-up dialog for that configuration, and the run goes on with what it made.
    messages_.clear();
    messages_.ConfirmAnswers = {true};
    // Recreates the folder and returns the name. The program then goes on with that configuration,
    // so one event loop runs.
    const auto remake = [&setUps, this](const QString& name) {
        setUps << name;
        QDir().mkpath(dir("Server/DUV"));
        return name;
    };
    EXPECT_EQ(runProgram([](TMainForm&) {}, remake), 0);
    EXPECT_EQ(setUps, QStringList{"DUV"});
    EXPECT_EQ(loops_, 1);
}

}  // namespace
}  // namespace qx
