// user_identity.h — who works at this workstation: the user name and the machine, as locks and
// edits of shared rows record them.
#pragma once
#include <QString>

namespace qx {

// The signed-in user's name (USER, USERNAME, LOGNAME, else the system's account name); empty when
// none is known.
QString CurrentUserName();
// The user and the machine as one text for a row's "changed by": "ivanov (WS-3)".
QString CurrentUserAndHost();

}  // namespace qx
