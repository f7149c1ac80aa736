// export_dlg.h — TExportDlg: what the supplier export dialogs share: the head data of a request
// proposed from the user's stored values (the text formats with the request's name, XML with the
// order list, a comment and the upload switch), the file name that follows the customer code and the
// request number, OK and Cancel, and the run of the format's export after OK.
#pragma once
#include <QDialog>
#include <QSpinBox>

#include "exports/export_params.h"
#include "exports/ftp_upload.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace qx {

class TqxfOrder;
class TqxfOrderSelection;

// The request number, at least four digits.
class TRequestNoEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TRequestNoEdit(QWidget* parent = nullptr);

protected:
    QString textFromValue(int value) const override;
};

class TExportDlg : public QDialog {
    Q_OBJECT
public:
    // False when there is no document or the dialog was not confirmed with OK; after OK the
    // format's RunExport runs (its own messages tell how it went) and the result is true.
    bool Execute(TqxfOrder* order);
    bool Execute(TqxfOrderSelection* selection);

    // The fields from the values, and back (the date keeps the time of the values filled).
    void Fill(const TqxfExportParams& params);
    TqxfExportParams Params() const;
    TExportFormat Format() const { return format_; }

    // OK: a file must be named; then the dialog closes with OK.
    void OkButClick();

    QLineEdit* FirmIDEdit() const { return firmIdEdit_; }
    QLineEdit* FirmNameEdit() const { return firmNameEdit_; }
    TRequestNoEdit* OrderNoEdit() const { return orderNoEdit_; }
    QDateEdit* OrderDateEdit() const { return orderDateEdit_; }
    QLineEdit* FileNameEdit() const { return fileNameEdit_; }
    // The text formats' "Наименование заявки"; nullptr in the XML dialog.
    QLineEdit* OrderNameEdit() const { return orderNameEdit_; }
    // The XML dialog's "Список заказов", "Комментарии" and "Загружать файл экспорта на FTP".
    QLineEdit* OrderListEdit() const { return orderListEdit_; }
    QLineEdit* OrderCommentEdit() const { return orderCommentEdit_; }
    QCheckBox* UploadFTPCheck() const { return uploadFtpCheck_; }
    QPushButton* OkBut() const { return okBut_; }
    QPushButton* CancelBut() const { return cancelBut_; }

protected:
    TExportDlg(TExportFormat format, const QString& caption, QWidget* owner);
    // The upload's progress handed to RunExport (formats that upload); none by default.
    virtual TFtpProgress UploadProgressHandler() { return {}; }
    // After RunExport ran with the confirmed values (the format's own last steps); none by default.
    virtual void ExportDone(const TqxfExportParams& /*params*/) {}

private:
    bool execute(const QString& documentNo, const TMatListBuilder& materials);
    void fileNameRule();
    void chooseFile();

    TExportFormat format_;
    TqxfExportParams filled_;
    QLineEdit* firmIdEdit_;
    QLineEdit* firmNameEdit_;
    TRequestNoEdit* orderNoEdit_;
    QLineEdit* orderNameEdit_ = nullptr;
    QDateEdit* orderDateEdit_;
    QLineEdit* orderListEdit_ = nullptr;
    QLineEdit* orderCommentEdit_ = nullptr;
    QLineEdit* fileNameEdit_;
    QCheckBox* uploadFtpCheck_ = nullptr;
    QPushButton* fileNameBut_;
    QPushButton* okBut_;
    QPushButton* cancelBut_;
};

}  // namespace qx
