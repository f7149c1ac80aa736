// report_screens_test.cpp — the print dialog and the preview of the demo offer for the fixture's
// demo order, as the program sizes them. With QX_SCREENSHOT_DIR set they are written there as
// print-dialog.png and report-preview.png (on a real display the whole screen) to be looked at.
#include <gtest/gtest.h>
#include <QDir>
#include <QTableView>
#include <QTest>

#include "report_fixture.h"
#include "reports/demo_reports.h"
#include "reports/template_engine.h"
#include "screen_shot.h"
#include "ui/report_list_dlg.h"
#include "ui/report_preview_form.h"

namespace qx {
namespace {

void save(QWidget& window, const char* name) {
    const QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(ScreenShotOf(window).save(QDir(dir).filePath(QString::fromLatin1(name))));
    }
}

TEST(ReportScreens, ThePrintDialogAndThePreviewOfTheDemoOfferDraw) {
    ReportFixture fixture;
    RegisterDemoReports(fixture.ReportDir());
    const std::unique_ptr<TqxfOrder> order = fixture.DemoOrder();
    TDM_Report data;

    TReportListDlg print(data);
    ASSERT_TRUE(print.Fill(*order));
    EXPECT_GT(print.Grid()->model()->rowCount(), 0) << "the demo templates of an order are listed";
    print.show();
    QTest::qWait(20);
    save(print, "print-dialog.png");
    print.hide();

    data.SetDocument(order.get());
    TqxfReport report;
    report.LoadFromFile(QDir(fixture.ReportDir()).filePath("offer.html"));
    data.AttachReport(report);
    report.PrepareReport();
    data.ReleaseDocument();
    ASSERT_GE(report.PageCount(), 1);
    TReportPreviewForm preview;
    preview.Fill(report, order->No);
    preview.show();
    QTest::qWait(50);
    save(preview, "report-preview.png");
}

}  // namespace
}  // namespace qx
