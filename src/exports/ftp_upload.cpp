// ftp_upload.cpp — the FTP upload over libcurl.
#include "exports/ftp_upload.h"

#include <curl/curl.h>

#include <QFile>
#include <QUrl>
#include <memory>
#include <mutex>
#include <optional>

#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "shell/setup.h"

namespace qx {

namespace {

// curl_global_init must run before any easy handle is made and must not run concurrently with
// itself; call_once gives every upload one shared initialisation.
void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// These deleters let unique_ptr free the handle and the command list on every path, including the
// throws below.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// This is libcurl's read callback, asked for up to size*count bytes; returning 0 at end of file
// ends the upload, and CURL_READFUNC_ABORT on a read error makes curl_easy_perform fail.
size_t readFile(char* buffer, size_t size, size_t count, void* userdata) {
    QFile* file = static_cast<QFile*>(userdata);
    const qint64 read = file->read(buffer, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

// Only the upload counters are passed on, and ultotal is 0 until libcurl knows the size. A nonzero
// return aborts the transfer with CURLE_ABORTED_BY_CALLBACK.
int reportProgress(void* userdata, curl_off_t /*dltotal*/, curl_off_t /*dlnow*/, curl_off_t ultotal, curl_off_t ulnow) {
    const TFtpProgress& progress = *static_cast<const TFtpProgress*>(userdata);
    return progress(static_cast<qint64>(ulnow), static_cast<qint64>(ultotal)) ? 0 : 1;
}

// FTP commands are lines ended by CR LF, so a break in a name or directory would split the CWD,
// RNFR or RNTO command into two.
bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// ftp://host:port/DIR/NAME: the directory is one segment with its "/" escaped, so that the client
// sends it in one CWD exactly as configured.
QByteArray targetUrl(const TFtpTarget& target, const QString& remoteName) {
    QByteArray host = target.Host.trimmed().toUtf8();
    if (host.contains(':') && !host.startsWith('[')) host = '[' + host + ']';
    QByteArray url = "ftp://" + host + ':' + QByteArray::number(target.Port) + '/';
    if (!target.Dir.isEmpty()) url += QUrl::toPercentEncoding(target.Dir) + '/';
    return url + QUrl::toPercentEncoding(remoteName);
}

// What failed, in the user's words; the client's own text follows for whoever looks further.
QString failureText(CURLcode code, const TFtpTarget& target) {
    // Most messages use host and port together; the host-not-found text names the host alone.
    const QString server = Format("%s:%d", target.Host.trimmed(), target.Port);
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return Format("Сервер FTP %s не найден (проверьте имя сервера в настройке FTP)", target.Host.trimmed());
        case CURLE_COULDNT_CONNECT:
            return Format("Нет соединения с сервером FTP %s: сервер не отвечает или порт закрыт", server);
        case CURLE_OPERATION_TIMEDOUT:
            return Format("Сервер FTP %s не ответил вовремя (соединение — %d с, ожидание ответа — %d с)", server,
                          target.ConnectTimeoutSeconds, target.StallTimeoutSeconds);
        case CURLE_LOGIN_DENIED:
            return Format("Сервер FTP %s не принял имя пользователя или пароль", server);
        case CURLE_REMOTE_ACCESS_DENIED:
            return Format("Сервер FTP %s не дал доступа к папке \"%s\"", server, target.Dir);
        case CURLE_UPLOAD_FAILED:
        case CURLE_REMOTE_DISK_FULL:
        case CURLE_WRITE_ERROR:
            return Format("Сервер FTP %s не принял файл", server);
        case CURLE_QUOTE_ERROR:
            return Format("Сервер FTP %s принял файл, но не переименовал его из временного имени", server);
        case CURLE_FTP_PORT_FAILED:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
            return Format(
                "Сервер FTP %s не смог установить соединение для передачи данных с этим компьютером "
                "(активный режим; проверьте межсетевой экран)",
                server);
        case CURLE_USE_SSL_FAILED:
            return Format(
                "Сервер FTP %s не поддерживает шифрование (TLS). Если сервер работает без него, "
                "снимите отметку \"Шифрование (TLS)\" в настройке FTP",
                server);
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return Format("Сертификат сервера FTP %s не удалось проверить: соединение не защищено", server);
        case CURLE_SSL_CONNECT_ERROR:
            return Format("Не удалось установить защищенное соединение (TLS) с сервером FTP %s", server);
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return Format("Сервер FTP %s ответил не так, как сервер FTP, или разорвал соединение", server);
        case CURLE_READ_ERROR:
            return QStringLiteral("Ошибка чтения отправляемого файла");
        default:
            return Format("Ошибка передачи файла на сервер FTP %s (код %d)", server, static_cast<int>(code));
    }
}

// The error buffer holds libcurl's detailed message for this transfer when it set one; otherwise
// the generic text for the code is used.
void check(CURLcode code, const char* errorBuffer, const TFtpTarget& target) {
    if (code == CURLE_OK) return;
    QString detail = QString::fromUtf8(errorBuffer).trimmed();
    if (detail.isEmpty()) detail = QString::fromUtf8(curl_easy_strerror(code));
    throw TqxfError(failureText(code, target) + QStringLiteral("\r\n(") + detail + QLatin1Char(')'));
}

}  // namespace

TFtpTarget FtpTargetFromSetup(const TqxfSetup& setup) {
    TFtpTarget target{setup.ftpHost, setup.ftpPort, setup.ftpUserName, setup.ftpPassword, setup.ftpDir};
    target.UseTLS = setup.ftpUseTLS;
    target.CAFile = setup.ftpCAFile;
    return target;
}

void FtpPutFile(const TFtpTarget& target, const QString& localFile, const TFtpProgress& progress) {
    // Ports are limited to the 16-bit TCP range; checking first avoids opening the file or a
    // connection for a port that cannot work.
    if (target.Port < 1 || target.Port > 65535)
        throw TqxfError(Format("Недопустимый номер порта FTP: %d", target.Port));
    const QString name = SplitFileName(localFile, false, true, true);
    // The file is stored under this temporary name and renamed only by the post-transfer commands,
    // so the final name never points at a partial file.
    const QString tempName = name + QLatin1Char('~');
    if (name.isEmpty() || hasLineBreak(name) || hasLineBreak(target.Dir))
        throw TqxfError(Format("Недопустимое имя файла [%s]", localFile));
    QFile file(localFile);
    // The file stays open until the function returns, because readFile reads from it during
    // curl_easy_perform.
    if (!file.open(QIODevice::ReadOnly)) throw TqxfError(Format("%s: %s", localFile, file.errorString()));

    initCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) throw TqxfError(QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
    std::unique_ptr<curl_slist, SlistDeleter> rename;
    // RNFR and then RNTO form the rename; they go into CURLOPT_POSTQUOTE, which libcurl runs only
    // after a successful transfer.
    for (const QString& command : {QStringLiteral("RNFR ") + tempName, QStringLiteral("RNTO ") + name}) {
        curl_slist* list = curl_slist_append(rename.get(), command.toUtf8().constData());
        if (!list) throw TqxfError(QString::fromUtf8(curl_easy_strerror(CURLE_OUT_OF_MEMORY)));
        // curl_slist_append returns the list head, which after the first append is the pointer
        // already owned, so it is released before reset to keep the list from being freed. On a
        // failed append the old list stays owned and the deleter frees it.
        rename.release();
        rename.reset(list);
    }
    // The buffer must outlive curl_easy_perform, because libcurl writes into it during the call.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = targetUrl(target, tempName);
    const QByteArray user = target.UserName.toUtf8();
    const QByteArray password = target.Password.toUtf8();
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // libcurl then uses no signals for its timeouts, which matters when the upload runs off the
    // main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // An empty proxy string turns proxies off, including those set in environment variables.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    // Each upload gets a fresh connection that is closed afterwards, so no login or TLS state
    // carries over to the next one.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    // A server that does not answer is given up in seconds, not in the system's minutes.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(target.ConnectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(target.StallTimeoutSeconds));
    // This bounds how long active mode waits for the server to connect back; the option is in
    // milliseconds, so 60 s becomes 60000.
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(target.StallTimeoutSeconds) * 1000L);
    // Less than 1 byte per second for StallTimeoutSeconds aborts with CURLE_OPERATION_TIMEDOUT,
    // which failureText reports; with the defaults, a transfer that sends nothing for 60 s is
    // given up.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(target.StallTimeoutSeconds));
    const QByteArray caFile = QFile::encodeName(target.CAFile);
    if (target.UseTLS) {
        // The login and every command encrypted, or nothing sent: a server that refuses TLS is never
        // logged in to in plain text. The request file itself goes as on a plain upload (protected
        // data connections failed in libcurl 7.88 with servers that take them, in either mode).
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_CONTROL));
        curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        // With no CA file, libcurl keeps its default certificate store.
        if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    }
    // Without a user name libcurl logs in anonymously, so the password is only set together with a
    // user.
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");  // active mode on the control connection's address
    // With EPRT off, the plain PORT command is used, the IPv4 form, which matches the IPv4-only
    // resolving above.
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPRT, 0L);
    // This asks for type A, the ASCII transfer of the CR LF text files.
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 1L);
    // The whole decoded directory goes in one CWD, which is why targetUrl escapes its slashes.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readFile);
    curl_easy_setopt(c, CURLOPT_READDATA, &file);
    // The size is given up front, so the total seen by the progress becomes the file's size.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    curl_easy_setopt(c, CURLOPT_POSTQUOTE, rename.get());
    if (progress) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, reportProgress);
        // libcurl keeps the address of the caller's progress; it stays valid because
        // curl_easy_perform returns before this function does.
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress);
    }
    const CURLcode code = curl_easy_perform(c);
    // A progress that answered false ends here and is reported with the cancel text instead of
    // failureText's wording.
    if (code == CURLE_ABORTED_BY_CALLBACK) throw TqxfError(QString::fromUtf8(kFtpCancelledText));
    check(code, errorBuffer, target);
}

bool UploadExportFile(const QString& localFile, const TFtpProgress& progress) {
    std::optional<WaitCursorGuard> wait;
    // The guard exists only when no progress is given; a caller with a progress gives its own
    // feedback.
    if (!progress) wait.emplace();
    try {
        FtpPutFile(FtpTargetFromSetup(Setup()), localFile, progress);
        ShowInfo(QString::fromUtf8(kFtpUploadDoneText));
        return true;
    } catch (const std::exception& e) {
        // Every failure, a cancel included, is shown here and turned into false; nothing
        // propagates to the caller.
        ShowError(QString::fromUtf8(kFtpUploadFailedText) + ExceptionText(e));
        return false;
    }
}

}  // namespace qx
