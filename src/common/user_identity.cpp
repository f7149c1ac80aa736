// user_identity.cpp — the user name from the environment or the account, and the machine's name.
#include "common/user_identity.h"

#include <QSysInfo>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

namespace qx {

QString CurrentUserName() {
    for (const char* variable : {"USER", "USERNAME", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty()) return name;
    }
#ifndef Q_OS_WIN
    if (const passwd* entry = getpwuid(geteuid())) return QString::fromLocal8Bit(entry->pw_name);
#endif
    return QString();
}

QString CurrentUserAndHost() {
    const QString user = CurrentUserName();
    const QString host = QSysInfo::machineHostName();
    if (host.isEmpty()) return user;
    return (user.isEmpty() ? QStringLiteral("?") : user) + QStringLiteral(" (") + host + QLatin1Char(')');
}

}  // namespace qx
