// page_layout_test.cpp — page breaks between table rows and lines, repeated table headers, forced breaks.
#include "reports/page_layout.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <memory>

namespace qx {
namespace {

// Zero margin puts the first block at y 0, which the tests compare the first page's top against.
// The text width is set after the HTML, so every rectangle the tests read comes from a layout at
// that width (400 by default).
std::unique_ptr<QTextDocument> laidOut(const QString& html, double width = 400) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    doc->setTextWidth(width);
    return doc;
}

// Builds count rows numbered from 1. The second cell repeats a wrapping phrase i % 3 + 1 times
// (row 1: 2, row 2: 3, row 3: 1, then again), so row heights differ and page ends fall at uneven
// places. attributes goes straight after "<tr", so when it is given it must begin with a blank.
QString rows(int count, const QString& attributes = QString()) {
    QString html;
    for (int i = 1; i <= count; ++i)
        html += QStringLiteral("<tr%1><td>%2</td><td>Строка %2 %3</td></tr>")
                    .arg(attributes)
                    .arg(i)
                    .arg(QString("текст, который переносится на новые строки ячейки ").repeated(i % 3 + 1));
    return html;
}

// The vertical extent of every row of the first table, from the blocks of its cells.
std::vector<std::pair<double, double>> rowExtents(QTextDocument& doc) {
    // Only direct children of the root frame are searched, and the first one that casts to a table
    // wins. The assignment inside the condition leaves table null when no child is a table.
    QTextTable* table = nullptr;
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame))) break;
    std::vector<std::pair<double, double>> out;
    // Without a table the result is empty, and the loops over it in the tests then check nothing.
    if (!table) return out;
    for (int r = 0; r < table->rows(); ++r) {
        // Sentinels that the first cell's rectangle replaces. A row's extent is the union over its
        // cells of the rectangle of each cell's first block only.
        double top = 1e9, bottom = -1e9;
        for (int c = 0; c < table->columns(); ++c) {
            const QRectF rect =
                doc.documentLayout()->blockBoundingRect(table->cellAt(r, c).firstCursorPosition().block());
            top = std::min(top, rect.top());
            bottom = std::max(bottom, rect.bottom());
        }
        out.emplace_back(top, bottom);
    }
    return out;
}

TEST(PageLayout, PagesEndBetweenTableRowsAndCoverTheWholeDocument) {
    auto doc = laidOut(
        "<p>Заголовок</p><table border='1' cellpadding='3' cellspacing='0' "
        "style='border-collapse: collapse'>" +
        rows(60) + "</table><p>Подпись</p>");
    // A 300-pixel page holds only a few of the 60 rows of uneven height, so the document must need
    // more than three pages.
    const double pageHeight = 300;
    const std::vector<TPageSlice> pages = PaginateDocument(*doc, pageHeight);
    ASSERT_GT(pages.size(), 3u);
    // Together with the last page ending at the document's height, this shows the slices cover the
    // whole document from top to bottom.
    EXPECT_EQ(pages.front().Top, 0);
    EXPECT_DOUBLE_EQ(pages.back().Bottom, doc->size().height());
    for (size_t i = 0; i < pages.size(); ++i) {
        // The 0.5 allows for fractional layout positions.
        EXPECT_LE(pages[i].Height(), pageHeight + 0.5) << i;
        if (i > 0) {
            // Consecutive slices touch with no gap and no overlap, so no line is printed twice or
            // lost.
            EXPECT_EQ(pages[i].Top, pages[i - 1].Bottom) << i;
        }
        // No row's text is cut by the end of a page.
        for (const auto& [top, bottom] : rowExtents(*doc))
            EXPECT_FALSE(top < pages[i].Bottom && bottom > pages[i].Bottom) << "page " << i << " row at " << top;
        // The painted part of a page may reach past its logical end but never stops short of it.
        EXPECT_GE(pages[i].PaintBottom, pages[i].Bottom);
    }
}

TEST(PageLayout, HeaderRowsRepeatOnEveryPageTheTableContinuesOn) {
    auto doc = laidOut("<table border='1' cellspacing='0'><thead><tr><th>№</th><th>Наименование</th></tr></thead>" +
                       rows(60) + "</table><p>После таблицы</p>" + QString("<p>Абзац текста.</p>").repeated(40));
    const std::vector<TPageSlice> pages = PaginateDocument(*doc, 250);
    ASSERT_GT(pages.size(), 3u);
    EXPECT_FALSE(pages[0].HasHeader);  // the table starts with its own header
    const auto extents = rowExtents(*doc);
    // The bottom of the last row's text marks where the table ends; pages that start above it
    // still show part of the table.
    const double tableBottom = extents.back().second;
    for (size_t i = 1; i < pages.size(); ++i) {
        if (pages[i].Top < tableBottom) {
            EXPECT_TRUE(pages[i].HasHeader) << i;
            // The repeated header band covers the header row's text, with its border and padding,
            // from at or above its top to below its bottom. It also ends before the first body
            // row's text, so no body row is repeated with it.
            EXPECT_LE(pages[i].HeaderTop, extents[0].first);
            EXPECT_GT(pages[i].HeaderBottom, extents[0].second);
            EXPECT_LT(pages[i].HeaderBottom, extents[1].first);
        } else {
            EXPECT_FALSE(pages[i].HasHeader) << i;
        }
        EXPECT_LE(pages[i].Height(), 250.5);
    }
}

// A top-level table: its frame's top, the text extents of its header rows and of each body row,
// and the block just above it.
struct TableRows {
    // The top of the table's frame rectangle, which lies above the first row's text.
    double Top = 0;
    // Inverted sentinels so that the first header row replaces both values. They stay as they are
    // when the table has no header rows.
    std::pair<double, double> Header{1e9, -1e9};
    // One pair per non-header row, from the top of its cells' first blocks to the bottom of their
    // last blocks.
    std::vector<std::pair<double, double>> Body;
    // The rectangle of the block met just before the table in the root frame. It stays an empty
    // QRectF when the table comes first.
    QRectF Caption;
};

// Walks the root frame's direct children in document order. Each block only updates previous,
// while each table adds one entry. Tables nested inside cells are not visited.
std::vector<TableRows> tablesOf(QTextDocument& doc) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    std::vector<TableRows> out;
    QRectF previous;
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        auto* table = qobject_cast<QTextTable*>(it.currentFrame());
        if (!table) {
            previous = layout->blockBoundingRect(it.currentBlock());
            continue;
        }
        TableRows rows;
        rows.Top = layout->frameBoundingRect(table).top();
        rows.Caption = previous;
        for (int r = 0; r < table->rows(); ++r) {
            double top = 1e9, bottom = -1e9;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                top = std::min(top, layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
                // Unlike rowExtents, the bottom comes from each cell's last block, so a cell of
                // several paragraphs counts in full.
                bottom = std::max(bottom, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
            }
            // The first headerRowCount rows of the table's format form the header; the tests rely
            // on thead rows being counted there.
            if (r < table->format().headerRowCount())
                rows.Header = {std::min(rows.Header.first, top), std::max(rows.Header.second, bottom)};
            else
                rows.Body.emplace_back(top, bottom);
        }
        out.push_back(rows);
    }
    return out;
}

TEST(PageLayout, ATableHeaderOrCaptionNeverStandsAloneAtTheFootOrTheHeadOfAPage) {
    // Two bordered tables with header rows, each under a one-line caption with margins, the way
    // report templates title their sections; every page height from a few rows to the whole table.
    const QString table =
        "<table width='100%' border='1' cellspacing='0' cellpadding='3' style='border-collapse: collapse'>"
        "<thead><tr><th>№</th><th>Наименование</th></tr></thead>";
    auto doc = laidOut("<p>Ведомость</p><p style='margin-top: 10px; margin-bottom: 3px'>Изделия</p>" + table + rows(7) +
                       "</table><p style='margin-top: 12px; margin-bottom: 3px'>Фурнитура</p>" + table + rows(12) +
                       "</table><p style='margin-top: 16px'>Подписи</p>");
    const std::vector<TableRows> tables = tablesOf(*doc);
    ASSERT_EQ(tables.size(), 2u);
    // Layout positions are fractional, so every comparison with a page edge allows half a pixel.
    const double eps = 0.5;
    // Each whole page height from 120 to 420 is tried, 301 paginations in all, so every possible
    // place for a break near the captions and headers is exercised.
    for (double pageHeight = 120; pageHeight <= 420; pageHeight += 1) {
        const std::vector<TPageSlice> pages = PaginateDocument(*doc, pageHeight);
        for (size_t i = 0; i < pages.size(); ++i) {
            const TPageSlice& page = pages[i];
            const std::string where = "page height " + std::to_string(int(pageHeight)) + ", page " + std::to_string(i);
            for (const TableRows& t : tables) {
                // Whether y lies on this page. The window is moved up by eps, so a y lying right
                // at a page's bottom counts for the next page.
                const auto startsHere = [&](double y) { return y >= page.Top - eps && y < page.Bottom - eps; };
                // Whether any body row overlaps this page by more than eps.
                const bool bodyOnPage = std::any_of(t.Body.begin(), t.Body.end(), [&](const auto& row) {
                    return row.first < page.Bottom - eps && row.second > page.Top + eps;
                });
                for (const auto& [top, bottom] : t.Body)
                    EXPECT_FALSE(top < page.Bottom - eps && bottom > page.Bottom + eps) << where << ": a row cut";
                // The page's repeated header belongs to this table when the header ends below this
                // table's header text and above its first body row.
                if (page.HasHeader && page.HeaderBottom > t.Header.second && page.HeaderBottom < t.Body.front().first) {
                    EXPECT_TRUE(bodyOnPage) << where << ": a repeated header with no row under it";
                    // with its padding and the border line above it (cellpadding 3, border 1)
                    EXPECT_LE(page.HeaderTop, t.Header.first - 4 + eps) << where;
                }
                // A header row whose text starts on this page must have a body row on the same
                // page.
                if (startsHere(t.Header.first)) {
                    EXPECT_TRUE(bodyOnPage) << where << ": the header at the page's foot";
                }
                // A caption that starts on this page needs the first body row to start there too,
                // so caption, header and first row move as one.
                if (startsHere(t.Caption.top())) {
                    EXPECT_TRUE(startsHere(t.Body.front().first)) << where << ": the caption at the page's foot";
                }
            }
        }
    }
}

TEST(PageLayout, ForcedBreaksStartNewPagesAndATallRowIsSplitBetweenLines) {
    auto doc = laidOut(
        "<p>Первая</p><p style='page-break-before: always'>Вторая</p>"
        "<table style='page-break-before: always'><tr><td>" +
        QString("Очень длинная ячейка. ").repeated(400) + "</td></tr></table>");
    // A 200-pixel page is far shorter than the cell of 400 repeated sentences, so that row has to
    // be split between its lines.
    const std::vector<TPageSlice> pages = PaginateDocument(*doc, 200);
    ASSERT_GE(pages.size(), 4u);
    const QRectF first = doc->documentLayout()->blockBoundingRect(doc->begin());
    const QRectF second = doc->documentLayout()->blockBoundingRect(doc->begin().next());
    // The second page starts at the paragraph that forces a break, not at the first paragraph.
    EXPECT_GE(pages[1].Top, first.bottom());  // between the two paragraphs
    EXPECT_LE(pages[1].Top, second.top());
    // The table's own forced break ends the second page right after the single paragraph.
    EXPECT_LT(pages[1].Bottom, 100);  // "Вторая" alone
    // The last page is left out because it holds only the rest of the row and may be short.
    for (size_t i = 2; i + 1 < pages.size(); ++i)
        EXPECT_GT(pages[i].Height(), 150) << i;  // the tall row fills its pages line by line

    // HTML with no text still gives one page.
    auto empty = laidOut("");
    EXPECT_EQ(PaginateDocument(*empty, 200).size(), 1u);
}

}  // namespace
}  // namespace qx
