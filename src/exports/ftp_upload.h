// ftp_upload.h — sends an export file to the supplier's FTP server: active mode, ASCII type, stored
// under a "~" name and renamed when complete.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>

namespace qx {

class TqxfSetup;

inline constexpr const char* kFtpUploadDoneText = "Заявка сохранена на сервер FTP.";
inline constexpr const char* kFtpUploadFailedText = "Неудачная попытка отправки файла на сервер. ";
inline constexpr const char* kFtpCancelledText = "Передача файла прервана пользователем.";

// Told, while a file goes to the server, the bytes sent and the file's size (0 while connecting);
// false stops the transfer.
using TFtpProgress = std::function<bool(qint64 sent, qint64 total)>;

// A server that does not answer while the connection is made is given up after this long.
inline constexpr int kFtpConnectTimeoutSeconds = 15;
// A server that stops answering once connected (or a transfer that stands still) is given up after this long.
inline constexpr int kFtpStallTimeoutSeconds = 60;

// Where the file goes and the login.
struct TFtpTarget {
    QString Host;
    int32_t Port = 21;
    QString UserName;  // empty: the anonymous login
    QString Password;
    QString Dir;  // sent unchanged with CWD; empty: the login directory
    // Explicit TLS (AUTH TLS, then the login and the commands encrypted); a server that refuses it
    // is reported, never logged in to in plain text instead.
    bool UseTLS = false;
    QString CAFile = {};  // the certificates the server's is checked against; empty: the system's
    int ConnectTimeoutSeconds = kFtpConnectTimeoutSeconds;
    int StallTimeoutSeconds = kFtpStallTimeoutSeconds;
};
TFtpTarget FtpTargetFromSetup(const TqxfSetup& setup);

// Connects (IPv4, no proxy; with UseTLS through explicit TLS for the login and the commands), logs in, selects type A,
// changes to the directory, stores the local file under its name + "~", renames it to its name and disconnects, also
// after a failure. A port outside 1 … 65535, a file that cannot be read and every failure of the client raise TqxfError
// with a Russian text saying what failed (server not found, no connection, no answer within the timeouts, login
// refused, TLS refused or not trusted, folder or file refused), the client's own text after it in parentheses. A
// progress that answers false stops the transfer with kFtpCancelledText; the file never gets its name on the server
// then.
void FtpPutFile(const TFtpTarget& target, const QString& localFile, const TFtpProgress& progress = {});

// The upload step of the XML export: FtpPutFile to the server of the settings, then
// "Заявка сохранена на сервер FTP."; a failure or a stop shows
// "Неудачная попытка отправки файла на сервер. " followed by the error's text. True on success.
// Without a progress the hourglass shows meanwhile (a caller with a progress shows its own window).
bool UploadExportFile(const QString& localFile, const TFtpProgress& progress = {});

}  // namespace qx
