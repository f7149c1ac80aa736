// code_edit.h — TCodeEdit: a plain text editor for templates with line numbers, the current line
// marked, and one fault line marked in red with its message in the margin's tool tip.
#pragma once
#include <QPlainTextEdit>

namespace qx {

class TCodeEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TCodeEdit(QWidget* parent = nullptr);

    // Marks the line (1-based) as faulty with the message; 0 removes the mark.
    void SetFaultLine(int line, const QString& message = QString());
    int FaultLine() const { return faultLine_; }
    // Puts the cursor at the start of the line (1-based) and shows it.
    void GoToLine(int line);
    // Inserts the text at the cursor (replacing a selection) as one step to undo.
    void InsertAtCursor(const QString& text);

    int LineNumberAreaWidth() const;
    void PaintLineNumbers(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateMargin();
    void updateArea(const QRect& rect, int dy);
    void updateMarks();

    QWidget* lineNumbers_;
    int faultLine_ = 0;
    QString faultMessage_;
};

}  // namespace qx
