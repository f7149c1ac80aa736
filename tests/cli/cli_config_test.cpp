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
    EXPECT_FALSE(QFileInfo::exists(dir("Server")));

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

}  // namespace
}  // namespace qx
