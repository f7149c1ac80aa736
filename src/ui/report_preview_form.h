// report_preview_form.h — TReportPreviewForm: the preview of a built report, with zoom, page
// navigation, printing with copies and a page range, and export to PDF, HTML, ODF, text and pictures.
#pragma once
#include <QDialog>

#include "reports/report_export.h"

class QAction;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolBar;

namespace qx {

class TqxfReport;
class TReportPageView;

class TReportPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportPreviewForm(QWidget* owner = nullptr);

    // Shows the report (prepared) from its first page; documentNo goes into proposed file names.
    void Fill(const TqxfReport& report, const QString& documentNo = QString());
    // Fills and shows the window modally until the user closes it.
    void Execute(const TqxfReport& report, const QString& documentNo = QString());

    // The commands of the tool bar, for the keys and for tests.
    // The print dialog on the current printer (copies, pages); false when cancelled or failed.
    bool PrintCommand();
    // Saves the report in the format to a file the user chooses; the files written (empty when
    // cancelled or after the error box).
    QStringList ExportCommand(TReportFileFormat format);

    TReportPageView* PageView() const { return view_; }
    QAction* Action(const QString& objectName) const;

private:
    void updatePageControls();
    void updateZoomText();
    void zoomChosen(int index);
    void zoomTyped();

    const TqxfReport* report_ = nullptr;
    QString documentNo_;
    TReportPageView* view_;
    QToolBar* bar_;
    QSpinBox* pageEdit_;
    QLabel* pageCountLab_;
    QComboBox* zoomCombo_;
    QLabel* statusLab_;
};

}  // namespace qx
