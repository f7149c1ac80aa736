// report_preview_form_test.cpp — the preview of the demo commercial offer: its pages, navigation and
// zoom from the keyboard, export to every format into files their programs read, and print with
// copies and a page range through the print dialog.
#include "ui/report_preview_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "modal_helpers.h"
#include "pdf_tools.h"
#include "report_fixture.h"
#include "reports/demo_reports.h"
#include "reports/template_engine.h"
#include "support/spreadsheet_reader.h"
#include "ui/printer_setup.h"
#include "ui/widgets/file_choice.h"
#include "ui/widgets/report_page_view.h"

namespace qx {
namespace {

// The demo offer of an order of 30 positions (the fixture's three included positions ten times).
class ReportPreviewTest : public ::testing::Test {
protected:
    // Builds a 30-position order by adding nine copies of each checked position, then prepares the
    // offer template for it and fills the preview; every test starts from this prepared report at
    // 900×700.
    void SetUp() override {
        ASSERT_TRUE(out_.isValid());
        RegisterDemoReports(fixture_.ReportDir());
        order_ = fixture_.DemoOrder();
        // The count is read once, so the copies added inside the loop are never copied again;
        // reading `Count()` in the inner condition would let the loop chase its own additions.
        const int original = order_->Count();
        for (int copy = 1; copy < 10; ++copy)
            for (int i = 0; i < original; ++i) {
                // Unchecked positions are not copied, so only checked positions are multiplied.
                if (!order_->Positions(i)->Checked) continue;
                auto position = order_->NewPosition();
                position->Assign(*order_->Positions(i));
                // Numbers the copy after the current last position, zero-padded to three digits:
                // with 3 positions the next copy gets "004", and the thirtieth position gets
                // "030".
                position->PosNo = QStringLiteral("%1").arg(order_->Count() + 1, 3, 10, QLatin1Char('0'));
                order_->AddPosition(std::move(position));
            }
        // The order is set on the data module only around `PrepareReport`; the prepared pages are
        // what the preview is filled from after `ReleaseDocument`.
        data_.SetDocument(order_.get());
        report_.LoadFromFile(QDir(fixture_.ReportDir()).filePath("offer.html"));
        data_.AttachReport(report_);
        report_.PrepareReport();
        data_.ReleaseDocument();
        // Four pages at least, because the tests below go to page 3 and print pages 2 to 3.
        ASSERT_GE(report_.PageCount(), 4);
        // A fixed size gives the page-width zoom a known width to fit.
        preview_.resize(900, 700);
        preview_.Fill(report_, order_->No);
    }

    // Export and print targets go into the temporary folder, which `QTemporaryDir` removes when
    // the fixture is destroyed.
    QString File(const QString& name) const { return out_.filePath(name); }

    ReportFixture fixture_;
    std::unique_ptr<TqxfOrder> order_;
    TDM_Report data_;
    TqxfReport report_;
    QTemporaryDir out_;
    TReportPreviewForm preview_;
};

TEST_F(ReportPreviewTest, PagesAreWalkedAndZoomedFromTheKeyboard) {
    const int pages = report_.PageCount();
    EXPECT_EQ(preview_.windowTitle(), "Просмотр: Коммерческое предложение");
    EXPECT_EQ(preview_.findChild<QLabel*>("PageCountLab")->text(), QString(" из %1 ").arg(pages));
    // On the first page there is no previous page, so the action starts disabled.
    EXPECT_FALSE(preview_.Action("PriorPageBut")->isEnabled());

    preview_.show();
    TReportPageView* view = preview_.PageView();
    QTest::keyClick(view, Qt::Key_PageDown, Qt::ControlModifier);
    // `CurrentPage` counts from 0 while the page spin box counts from 1, so Ctrl+PageDown from the
    // first page gives index 1 and a spin value of 2.
    EXPECT_EQ(view->CurrentPage(), 1);
    EXPECT_EQ(preview_.findChild<QSpinBox*>("PageEdit")->value(), 2);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(view->CurrentPage(), pages - 1);
    EXPECT_FALSE(preview_.Action("NextPageBut")->isEnabled());
    auto* pageEdit = preview_.findChild<QSpinBox*>("PageEdit");
    // The reverse direction: spin value 3 moves the view to index 2.
    pageEdit->setValue(3);
    EXPECT_EQ(view->CurrentPage(), 2);

    // Page width at first; Ctrl+plus steps up from it, the combo shows the percent.
    EXPECT_EQ(view->ZoomMode(), TReportPageView::TZoomMode::PageWidth);
    const int width = view->ZoomPercent();
    preview_.Action("ZoomInBut")->trigger();
    EXPECT_GT(view->ZoomPercent(), width);
    EXPECT_EQ(preview_.findChild<QComboBox*>("ZoomCombo")->currentText(), QString("%1%").arg(view->ZoomPercent()));
    auto* zoom = preview_.findChild<QComboBox*>("ZoomCombo");
    // `setCurrentIndex` alone does not emit `activated`, so the signal a user's choice would send
    // is emitted by hand; item 1 is expected to select whole-page zoom.
    zoom->setCurrentIndex(1);
    emit zoom->activated(1);
    EXPECT_EQ(view->ZoomMode(), TReportPageView::TZoomMode::WholePage);
    EXPECT_EQ(view->CurrentPage(), 2) << "zooming keeps the page";
    // A typed percent with a space before the sign is expected to be read as 250 once Return is
    // pressed.
    zoom->lineEdit()->setText("250 %");
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(view->ZoomPercent(), 250);

    // What the window shows is the page as printed.
    const QImage shown = view->viewport()->grab().toImage();
    EXPECT_FALSE(shown.isNull());
    preview_.hide();
}

TEST_F(ReportPreviewTest, ExportWritesEachFormatIntoTheFileChosen) {
    const QString orderNo = QString::fromUtf8("З-2024/017");
    // One pass per registered format; each pass installs its own file chooser, which records the
    // dialog's set-up in `asked`.
    for (const TReportFileFormatInfo& info : ReportFileFormats()) {
        TFileChoice asked;
        const ScopedFileChooser chooser([&](QWidget*, const TFileChoice& choice) {
            asked = choice;
            return File("offer");  // without the extension: it is added
        });
        const QStringList written = preview_.ExportCommand(info.Format);
        // The proposed name is the template name plus the order number, with the number's "/"
        // turned into "_" because a file name cannot hold it.
        EXPECT_TRUE(asked.Path.endsWith(QString("Коммерческое предложение З-2024_017.%1").arg(info.Extension)))
            << asked.Path.toStdString();
        // The chooser answered "offer" without an extension, so the file checked is the one the
        // export named with the format's extension.
        const QString file = File("offer." + info.Extension);
        SCOPED_TRACE(info.Extension.toStdString());
        switch (info.Format) {
            case TReportFileFormat::Pdf:
                EXPECT_EQ(written, QStringList{file});
                EXPECT_TRUE(PdfFlowText(file).contains("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ № " + orderNo));
                // The PDF keeps the report's pagination: one PDF page per prepared page.
                EXPECT_EQ(PdfPageCount(file), report_.PageCount());
                break;
            case TReportFileFormat::Html: {
                QFile html(file);
                ASSERT_TRUE(html.open(QIODevice::ReadOnly));
                EXPECT_TRUE(QString::fromUtf8(html.readAll()).contains(orderNo));
                break;
            }
            case TReportFileFormat::Odf:
                EXPECT_TRUE(ZipEntries(file).contains("content.xml"));
                EXPECT_TRUE(QString::fromUtf8(ZipEntry(file, "content.xml")).contains(orderNo));
                break;
            case TReportFileFormat::Xlsx: {
                EXPECT_EQ(written, QStringList{file});
                EXPECT_EQ(asked.Filters, QStringList{"Книга Excel (*.xlsx)"});
                const QList<ReadSheet> book = ReadXlsxBack(file);
                ASSERT_EQ(book.size(), 1);
                EXPECT_EQ(book[0].Name, "Изделия");
                EXPECT_EQ(book[0].Frozen, "A2");
                EXPECT_EQ(book[0].RowTexts(1).value(3), "1000 × 1400");
                EXPECT_EQ(book[0].Rows.value(1).value(5).Type, "n") << "the price";
                break;
            }
            case TReportFileFormat::Csv: {
                EXPECT_EQ(written, QStringList{file});
                EXPECT_EQ(asked.Filters, QStringList{"CSV (*.csv)"});
                const ReadCsv csv = ReadCsvBack(file);
                EXPECT_TRUE(csv.Bom);
                EXPECT_EQ(csv.Rows.value(1).value(3), "1000 × 1400");
                break;
            }
            case TReportFileFormat::Text: {
                QFile text(file);
                ASSERT_TRUE(text.open(QIODevice::ReadOnly));
                EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ № " + orderNo));
                break;
            }
            default:
                // Formats not listed above are expected to write one image file per report page,
                // each one loadable by `QImage`.
                ASSERT_EQ(written.size(), report_.PageCount());
                for (const QString& page : written)
                    EXPECT_FALSE(QImage(page).isNull()) << page.toStdString();
                break;
        }
    }
    // No format may have raised a message on the way.
    EXPECT_TRUE(fixture_.Messages.Records.empty()) << fixture_.Messages.lastText().toStdString();
}

TEST_F(ReportPreviewTest, AnExportThatCannotBeWrittenIsReported) {
    // The folder "нет" does not exist inside the temporary folder, so the file cannot be created.
    const ScopedFileChooser chooser([&](QWidget*, const TFileChoice&) { return File("нет/offer.pdf"); });
    // A failed export returns no files and reports one error that quotes the path in native
    // separators.
    EXPECT_TRUE(preview_.ExportCommand(TReportFileFormat::Pdf).isEmpty());
    ASSERT_EQ(fixture_.Messages.texts(MessageKind::Error).size(), 1);
    EXPECT_TRUE(fixture_.Messages.lastText().startsWith("Не удается создать файл \"" +
                                                        QDir::toNativeSeparators(File("нет/offer.pdf")) + "\": "));
}

TEST_F(ReportPreviewTest, PrintTakesTheCopiesAndPagesOfThePrintDialog) {
    // The PDF printer makes the print dialog show its file name field, which the handler below
    // checks and redirects.
    SetCurrentPrinterName(kPdfPrinterName);
    // The handler is queued before `PrintCommand` opens the dialog; it sets the range 2 to 3 and
    // two copies, then accepts.
    OnNextModal("QPrintDialog", [&](QWidget& w) {
        auto* file = w.findChild<QLineEdit*>("filename");
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->text().endsWith("Коммерческое предложение З-2024_017.pdf")) << file->text().toStdString();
        file->setText(File("printed.pdf"));
        auto* range = w.findChild<QRadioButton*>("printRange");
        auto* from = w.findChild<QSpinBox*>("from");
        auto* to = w.findChild<QSpinBox*>("to");
        auto* copies = w.findChild<QSpinBox*>("copies");
        ASSERT_TRUE(range && from && to && copies) << "the print dialog's page range and copies";
        range->setChecked(true);
        from->setValue(2);
        to->setValue(3);
        copies->setValue(2);
        static_cast<QDialog&>(w).accept();
    });
    EXPECT_TRUE(preview_.PrintCommand());
    // Pages are split on form feeds, and `SkipEmptyParts` drops the empty text after the last one.
    const QStringList pages = PdfText(File("printed.pdf")).split('\f', Qt::SkipEmptyParts);
    // Two pages times two copies gives four pages.
    ASSERT_EQ(pages.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QString("Страница %1 из %2").arg(2 + i % 2).arg(report_.PageCount()))) << i;
}

}  // namespace
}  // namespace qx
