// registry_url_test.cpp — the address of a registry on a server: what is read from it, what is
// refused, and that the password is never shown.
#include <gtest/gtest.h>

#include "common/error.h"
#include "registry/registry_url.h"
#include "support/test_text.h"

namespace qx {
namespace {

TEST(RegistryURL, ReadsUserPasswordServerPortDatabaseAndSslMode) {
    struct Case {
        const char* Url;
        const char* User;
        const char* Password;
        const char* Host;
        int Port;
        const char* Database;
        const char* SslMode;
        const char* Masked;
    };
    const Case cases[] = {
        {"postgresql://clerk@db.local/orders", "clerk", "", "db.local", 5432, "orders", "",
         "postgresql://clerk@db.local:5432/orders"},
        {"postgres://clerk:s3cret@10.0.0.5:6543/orders?sslmode=require", "clerk", "s3cret", "10.0.0.5", 6543, "orders",
         "require", "postgresql://clerk:********@10.0.0.5:6543/orders?sslmode=require"},
        // A password with the separators in it, escaped; a host written as an IPv6 address.
        {"postgresql://clerk:p%40ss%3Aw%2Fd@[::1]:5433/%D0%B7%D0%B0%D0%BA%D0%B0%D0%B7%D1%8B", "clerk", "p@ss:w/d",
         "::1", 5433, "заказы", "", "postgresql://clerk:********@[::1]:5433/заказы"},
    };
    for (const Case& c : cases) {
        const TRegistryURL url = TRegistryURL::Parse(S(c.Url));
        EXPECT_EQ(url.User, S(c.User)) << c.Url;
        EXPECT_EQ(url.Password, S(c.Password)) << c.Url;
        EXPECT_EQ(url.Host, S(c.Host)) << c.Url;
        EXPECT_EQ(url.Port, c.Port) << c.Url;
        EXPECT_EQ(url.DatabaseName, S(c.Database)) << c.Url;
        EXPECT_EQ(url.SslMode, S(c.SslMode)) << c.Url;
        EXPECT_EQ(url.Masked(), S(c.Masked)) << c.Url;
    }
    EXPECT_EQ(TRegistryURL::Parse("postgresql://u@[::1]:5433/x").ServerText(), "[::1]:5433");
}

TEST(RegistryURL, RefusesWhatIsNoServerAddressWithoutShowingThePassword) {
    struct Case {
        const char* Url;
        const char* Why;
    };
    const Case cases[] = {
        {"mysql://clerk:Sekret-77@db/orders", "поддерживается только сервер PostgreSQL (postgresql://)"},
        {"postgresql://db.local/orders", "не указан пользователь"},
        {"postgresql://clerk:Sekret-77@/orders", "не указан сервер"},
        {"postgresql://clerk:Sekret-77@db.local", "не указана база данных"},
        {"postgresql://clerk:Sekret-77@db.local/a/b", "не указана база данных"},
        {"postgresql://clerk:Sekret-77@db.local:99999/orders", "адрес не читается"},
        {"postgresql://clerk:Sekret-77@db.local/orders?sslmode=always", "sslmode может быть"},
        {"postgresql://clerk:Sekret-77@db.local/orders?host=evil", "неизвестный параметр host"},
        {"postgresql://clerk:Sek ret@77@db.local/orders", "адрес не читается"},
    };
    for (const Case& c : cases) {
        try {
            TRegistryURL::Parse(S(c.Url));
            ADD_FAILURE() << "accepted " << c.Url;
        } catch (const TqxfError& e) {
            EXPECT_TRUE(e.Message.startsWith(S("Неверный адрес реестра заказов \""))) << e.what();
            EXPECT_TRUE(e.Message.contains(S(c.Why))) << e.what();
            EXPECT_FALSE(e.Message.contains("Sek")) << e.what();
        }
    }
}

TEST(RegistryURL, AnyAddressIsShownWithItsPasswordHidden) {
    const struct {
        const char* Url;
        const char* Shown;
    } cases[] = {
        {"postgresql://clerk:Sekret@db/orders", "postgresql://clerk:********@db/orders"},
        {"postgresql://clerk:Se@kr/et@db:5432/orders", "postgresql://clerk:********@db:5432/orders"},
        {"postgresql://clerk@db:5432/orders", "postgresql://clerk@db:5432/orders"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskRegistryURL(S(c.Url)), S(c.Shown)) << c.Url;
}

}  // namespace
}  // namespace qx
