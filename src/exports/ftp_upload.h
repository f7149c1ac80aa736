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

// Where the file goes and the login.
struct TFtpTarget {
    QString Host;
    int32_t Port = 21;
    QString UserName;  // empty: the anonymous login
    QString Password;
    QString Dir;  // sent unchanged with CWD; empty: the login directory
};
TFtpTarget FtpTargetFromSetup(const TqxfSetup& setup);

// Connects (IPv4, no proxy), logs in, selects type A, changes to the directory, stores the local
// file under its name + "~", renames it to its name and disconnects, also after a failure. A port
// outside 1 … 65535, a file that cannot be read and every failure of the client raise TqxfError
// with the error's text (the client's own for the client's failures). A progress that answers
// false stops the transfer with kFtpCancelledText; the file never gets its name on the server then.
void FtpPutFile(const TFtpTarget& target, const QString& localFile, const TFtpProgress& progress = {});

// The upload step of the XML export: FtpPutFile to the server of the settings, then
// "Заявка сохранена на сервер FTP."; a failure or a stop shows
// "Неудачная попытка отправки файла на сервер. " followed by the error's text. True on success.
// Without a progress the hourglass shows meanwhile (a caller with a progress shows its own window).
bool UploadExportFile(const QString& localFile, const TFtpProgress& progress = {});

}  // namespace qx
