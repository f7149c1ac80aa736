// ftp_setup_dlg.h — TFTPSetupDlg "Настройка FTP": the FTP account the export files of supplier
// requests are uploaded to, and whether the upload is encrypted (explicit TLS). The password is typed
// and shown masked; the settings store keeps the account in its hexadecimal form.
#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace qx {

class TqxfSetup;

class TFTPSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFTPSetupDlg(QWidget* owner = nullptr);

    void Fill(const TqxfSetup& setup);
    void Apply(TqxfSetup& setup) const;
    // Shows the run's settings; true when closed with OK, after which they are written back.
    bool Execute();

private:
    QLineEdit* host_;
    QSpinBox* port_;
    QLineEdit* userName_;
    QLineEdit* password_;
    QLineEdit* dir_;
    QCheckBox* upload_;
    QCheckBox* useTLS_;
};

}  // namespace qx
