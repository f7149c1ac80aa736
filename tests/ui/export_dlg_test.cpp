// export_dlg_test.cpp — the three supplier export dialogs: the proposed values, the file name that
// follows the customer code and the request number, Cancel, the overwrite question, the same bytes
// as quarnix-cli writes, and the XML upload to a real FTP server stopped in the middle.
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <functional>

#include "documents/order_file.h"
#include "exports/export_fixture.h"
#include "exports/ftp_server.h"
#include "modal_helpers.h"
#include "shell/user_settings.h"
#include "ui/exp_tbm_dlg.h"
#include "ui/exp_vbh_dlg.h"
#include "ui/exp_vorne_dlg.h"
#include "ui/widgets/file_choice.h"

namespace qx {
namespace {

// One row per export dialog: the test-name suffix, the format, the class name that OnNextModal
// waits for, the expected window title, the word given to the command line's `export` subcommand,
// and the file extension.
struct DialogCase {
    const char* name;
    TExportFormat format;
    const char* className;
    const char* caption;
    const char* cliWord;
    const char* extension;
};

// Each entry runs every TEST_P of ExportDialogs once, and its `name` becomes the test's suffix
// through the lambda passed to INSTANTIATE_TEST_SUITE_P.
const DialogCase kDialogs[] = {
    {"TBM", TExportFormat::TBM, "qx::TKVExpTBMDlg", "Экспорт \"ТБМ Навигатор\"", "tbm", "txt"},
    {"Vorne", TExportFormat::Vorne, "qx::TKVExpVorneDlg", "Экспорт \"Ворне Бела\"", "vorne", "txt"},
    {"XML", TExportFormat::VBH, "qx::TKVExpVBHDlg", "Экспорт XML", "xml", "xml"},
};

// VBH breaks out of the switch and reaches the final return. Any value the switch does not match
// also gets the XML dialog.
std::unique_ptr<TExportDlg> makeDialog(TExportFormat format) {
    switch (format) {
        case TExportFormat::TBM:
            return std::make_unique<TKVExpTBMDlg>();
        case TExportFormat::Vorne:
            return std::make_unique<TKVExpVorneDlg>();
        case TExportFormat::VBH:
            break;
    }
    return std::make_unique<TKVExpVBHDlg>();
}

// Each test gets a fresh order from BuildSmallOrder and a URL opener that drops every URL, so no
// viewer is started.
class ExportDialogs : public ExportTest, public ::testing::WithParamInterface<DialogCase> {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        BuildSmallOrder(order_);
        // The offer to show the XML file is declined unless a test answers it.
        messages().ButtonAnswers = {2};
    }
    // Runs the dialog on the order; `action` acts on it while it is open.
    bool Run(TExportDlg& dialog, const std::function<void(TExportDlg&)>& action) {
        // The handler has to be registered before Execute, because Execute blocks in the dialog's
        // modal loop. It fires once a window of the parameter's class is shown, and Execute's
        // return value is the accept/refuse result the tests check.
        OnNextModal(GetParam().className, [&](QWidget&) { action(dialog); });
        return dialog.Execute(&order_);
    }

    TqxfOrder order_;
    const ScopedUrlOpener noBrowser_{[](const QUrl&) {}};
};

TEST_P(ExportDialogs, ProposeTheStoredValuesAndCancelChangesNothing) {
    const DialogCase& c = GetParam();
    const bool xml = c.format == TExportFormat::VBH;
    const QString prefix = c.format == TExportFormat::Vorne ? "V" : "Z";
    auto dialog = makeDialog(c.format);
    // A null order is refused before any window opens, so no modal handler is registered for this
    // call.
    EXPECT_FALSE(dialog->Execute(static_cast<TqxfOrder*>(nullptr)));
    EXPECT_FALSE(Run(*dialog, [&](TExportDlg& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(d.FirmIDEdit()->text(), xml ? S("7701234567") : "0000");  // the firm's INN for XML
        EXPECT_EQ(d.FirmNameEdit()->text(), S("ООО «Окна»"));
        EXPECT_EQ(d.OrderNoEdit()->text(), "0001");
        EXPECT_EQ(d.OrderDateEdit()->date(), QDate::currentDate());
        EXPECT_EQ((xml ? d.OrderListEdit() : d.OrderNameEdit())->text(), S("З-15"));
        // The text formats join the prefix, a four-digit firm code and a four-digit request
        // number. For TBM that is Z + 0000 + 0001 = Z00000001.txt. XML uses the INN instead: Z +
        // 7701234567 + 0001.
        EXPECT_EQ(d.FileNameEdit()->text(),
                  exportDir() + (xml ? "/Z77012345670001.xml" : "/" + prefix + "00000001." + c.extension));
        EXPECT_EQ(d.UploadFTPCheck() != nullptr, xml);
        EXPECT_TRUE(d.OkBut()->isDefault());
        // The file follows the customer code and the request number as they are typed.
        d.FirmIDEdit()->clear();
        // With the code cleared, "12" typed and request 8, the name becomes prefix + "12" +
        // "0008". The typed code is not padded, but the number is. The expected name does not
        // branch on `xml`, so the XML dialog follows the same rule.
        QTest::keyClicks(d.FirmIDEdit(), "12");
        d.OrderNoEdit()->setValue(8);
        EXPECT_EQ(d.FileNameEdit()->text(), exportDir() + "/" + prefix + "120008." + c.extension);
        d.CancelBut()->click();
    }));
    // Cancel leaves the export folder empty and stores no OrderNo under the format's settings key.
    EXPECT_TRUE(QDir(exportDir()).isEmpty());
    UserSettings store;
    store.OpenKey(ExportParamsKey(c.format), false);
    EXPECT_FALSE(store.ValueExists("OrderNo"));
}

TEST_P(ExportDialogs, WriteTheSameBytesAsTheCommandLineAndStoreTheNextNumber) {
    const DialogCase& c = GetParam();
    auto dialog = makeDialog(c.format);
    EXPECT_TRUE(Run(*dialog, [](TExportDlg& d) {
        d.FirmIDEdit()->setText("0042");
        d.OrderNoEdit()->setValue(7);
        d.OrderDateEdit()->setDate(QDate(2026, 12, 9));
        // Return triggers OK only because OK is the default button, as checked in the first test.
        QTest::keyClick(&d, Qt::Key_Return);  // OK is the default button
    }));
    const QString prefix = c.format == TExportFormat::Vorne ? "V" : "Z";
    // Firm code 0042 and request 7 give prefix + "0042" + "0007", for example Z00420007.txt.
    const QString written = exportDir() + "/" + prefix + "00420007." + c.extension;
    ASSERT_TRUE(QFile::exists(written)) << messages().lastText().toStdString();
    EXPECT_TRUE(messages().texts(MessageKind::Error).isEmpty()) << messages().lastText().toStdString();

    // The tool, given the same order file and values, writes the same bytes under the same name.
    const QString orderFile = dir("order.qfo370");
    ASSERT_TRUE(SaveOrderToFile(order_, orderFile));
    const QString cliFile = dir("cli/" + prefix + "00420007.") + c.extension;
    QProcess cli;
    // The date 09.12.2026 is the same day that was set in the dialog as QDate(2026, 12, 9).
    cli.start(QStringLiteral(QX_CLI_PATH),
              {"--catalog-dir", catalog_->CatalogDir(), "export", c.cliWord, "--order", orderFile, "--firm-id", "0042",
               "--firm-name", S("ООО «Окна»"), "--request-no", "7", "--date", "09.12.2026", "--out", cliFile});
    // The 60-second wait fails the test instead of hanging if the tool never ends.
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFile(written), ReadFile(cliFile));

    // The next proposal takes the number after the one exported (the tool stored 7 as well).
    auto next = makeDialog(c.format);
    Run(*next, [&](TExportDlg& d) {
        // The export of 7 stored that number, so the proposal is 8, and the firm code typed
        // earlier is proposed again.
        EXPECT_EQ(d.OrderNoEdit()->value(), 8);
        EXPECT_EQ(d.FirmIDEdit()->text(), "0042");
        d.reject();
    });
}

TEST_P(ExportDialogs, AnExistingFileStaysWhenTheOverwriteIsRefused) {
    const DialogCase& c = GetParam();
    // These are the default names proposed for the small order, as in the first test, so OK
    // targets this file.
    const QString existing =
        exportDir() + (c.format == TExportFormat::VBH
                           ? QString("/Z77012345670001.xml")
                           : QString(c.format == TExportFormat::Vorne ? "/V00000001." : "/Z00000001.") + c.extension);
    WriteFile(existing, "earlier");
    // Answers the overwrite question with no.
    messages().ConfirmAnswers = {false};
    auto dialog = makeDialog(c.format);
    // Execute still reports acceptance although nothing was written.
    EXPECT_TRUE(Run(*dialog, [](TExportDlg& d) { d.OkBut()->click(); }));
    EXPECT_EQ(ReadFile(existing), "earlier");
    // Exactly one confirmation was asked, naming the full path.
    EXPECT_EQ(messages().texts(MessageKind::Confirm),
              QStringList{S("Файл [") + existing + S("] уже существует!\r\nПереписать?")});
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportDialogs, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// Drives the dialog without Execute: Fill and then OkButClick directly. With the file name empty,
// the dialog is not accepted and a single warning is shown.
TEST_F(ExportTest, AnEmptyFileNameIsRefusedOnOk) {
    TKVExpTBMDlg dialog;
    dialog.Fill(ProposeExportParams(TExportFormat::TBM, "З-15"));
    dialog.FileNameEdit()->clear();
    dialog.OkButClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages().texts(MessageKind::Warning), QStringList{S("Не указан файл экспорта!")});
}

// The XML upload to a real FTP server on 127.0.0.1 (pyftpdlib).
class ExportUpload : public ExportTest {
protected:
    // GTEST_SKIP in SetUp skips the test body too. The server's home gets an `in` folder, which
    // matches ftpDir "/in". Start returns an error text, which is empty on success.
    void SetUp() override {
        ExportTest::SetUp();
        if (!TestFtpServer::Available())
            GTEST_SKIP() << "pyftpdlib is not installed for /usr/bin/python3 (Debian package python3-pyftpdlib)";
        ASSERT_TRUE(QDir().mkpath(dir("ftp-home/in")));
        const QString failure = server_.Start(dir("ftp-home"), "dealer", "secret", dir("ftp-commands.log"));
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        setup_.ftpHost = "127.0.0.1";
        // The settings point the upload at the local server, on the port Start bound.
        setup_.ftpPort = server_.Port();
        setup_.ftpUserName = "dealer";
        setup_.ftpPassword = "secret";
        setup_.ftpDir = "/in";
        setup_.ftpUpload = true;
        setup_.ftpUseTLS = false;  // the plain server
        BuildSmallOrder(order_);
    }

    TestFtpServer server_;
    TqxfOrder order_;
};

TEST_F(ExportUpload, TheFileGoesToTheServerAndOpensOnRequest) {
    QList<QUrl> opened;
    const ScopedUrlOpener opener([&](const QUrl& url) { opened << url; });
    // Answers the "open for viewing" offer with button 1. The opener then receives the local
    // file's URL.
    messages().ButtonAnswers = {1};  // "Открыть"
    TKVExpVBHDlg dialog;
    OnNextModal("qx::TKVExpVBHDlg", [&](QWidget&) {
        // The check box starts from the ftpUpload setting made in SetUp.
        EXPECT_TRUE(dialog.UploadFTPCheck()->isChecked()) << "the setting ftpUpload";
        dialog.OkBut()->click();
    });
    EXPECT_TRUE(dialog.Execute(&order_));
    const QString local = exportDir() + "/Z77012345670001.xml";
    // The server copy must be byte-for-byte the local file.
    EXPECT_EQ(ReadFile(dir("ftp-home/in/Z77012345670001.xml")), ReadFile(local));
    EXPECT_EQ(messages().texts(MessageKind::Info), QStringList{S("Заявка сохранена на сервер FTP.")});
    EXPECT_EQ(messages().texts(MessageKind::Buttons), QStringList{S("Открыть файл экспорта для просмотра?")});
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(local)}) << "the file, not its folder";
    EXPECT_EQ(dialog.UploadProgress(), nullptr) << "the progress window has gone";
}

TEST_F(ExportUpload, ACancelInTheMiddleStopsTheTransferAndLeavesTheLocalFile) {
    // A large request already on disk: the overwrite is declined and the file on disk goes.
    const QString local = exportDir() + "/Z77012345670001.xml";
    // 8 << 20 bytes is 8 MiB, large enough that progress reports arrive between the first byte and
    // the last.
    WriteFile(local, QByteArray(8 << 20, 'x'));
    messages().ConfirmAnswers = {false};
    messages().ButtonAnswers = {2};
    TKVExpVBHDlg dialog;
    qint64 cancelledAt = -1;
    // Cancels once, on the first report with 0 < sent < total while the progress window exists, by
    // clicking the push button found in that window. `cancelledAt` records the position and stops
    // later reports from clicking again.
    QObject::connect(&dialog, &TKVExpVBHDlg::UploadProgressed, [&](qint64 sent, qint64 total) {
        if (cancelledAt < 0 && sent > 0 && sent < total && dialog.UploadProgress()) {
            cancelledAt = sent;
            QTest::mouseClick(dialog.UploadProgress()->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    OnNextModal("qx::TKVExpVBHDlg", [&](QWidget&) { dialog.OkBut()->click(); });
    // The dialog still counts as accepted after the upload was stopped.
    EXPECT_TRUE(dialog.Execute(&order_));

    // Proves the cancel happened mid-transfer, not before any byte was sent.
    EXPECT_GT(cancelledAt, 0);
    EXPECT_EQ(messages().texts(MessageKind::Error),
              QStringList{S("Неудачная попытка отправки файла на сервер. Передача файла прервана пользователем.")});
    EXPECT_FALSE(QFile::exists(dir("ftp-home/in/Z77012345670001.xml"))) << "no half file under the final name";
    // The local file keeps all 8 MiB, because the overwrite was refused.
    EXPECT_EQ(ReadFile(local).size(), 8 << 20);
}

}  // namespace
}  // namespace qx
