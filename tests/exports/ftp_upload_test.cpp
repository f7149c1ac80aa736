// ftp_upload_test.cpp — uploads to a real FTP server on 127.0.0.1 (pyftpdlib), started by each test.
#include "exports/ftp_upload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "common/error.h"
#include "export_fixture.h"
#include "exports/ftp_server.h"
#include "exports/vbh_export.h"
#include "support/test_text.h"

namespace qx {
namespace {

class FtpUpload : public ExportTest {
protected:
    // The base SetUp runs first, so the temporary folder and setup_ exist. A skip here skips the
    // test body, and the base TearDown still runs. The "in" folder under home is where the
    // configured "/in" directory leads.
    void SetUp() override {
        ExportTest::SetUp();
        if (!TestFtpServer::Available())
            GTEST_SKIP() << "pyftpdlib is not installed for /usr/bin/python3 (Debian package python3-pyftpdlib)";
        ASSERT_TRUE(QDir().mkpath(home() + "/in"));
        const QString failure = server_.Start(home(), "dealer", "secret", dir("ftp-commands.log"));
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        port_ = server_.Port();
        setup_.ftpHost = "127.0.0.1";
        setup_.ftpPort = port_;
        setup_.ftpUserName = "dealer";
        setup_.ftpPassword = "secret";
        setup_.ftpDir = "/in";
        setup_.ftpUseTLS = false;  // the plain server; the TLS one has its own tests
    }

    QString home() const { return dir("ftp-home"); }
    QStringList Commands() const { return server_.Commands(); }

    TestFtpServer server_;
    int port_ = 0;
};

// A VBH export with Upload set. The server copy under its final name must equal the local file,
// and no tilde-named copy may remain.
TEST_F(FtpUpload, StoresTheFileUnderATildeNameAndRenamesIt) {
    TqxfOrder order;
    BuildSmallOrder(order);
    TqxfExportParams params = Params(TExportFormat::VBH);
    params.Upload = true;

    EXPECT_TRUE(RunVbhExport(params, OrderMaterials(order)));

    EXPECT_EQ(messages().texts(MessageKind::Info), QStringList{S("Заявка сохранена на сервер FTP.")});
    EXPECT_TRUE(messages().texts(MessageKind::Error).isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(ReadFile(home() + "/in/Z00420007.xml"), ReadFile(params.FileName));
    EXPECT_FALSE(QFile::exists(home() + "/in/Z00420007.xml~"));
    const QStringList commands = Commands();
    // Locates the active-mode PORT command for 127.0.0.1. Exactly the ASCII type, the store under
    // the tilde name, the rename and QUIT must follow, so the file gets its real name only after
    // the transfer ends. CWD therefore comes earlier, and PASV is never used.
    const qsizetype port = commands.indexOf(QRegularExpression("^PORT 127,0,0,1,\\d+,\\d+$"));
    ASSERT_GE(port, 0) << commands.join(" | ").toStdString();
    EXPECT_EQ(commands.mid(port + 1),
              QStringList({"TYPE A", "STOR Z00420007.xml~", "RNFR Z00420007.xml~", "RNTO Z00420007.xml", "QUIT"}));
    EXPECT_TRUE(commands.contains("CWD /in"));
    EXPECT_FALSE(commands.contains("PASV"));
    // The handler's WaitDepth must be back at 0 after the run.
    EXPECT_EQ(messages().WaitDepth, 0);
}

// A relative directory containing a space is sent exactly as written, and the file lands in the
// matching folder under home.
TEST_F(FtpUpload, TheDirectoryIsSentAsConfigured) {
    setup_.ftpDir = "in/sub dir";
    ASSERT_TRUE(QDir().mkpath(home() + "/in/sub dir"));
    const QString local = dir("Export/request.xml");
    WriteFile(local, "<Order/>\r\n");

    EXPECT_TRUE(UploadExportFile(local));

    EXPECT_TRUE(Commands().contains("CWD in/sub dir")) << Commands().join(" | ").toStdString();
    EXPECT_EQ(ReadFile(home() + "/in/sub dir/request.xml"), "<Order/>\r\n");
}

// With a wrong password there is exactly one error. It starts with the login-failure text carrying
// the port, and the client's error follows in parentheses and contains the server's 530 reply.
// Nothing is written and no info message appears.
TEST_F(FtpUpload, AFailedLoginShowsTheFailureTextFollowedByTheClientsError) {
    setup_.ftpPassword = "wrong";
    const QString local = dir("Export/request.xml");
    WriteFile(local, "<Order/>\r\n");

    EXPECT_FALSE(UploadExportFile(local));

    const QStringList errors = messages().texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    const QString prefix = S("Неудачная попытка отправки файла на сервер. Сервер FTP 127.0.0.1:%1 не принял имя "
                             "пользователя или пароль\r\n(")
                               .arg(port_);
    ASSERT_TRUE(errors[0].startsWith(prefix)) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].mid(prefix.size()).contains("530")) << errors[0].toStdString();
    EXPECT_TRUE(messages().texts(MessageKind::Info).isEmpty());
    EXPECT_TRUE(QDir(home() + "/in").isEmpty());
}

TEST_F(FtpUpload, APortAboveTheLastIsRefusedWithoutConnecting) {
    // 65536 + port_ exceeds the largest port whatever port_ is. The error carries this number, and
    // the server logs no command beyond the USER and PASS lines that Commands() filters out.
    setup_.ftpPort = 65536 + port_;
    const QString local = dir("Export/request.xml");
    WriteFile(local, "<Order/>\r\n");

    EXPECT_FALSE(UploadExportFile(local));

    EXPECT_EQ(messages().texts(MessageKind::Error),
              QStringList{S("Неудачная попытка отправки файла на сервер. Недопустимый номер порта FTP: ") +
                          QString::number(65536 + port_)});
    EXPECT_TRUE(Commands().isEmpty());
}

// The user declines the overwrite, so the export returns false and the empty builder writes
// nothing. The earlier file on disk is still uploaded and the info message shown.
TEST_F(FtpUpload, DecliningTheOverwriteStillUploadsTheFileOnDisk) {
    TqxfExportParams params = Params(TExportFormat::VBH);
    params.Upload = true;
    WriteFile(params.FileName, "<Order Type=\"earlier\"/>\r\n");
    messages().ConfirmAnswers = {false};

    EXPECT_FALSE(RunVbhExport(params, [](TqxfMatList&) {}));

    EXPECT_EQ(ReadFile(home() + "/in/Z00420007.xml"), "<Order Type=\"earlier\"/>\r\n");
    EXPECT_EQ(messages().texts(MessageKind::Info), QStringList{S("Заявка сохранена на сервер FTP.")});
}

// 8 << 20 is 8 388 608 bytes. The callback returns false at its first call with 0 < sent < total,
// which stops the transfer. The total reported must equal the file size, no rename may be sent,
// and the local file stays whole.
TEST_F(FtpUpload, AStopInTheMiddleLeavesNoFileUnderItsNameOnTheServer) {
    const QString local = dir("Export/big.xml");
    WriteFile(local, QByteArray(8 << 20, 'x'));
    qint64 stoppedAt = -1;
    qint64 lastTotal = 0;
    const TFtpProgress progress = [&](qint64 sent, qint64 total) {
        lastTotal = total;
        if (sent > 0 && sent < total) {
            stoppedAt = sent;
            return false;
        }
        return true;
    };

    EXPECT_FALSE(UploadExportFile(local, progress));

    EXPECT_GT(stoppedAt, 0);
    EXPECT_EQ(lastTotal, 8 << 20);
    EXPECT_EQ(messages().texts(MessageKind::Error),
              QStringList{S("Неудачная попытка отправки файла на сервер. Передача файла прервана пользователем.")});
    EXPECT_FALSE(QFile::exists(home() + "/in/big.xml"));
    EXPECT_FALSE(Commands().contains("RNTO big.xml")) << Commands().join(" | ").toStdString();
    EXPECT_EQ(ReadFile(local).size(), 8 << 20);
    EXPECT_EQ(messages().WaitDepth, 0);
}

// "<Order/>" plus CR LF is 10 bytes on disk; the last progress value must be 11.
TEST_F(FtpUpload, AProgressFollowsTheTransferToItsEnd) {
    const QString local = dir("Export/request.xml");
    WriteFile(local, "<Order/>\r\n");
    QList<qint64> sent;
    EXPECT_TRUE(UploadExportFile(local, [&](qint64 now, qint64) {
        sent << now;
        return true;
    }));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.back(), 11) << "type A sends the line end as CR CR LF, which the server reads as CR LF";
    EXPECT_EQ(ReadFile(home() + "/in/request.xml"), "<Order/>\r\n");
}

// The error is the common prefix followed directly by the local path.
TEST_F(FtpUpload, AMissingLocalFileFailsTheUpload) {
    EXPECT_FALSE(UploadExportFile(dir("Export/none.xml")));
    const QStringList errors = messages().texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(S("Неудачная попытка отправки файла на сервер. ") + dir("Export/none.xml")))
        << errors[0].toStdString();
}

// A server without TLS, when TLS is asked for: reported in plain words, and neither the login nor the
// file ever goes over the wire in plain text.
TEST_F(FtpUpload, AServerThatRefusesTLSIsReportedAndNeverGetsTheLogin) {
    // The raw log is read below because Commands() removes USER lines, and only the raw log can
    // show that no login was sent.
    setup_.ftpUseTLS = true;
    const QString local = dir("Export/request.xml");
    WriteFile(local, "<Order/>\r\n");

    EXPECT_FALSE(UploadExportFile(local));

    const QStringList errors = messages().texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(S("Неудачная попытка отправки файла на сервер. Сервер FTP 127.0.0.1:%1 не "
                                       "поддерживает шифрование (TLS).")
                                         .arg(port_)))
        << errors[0].toStdString();
    const QByteArray log = ReadFile(dir("ftp-commands.log"));
    EXPECT_TRUE(log.contains("AUTH TLS")) << log.toStdString();
    EXPECT_FALSE(log.contains("USER")) << log.toStdString();
    EXPECT_FALSE(log.contains("STOR")) << log.toStdString();
}

#ifdef Q_OS_UNIX
// A server that takes the connection but never answers, and a port where nothing listens: given up
// within the connect timeout, said in Russian.
TEST(FtpConnect, AServerThatDoesNotAnswerIsGivenUpWithinTheTimeout) {
    // A listening socket nobody accepts on: the system completes the connection, nobody greets.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    // Zeroing the address leaves port 0, so bind picks a free loopback port, which getsockname
    // reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nobody ever accepts on this socket. The system still completes up to the backlog of
    // connections, so the client connects but gets no greeting.
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);

    QTemporaryDir tmp;
    const QString local = tmp.filePath("request.xml");
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Order/>");
    file.close();
    TFtpTarget target{"127.0.0.1", port, "dealer", "secret", "/in"};
    // A one-second timeout keeps the wait short; the 30 s bound below only catches a client that
    // ignores it.
    target.ConnectTimeoutSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    // FtpPutFile reports failure by throwing TqxfError. Reaching ADD_FAILURE means it returned
    // normally.
    try {
        FtpPutFile(target, local);
        ADD_FAILURE() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.Message.startsWith(S("Сервер FTP 127.0.0.1:%1 не ответил вовремя").arg(port)))
            << e.Message.toStdString();
    }
    EXPECT_LT(clock.elapsed(), 30000);

    ::close(silent);
    // The socket is now closed, so the same port refuses the connection, and a different message
    // is expected.
    try {
        FtpPutFile(target, local);
        ADD_FAILURE() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.Message.startsWith(
            S("Нет соединения с сервером FTP 127.0.0.1:%1: сервер не отвечает или порт закрыт").arg(port)))
            << e.Message.toStdString();
    }
}
#endif

// Explicit TLS against a server that takes no login without it: the file arrives, the login and the
// commands protected; a certificate the client cannot check is refused.
class FtpsUpload : public ExportTest {
protected:
    // With a certificate path the server speaks explicit TLS and writes a self-signed certificate
    // to server.pem. ftpCAFile points the client at that same file so it can check it.
    void SetUp() override {
        ExportTest::SetUp();
        if (!TestFtpServer::Available(true))
            GTEST_SKIP()
                << "pyftpdlib or pyOpenSSL is missing for /usr/bin/python3 (python3-pyftpdlib, python3-openssl)";
        ASSERT_TRUE(QDir().mkpath(dir("ftp-home/in")));
        const QString failure =
            server_.Start(dir("ftp-home"), "dealer", "secret", dir("ftp-commands.log"), dir("server.pem"));
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        setup_.ftpHost = "127.0.0.1";
        setup_.ftpPort = server_.Port();
        setup_.ftpUserName = "dealer";
        setup_.ftpPassword = "secret";
        setup_.ftpDir = "/in";
        setup_.ftpUseTLS = true;
        setup_.ftpCAFile = dir("server.pem");
    }
    TestFtpServer server_;
};

// The first command must be AUTH TLS, with PBSZ 0 after it and the rename done. Then the CA file
// is cleared and the records emptied, so only the second upload's certificate error is counted.
TEST_F(FtpsUpload, TheFileGoesOverTLSAndAnUntrustedCertificateIsRefused) {
    const QString local = dir("Export/request.xml");
    WriteFile(local, "<Order/>\r\n");

    EXPECT_TRUE(UploadExportFile(local)) << messages().lastText().toStdString();
    EXPECT_EQ(ReadFile(dir("ftp-home/in/request.xml")), "<Order/>\r\n");
    const QStringList commands = server_.Commands();
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.front(), "AUTH TLS");
    EXPECT_TRUE(commands.indexOf("PBSZ 0") > 0) << commands.join(" | ").toStdString();
    EXPECT_TRUE(commands.contains("RNTO request.xml")) << commands.join(" | ").toStdString();

    setup_.ftpCAFile.clear();  // the system's authorities know nothing of this certificate
    messages().Records.clear();
    EXPECT_FALSE(UploadExportFile(local));
    const QStringList errors = messages().texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(S("Сертификат сервера FTP 127.0.0.1:%1 не удалось проверить").arg(server_.Port())))
        << errors[0].toStdString();
}

}  // namespace
}  // namespace qx
