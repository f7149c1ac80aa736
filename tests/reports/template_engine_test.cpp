// template_engine_test.cpp — the template language: bands, fields, conditions, objects, page bands,
// page set-up, output, and the faults a template can have.
#include "reports/template_engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <map>

#include "common/error.h"
#include "pdf_tools.h"
#include "reports/sketch_object.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace qx {
namespace {

// A record source over a list of texts; the list may follow the current record of a parent source.
class ListSource : public TReportDataSource {
public:
    // Starts before the first record (index −1), so Eof holds until First is called; FirstCalls
    // counts how often a walk began.
    explicit ListSource(QStringList records = {}) : records_(std::move(records)) {}
    void First() override {
        ++FirstCalls;
        index_ = 0;
    }
    void Next() override { ++index_; }
    void Prior() override { --index_; }
    // Eof is true on either side of the list, so Prior before the first record ends the walk as
    // well.
    bool Eof() const override { return index_ < 0 || index_ >= records().size(); }
    // Empty when out of records; the groups' Current is empty after its band has finished.
    QString Current() const { return Eof() ? QString() : records()[index_]; }

    // The records are the children of the parent's current record.
    ListSource* Parent = nullptr;
    std::map<QString, QStringList> Children;
    int FirstCalls = 0;

private:
    // With a Parent the records are looked up on each call from the parent's current record, so
    // the child list follows the parent as it moves; a record without children gives an empty
    // list.
    QStringList records() const {
        if (!Parent) return records_;
        const auto it = Children.find(Parent->Current());
        return it == Children.end() ? QStringList() : it->second;
    }
    QStringList records_;
    int index_ = -1;
};

class TemplateTest : public ::testing::Test {
protected:
    // items_ follows groups_: "Окна" has two items, "Двери" one.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        items_.Parent = &groups_;
        items_.Children = {{"Окна", {"Окно 1", "Окно 2"}}, {"Двери", {"Дверь"}}};
        report_.SetDataSource("frdGroups", &groups_);
        report_.SetDataSource("frdItems", &items_);
        // Names are matched in upper case: GROUP and ITEM read the sources' current records, other
        // names come from Values, whose keys are upper case; returning false leaves the name
        // unknown to the engine.
        report_.OnGetValue = [this](const QString& name, ExprValue& value) {
            const QString upper = name.toUpper();
            if (upper == "GROUP") {
                value = ExprValue::Text(groups_.Current());
                return true;
            }
            if (upper == "ITEM") {
                value = ExprValue::Text(items_.Current());
                return true;
            }
            if (Values.contains(upper)) {
                value = Values.value(upper);
                return true;
            }
            return false;
        };
        // Only _TWICE is known; it doubles the text of its first argument, and FunctionCalls
        // counts the calls.
        report_.OnUserFunction = [this](const QString& name, const ExprArgs& args, ExprValue& result) {
            if (name.toUpper() != "_TWICE") return false;
            ++FunctionCalls;
            result = ExprValue::Text(args.value(0).toText() + args.value(0).toText());
            return true;
        };
    }

    // Loads and prepares a template; returns the filled body as plain text.
    QString Prepare(const QString& html) {
        // "test.html" is the name the fault messages carry, and dir_ is the folder pictures are
        // looked up in.
        report_.LoadFromText(html, "test.html", dir_.path());
        report_.PrepareReport();
        return PlainText(report_.PreparedHtml());
    }

    static QString PlainText(const QString& html) {
        QTextDocument doc;
        doc.setHtml(html);
        // simplified() collapses each run of whitespace to one space, so the expected texts have
        // single spaces.
        return doc.toPlainText().simplified();
    }

    // The message of the fault the template raises when loaded and prepared; empty when none.
    QString FaultOf(const QString& html) {
        // Faults from loading and from preparing both come back as their message.
        try {
            Prepare(html);
        } catch (const TqxfError& e) {
            return e.Message;
        }
        return QString();
    }

    QString File(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    // Two group records, "Окна" and "Двери".
    ListSource groups_{{"Окна", "Двери"}};
    ListSource items_;
    TqxfReport report_;
    QHash<QString, ExprValue> Values;
    int FunctionCalls = 0;
};

TEST_F(TemplateTest, BandsRepeatPerRecordAndNest) {
    // [LINE] counts the records of its own band and starts again at 1 in each group.
    const QString text = Prepare(R"(<html><body>
<p>Начало</p>
<div data-band="frdGroups"><h2>[Group]</h2>
  <table><tr data-band="frdItems"><td>[LINE]. [Item] ([Group])</td></tr></table>
</div>
<p>Конец</p>
</body></html>)");
    EXPECT_EQ(text, "Начало Окна 1. Окно 1 (Окна) 2. Окно 2 (Окна) Двери 1. Дверь (Двери) Конец");
    // The band markers are removed from the prepared HTML.
    EXPECT_FALSE(report_.PreparedHtml().contains("data-band"));
}

TEST_F(TemplateTest, ABoundOnTheBodyRefusesALongerReportAndLeavesNothingPrepared) {
    const QString html = R"(<p data-band="frdGroups">[Group] — длинная строка отчета</p>)";
    // The first Prepare measures the filled body; a bound equal to that length passes, one less
    // refuses.
    const qsizetype length = (Prepare(html), report_.PreparedHtml().size());
    report_.MaxBodyLength = length;
    EXPECT_EQ(Prepare(html), "Окна — длинная строка отчета Двери — длинная строка отчета");
    report_.MaxBodyLength = length - 1;
    // The message gives the bound and the actual length, and the refused report is not prepared
    // and has no pages.
    EXPECT_EQ(FaultOf(html), QString("Шаблон отчета [test.html], строка 1:\r\nзаполненный отчет длиннее %1 знаков (%2)")
                                 .arg(length - 1)
                                 .arg(length));
    EXPECT_FALSE(report_.Prepared());
    EXPECT_EQ(report_.PageCount(), 0);
}

TEST_F(TemplateTest, AnEmptySourceLeavesOutItsBand) {
    // With no children the inner band prints nothing, while the text around it in the group band
    // stays.
    items_.Children.clear();
    EXPECT_EQ(Prepare(R"(<p data-band="frdGroups">[Group]:<span data-band="frdItems">[Item]</span>.</p>)"),
              "Окна:. Двери:.");
}

TEST_F(TemplateTest, FieldsInTextAndAttributesWithLiteralBrackets) {
    // The value holds < and & to show escaping in an attribute and in text.
    Values["_NO"] = ExprValue::Text("З-17 <A&B>");
    Values["_SUM"] = ExprValue::Number(1234.5);
    Values["_NOTE"] = ExprValue::Text("строка 1\r\nстрока 2");
    // "[[" writes one literal "["; "&gt;" inside a field is read as ">" before evaluation; CRLF in
    // a value becomes <br/>; FormatFloat writes a space between thousands and a decimal comma.
    Prepare(
        R"(<p title="№ [_NO]" class="c[[1]">[[x] [_NO] — [FormatFloat('#,##0.00', _SUM)] [_SUM &gt; 1000] [_TWICE('ab')]</p>
<p>[_NOTE]</p>)");
    const QString html = report_.PreparedHtml();
    EXPECT_TRUE(html.contains(R"(title="№ З-17 &lt;A&amp;B&gt;")")) << html.toStdString();
    EXPECT_TRUE(html.contains(R"(class="c[1]")")) << html.toStdString();
    EXPECT_TRUE(html.contains("строка 1<br/>строка 2")) << html.toStdString();
    EXPECT_EQ(PlainText(html), "[x] З-17 <A&B> — 1 234,50 True abab строка 1 строка 2");
}

// The tables whose rows are a band, as sheets: the header once however often the table prints,
// numbers and days of single fields typed, everything else as the text shown.
TEST_F(TemplateTest, TablesOfBandRowsBecomeSheetsOfTypedCells) {
    // For typing: a number value gives a number cell, a date text a date cell, and the code "0012"
    // stays text.
    Values["PRICE"] = ExprValue::Number(1234.5);
    Values["DAY"] = ExprValue::DateText("05.03.2024");
    Values["CODE"] = ExprValue::Text("0012");
    // The table in the PageFooter band and the table without band rows become no sheets; the
    // data-sheet table prints once per group, yet its thead row appears once.
    Prepare(R"(<html><body>
<div data-band="PageFooter"><table><tr data-band="frdGroups"><td>[Group]</td></tr></table></div>
<table><tr><td>Без бэнда [CODE]</td></tr></table>
<div data-band="frdGroups"><p>[Group]</p>
<table data-sheet="Изделия"><thead><tr><th>№</th><th colspan="2">Изделие</th><th>Цена</th><th>Дата</th></tr></thead>
<tr data-band="frdItems"><td>[LINE]</td><td> [Item] </td><td>[Group] / [Item]</td>
<td>[FormatFloat('#,##0.00', PRICE)]</td><td>[DAY]</td></tr>
<tr><td colspan="3">Итого</td><td><b>[FormatFloat('#,##0.00', PRICE * 2)]</b></td><td>[CODE]</td></tr>
</table></div>
<table><tr><th>Группа</th><th>Цена, руб.</th></tr>
<tr data-band="frdGroups"><td>[Group]<br>[_TWICE(Group)]<table><tr><td>a</td><td>b</td></tr></table></td>
<td>[FormatFloat('#,##0.00', PRICE)] руб.</td></tr></table>
</body></html>)");
    const std::vector<TSheet>& sheets = report_.Sheets();
    // Two sheets: the named item table and the group table, named after its band.
    ASSERT_EQ(sheets.size(), 2u);
    auto texts = [](const TSheetRow& row) {
        QStringList out;
        for (const TSheetCell& cell : row)
            out << cell.Text;
        return out.join('|');
    };
    const TSheet& items = sheets[0];
    EXPECT_EQ(items.Name, "Изделия");
    EXPECT_EQ(items.HeaderRows, 1);
    QStringList rows;
    for (const TSheetRow& row : items.Rows)
        rows << texts(row);
    // colspan="2" adds one empty cell after "Изделие", and the spaces around [Item] are trimmed.
    EXPECT_EQ(rows, (QStringList{"№|Изделие||Цена|Дата", "1|Окно 1|Окна / Окно 1|1 234,50|05.03.2024",
                                 "2|Окно 2|Окна / Окно 2|1 234,50|05.03.2024", "Итого|||2 469,00|0012",
                                 "1|Дверь|Двери / Дверь|1 234,50|05.03.2024", "Итого|||2 469,00|0012"}));
    using K = TSheetCell::Kind;
    const TSheetRow& first = items.Rows[1];
    EXPECT_EQ(first[0].CellKind, K::Number);
    EXPECT_EQ(first[1].CellKind, K::Text);
    EXPECT_EQ(first[2].CellKind, K::Text);  // two fields
    EXPECT_EQ(first[3].CellKind, K::Number);
    EXPECT_DOUBLE_EQ(first[3].Number, 1234.5);
    EXPECT_EQ(first[3].NumberFormat(), "#,##0.00");
    EXPECT_EQ(first[4].CellKind, K::Date);
    EXPECT_EQ(first[4].Date, QDate(2024, 3, 5));
    EXPECT_EQ(items.Rows[3][0].CellKind, K::Text);
    EXPECT_EQ(items.Rows[3][1].CellKind, K::Empty);   // the joined cell's second and third columns
    EXPECT_EQ(items.Rows[3][3].CellKind, K::Number);  // a field inside inline markup
    EXPECT_EQ(items.Rows[3][4].CellKind, K::Text);    // a code that reads as a number stays a text

    const TSheet& groups = sheets[1];
    EXPECT_EQ(groups.Name, "frdGroups");
    EXPECT_EQ(groups.HeaderRows, 1);  // the leading row of <th> cells
    ASSERT_EQ(groups.Rows.size(), 3u);
    // A <br> and the start of a nested table become new lines in the cell text, the nested table's
    // cells joined by a space; the nested table makes no sheet of its own.
    EXPECT_EQ(groups.Rows[1][0].Text, "Окна\nОкнаОкна\na b");
    EXPECT_EQ(groups.Rows[1][1].Text, "1 234,50 руб.");
    // A field with text around it stays a text cell, though the text alone would read as a number
    // with a unit.
    EXPECT_EQ(groups.Rows[1][1].CellKind, K::Text);  // a field with more text around it

    // A template without tables leaves none of the earlier prepare's sheets.
    Prepare("<p>[CODE]</p>");
    EXPECT_TRUE(report_.Sheets().empty());
}

TEST_F(TemplateTest, ConditionsKeepOrDropElementsPerRecord) {
    Values["_SHOW"] = ExprValue::Boolean(false);
    // data-if drops the element when false; on a band element it is evaluated per record, and
    // "&lt;&gt;" is read as "<>".
    EXPECT_EQ(Prepare(R"(<p data-if="_SHOW">скрыто</p><p data-if="not _SHOW">видно</p>
<ul><li data-band="frdGroups" data-if="Group &lt;&gt; 'Окна'">[Group]</li></ul>)"),
              "видно Двери");
}

TEST_F(TemplateTest, SumAndCountWalkASourceOutsideItsBand) {
    Values["_N"] = ExprValue::Number(2.5);
    // Inside the group band COUNT and SUM walk the items of the current group: "Окна" has 2 items,
    // 2 × 2.5 = 5; "Двери" has 1 item, 2,5.
    EXPECT_EQ(Prepare(R"(<p data-band="frdGroups">[Group]: [COUNT(frdItems)] шт., [SUM(frdItems, _N)]</p>
<p>Всего групп: [COUNT(frdGroups)]</p>)"),
              "Окна: 2 шт., 5 Двери: 1 шт., 2,5 Всего групп: 2");
    // COUNT on the source of the band it stands in is refused.
    EXPECT_EQ(FaultOf(R"(<p data-band="frdGroups">[COUNT(frdGroups)]</p>)"),
              "Шаблон отчета [test.html], строка 1:\r\nФункцию COUNT нельзя вызывать внутри бэнда ее источника "
              "[frdGroups]");
}

struct FaultCase {
    const char* name;
    const char* html;
    const char* message;
};

class TemplateFaults : public TemplateTest, public ::testing::WithParamInterface<FaultCase> {};

// Each fault names the template and the 1-based line it starts on, and leaves the report
// unprepared.
TEST_P(TemplateFaults, NameTheTemplateTheLineAndTheFault) {
    EXPECT_EQ(FaultOf(QString::fromUtf8(GetParam().html)),
              "Шаблон отчета [test.html], " + QString::fromUtf8(GetParam().message));
    EXPECT_FALSE(report_.Prepared());
}

// Lines count from 1 at each newline; operand positions are 1-based (the "*" of "_SUM + * 2" is
// the eighth character); entities are decoded before a condition or size is checked, so
// "&#51;0000%" is 30000%; band sources match in any letter case; sizes may reach 2000 points or
// 1000 percent and spans 1000, checked in style sheets, style and size attributes and field
// results, and a quote left open in a style sheet does not hide later lines; a fourth level of
// nested tables is refused.
INSTANTIATE_TEST_SUITE_P(
    Template, TemplateFaults,
    ::testing::Values(
        FaultCase{"EmptyTemplate", "<html><head><title>x</title></head>\n<body> \n</body></html>",
                  "строка 1:\r\nшаблон пуст: в нем нечего печатать"},
        FaultCase{"UnclosedField", "<p>\n<b>[_NO</b>\n</p>", "строка 2:\r\nне закрыта скобка [ выражения [_NO"},
        FaultCase{"FieldRunsIntoAField", "<p>[_NO [_SUM]</p>", "строка 1:\r\nне закрыта скобка [ выражения [_NO"},
        FaultCase{"UnclosedFieldAtTheEnd", "<p>\n\n[_NO", "строка 3:\r\nне закрыта скобка [ выражения [_NO"},
        FaultCase{"UnclosedQuote", "<p>\n['abc]</p>", "строка 2:\r\nне закрыта кавычка ' в выражении ['abc]</p>"},
        FaultCase{"UnclosedFieldInAttribute", "<p>\n<td title=\"[_NO\">x</td>",
                  "строка 2:\r\nне закрыта скобка [ выражения [_NO"},
        FaultCase{"EmptyField", "<p>[ ]</p>", "строка 1:\r\nпустое выражение []"},
        FaultCase{"BadExpression", "<p>\n\n[_SUM + * 2]</p>",
                  "строка 3:\r\nОшибка в выражении [_SUM + * 2]: ожидается операнд в позиции 8"},
        FaultCase{"BadCondition", "<p data-if=\"1 &lt; &lt;\">x</p>",
                  "строка 1:\r\nОшибка в выражении [1 < <]: ожидается операнд в позиции 5"},
        FaultCase{"UnknownBandSource", "<table>\n<tr data-band=\"frdNothing\"><td>x</td></tr></table>",
                  "строка 2:\r\nнеизвестный источник данных бэнда [frdNothing]"},
        FaultCase{"BandInsideItsOwnSource", "<div data-band=\"frdGroups\">\n<p data-band=\"FRDGROUPS\">x</p></div>",
                  "строка 2:\r\nбэнд источника [FRDGROUPS] вложен в бэнд того же источника"},
        FaultCase{"UnknownName", "<div data-band=\"frdGroups\">\n[Group] [_NOSUCH]</div>",
                  "строка 2:\r\nНеизвестная переменная [_NOSUCH]"},
        FaultCase{"UnknownFunction", "<p>\n[_NOSUCH(1)]</p>", "строка 2:\r\nНеизвестная функция [_NOSUCH]"},
        FaultCase{"FaultWhileFilling", "<p>[1 / 0]</p>", "строка 1:\r\nОшибка в выражении [1 / 0]: деление на ноль"},
        FaultCase{"MissingPicture", "<p>\n<img src=\"нет.png\"></p>", "строка 2:\r\nне найден файл рисунка [нет.png]"},
        FaultCase{"MissingObjectPicture", "<img data-object=\"LogoPicture\" src=\"нет.png\">",
                  "строка 1:\r\nне найден файл рисунка [нет.png]"},
        FaultCase{"ObjectNotAPicture", "<p>\n<div data-object=\"QXFImage\"></div>",
                  "строка 2:\r\nобъект отчета [QXFImage] должен быть рисунком <img>"},
        FaultCase{"BadObjectSize", "<p>\n<img data-object=\"QXFImage\" width=\"abc\">",
                  "строка 2:\r\nневерный размер width=\"abc\" (число пикселей или мм, например 40mm)"},
        FaultCase{"PageBandInsideBand", "<div data-band=\"frdGroups\">\n<div data-band=\"PageFooter\">x</div></div>",
                  "строка 2:\r\nбэнд PageFooter не может находиться внутри другого бэнда"},
        FaultCase{"SecondPageHeader", "<div data-band=\"PageHeader\">a</div>\n<div data-band=\"PageHeader\">b</div>",
                  "строка 2:\r\nвторой бэнд PageHeader в шаблоне"},
        FaultCase{"BadPageSize", "<head>\n<meta name=\"page-size\" content=\"A9\"></head>",
                  "строка 2:\r\nневерный размер страницы [A9] (A3, A4, A5, A6, B5, Letter, Legal или ширина x высота "
                  "в мм)"},
        FaultCase{"BadMargins", "<meta name=\"page-margins\" content=\"10 x\">",
                  "строка 1:\r\nневерные поля страницы [10 x] (от 1 до 4 чисел в мм: сверху справа снизу слева)"},
        FaultCase{"TablesNestedTooDeep", "<table><tr><td><table><tr><td><table><tr><td>3\n<table><tr><td>4</table>",
                  "строка 2:\r\nтаблицы вложены глубже 3 уровней"},
        FaultCase{"MarkupInAStyleSheet",
                  "<style>\np { color: red; }\n.x { font-size: 9pt </td><td>a</td>}</style><p>x</p>",
                  "строка 1:\r\nв таблице стилей <style> есть разметка HTML (\"<\"): она не закрыта там, где "
                  "нужно"},
        FaultCase{"FooterOverHalfThePage",
                  "<meta name=\"page-size\" content=\"A5\">\n<div data-band=\"PageFooter\" style=\"font-size: "
                  "60pt\">1<br>2<br>3<br>4<br>5</div><p>x</p>",
                  "строка 2:\r\nколонтитулы не оставляют места на странице"},
        FaultCase{"MarkupAfterAQuoteLeftOpen",
                  "<style>\np { font-family: \"a;\n<td width=\"2\">x</td> }</style><p>x</p>",
                  "строка 1:\r\nв таблице стилей <style> есть разметка HTML (\"<\"): она не закрыта там, где "
                  "нужно"},
        FaultCase{"HugeLengthAfterAQuoteLeftOpen",
                  "<p>x</p>\n<style>p { font-family: \"a;\n} p { margin-top: 3000000px }</style>",
                  "строка 2:\r\nслишком большой размер 3000000px в таблице стилей <style> (не более 2000 точек или "
                  "1000%)"},
        FaultCase{"HugeCellPadding", "<p>x</p>\n<table width=\"100%\" cellpadding=\"377777777777\"><tr><td>y</table>",
                  "строка 2:\r\nслишком большой размер 377777777777 в cellpadding (не более 2000 точек или 1000%)"},
        FaultCase{"HugeNegativeMarginWithExponent", "<p>\n<p style=\"color: #1F3864; margin-top: -3e6px\">x</p>",
                  "строка 2:\r\nслишком большой размер 3e6px в style (не более 2000 точек или 1000%)"},
        FaultCase{"HugeFontInAStyleSheet", "<style>\np { font-size: 3000pt; }</style><p>x</p>",
                  "строка 1:\r\nслишком большой размер 3000pt в таблице стилей <style> (не более 2000 точек или "
                  "1000%)"},
        FaultCase{"HugePercentWrittenAsEntities", "<table width=\"&#51;0000%\"><tr><td>x</table>",
                  "строка 1:\r\nслишком большой размер 30000% в width (не более 2000 точек или 1000%)"},
        FaultCase{"HugeSizeFromAField", "<table>\n<tr><td border=\"2\" height=\"[1000 * 1000]\">x</table>",
                  "строка 2:\r\nслишком большой размер 1000000 в height (не более 2000 точек или 1000%)"},
        FaultCase{"HugeSpan", "<table><tr><td colspan=\"300000\">x</table>",
                  "строка 1:\r\nслишком большое число 300000 в colspan (не более 1000)"},
        FaultCase{"HeaderFillsThePage", "<div data-band=\"PageHeader\" style=\"font-size: 300pt\">1<br>2<br>3</div>",
                  "строка 1:\r\nколонтитулы не оставляют места на странице"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

#ifdef Q_OS_UNIX
// A file a template names is read only when it is a regular file within the picture limit: a pipe
// is never opened, a device never read, by a picture or by a style's background.
TEST_F(TemplateTest, PicturesAndBackgroundsThatAreNoRegularFilesAreNeverRead) {
    // A FIFO in the temporary folder, /dev/null and "." stand for a pipe, a device and a folder.
    const QByteArray fifo = QFile::encodeName(File("pipe.png"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // The message says what the name stands for instead of a picture.
    const struct {
        const char* Source;
        const char* Fault;
    } named[] = {{"pipe.png", "[pipe.png] — не файл рисунка, а канал (FIFO)"},
                 {"/dev/null", "[/dev/null] — не файл рисунка, а устройство"},
                 {".", "[.] — не файл рисунка, а папка"}};
    // Each <img> with such a name is refused with a message telling what the name is; opening a
    // pipe that has no writer would block, and a device such as /dev/zero has no end.
    for (const auto& n : named) {
        try {
            Prepare(QString("<p>\n<img src=\"%1\"></p>").arg(n.Source));
            ADD_FAILURE() << "no error for " << n.Source;
        } catch (const TqxfError& e) {
            EXPECT_TRUE(e.Message.endsWith(QString::fromUtf8("строка 2:\r\n") + QString::fromUtf8(n.Fault)))
                << e.Message.toStdString();
        }
    }
    // Backgrounds naming a device or a pipe, as an attribute or a CSS url, are skipped without a
    // fault, and the text still prepares and paginates.
    report_.LoadFromText(
        "<table background=\"/dev/zero\"><tr><td background=\"pipe.png\">a</td></tr></table>"
        "<p style=\"background-image: url(/dev/zero)\">b</p>"
        "<div style=\"background-image: url(pipe.png)\">c</div>",
        "test.html", dir_.path());
    report_.PrepareReport();
    ASSERT_NE(report_.PreparedDocument(), nullptr);
    EXPECT_EQ(report_.PreparedDocument()->toPlainText().simplified(), "a b c");
    EXPECT_GE(report_.PageCount(), 1);
}
#endif

TEST_F(TemplateTest, AFileThatCannotBeReadIsNamed) {
    try {
        // A missing file is named with the reason in parentheses, and the report is not left
        // loaded.
        report_.LoadFromFile(File("нет.html"));
        FAIL() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.Message.startsWith("Невозможно открыть шаблон отчета [" + File("нет.html") + "]!\r\n("))
            << e.Message.toStdString();
    }
    EXPECT_FALSE(report_.Loaded());
}

// A template beyond its bounds — its file, its fields, its elements — is refused with the bound
// named before anything is filled or laid out; nothing it holds can end the program.
TEST_F(TemplateTest, ATemplateBeyondItsBoundsIsRefusedNamingTheBound) {
    {
        // Writes lines until more than kMaxTemplateFileBytes are written, so the file is just past
        // the bound.
        QFile big(File("big.html"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        const QByteArray line = "<p>[_NO] строка отчета</p>\n";
        for (qint64 written = 0; written <= kMaxTemplateFileBytes; written += line.size())
            big.write(line);
    }
    try {
        report_.LoadFromFile(File("big.html"));
        ADD_FAILURE() << "no error";
    } catch (const TqxfError& e) {
        // The file is refused on load with the bound given in KB.
        EXPECT_EQ(e.Message, "Шаблон отчета [" + File("big.html") +
                                 "] больше 1024 КБ: такой шаблон не печатается. Разделите его на несколько отчетов.");
    }
    EXPECT_FALSE(report_.Loaded());

    QString fields, elements;
    // One field and one element past their bounds; each is refused naming the bound, and nothing
    // is left loaded.
    for (int i = 0; i <= kMaxTemplateFields; ++i)
        fields += "[_NO]";
    for (int i = 0; i <= kMaxTemplateElements; ++i)
        elements += "<b>x</b>";
    EXPECT_TRUE(FaultOf("<p>" + fields + "</p>").endsWith("в шаблоне более 10000 полей [выражений]"))
        << FaultOf("<p>" + fields + "</p>").toStdString();
    EXPECT_TRUE(FaultOf("<p>" + elements + "</p>").endsWith("в шаблоне более 50000 элементов"));
    EXPECT_FALSE(report_.Loaded());
}

TEST_F(TemplateTest, TheLineOfAFaultIsReadBackFromItsMessage) {
    const QString fault = FaultOf("<p>\n\n\n[_SUM + * 2]</p>");
    EXPECT_EQ(TemplateFaultLine(fault), 4);
    EXPECT_EQ(TemplateFaultLine("Ошибка подготовки отчета [" + fault + "]!"), 4);
    EXPECT_EQ(TemplateFaultLine("Невозможно открыть шаблон отчета [a.html]!"), 0);
}

TEST_F(TemplateTest, PageBandsPrintOnEveryPageWithPageNumberAndCount) {
    QString rows;
    // 150 rows on A5 fill at least three pages.
    for (int i = 1; i <= 150; ++i)
        rows += QStringLiteral("<tr><td>Строка %1</td></tr>\n").arg(i);
    Values["_NO"] = ExprValue::Text("З-17");
    Prepare(R"(<html><head><meta name="page-size" content="A5"></head><body>
<div data-band="PageHeader">Заказ [_NO], лист [PAGE]</div>
<table>)" + rows +
            R"(</table>
<div data-band="PageFooter">Страница [PAGE] из [PAGES]</div>
</body></html>)");
    const int pages = report_.PageCount();
    ASSERT_GE(pages, 3);
    // Pages for PageHeaderHtml and PageFooterHtml count from 1, and [PAGES] is the total.
    EXPECT_EQ(PlainText(report_.PageHeaderHtml(2)), "Заказ З-17, лист 2");
    EXPECT_EQ(PlainText(report_.PageFooterHtml(pages)), QString("Страница %1 из %1").arg(pages));

    const QString pdf = File("pages.pdf");
    report_.ExportToPdf(pdf);
    EXPECT_EQ(PdfPageCount(pdf), pages);
    const QString text = PdfText(pdf);
    // The PDF text separates pages with a form feed, one part per page.
    const QStringList pageTexts = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    int lastRow = 0;
    for (int page = 1; page <= pages; ++page) {
        const QString& t = pageTexts[page - 1];
        EXPECT_TRUE(t.contains(QString("Заказ З-17, лист %1").arg(page))) << page;
        EXPECT_TRUE(t.contains(QString("Страница %1 из %2").arg(page).arg(pages))) << page;
        // Rows continue from page to page: none lost, none repeated.
        const QRegularExpression rowRe("Строка (\\d+)");
        for (auto it = rowRe.globalMatch(t); it.hasNext();) {
            const int row = it.next().captured(1).toInt();
            EXPECT_EQ(row, lastRow + 1);
            lastRow = row;
        }
    }
    EXPECT_EQ(lastRow, 150);
}

// The text of a page holds what the page shows: the row after a page end and the first row after a
// repeated header row, painted up to their border lines, are not in the text of the page (bordered
// tables, with and without cell padding).
TEST_F(TemplateTest, EveryRowIsInTheTextOfOnePageOnly) {
    // The header row repeats on every page, so "Заголовок" appears once per page, while the row
    // numbers must still run from 1 to 150 over the whole text with no row on two pages.
    for (const char* padding : {"0", "3"}) {
        QString rows;
        for (int i = 1; i <= 150; ++i)
            rows += QStringLiteral("<tr><td>Строка %1</td></tr>\n").arg(i);
        Prepare(QStringLiteral(R"(<meta name="page-size" content="A5">
<table border="1" cellspacing="0" cellpadding="%1" style="border-collapse: collapse">
<thead><tr><th>Заголовок</th></tr></thead>%2</table>)")
                    .arg(padding, rows));
        const int pages = report_.PageCount();
        ASSERT_GE(pages, 3);
        const QString pdf = File("rows.pdf");
        report_.ExportToPdf(pdf);
        const QString text = PdfText(pdf);
        EXPECT_EQ(text.count("Заголовок"), pages) << padding;
        const QRegularExpression rowRe("Строка (\\d+)");
        int lastRow = 0;
        for (auto it = rowRe.globalMatch(text); it.hasNext();) {
            const int row = it.next().captured(1).toInt();
            EXPECT_EQ(row, lastRow + 1) << "padding " << padding;
            lastRow = row;
        }
        EXPECT_EQ(lastRow, 150);
    }
}

TEST_F(TemplateTest, PageSetUpComesFromTheTemplate) {
    Prepare(R"(<head><meta name="page-size" content="A5"><meta name="page-orientation" content="landscape">
<meta name="page-margins" content="5 6 7 8"></head><body><p>x</p></body>)");
    // A5 landscape is 210 × 148 mm; margins are read top, right, bottom, left and kept as
    // QMarginsF(left, top, right, bottom).
    EXPECT_EQ(report_.PageSetup().PaperMm(), QSizeF(210, 148));
    EXPECT_EQ(report_.PageSetup().Margins, QMarginsF(8, 5, 6, 7));
    const QString pdf = File("a5.pdf");
    report_.ExportToPdf(pdf);
    // 210 mm and 148 mm at 72 points per inch round to 595 × 420; RenderPage at 72 dpi gives the
    // same pixels.
    EXPECT_EQ(PdfPageSize(pdf), "595 x 420");
    const QImage page = report_.RenderPage(0, 72);
    EXPECT_EQ(page.size(), QSize(595, 420));

    // A custom size is width x height in mm; without page-margins the margins are 15 top and
    // bottom, 20 left and 10 right.
    Prepare(R"(<meta name="page-size" content="100 x 150"><p>x</p>)");
    EXPECT_EQ(report_.PageSetup().PaperMm(), QSizeF(100, 150));
    EXPECT_EQ(report_.PageSetup().Margins, QMarginsF(20, 15, 10, 15));  // the default
}

TEST_F(TemplateTest, CopiesPrintThePagesAgain) {
    Prepare("<p>Один лист</p>");
    const QString pdf = File("copies.pdf");
    {
        QPdfWriter writer(pdf);
        // Each copy prints the pages again, so a one-page report gives three PDF pages.
        report_.Print(writer, 3);
    }
    EXPECT_EQ(PdfPageCount(pdf), 3);
    EXPECT_EQ(PdfText(pdf).count("Один лист"), 3);
}

TEST_F(TemplateTest, APageRangePrintsThosePagesOfEveryCopy) {
    Prepare(R"(<p>Лист 1</p><p style="page-break-before: always">Лист 2</p>
<p style="page-break-before: always">Лист 3</p>)");
    ASSERT_EQ(report_.PageCount(), 3);
    struct Range {
        int first, last, copies;
        QStringList sheets;
    };
    // Copies repeat the range in order (2, 3, 2, 3); a last page of 0 means to the end, a last
    // page past the count is cut to it, and a first page of 0 starts at page 1.
    for (const Range& r : {Range{2, 3, 2, {"Лист 2", "Лист 3", "Лист 2", "Лист 3"}}, Range{3, 0, 1, {"Лист 3"}},
                           Range{2, 9, 1, {"Лист 2", "Лист 3"}}, Range{0, 1, 1, {"Лист 1"}}}) {
        const QString pdf = File(QString("range%1-%2.pdf").arg(r.first).arg(r.last));
        {
            QPdfWriter writer(pdf);
            report_.Print(writer, r.copies, r.first, r.last);
        }
        const QStringList pages = PdfText(pdf).split('\f', Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), r.sheets.size()) << r.first << "-" << r.last;
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(pages[i].contains(r.sheets[i])) << r.first << "-" << r.last << " " << pages[i].toStdString();
    }
}

TEST_F(TemplateTest, SketchObjectsAreBoundBeforeTheyPrintAndDrawnAtObjectResolution) {
    std::vector<QString> hooked;
    std::vector<QRect> drawn;
    // OnBeforePrint runs for each object on each record its band prints; here it binds the sketch
    // only in the "Окна" record, so one draw happens.
    report_.OnBeforePrint = [&](TReportObject& object) {
        hooked.push_back(object.Name + ":" + groups_.Current());
        auto* sketch = dynamic_cast<TqxfFRDrawView*>(&object);
        if (!sketch) return;
        sketch->Bound = groups_.Current() == "Окна";
        sketch->DrawRoutine = [&](QPainter&, const QRect& rect, const TqxfConstruction*) { drawn.push_back(rect); };
    };
    // At 254 dpi, 40 mm × 30 mm is 400 × 300 dots.
    report_.ObjectDpi = 254;  // 10 dots per millimetre
    Prepare(R"(<p data-band="frdGroups">[Group] <img data-object="QXFImage" width="40mm" height="30mm"></p>
<img data-object="QXFImage" name="Общий">)");
    // An unnamed object takes its data-object name plus a number; the named one outside the band
    // sees the groups source after its walk, whose Current is empty.
    EXPECT_EQ(hooked, (std::vector<QString>{"QXFImage1:Окна", "QXFImage1:Двери", "Общий:"}));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], QRect(0, 0, 400, 300));
    // FindObject ignores letter case; Objects holds one object per template element, while the
    // prepared HTML has one image per print.
    ASSERT_NE(report_.FindObject("qxfimage1"), nullptr);
    EXPECT_EQ(report_.Objects().size(), 2u);
    EXPECT_EQ(report_.PreparedHtml().count("<img "), 3);
}

TEST_F(TemplateTest, TheSampleLayoutPrintsEachBandOnceAndEveryElementWithoutWalkingTheSources) {
    std::vector<QString> hooked;
    report_.OnBeforePrint = [&](TReportObject& object) { hooked.push_back(object.Name); };
    // SampleLayout prints each band once without walking any source, so record fields are empty,
    // [LINE] is 1, conditions keep their elements and each object prints once.
    report_.SampleLayout = true;
    EXPECT_EQ(Prepare(R"(<p>Шапка</p>
<table><tr data-band="frdGroups"><td>[LINE]. [Group]</td><td><img data-object="QXFImage" width="40mm" height="30mm"></td>
<td><span data-band="frdItems">[Item]</span><span data-if="Group = 'Окна'">окна</span></td></tr></table>
<p data-if="1 = 2">при условии</p>)"),
              QString("Шапка 1. %1 окна при условии").arg(QChar(QChar::ObjectReplacementCharacter)));
    // Neither source's First was called.
    EXPECT_EQ(groups_.FirstCalls + items_.FirstCalls, 0);
    EXPECT_EQ(hooked, std::vector<QString>{"QXFImage1"});
    EXPECT_EQ(report_.PreparedHtml().count("<img "), 1);

    // A condition is still evaluated: its fault shows.
    EXPECT_TRUE(FaultOf(R"(<p data-if="NOPE = 1">x</p>)").contains("NOPE"));
    // Back in normal layout the false condition drops its paragraph.
    report_.SampleLayout = false;
    EXPECT_EQ(Prepare(R"(<p>Шапка</p><p data-if="1 = 2">при условии</p>)"), "Шапка");
}

// The placeholder fills a fair part of the object, whatever its size, and stays inside it.
TEST(SketchObject, ThePlaceholderIsSizedToItsObject) {
    // For each size the bounding box of non-white pixels is found; it must leave the left and
    // right edges free and span at least 60 % of the width or 12 % of the height.
    for (const QSize size : {QSize(600, 450), QSize(1800, 1350), QSize(1200, 150), QSize(120, 90)}) {
        const QImage image = TqxfFRDrawView().Render(size, 300);
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != Qt::white)
                    left = qMin(left, x), right = qMax(right, x), top = qMin(top, y), bottom = qMax(bottom, y);
        ASSERT_GE(right, 0) << size.width() << "x" << size.height();
        EXPECT_GT(left, 0) << size.width() << "x" << size.height();
        EXPECT_LT(right, size.width() - 1) << size.width() << "x" << size.height();
        EXPECT_TRUE(right - left >= size.width() * 0.6 || bottom - top >= size.height() * 0.12)
            << size.width() << "x" << size.height() << ": " << right - left << "x" << bottom - top;
    }
}

TEST(SketchObject, UnboundShowsThePlaceholderInRedCentred) {
    TqxfFRDrawView view;
    // An unbound view draws in a red tone (red above green, green equal to blue), centred within 6
    // pixels across and 10 down.
    const QImage image = view.Render(QSize(600, 300), 300);
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == Qt::white) continue;
            EXPECT_GT(c.red(), c.green());
            EXPECT_EQ(c.green(), c.blue());
            left = qMin(left, x), right = qMax(right, x), top = qMin(top, y), bottom = qMax(bottom, y);
        }
    ASSERT_GE(right, 0) << "nothing drawn";
    EXPECT_NEAR((left + right) / 2.0, 300, 6);
    EXPECT_NEAR((top + bottom) / 2.0, 150, 10);

    // Bound without a DrawRoutine gives the same image as unbound.
    view.Bound = true;  // bound without a routine: still the placeholder
    EXPECT_EQ(view.Render(QSize(600, 300), 300), image);
}

TEST_F(TemplateTest, PicturesComeFromTheTemplateFolder) {
    // The picture is saved in the template folder and named there by a relative src.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(File("logo.png")));
    Prepare(R"(<img data-object="LogoPicture" src="logo.png" height="10mm"><img src="logo.png" width="80">)");
    auto* picture = dynamic_cast<TReportPicture*>(report_.FindObject("LogoPicture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Picture.size(), QSize(40, 20));
    const QString html = report_.PreparedHtml();
    // Sizes are written at 96 dots per inch: 10 mm is 37.80, and the width keeps the 2:1 aspect at
    // 75.59; a width of 80 alone gives a height of 40.
    EXPECT_TRUE(html.contains(R"(width="75.59" height="37.80")")) << html.toStdString();  // 10 mm high, aspect kept
    EXPECT_TRUE(html.contains(R"(width="80.00" height="40.00")")) << html.toStdString();

    const QString pdf = File("logo.pdf");
    report_.ExportToPdf(pdf);
    // Both images reach the PDF.
    EXPECT_EQ(PdfImages(pdf).size(), 2);
}

TEST_F(TemplateTest, HandHtmlLeavesOutEndTags) {
    // Omitted end tags are closed where the next cell, row or paragraph starts, so each printed
    // row has two cells.
    EXPECT_EQ(Prepare(R"(<table><tr data-band="frdGroups"><td>[Group]<td>ячейка</table><p>абзац<p>ещё)"),
              "Окна ячейка Двери ячейка абзац ещё");
    const QString html = report_.PreparedHtml();
    EXPECT_EQ(html.count("<tr>"), 2);
    EXPECT_EQ(html.count("</td>"), 4);
}

// A row or a cell outside a table is left out and its content kept, as browsers do: the layout
// would otherwise build a table around everything after it, each later table nested one deeper.
TEST_F(TemplateTest, TablePartsOutsideATableKeepOnlyTheirContent) {
    // Stray tr, td, th and tbody outside a table are dropped with their content kept; inside the
    // table, caption and thead stay.
    EXPECT_EQ(Prepare("<div><tr><td>a</td><th>b</tr></div><tbody><p>c</p><td>d"
                      "<table><caption>e</caption><thead><tr><td>f</thead><tr><td>g<td>h</table>"),
              "ab c d e f g h");
    const QString html = report_.PreparedHtml();
    EXPECT_EQ(html.count("<tr>"), 2) << html.toStdString();
    EXPECT_EQ(html.count("<td>"), 3);
    EXPECT_EQ(html.count("<th>"), 0);
    EXPECT_EQ(html.count("<tbody>"), 0);
    EXPECT_EQ(html.count("<thead>"), 1);
    EXPECT_EQ(html.count("<caption>"), 1);

    // A cell right in a table gets its row; one in a table after a row has ended too, since the
    // layout would otherwise take everything after the table into it.
    EXPECT_EQ(Prepare("<table><td>a<td>b</table><table><tr><td>c</tr><td>d</table>"), "a b c d");
    // Cells right in a table get one row, and the cell after </tr> a new one: 3 rows, 4 cells.
    EXPECT_EQ(report_.PreparedHtml().count("<tr>"), 3) << report_.PreparedHtml().toStdString();
    EXPECT_EQ(report_.PreparedHtml().count("<td>"), 4);

    // A table right in a section gives its rows to the table around it.
    EXPECT_EQ(Prepare("<table><thead><tr><th>h</tr><table><tr><td>a</table></thead><tr><td>b</table>"), "h a b");
    // The inner table's row joins the outer table: one table, three rows.
    EXPECT_EQ(report_.PreparedHtml().count("<table>"), 1) << report_.PreparedHtml().toStdString();
    EXPECT_EQ(report_.PreparedHtml().count("<tr>"), 3);
}

// The layout reads the prepared page as this reader read the template: a "<" that opens no tag is
// written as text, an element whose name is no HTML name keeps only its content, and an attribute
// whose name is none is left out.
TEST_F(TemplateTest, WhatIsNoTagIsWrittenAsText) {
    // A "<" that opens no tag is written as &lt;; "td<" and "< table" are no element names, so
    // only their content stays; the attribute "title<" is dropped and id kept.
    EXPECT_EQ(Prepare("<p>a < b << c</p><td< table>x</td<><div title<=\"1\" id=\"d\">y</div>"), "a < b << c x y");
    const QString html = report_.PreparedHtml();
    EXPECT_TRUE(html.contains("<p>a &lt; b &lt;&lt; c</p>")) << html.toStdString();
    EXPECT_FALSE(html.contains("td<"));
    EXPECT_FALSE(html.contains("table"));
    EXPECT_TRUE(html.contains("<div id=\"d\">y</div>"));
}

// A "<" in a quoted text or a comment of a style sheet, and "<!--" around it, are CSS.
TEST_F(TemplateTest, AStyleSheetMayQuoteALessThanSign) {
    // A "<" inside CSS quotes or a CSS comment, and "<!--" "-->" around the rules, raise no markup
    // fault.
    EXPECT_EQ(Prepare("<style><!-- p { font-family: 'a<b'; } /* <td> */ --></style><p>x</p>"), "x");
}

// Numbers in names, colours, quotes and comments are no lengths; lengths within the bounds print.
TEST_F(TemplateTest, LengthsWithinThePageAndNumbersThatAreNoLengthsPrint) {
    // Digits in selectors, colours, font names and comments are not read as lengths, and values at
    // the bounds (width 1000 %, cellpadding 2000, colspan 1000) print.
    EXPECT_EQ(Prepare("<style>.col-2, h1 { color: #999999; font-family: '99999 Sans'; } /* 99999px */ "
                      "p { margin: -20px 0 1in 5mm; line-height: 150%; }</style>"
                      "<p style=\"width: 1000%; padding: 120em\">x</p><table border=\"1\" cellpadding=\"2000\">"
                      "<tr><td colspan=\"1000\" class=\"c12345\" title=\"99999999\">y</table>"),
              "x y");
}

TEST_F(TemplateTest, TablesThreeDeepPrint) {
    // Three levels of nested tables are allowed, and the table after them counts from the first
    // level again.
    EXPECT_EQ(Prepare("<table><tr><td><table><tr><td><table><tr><td>3</table></table></table>"
                      "<table><tr><td>рядом</table>"),
              "3 рядом");
}

// A run of characters that cannot break gets a break opportunity every 80 characters, counted on
// through inline elements and from a field into the text after it; words, entities and tags stay whole.
TEST_F(TemplateTest, LongRunsGetBreakOpportunities) {
    const QChar zwsp(0x200B);
    // 100000 characters make 1250 runs of 80; a break follows each but the last, which ends the
    // text, so 1249; the two words of exactly 80 get none.
    Values["LONG"] = ExprValue::Text(QString(100000, 'x'));
    Values["WORD"] = ExprValue::Text(QString(80, 'w'));
    EXPECT_EQ(Prepare("<p>[LONG]</p><p>[WORD] [WORD]</p>").remove(zwsp),
              QString(100000, 'x') + " " + QString(80, 'w') + " " + QString(80, 'w'));
    QString html = report_.PreparedHtml();
    EXPECT_EQ(html.count(zwsp), 1249);
    EXPECT_EQ(html.count(QString(80, 'x') + zwsp), 1249);

    // Counting goes on through <b> and counts &amp; as one character: 50 + 20 + 1 + 9 = 80, so the
    // break falls after nine c's and not inside the entity; a run of 79 gets no break.
    Prepare("<p>" + QString(50, 'a') + "<b>" + QString(20, 'b') + "&amp;" + QString(20, 'c') + "</b></p><p>" +
            QString(79, 'd') + "</p>");
    html = report_.PreparedHtml();
    EXPECT_TRUE(html.contains(QString(50, 'a') + "<b>" + QString(20, 'b') + "&amp;" + QString(9, 'c') + zwsp +
                              QString(11, 'c') + "</b>"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<p>" + QString(79, 'd') + "</p>"));
}

}  // namespace
}  // namespace qx
