// report_design_form_test.cpp — the template editor: the live preview filled with an order a moment
// after typing stops, the engine's fault with its line marked, names inserted at the cursor, the
// atomic save into the report folder, the registration in the report table and the question about
// unsaved changes.
#include "ui/report_design_form.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "modal_helpers.h"
#include "report_fixture.h"
#include "reports/report_list.h"
#include "reports/template_engine.h"
#include "ui/widgets/code_edit.h"
#include "ui/widgets/file_choice.h"
#include "ui/widgets/report_page_view.h"
#include "ui/widgets/template_highlighter.h"

namespace qx {
namespace {

const char* const kGood = R"(<html><head><title>Проверка</title></head><body>
<h1>Бланк [_ORDER_NO]</h1>
<p data-band="frdOrderPosSpec">[_POS_NO] [_POS_NAME]</p>
</body></html>
)";

class ReportDesignTest : public ::testing::Test {
protected:
    // The demo order is saved before the form is built, so the form finds it as the newest order
    // to preview. The messages are cleared after construction, so each test sees only its own
    // messages.
    void SetUp() override {
        order_ = fixture_.DemoOrder();
        orderFile_ = fixture_.SaveOrder(*order_, "demo.qfo370");
        form_ = std::make_unique<TReportDesignForm>(data_);
        fixture_.Messages.clear();
    }

    // Puts the text into the editor as a paste would, and fills the preview now.
    void Type(const QString& text) {
        form_->Editor()->selectAll();
        form_->Editor()->insertPlainText(text);
        form_->RefreshPreview();
    }
    QString PreviewText() const {
        // The prepared HTML is parsed into plain text with its whitespace collapsed, so checks
        // compare the words alone, without markup or line breaks.
        QTextDocument doc;
        doc.setHtml(form_->PreviewReport()->PreparedHtml());
        return doc.toPlainText().simplified();
    }

    ReportFixture fixture_;
    std::unique_ptr<TqxfOrder> order_;
    QString orderFile_;
    // data_ is declared before form_. The form is built from data_, and members are destroyed in
    // reverse order, so the form goes first and data_ outlives it.
    TDM_Report data_;
    std::unique_ptr<TReportDesignForm> form_;
};

TEST_F(ReportDesignTest, ThePreviewTakesTheNewestOrderAndFollowsTheTextAMomentAfterTypingStops) {
    EXPECT_EQ(form_->PreviewDocument(), orderFile_);
    form_->Editor()->selectAll();
    form_->Editor()->insertPlainText(QString::fromUtf8(kGood));
    // An edit only starts the timer; until it fires, the preview still shows the text from before.
    EXPECT_TRUE(form_->PreviewTimer().isActive()) << "typing waits";
    EXPECT_FALSE(PreviewText().contains("Бланк"));
    // QTRY waits up to five seconds for the timer to fire and refresh the preview.
    QTRY_VERIFY_WITH_TIMEOUT(!form_->PreviewTimer().isActive(), 5000);
    EXPECT_EQ(PreviewText(),
              "Бланк З-2024/017 001 Окно поворотно-откидное 002 Окно двустворчатое без импоста 004 "
              "Дверь балконная");
    EXPECT_EQ(form_->Preview()->PageCount(), 1);
    EXPECT_TRUE(form_->FaultText().isEmpty());

    // An empty document path previews without data: placeholders print nothing and the band rows
    // are left out, so only the heading text remains.
    ASSERT_TRUE(form_->SetPreviewDocument(QString()));  // without data
    EXPECT_EQ(PreviewText(), "Бланк");
}

TEST_F(ReportDesignTest, AFaultMarksItsLineAndThePreviewKeepsTheLastGoodPages) {
    Type(QString::fromUtf8(kGood));
    const TqxfReport* good = form_->PreviewReport();
    Type(QString::fromUtf8(kGood).replace("[_POS_NAME]", "[_POS_NAME + * 2]"));
    EXPECT_EQ(form_->FaultLine(), 3);
    EXPECT_EQ(form_->Editor()->FaultLine(), 3);
    EXPECT_TRUE(form_->FaultLab()->text().contains("Строка 3")) << form_->FaultLab()->text().toStdString();
    EXPECT_TRUE(form_->FaultLab()->text().contains("ожидается операнд")) << form_->FaultLab()->text().toStdString();
    // A failed refresh keeps the previous report object, so the preview still shows the last good
    // pages.
    EXPECT_EQ(form_->PreviewReport(), good);
    EXPECT_TRUE(fixture_.Messages.Records.empty()) << "faults stay in the editor, no message box";

    // An unknown name is found while filling; its line is marked too. Mending clears the mark.
    Type(QString::fromUtf8(kGood).replace("[_POS_NO]", "[_POS_NOPE]"));
    EXPECT_EQ(form_->Editor()->FaultLine(), 3);
    form_->Editor()->GoToLine(form_->FaultLine());
    EXPECT_EQ(form_->Editor()->textCursor().blockNumber(), 2);
    Type(QString::fromUtf8(kGood));
    // A fault line of 0 means no line is marked.
    EXPECT_EQ(form_->Editor()->FaultLine(), 0);
    EXPECT_TRUE(form_->FaultText().isEmpty());
}

TEST_F(ReportDesignTest, NamesAreFoundAndInsertedAtTheCursor) {
    Type("<p></p>");
    QTextCursor cursor = form_->Editor()->textCursor();
    // Position 3 lies between '<p>' and '</p>'.
    cursor.setPosition(3);
    form_->Editor()->setTextCursor(cursor);
    auto* filter = form_->findChild<QLineEdit*>("NamesFilterEdit");
    filter->setText("прописью");
    QTreeWidgetItem* found = nullptr;
    // Filtering hides the names that do not match. Only visible items that have a parent are
    // counted, so the top-level group nodes are skipped, and exactly one name must match.
    for (QTreeWidgetItemIterator it(form_->NamesTree()); *it; ++it)
        if (!(*it)->isHidden() && (*it)->parent()) {
            EXPECT_EQ(found, nullptr) << "one name is described so";
            found = *it;
        }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(0), "_MONEYBYWORD_RUS");
    // Return in the filter box inserts the found name at the editor's cursor. The name goes in
    // brackets together with its argument _ORDER_TOTAL.
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(form_->Editor()->toPlainText(), "<p>[_MONEYBYWORD_RUS(_ORDER_TOTAL)]</p>");
}

// Red dots of a page of the preview: the placeholder of a sketch object that has no position to draw.
int placeholderDots(const TqxfReport& report) {
    // The pixels that count are strongly red: red above 200, green and blue below 90. Other
    // colours on the page are ignored.
    const QImage page = report.RenderPage(0, 100);
    int dots = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            dots += c.red() > 200 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
        }
    return dots;
}

TEST_F(ReportDesignTest, TheSketchCommandPutsASashSketchAtTheCursorShownWithAndWithoutData) {
    const QString band = R"(<table><tr data-band="frdOrderPosSpec"><td>[_POS_NO]</td><td></td></tr></table>)";
    Type(band);
    QTextCursor cursor = form_->Editor()->textCursor();
    // Adding 4 puts the cursor just after '<td>', inside the empty cell.
    cursor.setPosition(static_cast<int>(band.indexOf("<td></td>")) + 4);
    form_->Editor()->setTextCursor(cursor);

    auto* command = form_->findChild<QAction*>("InsertSketchItem");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->statusTip(), "Вставить эскиз створки");
    EXPECT_FALSE(command->icon().isNull());
    // The same action must be on the design toolbar and in the edit menu, so it is shared rather
    // than duplicated.
    EXPECT_TRUE(form_->findChild<QToolBar*>("DesignToolBar")->actions().contains(command));
    QMenu* edit = nullptr;
    for (QAction* item : form_->menuBar()->actions())
        if (item->text() == "&Правка") edit = item->menu();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->actions().contains(command));

    // From the keyboard, in the editor.
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    form_->Editor()->setFocus();
    // Ctrl+E inserts an img tag of 60mm by 45mm, marked with data-object QXFImage, at the cursor.
    QTest::keyClick(form_->Editor(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(form_->Editor()->toPlainText(),
              R"(<table><tr data-band="frdOrderPosSpec"><td>[_POS_NO]</td><td><img data-object="QXFImage" )"
              R"(width="60mm" height="45mm"></td></tr></table>)");

    // With the order: each position's sketch.
    form_->RefreshPreview();
    EXPECT_TRUE(form_->FaultText().isEmpty()) << form_->FaultText().toStdString();
    ASSERT_NE(form_->PreviewReport(), nullptr);
    // The band repeats for each of the demo order's three positions, and each repeat gets its own
    // image, which is drawn without any placeholder.
    EXPECT_EQ(form_->PreviewReport()->PreparedHtml().count("<img "), 3);
    EXPECT_EQ(placeholderDots(*form_->PreviewReport()), 0);

    // Without data: the band once, its sketch with the placeholder.
    ASSERT_TRUE(form_->SetPreviewDocument(QString()));
    EXPECT_TRUE(form_->FaultText().isEmpty()) << form_->FaultText().toStdString();
    EXPECT_EQ(form_->PreviewReport()->PreparedHtml().count("<img "), 1);
    EXPECT_GT(placeholderDots(*form_->PreviewReport()), 200);
}

TEST_F(ReportDesignTest, TheTextIsColouredByItsParts) {
    Type(R"(<tr data-band="frdOrderPosSpec" class="x"><td>[_POS_NO] &amp; [[</td></tr> <!-- note -->)");
    const QTextBlock block = form_->Editor()->document()->firstBlock();
    // partAt finds the format range that covers the first character of the first occurrence of the
    // text. Unformatted text falls through to an empty format.
    auto partAt = [&](const QString& text) {
        const int position = static_cast<int>(block.text().indexOf(text));
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (position >= range.start && position < range.start + range.length) return range.format;
        return QTextCharFormat();
    };
    auto* highlighter = form_->Editor()->document()->findChild<THtmlTemplateHighlighter*>();
    ASSERT_NE(highlighter, nullptr);
    using P = THtmlTemplateHighlighter::TPart;
    EXPECT_EQ(partAt("tr data"), highlighter->FormatOf(P::Tag));
    // data-band is coloured as a report attribute, which is a different part from an ordinary
    // attribute such as class.
    EXPECT_EQ(partAt("data-band"), highlighter->FormatOf(P::ReportAttribute));
    EXPECT_EQ(partAt("class"), highlighter->FormatOf(P::Attribute));
    EXPECT_EQ(partAt("frdOrderPosSpec"), highlighter->FormatOf(P::Value));
    EXPECT_EQ(partAt("_POS_NO"), highlighter->FormatOf(P::Field));
    EXPECT_EQ(partAt("&amp;"), highlighter->FormatOf(P::Entity));
    EXPECT_EQ(partAt("[["), QTextCharFormat()) << "a literal bracket is text";
    EXPECT_EQ(partAt("note"), highlighter->FormatOf(P::Comment));
}

TEST_F(ReportDesignTest, ASavedTemplateIsRegisteredAndListedForItsGroup) {
    Type(QString::fromUtf8(kGood));
    const QString file = QDir(fixture_.ReportDir()).filePath("check.html");
    {
        // The chooser is offered report.html in the report folder and answers check.html. It is
        // replaced when this scope ends.
        const ScopedFileChooser chooser([&](QWidget*, const TFileChoice& choice) {
            EXPECT_EQ(choice.Path, QDir(fixture_.ReportDir()).filePath("report.html"));
            return file;
        });
        // The register dialog takes its name from the template's title, and the handler sets two
        // copies.
        OnNextModal("qx::TReportRegisterDlg", [](QWidget& w) {
            EXPECT_EQ(w.findChild<QLineEdit*>("NameEdit")->text(), "Проверка");
            w.findChild<QSpinBox*>("CopiesEdit")->setValue(2);
            w.findChild<QPushButton*>("OkBut")->click();
        });
        EXPECT_TRUE(form_->RegisterTemplate());  // saved first: it had no file
    }
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QString::fromUtf8(kGood));
    // The title names the saved file, and the [*] marker follows the modified flag, which the save
    // cleared.
    EXPECT_EQ(form_->windowTitle(), "Дизайнер отчетов - check.html[*]");
    EXPECT_FALSE(form_->isWindowModified());

    TDM_Report data;
    // Output that ignores preview and print lets the report list run without showing or printing
    // anything.
    class NoOutput : public TReportOutput {
        void Preview(TqxfReport&) override {}
        void Print(TqxfReport&, const QString&, int) override {}
    } output;
    TReportList list(data, output);
    // A fresh data module lists the newly registered template for the demo order with the name and
    // copies given above. Its path resolves to the saved file.
    list.Execute(*order_);
    ASSERT_EQ(list.Rows().size(), 1u);
    EXPECT_EQ(list.Rows()[0].Name, "Проверка");
    EXPECT_EQ(list.Rows()[0].Copies, 2);
    EXPECT_EQ(TReportList::TemplatePath(list.Rows()[0]), file);
}

TEST_F(ReportDesignTest, UnsavedChangesAreAskedForBeforeTheyGo) {
    Type(QString::fromUtf8(kGood));
    // The answers are used in order. 'Отмена' cancels the first request, which keeps the text;
    // 'Нет' lets the second request drop the changes.
    fixture_.Messages.ButtonCaptionAnswers = {"Отмена", "Нет"};
    EXPECT_FALSE(form_->NewTemplate());
    EXPECT_EQ(form_->Editor()->toPlainText(), QString::fromUtf8(kGood));
    // A template with no file is named '[Новый шаблон]' in the question.
    EXPECT_EQ(fixture_.Messages.lastText(), "Шаблон [Новый шаблон] изменен.\r\nСохранить изменения?");
    ASSERT_FALSE(fixture_.Messages.Questions.empty());
    EXPECT_EQ(fixture_.Messages.Questions.back().Caption, "Дизайнер отчетов");
    EXPECT_EQ(fixture_.Messages.Questions.back().Buttons, (QStringList{"&Да", "&Нет", "&Отмена"}));
    EXPECT_TRUE(form_->NewTemplate());
    // A new template starts from a text with a position band, and it is not marked as modified.
    EXPECT_TRUE(form_->Editor()->toPlainText().contains("data-band=\"frdOrderPosSpec\""));
    EXPECT_FALSE(form_->isWindowModified());
}

TEST_F(ReportDesignTest, ASaveThatFailsIsReportedAndTheTemplateStaysUnnamed) {
    Type(QString::fromUtf8(kGood));
    // The chosen path lies in a subfolder 'нет' that is not there, so writing the file fails.
    const ScopedFileChooser chooser([&](QWidget*, const TFileChoice&) { return fixture_.ReportDir() + "/нет/x.html"; });
    EXPECT_FALSE(form_->SaveTemplateAs());
    EXPECT_TRUE(fixture_.Messages.lastText().startsWith("Ошибка записи шаблона отчета [" + fixture_.ReportDir() +
                                                        "/нет/x.html]!"));
    // A failed save leaves the template without a file name.
    EXPECT_TRUE(form_->FileName().isEmpty());
}

}  // namespace
}  // namespace qx
