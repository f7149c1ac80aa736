// desktop_report_output.cpp — preview, printers and PDF files of the print dialog.
#include "ui/desktop_report_output.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "reports/template_engine.h"
#include "shell/paths.h"
#include "ui/printer_setup.h"
#include "ui/report_preview_form.h"
#include "ui/widgets/file_choice.h"

namespace qx {

namespace {

QString& lastFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString ReportFileProposal(const QString& title, const QString& documentNo, const QString& extension) {
    QString folder = lastFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = Paths().ExportDir;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    const QString name = documentNo.isEmpty() ? title : title + QLatin1Char(' ') + documentNo;
    return QDir(folder).filePath(MakeSafeFileName(name) + QLatin1Char('.') + extension);
}

void RememberReportFolder(const QString& fileName) {
    lastFolder() = QFileInfo(fileName).absolutePath();
}

void TDesktopReportOutput::Preview(TqxfReport& report) {
    TReportPreviewForm preview(owner_);
    preview.Execute(report, DocumentNo);
}

bool TDesktopReportOutput::BeginGroup(const QString& printerName) {
    groupFolder_.clear();
    groupFiles_.clear();
    if (printerName != QLatin1String(kPdfPrinterName)) return true;
    TFileChoice choice;
    choice.Caption = QStringLiteral("Печать группы в файлы PDF: папка");
    choice.Path = QFileInfo(ReportFileProposal(QStringLiteral("x"), QString(), QStringLiteral("pdf"))).absolutePath();
    choice.Folder = true;
    const QString folder = ChooseFile(owner_, choice);
    if (folder.isEmpty()) return false;
    groupFolder_ = QDir(folder).absolutePath();
    RememberReportFolder(QDir(groupFolder_).filePath(QStringLiteral("x.pdf")));
    return true;
}

void TDesktopReportOutput::EndGroup() {
    groupFolder_.clear();
    groupFiles_.clear();
}

QString TDesktopReportOutput::groupFile(const TqxfReport& report) {
    const QString name = DocumentNo.isEmpty() ? report.Title() : report.Title() + QLatin1Char(' ') + DocumentNo;
    const QString base = QDir(groupFolder_).filePath(MakeSafeFileName(name));
    // Two templates of one title in a group get files of their own.
    QString file = base + QStringLiteral(".pdf");
    for (int n = 2; groupFiles_.contains(file, Qt::CaseInsensitive); ++n)
        file = base + QStringLiteral(" (%1).pdf").arg(n);
    groupFiles_ << file;
    if (QFileInfo::exists(file) && !AskConfirm(Format("Файл [%s] уже существует!\r\nПереписать?", file)))
        return QString();
    return file;
}

void TDesktopReportOutput::Print(TqxfReport& report, const QString& printerName, int copies) {
    if (printerName == QLatin1String(kPdfPrinterName) && !groupFolder_.isEmpty()) {
        const QString file = groupFile(report);
        if (!file.isEmpty()) report.ExportToPdf(file, copies);
        return;
    }
    if (printerName == QLatin1String(kPdfPrinterName)) {
        TFileChoice choice;
        choice.Caption = QStringLiteral("Печать в файл PDF: %1").arg(report.Title());
        choice.Path = ReportFileProposal(report.Title(), DocumentNo, QStringLiteral("pdf"));
        choice.Filters = {QStringLiteral("Документ PDF (*.pdf)")};
        const QString file = ChooseFile(owner_, choice);
        if (file.isEmpty()) return;
        RememberReportFolder(file);
        report.ExportToPdf(file, copies);
        return;
    }
    if (printerName == CurrentPrinterName()) {
        QPrinter& printer = CurrentPrinter();
        printer.setFullPage(true);
        printer.setDocName(report.Title());
        printer.setCopyCount(1);  // the report repeats its pages itself
        report.Print(printer, copies);
        return;
    }
    PrintReportOnPrinter(report, printerName, copies);
}

}  // namespace qx
