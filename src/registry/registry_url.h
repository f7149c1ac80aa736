// registry_url.h — the address of an order registry on a database server, as a configuration keeps
// it: postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME[?sslmode=…]. The password is never shown.
#pragma once
#include <QString>

namespace qx {

struct TRegistryURL {
    QString User;
    QString Password;  // may be empty: the server's password file or trust then decide
    QString Host;
    int Port = 5432;
    QString DatabaseName;
    QString SslMode;  // empty: the driver's default

    // Reads an address (letters, digits and percent escapes in the user and password parts);
    // anything else raises TqxfError "Неверный адрес реестра заказов …" naming what is wrong,
    // without the password.
    static TRegistryURL Parse(const QString& url);

    // "HOST:PORT" for messages.
    QString ServerText() const;
    // The address with the password replaced by "********".
    QString Masked() const;
    // The whole address, password included, as a configuration stores it; Parse reads it back.
    QString Text() const;
};

// The address as it may be shown: the password part replaced by "********", also in a text that
// does not parse. Empty stays empty.
QString MaskRegistryURL(const QString& url);

}  // namespace qx
