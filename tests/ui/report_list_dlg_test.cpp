// report_list_dlg_test.cpp — the print dialog: the templates of the document's group, those not in
// use with "Показать все", copies and print marks for one opening, preview by a double click,
// print and print group through the "PDF" printer into files the user names.
#include "ui/report_list_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "modal_helpers.h"
#include "pdf_tools.h"
#include "report_fixture.h"
#include "reports/demo_reports.h"
#include "ui/catalog_dlg.h"
#include "ui/printer_setup.h"
#include "ui/report_preview_form.h"
#include "ui/widgets/catalog_grid.h"
#include "ui/widgets/file_choice.h"
#include "ui/widgets/report_page_view.h"

namespace qx {
namespace {

class ReportListDlgTest : public ::testing::Test {
protected:
    // out_ must exist, because the printer is set to PDF and every print goes into files named by
    // the chooser below.
    void SetUp() override {
        ASSERT_TRUE(out_.isValid());
        order_ = fixture_.DemoOrder();
        writeTemplate("a.html", "<title>Предложение</title><p>Предложение по заказу [_ORDER_NO]</p>");
        writeTemplate("c.html", "<title>Ведомость</title><p>Ведомость для [_ORDER_CUSTOMER]</p>");
        writeTemplate("s.html", "<title>Выборка</title><p>Выборка [_SEL_NO]</p>");
        // The '%\' prefix stands for the report folder, as the missing-file message below shows.
        // Two rows of group 11 share c.html. One row is not in use (USE 0), one points to a file
        // that is not there, and 'Выборка' is alone in group 12.
        fixture_.ExecReports(R"(
INSERT INTO Report (Name, FileName, "Default", Copies, "Group", USE) VALUES
  ('Предложение', '%\a.html', 1, 2, 11, 1),
  ('Старый бланк', '%\c.html', 1, 1, 11, 0),
  ('Выборка', '%\s.html', 1, 1, 12, 1),
  ('Спецификация', '%\missing.html', 1, 1, 11, 1),
  ('Ведомость', '%\c.html', 1, 3, 11, 1);)");
        SetCurrentPrinterName(kPdfPrinterName);
        fixture_.Messages.clear();
    }

    void writeTemplate(const QString& name, const QString& html) {
        QFile file(QDir(fixture_.ReportDir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html.toUtf8());
    }

    static QStringList names(const TReportListDlg& dialog) {
        QStringList out;
        const QAbstractItemModel* model = dialog.Grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, 2).data().toString();
        return out;
    }

    // Each file choice answers the next name of the output folder, a folder choice the folder; each
    // records its caption.
    TFileChooser pdfFiles() {
        // Each call records its caption first, so the first file choice gets 1.pdf, the second
        // 2.pdf, and so on. A folder choice gets out_ itself.
        return [this](QWidget*, const TFileChoice& choice) {
            Choices << choice.Caption;
            return choice.Folder ? out_.path() : out_.filePath(QStringLiteral("%1.pdf").arg(Choices.size()));
        };
    }
    QString pdf(int n) const { return out_.filePath(QStringLiteral("%1.pdf").arg(n)); }
    // The file a print group writes for a template of the demo order.
    QString groupPdf(const QString& title) const { return out_.filePath(title + QStringLiteral(" З-2024_017.pdf")); }

    // fixture_ is declared first, so it is destroyed last, after the data module and the output
    // folder.
    ReportFixture fixture_;
    std::unique_ptr<TqxfOrder> order_;
    TDM_Report data_;
    QTemporaryDir out_;
    QStringList Choices;
};

TEST_F(ReportListDlgTest, AnOrderListsGroup11InUseAndShowAllAddsTheRest) {
    TReportListDlg dialog(data_);
    ASSERT_TRUE(dialog.Fill(*order_));
    EXPECT_EQ(dialog.windowTitle(), "Печать");
    const QAbstractItemModel* model = dialog.Grid()->model();
    EXPECT_EQ(
        QStringList({model->headerData(0, Qt::Horizontal).toString(), model->headerData(1, Qt::Horizontal).toString(),
                     model->headerData(2, Qt::Horizontal).toString()}),
        QStringList({"Печать", "Копий", "Документ"}));
    // Group 11 rows in use are listed in table order. 'Старый бланк' is not in use, and 'Выборка'
    // belongs to group 12.
    EXPECT_EQ(names(dialog), QStringList({"Предложение", "Спецификация", "Ведомость"}));
    // The first row's copies come from the table (2), and its print mark starts ticked.
    EXPECT_EQ(model->index(0, 1).data().toInt(), 2);
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("OptionsBut")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("PreviewBut")->isDefault());
    EXPECT_EQ(dialog.PrinterCombo()->currentText(), "PDF");
    EXPECT_EQ(dialog.PrinterCombo()->itemText(dialog.PrinterCombo()->count() - 1), "PDF");

    QTest::mouseClick(dialog.ShowAllCheck(), Qt::LeftButton);
    // 'Показать все' adds the row that is not in use, in its table position.
    EXPECT_EQ(names(dialog), QStringList({"Предложение", "Старый бланк", "Спецификация", "Ведомость"}));

    // A selection saved from the order lists group 12 instead of group 11.
    auto selection = fixture_.SelectionOf(fixture_.SaveOrder(*order_, "z.qfo370"));
    TReportListDlg forSelection(data_);
    ASSERT_TRUE(forSelection.Fill(*selection));
    EXPECT_EQ(names(forSelection), QStringList{"Выборка"});
}

TEST_F(ReportListDlgTest, PrintMarksAndCopiesChangeForThisOpeningOnly) {
    const ScopedFileChooser files(pdfFiles());
    {
        TReportListDlg dialog(data_);
        ASSERT_TRUE(dialog.Fill(*order_));
        QTableView* grid = dialog.Grid();
        // Space unticks "Печать" of the first row; the copies of the third are typed.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Space on column 0 unticks rows 0 and 1, so only row 2 stays marked for the group print.
        QTest::keyClick(grid, Qt::Key_Space);
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Space);
        grid->setCurrentIndex(grid->model()->index(2, 1));
        // F2 on the copies cell opens the spin-box editor named CopiesEdit, and 1 is typed over
        // the table's 3.
        QTest::keyClick(grid, Qt::Key_F2);
        auto* copies = grid->findChild<QSpinBox*>("CopiesEdit");
        ASSERT_NE(copies, nullptr);
        copies->selectAll();
        QTest::keyClicks(copies, "1");
        dialog.PrintGroupButClick();  // the open editor gives its value first
        EXPECT_EQ(grid->model()->index(2, 1).data().toInt(), 1);
        EXPECT_EQ(Choices, QStringList{"Печать группы в файлы PDF: папка"});
        // Only the ticked row is printed. Its single page proves the typed copy count replaced the
        // 3 from the table.
        EXPECT_EQ(QDir(out_.path()).entryList({"*.pdf"}), QStringList{"Ведомость З-2024_017.pdf"});
        EXPECT_EQ(PdfPageCount(groupPdf("Ведомость")), 1) << "one copy typed";
        EXPECT_TRUE(PdfFlowText(groupPdf("Ведомость")).contains("Ведомость для ООО «Луговой квартал»"));
        // The grid's current row is unchanged after the group print.
        EXPECT_EQ(grid->currentIndex().row(), 2);
        dialog.reject();
    }
    // A new dialog reads the table again, so the ticks and copies changed above do not last beyond
    // that opening.
    TReportListDlg again(data_);
    ASSERT_TRUE(again.Fill(*order_));
    const QAbstractItemModel* model = again.Grid()->model();
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(2, 1).data().toInt(), 3);
}

TEST_F(ReportListDlgTest, SpaceTicksPrintFromEveryColumn) {
    TReportListDlg dialog(data_);
    ASSERT_TRUE(dialog.Fill(*order_));
    QTableView* grid = dialog.Grid();
    const QAbstractItemModel* model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        // In each column, Space toggles row 0's print mark instead of opening an editor.
        SCOPED_TRACE(column);
        grid->setCurrentIndex(model->index(0, column));
        const QVariant before = model->index(0, 0).data(Qt::CheckStateRole);
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_NE(model->index(0, 0).data(Qt::CheckStateRole), before);
        const auto* editor = grid->findChild<QSpinBox*>("CopiesEdit");
        EXPECT_TRUE(!editor || !editor->isVisible()) << "no editor opened";
    }
    dialog.reject();
}

TEST_F(ReportListDlgTest, PrintGroupAsksAtTheMissingSecondTemplateAndContinuesOrStops) {
    struct Case {
        int answer;
        QStringList printed;
    };
    // ButtonAnswers gives the answer to the missing-template question: with 1 the group print goes
    // on to the template after it, with 2 it stops there.
    for (const Case& c : {Case{1, {"Предложение по заказу З-2024/017", "Ведомость для ООО «Луговой квартал»"}},
                          Case{2, {"Предложение по заказу З-2024/017"}}}) {
        Choices.clear();
        // PDFs left from the previous case are removed, so the count below covers only this run.
        for (const QString& file : QDir(out_.path()).entryList({"*.pdf"}))
            QFile::remove(out_.filePath(file));
        const ScopedFileChooser files(pdfFiles());
        fixture_.Messages.clear();
        fixture_.Messages.ButtonAnswers = {c.answer};
        TReportListDlg dialog(data_);
        ASSERT_TRUE(dialog.Fill(*order_));
        // Row 1 is made current first, so the test can show the group print returns to it after
        // moving through the rows.
        dialog.Grid()->setCurrentIndex(dialog.Grid()->model()->index(1, 2));
        dialog.PrintGroupButClick();

        ASSERT_EQ(fixture_.Messages.Records.size(), 1u);
        EXPECT_EQ(fixture_.Messages.Records[0].Kind, MessageKind::Buttons);
        EXPECT_EQ(fixture_.Messages.Records[0].Text,
                  "Невозможно найти файл отчета!\r\n" + QDir(fixture_.ReportDir()).filePath("missing.html"));
        // One choice, the folder, covers every file of the group.
        EXPECT_EQ(Choices.size(), 1) << "the folder, asked once";
        ASSERT_EQ(QDir(out_.path()).entryList({"*.pdf"}).size(), c.printed.size());
        const QStringList titles = {"Предложение", "Ведомость"};
        for (int i = 0; i < c.printed.size(); ++i)
            EXPECT_TRUE(PdfFlowText(groupPdf(titles[i])).contains(c.printed[i])) << i;
        EXPECT_EQ(dialog.Grid()->currentIndex().row(), 1) << "the row of before comes back";
    }
}

// "Копий" holds for the printer "PDF" too: the file has the report as many times over. A group
// printed to PDF asks once for a folder and names each file by its template; a file already there
// is replaced only when the user says so, and a cancelled folder choice prints nothing.
TEST_F(ReportListDlgTest, PdfFilesHoldTheCopiesAndAGroupAsksOnceForItsFolder) {
    const ScopedFileChooser files(pdfFiles());
    TReportListDlg dialog(data_);
    ASSERT_TRUE(dialog.Fill(*order_));
    dialog.Grid()->setCurrentIndex(dialog.Grid()->model()->index(0, 2));
    // Row 0's report has two copies, so its single page appears twice in one file, pdf(1).
    dialog.PrintButClick();
    ASSERT_EQ(Choices.size(), 1);
    EXPECT_EQ(PdfPageCount(pdf(1)), 2) << "two copies of a one-page report";
    EXPECT_EQ(PdfFlowText(pdf(1)).count("Предложение по заказу З-2024/017"), 2);

    Choices.clear();
    fixture_.Messages.clear();
    fixture_.Messages.ButtonAnswers = {1};  // go on past the missing template
    dialog.PrintGroupButClick();
    EXPECT_EQ(Choices, QStringList{"Печать группы в файлы PDF: папка"});
    EXPECT_EQ(PdfPageCount(groupPdf("Предложение")), 2);
    EXPECT_EQ(PdfPageCount(groupPdf("Ведомость")), 3);
    // New files are written without a Confirm question.
    EXPECT_TRUE(fixture_.Messages.texts(MessageKind::Confirm).isEmpty());

    // Again into the same folder: the first file is kept, the second replaced.
    QFile::remove(groupPdf("Ведомость"));
    QFile kept(groupPdf("Предложение"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    fixture_.Messages.clear();
    fixture_.Messages.ButtonAnswers = {1};
    // ConfirmAnswers false refuses to overwrite the 'kept' file. 'Ведомость' was removed before
    // this run, so it is written without a question.
    fixture_.Messages.ConfirmAnswers = {false};
    dialog.PrintGroupButClick();
    EXPECT_EQ(fixture_.Messages.texts(MessageKind::Confirm),
              QStringList{"Файл [" + groupPdf("Предложение") + "] уже существует!\r\nПереписать?"});
    // The file still holds the 4 bytes written above.
    EXPECT_EQ(QFileInfo(groupPdf("Предложение")).size(), 4);
    EXPECT_EQ(PdfPageCount(groupPdf("Ведомость")), 3);

    QFile::remove(groupPdf("Ведомость"));
    // Once the folder choice is cancelled, nothing is written and nothing more is asked, not even
    // about the missing template.
    const ScopedFileChooser cancelled([](QWidget*, const TFileChoice&) { return QString(); });
    fixture_.Messages.clear();
    dialog.PrintGroupButClick();
    EXPECT_FALSE(QFileInfo::exists(groupPdf("Ведомость")));
    EXPECT_TRUE(fixture_.Messages.Records.empty()) << "nothing asked past the cancelled folder";
}

TEST_F(ReportListDlgTest, ADoubleClickPreviewsAndACancelledFileChoicePrintsNothing) {
    TReportListDlg dialog(data_);
    ASSERT_TRUE(dialog.Fill(*order_));
    int pages = 0;
    OnNextModal("qx::TReportPreviewForm", [&](QWidget& w) {
        pages = static_cast<TReportPreviewForm&>(w).PageView()->PageCount();
        EXPECT_EQ(w.windowTitle(), "Просмотр: Предложение");
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    dialog.show();
    // Events are processed so the shown grid has laid out its cells before their rectangles are
    // read.
    Pump();
    const QRect cell = dialog.Grid()->visualRect(dialog.Grid()->model()->index(0, 2));
    // A click on the name cell of row 0 comes before the double click, as a real user's clicks
    // would. The double click previews that row's report, whose title appears in the window title.
    QTest::mouseClick(dialog.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(dialog.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(pages, 1);

    // A cancelled file choice prints nothing and shows no message.
    const ScopedFileChooser cancelled([](QWidget*, const TFileChoice&) { return QString(); });
    dialog.PrintButClick();
    EXPECT_TRUE(QDir(out_.path()).entryList({"*.pdf"}).isEmpty());
    EXPECT_TRUE(fixture_.Messages.Records.empty());
    dialog.hide();
}

TEST_F(ReportListDlgTest, ExecuteShowsTheDialogModallyWithTheGridFocused) {
    bool focused = false;
    OnNextModal("qx::TReportListDlg", [&](QWidget& w) {
        // The window system activates the dialog after it shows; a busy machine may take a while.
        QWidget* grid = static_cast<TReportListDlg&>(w).Grid();
        // The focus is polled for up to three seconds instead of checked once.
        focused = QTest::qWaitFor([grid] { return QApplication::focusWidget() == grid; }, 3000);
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    TReportListDlg dialog(data_);
    dialog.Execute(*order_);
    EXPECT_TRUE(focused);
    // Closing the dialog empties its report list.
    EXPECT_TRUE(dialog.List().Rows().empty()) << "closing drops the list";
}

// Ctrl+P in the article reference opens the print dialog over the articles the grid shows: the
// demo template of group 13 prints only the searched ones.
TEST_F(ReportListDlgTest, CtrlPInTheArticleReferencePrintsTheSearchedArticles) {
    RegisterDemoReports(fixture_.ReportDir());
    const ScopedFileChooser files(pdfFiles());
    // The print button stays disabled until a report data module is set.
    TCatalogDlg catalog(DM().T_Catalog, DM().T_Currency, DM().T_PriceGrp);
    EXPECT_FALSE(catalog.PrintBut()->isEnabled()) << "no report data module, no print";
    catalog.SetReportData(&data_);
    EXPECT_TRUE(catalog.PrintBut()->isEnabled());
    catalog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&catalog));
    // The search text narrows the rows the grid shows, and these rows are the ones the report
    // prints.
    catalog.SearchEdit()->setText("петл");
    catalog.Grid()->setFocus();

    QStringList listed;
    int opened = 0;
    // The counter passed as the last argument lets the test wait until the modal handler has run.
    OnNextModal(
        "qx::TReportListDlg",
        [&](QWidget& w) {
            auto& dialog = static_cast<TReportListDlg&>(w);
            listed = names(dialog);
            // The print dialog lists the templates of the article report group; the demo reports
            // add one of them.
            EXPECT_EQ(dialog.List().Group(), kArticleReportGroup);
            dialog.PrintButClick();
            dialog.reject();
        },
        &opened);
    QTest::keyClick(catalog.Grid(), Qt::Key_P, Qt::ControlModifier);
    // A button's shortcut clicks it a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&opened] { return opened == 1; }, 3000));
    EXPECT_EQ(listed, QStringList{"Справочник комплектующих"});
    // The print went through the chooser once, into pdf(1).
    ASSERT_EQ(Choices.size(), 1);
    const QString text = PdfFlowText(pdf(1));
    for (const char* expected :
         {"СПРАВОЧНИК КОМПЛЕКТУЮЩИХ", "отбор: «петл»", "Петля верхняя", "Петля нижняя", "Всего артикулов: 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // An article that does not match the search is not printed.
    EXPECT_FALSE(text.contains("Запор")) << text.toStdString();
    EXPECT_TRUE(fixture_.Messages.Records.empty());
    catalog.reject();
}

}  // namespace
}  // namespace qx
