// code_edit.cpp — the template editor's text field.
#include "ui/widgets/code_edit.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>

namespace qx {

namespace {

// Background of the fault line inside the text, set by updateMarks; the margin paints that line's
// number on its own fill in PaintLineNumbers.
const QColor kFaultLine(0xff, 0xd7, 0xd7);
// Background of the cursor's line, drawn across the full width by updateMarks.
const QColor kCurrentLine(0xf2, 0xf6, 0xfc);
const QColor kMargin(0xee, 0xee, 0xee);

// Child widget that covers the left strip reserved by updateMargin; it keeps no state and leaves
// sizing and painting to the editor.
class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(TCodeEdit* editor) : QWidget(editor), editor_(editor) {
        setObjectName(QStringLiteral("LineNumbers"));
    }
    QSize sizeHint() const override { return QSize(editor_->LineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->PaintLineNumbers(event); }

private:
    TCodeEdit* editor_;
};

}  // namespace

TCodeEdit::TCodeEdit(QWidget* parent) : QPlainTextEdit(parent), lineNumbers_(new LineNumberArea(this)) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // Keeps the inherited point size but never less than 9.
    font.setPointSizeF(std::max<qreal>(9, QPlainTextEdit::font().pointSizeF()));
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A tab is two space widths wide, which is uniform because the font above is fixed pitch.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);
    // A new line count can add a digit, so the margin is widened; text scrolls and repaints are
    // mirrored in the margin; cursor moves re-mark the current line.
    connect(this, &QPlainTextEdit::blockCountChanged, this, &TCodeEdit::updateMargin);
    connect(this, &QPlainTextEdit::updateRequest, this, &TCodeEdit::updateArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TCodeEdit::updateMarks);
    updateMargin();
    updateMarks();
}

// The width grows with the digits of the line count, at least three: 42 lines give 3 digits, and
// 12345 lines give 5, so 14 pixels plus five widths of '9'.
int TCodeEdit::LineNumberAreaWidth() const {
    int digits = 1;
    for (int max = std::max(1, blockCount()); max >= 10; max /= 10)
        ++digits;
    digits = std::max(digits, 3);
    return 14 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void TCodeEdit::updateMargin() {
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
}

// A scroll by dy pixels shifts the margin's numbers by the same amount; any other repaint redraws
// only the matching horizontal strip.
void TCodeEdit::updateArea(const QRect& rect, int dy) {
    if (dy)
        lineNumbers_->scroll(0, dy);
    else
        lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
    // An update that covers the whole viewport also refreshes the reserved width.
    if (rect.contains(viewport()->rect())) updateMargin();
}

void TCodeEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // The margin sits at the left of the contents rectangle, in the space the viewport margin
    // leaves empty, so it must be placed again on every resize.
    const QRect area = contentsRect();
    lineNumbers_->setGeometry(QRect(area.left(), area.top(), LineNumberAreaWidth(), area.height()));
}

void TCodeEdit::PaintLineNumbers(QPaintEvent* event) {
    QPainter painter(lineNumbers_);
    painter.fillRect(event->rect(), kMargin);
    // Starts at the first visible block. Top and bottom are in viewport coordinates through
    // contentOffset, and they match the margin's own y because the viewport is only shifted
    // sideways.
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber() + 1;
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int width = lineNumbers_->width();
    // Stops at the first block below the repainted area. Hidden blocks and blocks above it are
    // skipped but still counted, so each number stays equal to its block number.
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            // The fault line gets a filled cell with white text; otherwise the cursor's line is
            // drawn darker than the others.
            if (number == faultLine_) {
                painter.fillRect(0, top, width, bottom - top, QColor(0xe5, 0x39, 0x35));
                painter.setPen(Qt::white);
            } else {
                painter.setPen(number == textCursor().blockNumber() + 1 ? QColor(0x20, 0x20, 0x20)
                                                                        : QColor(0x90, 0x90, 0x90));
            }
            painter.drawText(0, top, width - 6, fontMetrics().height(), Qt::AlignRight, QString::number(number));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

bool TCodeEdit::event(QEvent* event) {
    // The fault's message over its line number.
    if (event->type() == QEvent::ToolTip && faultLine_ > 0) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Only hovers within the margin's width count, and the height must fall inside the fault
        // block's on-screen rectangle.
        if (help->pos().x() < LineNumberAreaWidth()) {
            const QTextBlock block = document()->findBlockByNumber(faultLine_ - 1);
            const QRectF rect = blockBoundingGeometry(block).translated(contentOffset());
            if (help->pos().y() >= rect.top() && help->pos().y() <= rect.bottom()) {
                QToolTip::showText(help->globalPos(), faultMessage_, this);
                return true;
            }
        }
    }
    return QPlainTextEdit::event(event);
}

void TCodeEdit::updateMarks() {
    // The whole list is rebuilt on each call because setExtraSelections replaces the previous
    // marks.
    QList<QTextEdit::ExtraSelection> marks;
    QTextEdit::ExtraSelection current;
    current.format.setBackground(kCurrentLine);
    current.format.setProperty(QTextFormat::FullWidthSelection, true);
    // A cursor with no selection, together with FullWidthSelection, colours the entire line it is
    // on.
    current.cursor = textCursor();
    current.cursor.clearSelection();
    marks << current;
    // A fault line past the end of the text is kept but not drawn.
    if (faultLine_ > 0 && faultLine_ <= blockCount()) {
        QTextEdit::ExtraSelection fault;
        fault.format.setBackground(kFaultLine);
        fault.format.setProperty(QTextFormat::FullWidthSelection, true);
        fault.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        fault.format.setUnderlineColor(Qt::red);
        fault.format.setToolTip(faultMessage_);
        fault.cursor = QTextCursor(document()->findBlockByNumber(faultLine_ - 1));
        marks << fault;
    }
    setExtraSelections(marks);
    // The margin repaints too, because its darker number follows the cursor.
    lineNumbers_->update();
}

void TCodeEdit::SetFaultLine(int line, const QString& message) {
    // Negative lines become 0, which removes the mark.
    faultLine_ = std::max(0, line);
    faultMessage_ = message;
    updateMarks();
}

void TCodeEdit::GoToLine(int line) {
    const QTextBlock block = document()->findBlockByNumber(std::clamp(line, 1, std::max(1, blockCount())) - 1);
    QTextCursor cursor(block);
    setTextCursor(cursor);
    centerCursor();
    setFocus();
}

void TCodeEdit::InsertAtCursor(const QString& text) {
    QTextCursor cursor = textCursor();
    // The edit block makes the insertion a single undo step.
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    // Setting the moved cursor back leaves the caret after the inserted text.
    setTextCursor(cursor);
    setFocus();
}

}  // namespace qx
