// cli_secret.h — passwords for the tool's commands, never taken from the command line: the
// terminal, an environment variable or a file only its owner may read.
#pragma once
#include <QString>
#include <QStringList>

#include "cli/cli_command.h"

namespace qx::cli {

// The options that give a password, for a command's CliArgs: "--password-file FILE",
// "--password-env NAME" (valued) and "--ask-password" (a flag).
inline const QStringList kPasswordValueOptions{"--password-file", "--password-env"};
inline const QStringList kPasswordFlags{"--ask-password"};

// A server address from the command line with the password the options give: an address that
// carries a password itself is wrong usage (the command line is seen by every user of the
// computer); without a password option the address stays without one, and the server's password
// file (~/.pgpass, PGPASSFILE) or its trust rules decide. A password file readable by others than
// its owner, a variable that is not set and a missing terminal are refused (TqxfError).
// `what` names the database in the message of a wrong address ("справочника").
QString RegistryURLWithPassword(const CliArgs& args, const QString& url,
                                const QString& what = QStringLiteral("реестра заказов"));

}  // namespace qx::cli
