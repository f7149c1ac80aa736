// exp_vbh_dlg.h — TKVExpVBHDlg ("Экспорт XML"): the head data of a VBH request, the XML file of an
// order's or a selection's material list, its upload to the supplier's FTP server with a progress
// window whose "Отмена" stops the transfer, and the offer to show the file.
//
//   TKVExpVBHDlg dialog(this);
//   dialog.Execute(&order);                  // or &selection; true after OK
#pragma once
#include <QtGlobal>

#include "ui/export_dlg.h"

class QProgressDialog;

namespace qx {

inline constexpr const char* kOpenExportFileText = "Открыть файл экспорта для просмотра?";

class TKVExpVBHDlg : public TExportDlg {
    Q_OBJECT
public:
    explicit TKVExpVBHDlg(QWidget* owner = nullptr);
    ~TKVExpVBHDlg() override;

    // The upload's progress window while a file goes to the server (nullptr otherwise).
    QProgressDialog* UploadProgress() const { return progress_; }

signals:
    // The upload has sent `sent` bytes of `total` (the progress window shows it).
    void UploadProgressed(qint64 sent, qint64 total);

protected:
    // The upload's progress window, made when the transfer starts.
    TFtpProgress UploadProgressHandler() override;
    // The progress window closed; then "Открыть файл экспорта для просмотра?" and, on "Открыть",
    // the file's folder in the system's file browser.
    void ExportDone(const TqxfExportParams& params) override;

private:
    bool progressed(qint64 sent, qint64 total);

    QProgressDialog* progress_ = nullptr;
};

}  // namespace qx
