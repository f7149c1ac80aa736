// exp_vbh_dlg.cpp — the XML export dialog, its upload progress and the offer to show the file.
#include "ui/exp_vbh_dlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <QUrl>
#include <algorithm>

#include "common/messages.h"
#include "ui/widgets/file_choice.h"

namespace qx {

TKVExpVBHDlg::TKVExpVBHDlg(QWidget* owner) : TExportDlg(TExportFormat::VBH, QStringLiteral("Экспорт XML"), owner) {
    setObjectName(QStringLiteral("KVExpVBHDlg"));
}

TKVExpVBHDlg::~TKVExpVBHDlg() = default;

bool TKVExpVBHDlg::progressed(qint64 sent, qint64 total) {
    if (!progress_) {
        // Made when the transfer starts: the questions before it (an existing file) come first.
        progress_ = new QProgressDialog(QStringLiteral("Отправка файла на сервер FTP..."), QStringLiteral("Отмена"), 0,
                                        100, parentWidget());
        progress_->setObjectName(QStringLiteral("UploadProgressDlg"));
        progress_->setWindowTitle(QStringLiteral("Экспорт XML"));
        progress_->setWindowModality(Qt::ApplicationModal);
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->setMinimumDuration(0);
        progress_->setValue(0);
        progress_->show();
    }
    if (total > 0) {
        const int percent = static_cast<int>(std::min<qint64>(100, sent * 100 / total));
        progress_->setValue(percent);
        progress_->setLabelText(QStringLiteral("Отправка файла на сервер FTP: %1 из %2 КБ")
                                    .arg(std::min(sent, total) / 1024)
                                    .arg(std::max<qint64>(1, total / 1024)));
    }
    emit UploadProgressed(sent, total);
    QApplication::processEvents();
    return !progress_->wasCanceled();
}

TFtpProgress TKVExpVBHDlg::UploadProgressHandler() {
    return [this](qint64 sent, qint64 total) { return progressed(sent, total); };
}

void TKVExpVBHDlg::ExportDone(const TqxfExportParams& params) {
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
        progress_ = nullptr;
    }
    if (AskButtons(QString::fromUtf8(kOpenExportFileText), QStringLiteral("Открыть"), QStringLiteral("Не открывать"),
                   QStringLiteral("Вопрос")) == 1)
        OpenWithSystem(QUrl::fromLocalFile(QFileInfo(params.FileName).absoluteFilePath()));
}

}  // namespace qx
