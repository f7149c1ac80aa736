// ftp_upload_test.cpp — uploads to a real FTP server on 127.0.0.1 (pyftpdlib), started by each test.
#include "exports/ftp_upload.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "export_fixture.h"
#include "exports/ftp_server.h"
#include "exports/vbh_export.h"

namespace qx {
namespace {

class FtpUpload : public ExportTest {
protected:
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
    }

    QString home() const { return dir("ftp-home"); }
    QStringList Commands() const { return server_.Commands(); }

    TestFtpServer server_;
    int port_ = 0;
};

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
    const qsizetype port = commands.indexOf(QRegularExpression("^PORT 127,0,0,1,\\d+,\\d+$"));
    ASSERT_GE(port, 0) << commands.join(" | ").toStdString();
    EXPECT_EQ(commands.mid(port + 1),
              QStringList({"TYPE A", "STOR Z00420007.xml~", "RNFR Z00420007.xml~", "RNTO Z00420007.xml", "QUIT"}));
    EXPECT_TRUE(commands.contains("CWD /in"));
    EXPECT_FALSE(commands.contains("PASV"));
    EXPECT_EQ(messages().WaitDepth, 0);
}

TEST_F(FtpUpload, TheDirectoryIsSentAsConfigured) {
    setup_.ftpDir = "in/sub dir";
    ASSERT_TRUE(QDir().mkpath(home() + "/in/sub dir"));
    const QString local = dir("Export/request.xml");
    WriteFile(local, "<Order/>\r\n");

    EXPECT_TRUE(UploadExportFile(local));

    EXPECT_TRUE(Commands().contains("CWD in/sub dir")) << Commands().join(" | ").toStdString();
    EXPECT_EQ(ReadFile(home() + "/in/sub dir/request.xml"), "<Order/>\r\n");
}

TEST_F(FtpUpload, AFailedLoginShowsTheFailureTextFollowedByTheClientsError) {
    setup_.ftpPassword = "wrong";
    const QString local = dir("Export/request.xml");
    WriteFile(local, "<Order/>\r\n");

    EXPECT_FALSE(UploadExportFile(local));

    const QStringList errors = messages().texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    const QString prefix = S("Неудачная попытка отправки файла на сервер. ");
    ASSERT_TRUE(errors[0].startsWith(prefix)) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].mid(prefix.size()).contains("530")) << errors[0].toStdString();
    EXPECT_TRUE(messages().texts(MessageKind::Info).isEmpty());
    EXPECT_TRUE(QDir(home() + "/in").isEmpty());
}

TEST_F(FtpUpload, APortAboveTheLastIsRefusedWithoutConnecting) {
    setup_.ftpPort = 65536 + port_;
    const QString local = dir("Export/request.xml");
    WriteFile(local, "<Order/>\r\n");

    EXPECT_FALSE(UploadExportFile(local));

    EXPECT_EQ(messages().texts(MessageKind::Error),
              QStringList{S("Неудачная попытка отправки файла на сервер. Недопустимый номер порта FTP: ") +
                          QString::number(65536 + port_)});
    EXPECT_TRUE(Commands().isEmpty());
}

TEST_F(FtpUpload, DecliningTheOverwriteStillUploadsTheFileOnDisk) {
    TqxfExportParams params = Params(TExportFormat::VBH);
    params.Upload = true;
    WriteFile(params.FileName, "<Order Type=\"earlier\"/>\r\n");
    messages().ConfirmAnswers = {false};

    EXPECT_FALSE(RunVbhExport(params, [](TqxfMatList&) {}));

    EXPECT_EQ(ReadFile(home() + "/in/Z00420007.xml"), "<Order Type=\"earlier\"/>\r\n");
    EXPECT_EQ(messages().texts(MessageKind::Info), QStringList{S("Заявка сохранена на сервер FTP.")});
}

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

TEST_F(FtpUpload, AMissingLocalFileFailsTheUpload) {
    EXPECT_FALSE(UploadExportFile(dir("Export/none.xml")));
    const QStringList errors = messages().texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(S("Неудачная попытка отправки файла на сервер. ") + dir("Export/none.xml")))
        << errors[0].toStdString();
}

}  // namespace
}  // namespace qx
