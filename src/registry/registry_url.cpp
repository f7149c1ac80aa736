// registry_url.cpp — reading and showing the address of a registry on a database server.
#include "registry/registry_url.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include "common/error.h"
#include "common/format.h"

namespace qx {

namespace {

const QString kHiddenPassword = QStringLiteral("********");
const QStringList kSslModes{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

[[noreturn]] void refuse(const QString& what, const QString& url, const QString& why) {
    throw TqxfError(
        Format("Неверный адрес %s \"%s\": %s.\r\nОжидается "
               "postgresql://ПОЛЬЗОВАТЕЛЬ[:ПАРОЛЬ]@СЕРВЕР[:ПОРТ]/БАЗА_ДАННЫХ[?sslmode=…]",
               what, MaskRegistryURL(url), why));
}

}  // namespace

TRegistryURL TRegistryURL::Parse(const QString& url, const QString& what) {
    const QString text = url.trimmed();
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid()) refuse(what, text, QStringLiteral("адрес не читается"));
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres"))
        refuse(what, text, QStringLiteral("поддерживается только сервер PostgreSQL (postgresql://)"));
    TRegistryURL result;
    result.User = parsed.userName(QUrl::FullyDecoded);
    result.Password = parsed.password(QUrl::FullyDecoded);
    result.Host = parsed.host(QUrl::FullyDecoded);
    if (result.User.isEmpty()) refuse(what, text, QStringLiteral("не указан пользователь"));
    if (result.Host.isEmpty()) refuse(what, text, QStringLiteral("не указан сервер"));
    const int port = parsed.port(5432);
    if (port < 1 || port > 65535) refuse(what, text, QStringLiteral("неверный порт"));
    result.Port = port;
    result.DatabaseName = parsed.path(QUrl::FullyDecoded).mid(1);
    if (!parsed.path().startsWith(QLatin1Char('/')) || result.DatabaseName.isEmpty() ||
        result.DatabaseName.contains(QLatin1Char('/')))
        refuse(what, text, QStringLiteral("не указана база данных"));
    if (parsed.hasFragment()) refuse(what, text, QStringLiteral("лишняя часть после #"));
    const QUrlQuery query(parsed);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name != QLatin1String("sslmode"))
            refuse(what, text, Format("неизвестный параметр %s (допустим только sslmode)", name));
        if (!kSslModes.contains(value))
            refuse(what, text, Format("sslmode может быть %s", kSslModes.join(QStringLiteral(", "))));
        result.SslMode = value;
    }
    return result;
}

QString TRegistryURL::ServerText() const {
    const QString host = Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + Host + QLatin1Char(']') : Host;
    return host + QLatin1Char(':') + QString::number(Port);
}

namespace {

QUrl addressOf(const TRegistryURL& a, const QString& password) {
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(a.User, QUrl::DecodedMode);
    if (!password.isEmpty()) url.setPassword(password, QUrl::DecodedMode);
    url.setHost(a.Host);
    url.setPort(a.Port);
    url.setPath(QLatin1Char('/') + a.DatabaseName, QUrl::DecodedMode);
    if (!a.SslMode.isEmpty()) url.setQuery(QStringLiteral("sslmode=") + a.SslMode);
    return url;
}

}  // namespace

QString TRegistryURL::Masked() const {
    return addressOf(*this, Password.isEmpty() ? QString() : kHiddenPassword).toString(QUrl::PrettyDecoded);
}

QString TRegistryURL::Text() const {
    return addressOf(*this, Password).toString(QUrl::FullyEncoded);
}

TServerDatabase TRegistryURL::ServerDatabase(int connectSeconds) const {
    TServerDatabase result;
    result.Server = TSqlServer{Host, Port, User, Password};
    result.DatabaseName = DatabaseName;
    QStringList options{QStringLiteral("connect_timeout=%1").arg(connectSeconds),
                        QStringLiteral("application_name=quarnix")};
    if (!SslMode.isEmpty()) options << QStringLiteral("sslmode=") + SslMode;
    result.ConnectOptions = options.join(QLatin1Char(';'));
    return result;
}

TServerDatabase CatalogServerOf(const QString& catalogURL) {
    if (catalogURL.trimmed().isEmpty()) return {};
    return TRegistryURL::Parse(catalogURL, QStringLiteral("справочника")).ServerDatabase();
}

TServerDatabase ReportServerOf(const QString& reportURL) {
    if (reportURL.trimmed().isEmpty()) return {};
    return TRegistryURL::Parse(reportURL, QStringLiteral("списка отчетов")).ServerDatabase();
}

QString MaskRegistryURL(const QString& url) {
    const qsizetype start = url.indexOf(QLatin1String("://"));
    if (start < 0) return url;
    // The password lies between the first ':' after the scheme and the last '@' (a password may
    // hold an unescaped '@' or '/' in a text that does not parse).
    const qsizetype at = url.lastIndexOf(QLatin1Char('@'));
    if (at < start) return url;
    const qsizetype colon = url.indexOf(QLatin1Char(':'), start + 3);
    if (colon < 0 || colon > at) return url;
    return url.left(colon + 1) + kHiddenPassword + url.mid(at);
}

}  // namespace qx
