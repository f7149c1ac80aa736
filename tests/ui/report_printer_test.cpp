// report_printer_test.cpp — the print dialog printing to a real printer: the demo commercial offer,
// two copies, on the PDF queue of the print server that tools/test starts (CUPS with
// printer-driver-cups-pdf), read back from the file the queue wrote.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>

#include "pdf_tools.h"
#include "report_fixture.h"
#include "reports/demo_reports.h"
#include "support/test_worker.h"
#include "ui/printer_setup.h"
#include "ui/report_list_dlg.h"
#include "ui/widgets/file_choice.h"

namespace qx {
namespace {

// In its own process, so that the print system's client reads the test server's address from the
// start: the demo offer printed from the print dialog as a user prints it, once on the queue
// (args[0], with the template's two copies) and once on "PDF" with one copy into args[1].
QX_TEST_WORKER(printDemoOffer) {
    if (args.size() != 2) return 2;
    ReportFixture fixture;
    RegisterDemoReports(fixture.ReportDir());
    auto order = fixture.DemoOrder();
    TDM_Report data;
    TReportListDlg dialog(data);
    if (!dialog.Fill(*order)) return 4;
    const QAbstractItemModel* model = dialog.Grid()->model();
    int offer = -1;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 2).data().toString() == QStringLiteral("Коммерческое предложение")) offer = row;
    if (offer < 0 || model->index(offer, 1).data().toInt() != 2) return 5;
    dialog.Grid()->setCurrentIndex(model->index(offer, 2));
    if (dialog.PrinterCombo()->findText(args[0]) < 0) {
        std::fprintf(stderr, "the queue %s is not among the printers\n", qPrintable(args[0]));
        return 6;
    }
    dialog.PrinterCombo()->setCurrentText(args[0]);
    dialog.PrintButClick();

    dialog.PrinterCombo()->setCurrentText(QString::fromLatin1(kPdfPrinterName));
    const ScopedFileChooser file([&args](QWidget*, const TFileChoice&) { return args[1]; });
    const_cast<QAbstractItemModel*>(model)->setData(model->index(offer, 1), 1);
    dialog.PrintButClick();
    for (const auto& record : fixture.Messages.Records)
        std::fprintf(stderr, "message: %s\n", qPrintable(record.Text));
    return fixture.Messages.Records.empty() ? 0 : 7;
}

// The newest PDF file of the folder once the queue has finished writing it (its text readable
// and its size still for a moment); empty after the time limit.
QString finishedPdf(const QString& folder, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastSize = -1;
    while (clock.elapsed() < milliseconds) {
        const QFileInfoList files = QDir(folder).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time);
        if (!files.isEmpty()) {
            const QFileInfo newest = files.front();
            if (newest.size() > 0 && newest.size() == lastSize && PdfPageCount(newest.filePath()) > 0)
                return newest.filePath();
            lastSize = newest.size();
        }
        QTest::qWait(250);
    }
    return QString();
}

// A page of a PDF file as a grey picture at 30 dots per inch (pdftoppm).
QImage pagePicture(const QString& pdf, int page) {
    QTemporaryDir dir;
    QProcess tool;
    tool.start("pdftoppm", {"-r", "30", "-gray", "-png", "-singlefile", "-f", QString::number(page), "-l",
                            QString::number(page), pdf, dir.filePath("page")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return QImage();
    return QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_Grayscale8);
}

// The mean difference of grey levels (0 … 255) of two pictures of one size; against a null
// picture, the mean distance from white.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - (b.isNull() ? 255 : qGray(b.pixel(x, y))));
    return a.isNull() ? 0 : sum / (double(a.width()) * a.height());
}

TEST(ReportPrinter, TheDemoOfferPrintsItsTwoCopiesOnARealPrintQueue) {
    const QString server = qEnvironmentVariable("QX_TEST_CUPS_SERVER");
    const QString queue = qEnvironmentVariable("QX_TEST_CUPS_PRINTER");
    const QString out = qEnvironmentVariable("QX_TEST_CUPS_OUT");
    if (server.isEmpty() || queue.isEmpty() || out.isEmpty())
        GTEST_SKIP() << "no print server for the tests: tools/test starts one (CUPS with a PDF queue) and sets "
                        "QX_TEST_CUPS_SERVER, QX_TEST_CUPS_PRINTER and QX_TEST_CUPS_OUT";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString single = dir.filePath("single.pdf");
    for (const QString& file : QDir(out).entryList({"*.pdf"}))
        QFile::remove(QDir(out).filePath(file));

    QProcess worker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CUPS_SERVER", server);
    worker.setProcessEnvironment(environment);
    StartTestWorker(worker, "printDemoOffer", {queue, single});
    ASSERT_TRUE(worker.waitForFinished(180000));
    ASSERT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();

    const QString printed = finishedPdf(out, 120000);
    ASSERT_FALSE(printed.isEmpty()) << "the queue wrote no file into " << out.toStdString();
    const int pages = PdfPageCount(single);
    ASSERT_EQ(pages, 1);
    EXPECT_TRUE(PdfFlowText(single).contains(QStringLiteral("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ № З-2024/017")));
    ASSERT_EQ(PdfPageCount(printed), 2) << "two copies";
    // The way through the print server (PDF, PostScript, PDF again) keeps the glyphs but not what
    // letters they are, so the printed pages are compared as pictures with the offer's page.
    const QImage offer = pagePicture(single, 1);
    ASSERT_FALSE(offer.isNull());
    for (int page = 1; page <= 2; ++page) {
        const QImage printedPage = pagePicture(printed, page);
        ASSERT_EQ(printedPage.size(), offer.size()) << page;
        EXPECT_LT(meanDifference(printedPage, offer), 6.0) << "copy " << page << " is the offer";
        EXPECT_GT(meanDifference(printedPage, QImage()), 6.0) << "copy " << page << " is not blank";
    }
}

}  // namespace
}  // namespace qx
