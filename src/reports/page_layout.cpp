// page_layout.cpp — page breaks of a report body between table rows and text lines.
#include "reports/page_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace qx {

namespace {

constexpr double kEpsilon = 0.5;
constexpr int kLinesKeptShaped = 40;

// A place where a page may end; `overlap` more is painted (the border line of a table row). A page
// that would end at the top of a table ends at `Caption` instead when that is on the page: the
// one-line paragraph that titles the table goes with it.
struct BreakPoint {
    double Y = 0;
    double Overlap = 0;
    std::optional<double> Caption;
};

struct TableExtent {
    double Top = 0;           // above the border of the first row
    double HeaderBottom = 0;  // the top of the first row after the header rows
    double RowsBottom = 0;    // the bottom of the text of the last row
    double Overlap = 0;
    bool HasHeader = false;
};

class Collector {
public:
    explicit Collector(QTextDocument& document) : layout_(document.documentLayout()) {}

    std::vector<BreakPoint> Primary;    // between top-level blocks, their lines and table rows
    std::vector<BreakPoint> Secondary;  // between lines inside table rows
    std::vector<double> Forced;
    std::vector<TableExtent> Tables;

    void Frame(QTextFrame* frame, bool inTable) { Items(frame->begin(), inTable); }

private:
    QAbstractTextDocumentLayout* layout_;

    // The blocks and frames from `it` on. The layout puts the empty block that follows a table
    // inside the table's last row: no break is taken above the end of the table before it.
    void Items(QTextFrame::iterator it, bool inTable) {
        double floor = -std::numeric_limits<double>::infinity();
        std::optional<double> caption;
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    floor = Table(table, inTable, caption);
                else
                    Frame(child, inTable);
                caption.reset();
            } else {
                caption = Block(it.currentBlock(), inTable, floor);
            }
        }
    }

    // Adds the block's break points; returns the break above it when it is a one-line paragraph.
    std::optional<double> Block(const QTextBlock& block, bool inTable, double floor) {
        const QRectF rect = layout_->blockBoundingRect(block);
        const QTextBlockFormat format = block.blockFormat();
        std::vector<BreakPoint>& out = inTable ? Secondary : Primary;
        const double top = std::max(rect.top() - format.topMargin(), floor);
        out.push_back({top, 0, std::nullopt});
        int lineCount = 0;
        if (QTextLayout* lines = block.layout()) {
            lineCount = lines->lineCount();
            for (int i = 1; i < lineCount; ++i)
                out.push_back({std::max(rect.top() + lines->lineAt(i).y(), floor), 0, std::nullopt});
            // A paragraph over many pages is painted once per page: its shaped text is kept between
            // the pages instead of being made again each time from the whole paragraph.
            if (lineCount > kLinesKeptShaped) lines->setCacheEnabled(true);
        }
        if (inTable) return std::nullopt;
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) Forced.push_back(top);
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
            Forced.push_back(std::max(rect.bottom() + format.bottomMargin(), floor));
        if (lineCount == 1 && !block.text().trimmed().isEmpty()) return top;
        return std::nullopt;
    }

    double CellPadding(const QTextTableCell& cell, QTextFormat::Property side, double fallback) const {
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        return format.hasProperty(side) ? format.doubleProperty(side) : fallback;
    }

    // The top of a row: above the text of its cells by their padding and the border.
    double RowTop(QTextTable* table, int row) const {
        const QTextTableFormat format = table->format();
        std::optional<double> top;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (!cell.isValid() || cell.row() != row || cell.column() != column) continue;
            const QTextBlock first = cell.firstCursorPosition().block();
            const double padding = CellPadding(cell, QTextFormat::TableCellTopPadding, format.cellPadding());
            const double y = layout_->blockBoundingRect(first).top() - first.blockFormat().topMargin() - padding;
            top = top ? std::min(*top, y) : y;
        }
        const double border = format.border() + format.cellSpacing();
        return top ? *top - border : layout_->frameBoundingRect(table).top();
    }

    // The bottom of the text of the table's cells, and below it by their padding and the border.
    std::pair<double, double> RowsBottom(QTextTable* table) const {
        const QTextTableFormat format = table->format();
        double text = layout_->frameBoundingRect(table).top(), end = text;
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (!cell.isValid() || cell.row() != row || cell.column() != column) continue;
                const QTextBlock last = cell.lastCursorPosition().block();
                const double bottom = layout_->blockBoundingRect(last).bottom();
                text = std::max(text, bottom);
                end = std::max(end, bottom + last.blockFormat().bottomMargin() +
                                        CellPadding(cell, QTextFormat::TableCellBottomPadding, format.cellPadding()));
            }
        return {text, end + format.border() + format.cellSpacing()};
    }

    // Adds the table's break points; returns the end of the table, below its bottom border.
    double Table(QTextTable* table, bool nested, std::optional<double> caption) {
        const QRectF rect = layout_->frameBoundingRect(table);
        const QTextTableFormat format = table->format();
        const double overlap = format.border() > 0 ? format.border() + 0.5 : 0;
        const int headerRows = std::min(format.headerRowCount(), table->rows() - 1);
        const double firstRowTop = RowTop(table, 0);
        const double top = std::min(rect.top() - format.topMargin(), firstRowTop);
        const auto [rowsBottom, end] = RowsBottom(table);
        if (!nested) {
            Primary.push_back({top, 0, caption});
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) Forced.push_back(top);
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) Forced.push_back(end);
        }
        for (int row = 1; row < table->rows(); ++row) {
            // The header rows stay with the first row after them.
            if (row <= headerRows) continue;
            (nested ? Secondary : Primary).push_back({RowTop(table, row), overlap, std::nullopt});
        }
        (nested ? Secondary : Primary).push_back({end, 0, std::nullopt});
        if (!nested && headerRows > 0)
            Tables.push_back({firstRowTop, RowTop(table, headerRows), rowsBottom, overlap, true});
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (!cell.isValid() || cell.row() != row || cell.column() != column) continue;
                Items(cell.begin(), true);
            }
        return end;
    }
};

// The lowest break point in (start, limit] of points sorted by height (the first of equal ones).
std::optional<BreakPoint> lowestBreak(const std::vector<BreakPoint>& points, double start, double limit) {
    const auto byY = [](const BreakPoint& a, const BreakPoint& b) { return a.Y < b.Y; };
    auto it = std::upper_bound(points.begin(), points.end(), BreakPoint{limit + kEpsilon, 0, std::nullopt}, byY);
    if (it == points.begin()) return std::nullopt;
    it = std::lower_bound(points.begin(), it, *std::prev(it), byY);
    if (it->Y <= start + kEpsilon) return std::nullopt;
    return *it;
}

// Paints the document from paintTop to paintBottom (border lines beyond top and bottom included);
// what the layout is asked to draw lies inside top and bottom, so that the text of the rows above
// and below, hidden by the clip on paper, is not in the page's text either.
void paintRegion(QPainter& painter, QTextDocument& document, double paintTop, double top, double bottom,
                 double paintBottom, double at, double width) {
    painter.save();
    painter.translate(0, at - top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, top + kEpsilon, width, std::max(bottom - top - 2 * kEpsilon, 0.0));
    context.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(QRectF(0, paintTop, width, paintBottom - paintTop), Qt::IntersectClip);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

}  // namespace

std::vector<TPageSlice> PaginateDocument(QTextDocument& document, double pageHeight) {
    const double total = document.size().height();
    Collector collector(document);
    collector.Frame(document.rootFrame(), false);
    std::sort(collector.Forced.begin(), collector.Forced.end());
    for (std::vector<BreakPoint>* points : {&collector.Primary, &collector.Secondary})
        std::stable_sort(points->begin(), points->end(),
                         [](const BreakPoint& a, const BreakPoint& b) { return a.Y < b.Y; });

    std::vector<TPageSlice> pages;
    double start = 0;
    for (;;) {
        TPageSlice page;
        page.Top = start;
        for (const TableExtent& table : collector.Tables) {
            // only above rows of the table: a page that starts after its last row has none of it
            if (start > table.HeaderBottom - kEpsilon && start < table.RowsBottom - kEpsilon &&
                table.HeaderBottom - table.Top < pageHeight / 3) {
                page.HasHeader = true;
                page.HeaderTop = table.Top;
                page.HeaderBottom = table.HeaderBottom;
                page.HeaderPaintBottom = table.HeaderBottom + table.Overlap;
            }
        }
        const double limit = start + pageHeight - (page.HasHeader ? page.HeaderBottom - page.HeaderTop : 0);
        std::optional<BreakPoint> end;
        for (double forced : collector.Forced)
            if (forced > start + kEpsilon && forced <= limit + kEpsilon && forced < total - kEpsilon) {
                end = BreakPoint{forced, 0, std::nullopt};
                break;
            }
        if (!end && total <= limit + kEpsilon) {
            page.Bottom = page.PaintBottom = std::max(total, start);
            pages.push_back(page);
            break;
        }
        if (!end) {
            end = lowestBreak(collector.Primary, start, limit);
            if (end && end->Caption && *end->Caption > start + kEpsilon)
                end = BreakPoint{*end->Caption, 0, std::nullopt};
        }
        if (!end) end = lowestBreak(collector.Secondary, start, limit);
        if (!end) end = BreakPoint{limit, 0, std::nullopt};
        page.Bottom = end->Y;
        page.PaintBottom = end->Y + end->Overlap;
        pages.push_back(page);
        start = end->Y;
    }
    return pages;
}

void PaintPageSlice(QPainter& painter, QTextDocument& document, const TPageSlice& slice, double width) {
    double at = 0;
    if (slice.HasHeader) {
        // the border line above the header rows too
        const double overlap = slice.HeaderPaintBottom - slice.HeaderBottom;
        paintRegion(painter, document, slice.HeaderTop - overlap, slice.HeaderTop, slice.HeaderBottom,
                    slice.HeaderPaintBottom, at, width);
        at += slice.HeaderBottom - slice.HeaderTop;
    }
    paintRegion(painter, document, slice.Top, slice.Top, slice.Bottom, slice.PaintBottom, at, width);
}

}  // namespace qx
