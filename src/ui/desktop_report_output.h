// desktop_report_output.h — where the print dialog's reports go in the desktop program: the preview
// window, the system's printers with the set-up's settings, and "PDF", a file the user names.
#pragma once
#include <QString>

#include "reports/report_list.h"

class QWidget;

namespace qx {

class TDesktopReportOutput : public TReportOutput {
public:
    explicit TDesktopReportOutput(QWidget* owner) : owner_(owner) {}

    // The printed document's number: proposed file names carry it.
    QString DocumentNo;

    // The preview window, modal.
    void Preview(TqxfReport& report) override;
    // "PDF": the report with its copies into a file the user names (nothing when the choice is
    // cancelled), or within a print group into the group's folder; the current printer with its
    // set-up; any other printer by name. Failures raise TqxfError.
    void Print(TqxfReport& report, const QString& printerName, int copies) override;
    // A group printed to "PDF" asks once for the folder of its files (false when cancelled); each
    // report is then written there as "<title> <document>.pdf".
    bool BeginGroup(const QString& printerName) override;
    void EndGroup() override;

private:
    // The group's file of a report in the group's folder; empty when the user keeps a file there.
    QString groupFile(const TqxfReport& report);

    QWidget* owner_;
    QString groupFolder_;
    QStringList groupFiles_;
};

// The file a report is proposed to be saved in: "<title> <document>.<extension>" (made safe for file
// names) in the folder used last in this run, at first the export folder (else the home folder).
QString ReportFileProposal(const QString& title, const QString& documentNo, const QString& extension);
// The folder of a file the user chose becomes the one proposed next.
void RememberReportFolder(const QString& fileName);

}  // namespace qx
