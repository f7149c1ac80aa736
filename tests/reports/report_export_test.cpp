// report_export_test.cpp — a prepared report saved as PDF, HTML, ODF, plain text and page pictures.
#include "reports/report_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "common/error.h"
#include "pdf_tools.h"
#include "report_fixture.h"
#include "reports/template_engine.h"
#include "support/spreadsheet_reader.h"

namespace qx {
namespace {

// Two pages: the order's head and a table of its positions with their sketches, then a page of its total.
const char* const kTemplate = R"(<html><head><title>Предложение</title></head><body>
<div data-band="PageFooter">Страница [PAGE] из [PAGES]</div>
<h2>Заказ № [_ORDER_NO]</h2>
<table border="1"><thead><tr><th>Поз.</th><th>Эскиз</th><th>Изделие</th></tr></thead>
<tr data-band="frdOrderPosSpec"><td>[_POS_NO]</td><td><img data-object="QXFImage" width="30mm" height="24mm"></td><td>[_POS_NAME]</td></tr>
</table>
<p style="page-break-before: always">Итого: [FormatFloat('#,##0.00', _ORDER_TOTAL)]</p>
</body></html>)";

class ReportExport : public ::testing::TestWithParam<TReportFileFormat> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        order_ = fixture_.DemoOrder();
        // The document is set before the report is attached and prepared, and released only once
        // the pages exist, so every test exports pages already filled from the demo order.
        // AReportWithoutATableOfDataRowsIsNoSpreadsheet repeats the same order of calls.
        data_.SetDocument(order_.get());
        report_.LoadFromText(QString::fromUtf8(kTemplate), "offer.html", fixture_.CatalogDir());
        data_.AttachReport(report_);
        report_.PrepareReport();
        data_.ReleaseDocument();
        // The template gives two pages because the total's paragraph carries page-break-before,
        // which starts a second page after the positions table.
        ASSERT_EQ(report_.PageCount(), 2);
    }

    QString File(const QString& name) const { return dir_.filePath(name); }
    // Returns an empty string when the file cannot be opened, so content checks fail with a
    // message instead of crashing.
    static QString Utf8(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    ReportFixture fixture_;
    QTemporaryDir dir_;
    // Owned for the whole test and not only for SetUp, because one test sets it again as the data
    // module's document.
    std::unique_ptr<TqxfOrder> order_;
    TDM_Report data_;
    TqxfReport report_;
};

// Runs once per registered format. written is the list of files ExportReport says it produced,
// which is checked against the files actually found on disk.
TEST_P(ReportExport, WritesAFileThatItsProgramsRead) {
    const TReportFileFormatInfo& info = ReportFileFormatInfo(GetParam());
    const QString file = File("offer." + info.Extension);
    const QStringList written = ExportReport(report_, info.Format, file);
    // The number that newOrder in the fixture gives the demo order.
    const QString orderNo = QString::fromUtf8("З-2024/017");
    switch (info.Format) {
        case TReportFileFormat::Pdf:
            // A single-file format returns exactly the name it was given.
            EXPECT_EQ(written, QStringList{file});
            EXPECT_EQ(PdfPageCount(file), 2);
            EXPECT_TRUE(PdfFlowText(file).contains(orderNo));
            break;
        case TReportFileFormat::Html: {
            const QString html = Utf8(file);
            EXPECT_TRUE(html.startsWith("<!DOCTYPE html>")) << html.left(80).toStdString();
            EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
            EXPECT_TRUE(html.contains(orderNo));
            // The fixture has four positions, but 003 is unchecked. That leaves three rows of
            // frdOrderPosSpec, each with one sketch image, so there are three embedded PNGs.
            EXPECT_EQ(html.count("src=\"data:image/png;base64,"), 3) << "a sketch per included position";
            // Images must be inlined as data URIs. No internal qxres: reference may remain, since
            // it could not be resolved outside the program.
            EXPECT_FALSE(html.contains("qxres:"));
            break;
        }
        case TReportFileFormat::Odf: {
            EXPECT_EQ(ZipEntry(file, "mimetype"), "application/vnd.oasis.opendocument.text");
            EXPECT_TRUE(QString::fromUtf8(ZipEntry(file, "content.xml")).contains(orderNo));
            // One picture per sketch, so three again. The entry list is printed on failure.
            EXPECT_EQ(ZipEntries(file).filter("Pictures/").size(), 3) << ZipEntries(file).join(' ').toStdString();
            break;
        }
        case TReportFileFormat::Xlsx: {
            EXPECT_EQ(written, QStringList{file});
            const QList<ReadSheet> sheets = ReadXlsxBack(file);
            ASSERT_EQ(sheets.size(), 1);
            // The sheet takes its name from the data band, not from the report title.
            EXPECT_EQ(sheets[0].Name, "frdOrderPosSpec");
            // A frozen cell of A2 keeps the header row fixed above the data rows.
            EXPECT_EQ(sheets[0].Frozen, "A2");
            EXPECT_EQ(sheets[0].RowTexts(0), (QStringList{"Поз.", "Эскиз", "Изделие"}));
            // The sketch column is empty because an image cell has no text.
            EXPECT_EQ(sheets[0].RowTexts(1), (QStringList{"001", "", "Окно поворотно-откидное"}));
            // Type "s" is a string cell, so "001" keeps its leading zeros rather than becoming the
            // number 1.
            EXPECT_EQ(sheets[0].Rows[1][0].Type, "s");
            // One header row plus the three checked positions; 003 is left out.
            EXPECT_EQ(sheets[0].Rows.size(), 4) << "the header and the three included positions";
            break;
        }
        case TReportFileFormat::Csv: {
            EXPECT_EQ(written, QStringList{file});
            const ReadCsv csv = ReadCsvBack(file);
            EXPECT_TRUE(csv.Bom);
            ASSERT_EQ(csv.Rows.size(), 4);
            EXPECT_EQ(csv.Rows[0], (QStringList{"Поз.", "Эскиз", "Изделие"}));
            EXPECT_EQ(csv.Rows[1], (QStringList{"001", "", "Окно поворотно-откидное"}));
            break;
        }
        case TReportFileFormat::Text: {
            // Lines are compared whole, so a trailing separator or a changed cell order would
            // fail.
            const QStringList lines = Utf8(file).split('\n');
            EXPECT_TRUE(lines.contains(QString::fromUtf8("Заказ № З-2024/017"))) << lines.join('|').toStdString();
            // Table cells in the text output are joined by tabs; the empty sketch cell leaves two
            // adjacent tabs below.
            EXPECT_TRUE(lines.contains(QString::fromUtf8("Поз.\tЭскиз\tИзделие")));
            EXPECT_TRUE(lines.contains(QString::fromUtf8("001\t\tОкно поворотно-откидное")));
            // The PageFooter band holds the only "Страница" text, so its absence shows that page
            // bands are dropped from the text output.
            EXPECT_FALSE(Utf8(file).contains(QString::fromUtf8("Страница"))) << "no page footer in the text";
            break;
        }
        // The remaining formats write pictures. With two pages, the names get _1 and _2 before the
        // extension, and the given name itself is never written (checked below).
        default: {
            // One picture per page, numbered; A4 at the picture resolution.
            const QStringList expected{File("offer_1." + info.Extension), File("offer_2." + info.Extension)};
            EXPECT_EQ(written, expected);
            for (const QString& page : expected) {
                const QImage image(page);
                // 1654 × 2339 is A4 (210 × 297 mm) at 200 dpi: 210 / 25.4 × 200 ≈ 1653.5 and 297 /
                // 25.4 × 200 ≈ 2338.6, both rounded up.
                EXPECT_EQ(image.size(), QSize(1654, 2339)) << page.toStdString();
            }
            EXPECT_FALSE(QFile::exists(file));
            break;
        }
    }
}

// Instantiates the test for every format that ReportFileFormats lists, so a newly registered
// format is tested without further edits. Each instance is named by its extension.
INSTANTIATE_TEST_SUITE_P(Formats, ReportExport, ::testing::ValuesIn([] {
                             std::vector<TReportFileFormat> formats;
                             for (const TReportFileFormatInfo& info : ReportFileFormats())
                                 formats.push_back(info.Format);
                             return formats;
                         }()),
                         [](const ::testing::TestParamInfo<TReportFileFormat>& info) {
                             return ReportFileFormatInfo(info.param).Extension.toStdString();
                         });

TEST_F(ReportExport, APictureOfAOnePageReportTakesTheNameAsGiven) {
    // Replaces the two-page report from SetUp with one loaded without data.
    report_.LoadFromText("<p>Одна страница</p>", "one.html");
    report_.PrepareReport();
    // A single page keeps the name as given, with no _1 suffix.
    EXPECT_EQ(ExportReport(report_, TReportFileFormat::Png, File("one.png")), QStringList{File("one.png")});
    EXPECT_FALSE(QImage(File("one.png")).isNull());
}

TEST_F(ReportExport, AReportWithoutATableOfDataRowsIsNoSpreadsheet) {
    // The report has a table but no data band, so there are no rows to turn into a spreadsheet.
    report_.LoadFromText("<title>Письмо</title><p>[_ORDER_NO]</p><table><tr><td>1</td></tr></table>", "letter.html");
    // The same document, attach and prepare order as in SetUp, so that [_ORDER_NO] is filled
    // before the export is tried.
    data_.SetDocument(order_.get());
    data_.AttachReport(report_);
    report_.PrepareReport();
    for (const TReportFileFormat format : {TReportFileFormat::Xlsx, TReportFileFormat::Csv}) {
        const QString file = File("letter." + ReportFileFormatInfo(format).Extension);
        try {
            ExportReport(report_, format, file);
            ADD_FAILURE() << "no error";
        } catch (const TqxfError& e) {
            EXPECT_EQ(e.Message,
                      "В отчете \"Письмо\" нет таблиц со строками данных (бэндами): сохранить его как "
                      "таблицу нельзя.");
        }
        // The error comes before anything is written, so no partial file is left behind.
        EXPECT_FALSE(QFile::exists(file));
    }
    // Releases the document as SetUp does. A failed EXPECT does not end the test early, so this
    // release still runs.
    data_.ReleaseDocument();
}

TEST_F(ReportExport, AFileThatCannotBeMadeIsNamed) {
    // The folder "нет" does not exist inside the temporary directory, so the file cannot be
    // created.
    const QString file = File("нет/offer.txt");
    try {
        ExportReport(report_, TReportFileFormat::Text, file);
        FAIL() << "no error";
    } catch (const TqxfError& e) {
        // The message quotes the path with native separators and adds the reason after the colon,
        // so only the start of the message is compared.
        EXPECT_TRUE(e.Message.startsWith("Не удается создать файл \"" + QDir::toNativeSeparators(file) + "\": "))
            << e.Message.toStdString();
    }
}

}  // namespace
}  // namespace qx
