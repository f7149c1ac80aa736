// registry_url.h — the address of an order registry on a database server, as a configuration keeps
// it: postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME[?sslmode=…]. The password is never shown.
#pragma once
#include <QString>

#include "catalog/sql_connection.h"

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
    // without the password; `what` names another database kept on a server ("справочника").
    static TRegistryURL Parse(const QString& url, const QString& what = QStringLiteral("реестра заказов"));

    // "HOST:PORT" for messages.
    QString ServerText() const;
    // The address with the password replaced by "********".
    QString Masked() const;
    // The whole address, password included, as a configuration stores it; Parse reads it back.
    QString Text() const;
    // What a connection to the database needs: login, address and the driver's options (a connect
    // timeout of `connectSeconds`, sslmode).
    TServerDatabase ServerDatabase(int connectSeconds = 10) const;
};

// The configuration's catalog ("CatalogURL") and report list ("ReportURL") on a server; an empty
// address gives an empty TServerDatabase (the SQLite files). A wrong address raises TqxfError
// "Неверный адрес справочника …" / "Неверный адрес списка отчетов …".
TServerDatabase CatalogServerOf(const QString& catalogURL);
TServerDatabase ReportServerOf(const QString& reportURL);

// The address as it may be shown: the password part replaced by "********", also in a text that
// does not parse. Empty stays empty.
QString MaskRegistryURL(const QString& url);

}  // namespace qx
