// ftp_setup_dlg.cpp — the FTP upload settings dialog.
#include "ui/ftp_setup_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/setup.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/number_edit.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

// A line edit for one text setting, at least 260 pixels wide.
QLineEdit* newEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(260);
    return edit;
}

}  // namespace

TFTPSetupDlg::TFTPSetupDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FTPSetupDlg"));
    setWindowTitle(QStringLiteral("Настройка FTP"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    host_ = newEdit(this, "HostEdit");
    // The port spin box accepts values from 0 to 65535, the range of a TCP port.
    port_ = NewIntegerEdit(this, QStringLiteral("PortEdit"), 0, 65535);
    userName_ = newEdit(this, "UserNameEdit");
    password_ = newEdit(this, "PasswordEdit");
    // The password is masked only on screen; Apply stores the text as typed.
    password_->setEchoMode(QLineEdit::Password);
    dir_ = newEdit(this, "ftpDirEdit");
    upload_ = new QCheckBox(QStringLiteral("Загружать файл экспорта на FTP"), this);
    upload_->setObjectName(QStringLiteral("UploadFTPCheck"));
    useTLS_ = new QCheckBox(QStringLiteral("&Шифрование (TLS)"), this);
    useTLS_->setObjectName(QStringLiteral("UseTLSCheck"));
    useTLS_->setToolTip(
        QStringLiteral("Имя, пароль и файл передаются по защищенному соединению (FTPS). Снимите "
                       "отметку, только если сервер не поддерживает шифрование"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Сервер"), host_);
    form->addRow(QStringLiteral("Порт"), port_);
    form->addRow(QStringLiteral("Учетная запись"), userName_);
    form->addRow(QStringLiteral("Пароль"), password_);
    form->addRow(QStringLiteral("Удаленный каталог"), dir_);
    const TDialogButtons buttons = NewDialogButtons(*this, QStringLiteral("OK"), QStringLiteral("Отмена"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(upload_);
    layout->addWidget(useTLS_);
    layout->addLayout(buttons.Row);
    // The size is fixed to the layout's hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

void TFTPSetupDlg::Fill(const TqxfSetup& setup) {
    // Each control takes its setting directly, and Apply copies them back the same way, so the two
    // methods must change together when a setting is added.
    host_->setText(setup.ftpHost);
    port_->setValue(setup.ftpPort);
    userName_->setText(setup.ftpUserName);
    password_->setText(setup.ftpPassword);
    dir_->setText(setup.ftpDir);
    upload_->setChecked(setup.ftpUpload);
    useTLS_->setChecked(setup.ftpUseTLS);
}

void TFTPSetupDlg::Apply(TqxfSetup& setup) const {
    setup.ftpHost = host_->text();
    setup.ftpPort = port_->value();
    setup.ftpUserName = userName_->text();
    setup.ftpPassword = password_->text();
    setup.ftpDir = dir_->text();
    setup.ftpUpload = upload_->isChecked();
    setup.ftpUseTLS = useTLS_->isChecked();
}

bool TFTPSetupDlg::Execute() {
    // The settings are read from Setup() when the dialog opens and written back only on OK, so
    // Cancel discards every edit.
    Fill(Setup());
    CenterOn(*this, parentWidget());
    if (exec() != QDialog::Accepted) return false;
    Apply(Setup());
    return true;
}

// Registered at program start as "FTPItem"; the caption passed in is not used.
QX_DIALOG_COMMAND(FTPItem, [](TMainForm& frame, const QString&) {
    TFTPSetupDlg dialog(&frame);
    return dialog.Execute();
})

}  // namespace qx
