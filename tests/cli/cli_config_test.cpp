// cli_config_test.cpp — adding, listing and removing database configurations with the tool.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "cli_runner.h"
#include "support/test_text.h"

namespace qx {
namespace {

TEST_F(CliTest, ConfigurationsAreAddedListedShownAndRemoved) {
    CliResult r = run({"config", "add", "Main", "--catalog", "Каталог", "--server", dir("Server"), "--reports",
                       dir("Reports"), "--default"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    r = run({"config", "add", S("Второй"), "--catalog=" + dir("Cat2"), "--server", dir("Srv2"), "--reports",
             dir("Rep2"), "--temp", dir("Temp")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();

    r = run({"config", "list"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, S("* Main\n  Второй\n"));

    r = run({"--json", "config", "list"});
    EXPECT_EQ(r.ExitCode, 0);
    const QJsonObject list = r.Json();
    EXPECT_EQ(list.value("DefaultConfig").toString(), "Main");
    const QJsonArray configs = list.value("Configs").toArray();
    ASSERT_EQ(configs.size(), 2);
    const QJsonObject main = configs[0].toObject();
    EXPECT_EQ(main.value("ConfigName").toString(), "Main");
    EXPECT_EQ(main.value("QXFCatalogDir").toString(), QDir::toNativeSeparators(dir(S("Каталог"))))
        << "a relative directory is stored absolute";
    EXPECT_EQ(main.value("QXFServerName").toString(), QDir::toNativeSeparators(dir("Server")));
    EXPECT_TRUE(main.value("Default").toBool());
    EXPECT_EQ(configs[1].toObject().value("QXFTempDir").toString(), QDir::toNativeSeparators(dir("Temp")));

    // The default configuration, no INI file: the defaults, and nothing is created.
    r = run({"settings", "show", "--json"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QJsonObject settings = r.Json();
    EXPECT_EQ(settings.value("ConfigName").toString(), "Main");
    EXPECT_EQ(settings.value("IniFileName").toString(),
              QDir::toNativeSeparators(dir(S("Каталог"))) + QDir::separator() + "QXFurniture.ini");
    EXPECT_FALSE(settings.value("Loaded").toBool());
    EXPECT_EQ(settings.value("NDSTax").toDouble(), 18.0);
    EXPECT_EQ(settings.value("DefMaterial").toInt(), 1);
    EXPECT_EQ(settings.value("ftpPort").toInt(), 21);
    EXPECT_EQ(settings.value("PriceGroupNames").toArray().at(9).toString(), S("Группа #10"));
    EXPECT_FALSE(QFileInfo::exists(dir(S("Каталог"))));
    // Adding the configuration made its shared data folder, and only that: nothing inside it.
    EXPECT_TRUE(QFileInfo(dir("Server")).isDir());
    EXPECT_TRUE(QDir(dir("Server")).isEmpty());

    r = run({"--config", S("второй"), "settings", "show", "--json"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Json().value("ConfigName").toString(), S("Второй"));

    r = run({"config", "remove", "Main"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    r = run({"config", "list"});
    EXPECT_EQ(r.Out, S("  Второй\n"));
    // Without a default the first configuration is taken, as the start-up choice preselects it.
    r = run({"settings", "show", "--json"});
    EXPECT_EQ(r.Json().value("ConfigName").toString(), S("Второй"));

    r = run({"config", "remove", "Main"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Ошибка открытия конфигурации Main!\nУказанная конфигурация не числиться в списке.")))
        << r.Err.toStdString();
}

TEST_F(CliTest, AddingAnExistingConfigurationReplacesItsDirectories) {
    ASSERT_EQ(
        run({"config", "add", "Main", "--catalog", dir("a"), "--server", dir("s"), "--reports", dir("r")}).ExitCode, 0);
    ASSERT_EQ(
        run({"config", "add", "Main", "--catalog", dir("b"), "--server", dir("s"), "--reports", dir("r")}).ExitCode, 0);
    const QJsonArray configs = run({"config", "list", "--json"}).Json().value("Configs").toArray();
    ASSERT_EQ(configs.size(), 1);
    EXPECT_EQ(configs[0].toObject().value("QXFCatalogDir").toString(), QDir::toNativeSeparators(dir("b")));
}

// A registry on a server: the address is kept with the configuration and shown everywhere with
// its password hidden; the password never comes from the command line but from a file only its
// owner may read (or the environment), and the settings file that keeps it is its owner's only; an
// address that is none is refused before anything is stored.
TEST_F(CliTest, ARegistryAddressIsStoredAndNeverShownWithItsPassword) {
    const QString url = "postgresql://clerk@db.local:5433/orders?sslmode=require";
    const QString shown = "postgresql://clerk:********@db.local:5433/orders?sslmode=require";
    const QStringList dirs{"--catalog", dir("c"), "--server", dir("s"), "--reports", dir("r")};
    writeFile(dir("password"), "Sekret-77\n");
    ASSERT_TRUE(QFile::setPermissions(dir("password"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    CliResult r = run(QStringList{"config", "add", "Main"} + dirs +
                      QStringList{"--registry-url", url, "--password-file", dir("password"), "--default"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    r = run({"config", "list", "--json"});
    EXPECT_EQ(r.Json().value("Configs").toArray().at(0).toObject().value("RegistryURL").toString(), shown);
    EXPECT_FALSE(r.Out.contains("Sekret"));
    for (const QStringList& args : {QStringList{"settings", "show"}, QStringList{"settings", "show", "--json"}}) {
        r = run(args);
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        EXPECT_TRUE(r.Out.contains(shown)) << r.Out.toStdString();
        EXPECT_FALSE(r.Out.contains("Sekret")) << r.Out.toStdString();
    }
    EXPECT_TRUE(readFile(storeFile()).contains("Sekret-77"));
    EXPECT_EQ(QFileInfo(storeFile()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A password on the command line, or in a file others may read, is refused and nothing stored.
    r = run(QStringList{"config", "add", "Other"} + dirs +
            QStringList{"--registry-url", "postgresql://clerk:Sekret-77@db.local/orders"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Err.contains(S("Пароль в адресе командной строки виден всем пользователям компьютера")))
        << r.Err.toStdString();
    EXPECT_FALSE(r.Err.contains("Sekret"));
    ASSERT_TRUE(QFile::setPermissions(dir("password"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther));
    r = run(QStringList{"config", "add", "Other"} + dirs +
            QStringList{"--registry-url", "postgresql://clerk@db.local/orders", "--password-file", dir("password")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("доступен не только его владельцу (режим 644)"))) << r.Err.toStdString();
    r = run(QStringList{"config", "add", "Other"} + dirs +
            QStringList{"--registry-url", "postgresql://clerk@db.local/orders", "--password-env", "QX_NO_SUCH_VAR"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("Переменная окружения QX_NO_SUCH_VAR с паролем не задана"))) << r.Err.toStdString();

    r = run(QStringList{"config", "add", "Other"} + dirs +
            QStringList{"--registry-url", "postgresql://clerk@db.local"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(
        r.Err.contains(S("Неверный адрес реестра заказов \"postgresql://clerk@db.local\": не указана "
                         "база данных.")))
        << r.Err.toStdString();
    EXPECT_EQ(run({"config", "list"}).Out, S("* Main\n"));
}

TEST_F(CliTest, DemoConfigurationIsMadeWithItsOrdersBuiltAndRegistered) {
    // Without --dir the demo goes to the user's data folder by the freedesktop rules.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir("data").toUtf8());
    CliResult r = run({"--json", "config", "demo", "Demo"});
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QJsonObject made = r.Json();
    const QString root = QDir::toNativeSeparators(dir("data/quarnix/Demo"));
    EXPECT_EQ(made.value("QXFCatalogDir").toString(), root + QDir::separator() + "catalog");
    EXPECT_EQ(made.value("QXFServerName").toString(), root + QDir::separator() + "server");
    const QJsonArray orders = made.value("OrderFiles").toArray();
    ASSERT_EQ(orders.size(), 5);
    for (const QJsonValue& order : orders)
        EXPECT_TRUE(QFileInfo(order.toString()).isFile()) << order.toString().toStdString();

    // The first configuration is the default one: the registry and the orders answer through it.
    EXPECT_EQ(run({"config", "list"}).Out, S("* Demo\n"));
    r = run({"registry", "list"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.endsWith(S("Заказов: 5\n"))) << r.Out.toStdString();
    r = run({"--json", "order", "show", orders[4].toString()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_FALSE(r.Json().value("Positions").toArray().isEmpty());
    r = run({"report", "list", "--order", orders[0].toString()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Коммерческое предложение"))) << r.Out.toStdString();

    // A second demo: a name in use, or a folder that holds one already, is refused and changes nothing.
    struct Refusal {
        QStringList args;
        const char* message;
    };
    for (const Refusal& c :
         {Refusal{{"config", "demo", "Demo", "--dir", dir("other")}, "Конфигурация Demo уже существует!"},
          Refusal{{"config", "demo", "Second", "--dir", root}, "уже существует и не пуста!"}}) {
        r = run(c.args);
        EXPECT_EQ(r.ExitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains(S(c.message))) << r.Err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir("other")));
    EXPECT_EQ(run({"config", "list"}).Out, S("* Demo\n"));
    EXPECT_TRUE(run({"registry", "list"}).Out.endsWith(S("Заказов: 5\n")));

    // A further demo beside it keeps the default unless asked.
    r = run({"config", "demo", "Second", "--dir", dir("second")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(run({"config", "list"}).Out, S("* Demo\n  Second\n"));
}

TEST_F(CliTest, CommandsThatWriteIntoAMissingSharedFolderAreRefusedAndNeverMakeIt) {
    ASSERT_EQ(run({"catalog", "demo", dir("cat")}).ExitCode, 0);
    ASSERT_EQ(run({"config", "add", "Main", "--catalog", dir("cat"), "--server", dir("share"), "--reports",
                   dir("cat/reports"), "--default"})
                  .ExitCode,
              0);
    // An order made while the share was there, kept outside it.
    ASSERT_TRUE(QDir().mkpath(dir("share")));
    const QString spec = dir("cat/orders/01-windows.json");
    const QString order = dir("local/01.qfo370");
    QDir().mkpath(dir("local"));
    CliResult r = run({"order", "build", spec, "-o", order});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    ASSERT_TRUE(QDir(dir("share")).removeRecursively());  // the share is not mounted now

    const QStringList commands[] = {
        {"registry", "register", order},
        {"registry", "import", order},
        {"export", "tbm", "--order", order, "--out", dir("local/request.txt")},
        {"order", "build", spec, "-o", dir("local/02.qfo370")},
        {"selection", "new", dir("local/s.qfs370"), "--no", "1"},
    };
    const QString message = S("Не найдена общая папка данных ") + QDir::toNativeSeparators(dir("share")) + "!";
    for (const QStringList& command : commands) {
        r = run(command);
        EXPECT_EQ(r.ExitCode, 1) << command.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains(message)) << command.join(' ').toStdString() << ": " << r.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir("share"))) << command.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir("local/request.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir("local/02.qfo370")));
    EXPECT_FALSE(QFileInfo::exists(dir("local/s.qfs370")));
}

// The catalog and the report list on a server: their addresses are stored like the registry's, the
// one password option serves every address, nothing shows it, and a wrong address is named for
// what it addresses.
TEST_F(CliTest, CatalogAndReportAddressesAreStoredWithTheOnePasswordAndNeverShown) {
    const QStringList dirs{"--catalog", dir("c"), "--server", dir("s"), "--reports", dir("r")};
    writeFile(dir("password"), "Sekret-77\n");
    ASSERT_TRUE(QFile::setPermissions(dir("password"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    CliResult r = run(QStringList{"config", "add", "Main"} + dirs +
                      QStringList{"--catalog-url", "postgresql://clerk@db.local/firm", "--report-url",
                                  "postgresql://clerk@db.local:5433/firm", "--password-file", dir("password")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    r = run({"config", "list", "--json"});
    const QJsonObject config = r.Json().value("Configs").toArray().at(0).toObject();
    EXPECT_EQ(config.value("CatalogURL").toString(), "postgresql://clerk:********@db.local:5432/firm");
    EXPECT_EQ(config.value("ReportURL").toString(), "postgresql://clerk:********@db.local:5433/firm");
    EXPECT_EQ(config.value("RegistryURL").toString(), "");
    EXPECT_FALSE(r.Out.contains("Sekret"));
    EXPECT_EQ(readFile(storeFile()).count("Sekret-77"), 2);
    EXPECT_EQ(QFileInfo(storeFile()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    struct Refusal {
        QStringList Args;
        const char* Message;
    };
    for (const Refusal& refusal :
         {Refusal{{"--catalog-url", "postgresql://clerk@db.local"},
                  "Неверный адрес справочника \"postgresql://clerk@db.local\": не указана база данных."},
          Refusal{{"--report-url", "mysql://clerk@db.local/firm"}, "Неверный адрес списка отчетов \"mysql://"},
          Refusal{{"--catalog-url", "postgresql://clerk:Sekret-77@db.local/firm"},
                  "Пароль в адресе командной строки виден всем пользователям компьютера"}}) {
        r = run(QStringList{"config", "add", "Other"} + dirs + refusal.Args);
        EXPECT_EQ(r.ExitCode, 2) << refusal.Message;
        EXPECT_TRUE(r.Err.contains(S(refusal.Message))) << r.Err.toStdString();
        EXPECT_FALSE(r.Err.contains("Sekret"));
    }
    EXPECT_EQ(run({"config", "list"}).Out, S("  Main\n"));
}

}  // namespace
}  // namespace qx
